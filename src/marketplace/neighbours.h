#pragma once
// What the marketplace client uses of windows and services that other parts of the
// program own.  Each owner registers its implementation in Neighbours() when it loads
// and clears it when it unloads; while none is registered the client goes without
// (no status text, no progress dots, no item specifics stored).
#include <QDateTime>
#include <QString>

namespace lwb {

class Recordset;

// Panel 1 of a window's status bar.
class StatusPanel {
 public:
  virtual ~StatusPanel() = default;
  virtual void setStatusText(const QString& text) = 0;
};

// The progress list of the start-up checks window (frmUpdates.lstStatusMsg): a
// "GetCategories" call grows its last line with dots while it waits.
class StartupChecksList {
 public:
  virtual ~StartupChecksList() = default;
  virtual QString lastLine() const = 0;   // empty when the list is empty
  virtual void setLastLine(const QString& text) = 0;
};

// Item specifics and catalogue data of a listing.
class ItemSpecificsService {
 public:
  virtual ~ItemSpecificsService() = default;
  // The listing's item specifics as a SelectedAttributes XML text, from the XML text of a
  // marketplace answer (or of one attribute set wrapped in <Kivo><Attributes>).
  virtual QString SelectedAttributesFromItem(const QString& answerXml) = 0;
  // Converts the stored item specifics of the row the recordset stands on: XMLBlob into
  // AddItemXMLBlob (which = 1) or XMLBlob2 into AddItemXMLBlob2 (which = 2).
  virtual void ConvertItemSpecifics(Recordset& row, int which) = 0;
};

// The computer's clock.
class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // Sets the date and time (a local wall-clock time).  False, with the reason, when the
  // system refused.
  virtual bool setLocalDateTime(const QDateTime& local, QString* reason) = 0;
};

struct MarketplaceNeighbours {
  StatusPanel* mainStatus = nullptr;            // main window (frmItems.sbStatus)
  StatusPanel* queueStatus = nullptr;           // submission queue (frmPreview.StatusBar1)
  StartupChecksList* startupChecks = nullptr;   // frmUpdates
  ItemSpecificsService* itemSpecifics = nullptr;
  SystemClock* clock = nullptr;                 // none: the system's time service
};

MarketplaceNeighbours& Neighbours();

}  // namespace lwb

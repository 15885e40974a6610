#pragma once
// What the submission uses of the main window: its listings grid, its tab strip, its
// status bar and its enabled state.  The main window registers its implementation when it
// loads; without one the submission works on the editor alone (no grid selection, no
// status text).
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace lwb {

class SubmissionHost {
 public:
  virtual ~SubmissionHost() = default;
  // The main window: owner of the boxes, disabled while a submission runs.
  virtual QWidget* mainWindow() = 0;
  // The first panel of the main window's status bar.
  virtual void setStatusText(const QString& text) = 0;
  // The listings grid: the IDs of the selected rows (top to bottom), the current row's
  // ID, and changes to both; rows are re-read from the grid's recordset.
  virtual QList<qint64> selectedListings() = 0;
  virtual std::optional<qint64> currentListing() = 0;
  virtual void selectListing(qint64 id) = 0;
  virtual void clearSelection() = 0;
  virtual void setCurrentListing(qint64 id) = 0;
  virtual void rereadGrid() = 0;
  virtual void setGridRedraw(bool on) = 0;
  // The tab the main window shows: 0 the grid, 1 the page with the title box.
  virtual int currentTab() = 0;
  virtual void focusTitle() = 0;
};

void SetSubmissionHost(std::unique_ptr<SubmissionHost> host);
// The registered host; null when none is.
SubmissionHost* SubmissionWindow();

// Windows of other parts that the submission opens.  Their owners register an opener;
// until one does, the opening is only recorded.
struct SubmissionWindows {
  // The settings dialog, modal; page -1: the page it opens with.  Unset: the program's
  // settings dialog.
  std::function<void(int page)> showOptions;
  // The picture transfer choice dialog for the files of State().PictureFiles, not waited
  // for.  Unset: recorded as "frmUploadImages".
  std::function<void()> showUploadChoice;
};
SubmissionWindows& SubmissionOpeners();
void ShowOptionsModal(int page);
void ShowUploadChoice();
// The openings recorded while no opener was set, in order.
QStringList RecordedSubmissionWindows();
void ClearRecordedSubmissionWindows();

// The listings chosen in the grid, top to bottom; with none selected the grid's current
// listing (which then stays selected); without a grid the editor's listing, if any.
QList<qint64> ChosenListings();

// The editor's listings recordset moved to the listing, and the editor reading it; false
// when the listing is not in the recordset (the editor stays where it was).
bool ShowListingInEditor(qint64 id);

}  // namespace lwb

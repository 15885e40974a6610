#pragma once
// The export window of the listings grid: all rows or the selected ones, with or without
// a header row and the hidden columns, to a file the seller names.  The file is UTF-8
// CSV: fields separated by commas, every field in double quotes (a quote inside doubled),
// rows ended by CR LF; the values as the grid shows them, the columns and rows in the
// grid's order.  A file that is there is written over only when the seller confirmed it,
// in the save dialog or when asked.  The window remembers its choices (section States).
#include <QDialog>
#include <QStringList>
#include <functional>
#include <string>

#include "core/writeover.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lwb {

class ListingsGrid;

// Writes the rows to path, replacing the file only when every row was written:
// rows(i, out) appends the line of row i (0 to rowCount - 1) with its CR LF.  A line of
// headers first when headers is not empty.  On failure the file is left as it was (a new file is not created) and the
// kind of failure with the system's description is returned.
enum class ExportError { None, PathNotFound, PermissionDenied, Other };
struct ExportResult {
  ExportError error = ExportError::None;
  QString message;   // the system's description of a failure
};
ExportResult WriteCsvFile(const QString& path, const QStringList& headers, int rowCount,
                          const std::function<void(int row, std::string& out)>& rows);

class frmExportMultiview : public QDialog {
  Q_OBJECT
 public:
  explicit frmExportMultiview(QWidget* parent = nullptr);

  // The grid whose rows are exported; set by the grid toolbar before the window shows.
  ListingsGrid* Grid = nullptr;

  QLabel* lblInstruction;
  QRadioButton* optExportAll;
  QRadioButton* optExportSelected;
  QCheckBox* chkColHeaders;
  QCheckBox* chkIncludeHidden;
  QLabel* lblExportToFile;
  QLineEdit* txtExportFile;
  QPushButton* cmdBrowse;
  QPushButton* cmdExport;
  QPushButton* cmdCancel;
  QLineEdit* txtCalledFrom;   // hidden: "Auctions" when opened from the grid toolbar

  // Reads the remembered choices (the window is made again for each showing).
  void Form_Load();

 public slots:
  void cmdBrowse_Click();
  void cmdExport_Click();
  void cmdCancel_Click();
  void optExport_Click();
  void chkColHeaders_Click();
  void chkIncludeHidden_Click();

 private:
  WriteOverConsent consent_;
};

}  // namespace lwb

#pragma once
// The Fleetlot import window: the seller picks a Fleetlot CSV export and a database of
// this program (its own, by default) and every listing line of the file becomes a new
// listing of that database, in one transaction.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace lwb {

class CategoryNameLookup;
class Database;
class FleetlotCsvReader;

struct FleetlotImportResult {
  enum Outcome {
    Done,             // committed: the rows that could be stored
    ReadFailed,       // the file could not be read to its end: nothing written
    DatabaseFailed,   // the database failed: nothing written
  };
  Outcome outcome = Done;
  int stored = 0;         // listings added
  int refused = 0;        // records not stored, each logged
  int failedValues = 0;   // values of the listings added that were not stored, each logged
  qint64 blankRecords = 0;   // records with no value, passed over
  QString error;          // the database's failure for DatabaseFailed
};

// Adds one Items row per listing of the opened file to the target database, in one
// transaction.  Every value is written on its own, its numbers read as a file's are
// (ReadFileNumber): a column the file lacks is passed over, a value the row cannot take
// is logged and the row goes on (a number that is none is one: its field stays empty); a
// listing whose format the import does not know or whose price is none, a record that does
// not fit the header or that the file ends inside, or a row that cannot be saved, is logged
// and left out, counted once.  A file read as Windows-1252 has the log name the line that
// told it.
// Category path names come from `names`.
FleetlotImportResult ImportFleetlotRows(FleetlotCsvReader& reader, Database& target,
                                        CategoryNameLookup& names);

class frmImportQL : public QDialog {
  Q_OBJECT
 public:
  explicit frmImportQL(QWidget* parent = nullptr);

  QLabel* lblOldDB;
  QLineEdit* txtOldDb;
  QPushButton* cmdOldBrowse;
  QLabel* lblNewDB;
  QLineEdit* txtNewDb;
  QPushButton* cmdNewBrowse;
  QPushButton* cmdHelp;
  QPushButton* cmdImport;
  QPushButton* cmdCancel;
  QStatusBar* StatusBar1;

 public slots:
  void txtOldDb_Change();
  void txtNewDb_Change();
  void cmdOldBrowse_Click();
  void cmdNewBrowse_Click();
  void cmdImport_Click();
  void cmdCancel_Click();

 protected:
  // Every close saves the CSV path and unloads the window.
  void done(int result) override;

 private:
  void Form_Load();
  void Form_Unload();
  void browse(QLineEdit* field, const QString& title, const QString& filter);
  void setBusy(bool busy);
};

}  // namespace lwb

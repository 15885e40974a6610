#pragma once
// Conversion from the older file format: a program folder that holds a Jet database
// file lwbasic.mdb and no lwbasic.db yet gets lwbasic.db made from it, table by table.
// The old file is only read; a copy of it is kept under a numbered backup name.  The
// normal upgrade then completes the new file at the next start.
#include <QDialog>
#include <QString>
#include <functional>

class QCloseEvent;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lwb {

// The database file of the older format: the program folder + "/lwbasic.mdb".
QString LegacyDatabasePath();

// True when the program folder holds lwbasic.mdb and the database State().DatabasePath
// does not exist yet: the start then shows frmAccessConversion before it opens the
// database.
bool IsOldDatabaseFormat();

// Refuses an lwbasic.mdb that is a Jet file of another program (it holds no listings
// table Items): says so and ends the program before anything is written, leaving the
// file as it is.  A file that cannot be read is left to the conversion window, which
// reports why.
void RefuseForeignLegacyDatabase();

// What a copy reports while it works; every member may be left empty.  Tables are
// counted from 1 among the tables of the old file.
struct LegacyCopyProgress {
  std::function<void(int table, int tables)> creatingTable;
  std::function<void(const QString& name, int table, int tables)> copyingTable;
  std::function<void(int copied, int total)> rowsCopied;   // after every 200th row
  std::function<bool()> cancelRequested;                    // asked after each field, index, row
};

// Copies the Jet database file jetPath into the new database file target (which must
// not exist): every table whose name does not contain "MSys", every field whose name
// contains neither "s_" nor "Gen_", every row, and the indexes whose name does not
// contain "s_" (any letter case).  The rows of Countries, Items, Regions, Settings,
// SFCategories and Themes are copied in the order of their key; relations and
// validation rules are not copied.  Returns false when cancelled; then, and on failure
// (DbError), target is removed.
bool CopyLegacyDatabase(const QString& jetPath, const QString& target,
                        const LegacyCopyProgress& progress = {});

class frmAccessConversion : public QDialog {
  Q_OBJECT
 public:
  explicit frmAccessConversion(QWidget* parent = nullptr);

  QLabel* lblStatus;
  QLabel* lblStatus2;            // rows copied; shown only while a table's rows are copied
  QProgressBar* ProgressBar1;    // shown only while rows are copied
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  // Closing the window by its title bar (or Escape) counts as Cancel, and after the
  // conversion as OK: the program never goes on with an unconverted database.
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  bool ConvertDatabaseFormat();

  bool cancelRequested_ = false;
  bool started_ = false;
  QString backupFileName_;
};

}  // namespace lwb

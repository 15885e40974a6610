#pragma once
// The Batchwell import window: the seller names a collection file and a group, and every
// record of the file becomes a new listing of that group.  The File menu shows it without
// making it modal and waits until it is hidden.
#include <QDialog>

class QLabel;
class QLineEdit;
class QIODevice;
class QPushButton;

namespace lwb {

class Database;

struct BatchwellImportResult {
  bool readable = false;   // false: the file is no collection, nothing added
  int stored = 0;          // rows added
  int failures = 0;        // records left out and values left empty (each logged)
};

// Reads the collection file (see CAuctionCollection) and adds one Items row per record to
// the database as it reads, in one transaction:
// the records' title, description, picture file name, prices, flags and codes, the group,
// the image location and a new UUID; then gives the text fields that hold Null an empty
// text (and Charity 0) throughout the table.  A number text of a record that is none
// leaves its field empty (never another number) and is logged, the record imported; a
// record that the database refuses is left out and logged; the rest are committed.  A file that
// can be read neither as a current nor as an old collection adds nothing.  A failure of
// the database itself rolls everything back and throws DbError.
BatchwellImportResult ImportBatchwellCollection(Database& db, QIODevice& file, const QString& group,
                                                const QString& imageLocation);

// The file part of a picture path as the listing keeps it: after the last "\" or "/",
// and before the first "|".
QString PictureFileName(const QString& path);

class frmBWImport : public QDialog {
  Q_OBJECT
 public:
  explicit frmBWImport(QWidget* parent = nullptr);

  QLabel* lblBWImport;
  QLabel* lblCollection;
  QLabel* lblGroup;
  QLineEdit* txtCollection;
  QPushButton* btnBrowse;
  QLineEdit* txtGroup;
  QPushButton* btnImport;
  QPushButton* btnCancel;

 public slots:
  void txtCollection_Change();
  void btnBrowse_Click();
  void btnImport_Click();
  void btnCancel_Click();

 protected:
  // The close box and Escape unload the window, so the next showing starts empty.
  void reject() override;

 private:
  void SetImportCaptions();
};

}  // namespace lwb

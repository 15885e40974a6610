#pragma once
// The maintenance window.  For now it holds its database page with the two buttons that
// archive and restore the database.
#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QPushButton;

namespace lwb {

// The windows that keep database objects open (the after-sale window and the theme
// editor) add how they are unloaded; archive and restore unload them first.
void AddDatabaseWindowCloser(std::function<void()> closer);
void CloseDatabaseWindows();

class frmMaint : public QDialog {
  Q_OBJECT
 public:
  explicit frmMaint(QWidget* parent = nullptr);

  // Page frames; element 0 has no caption and no contents and is never shown.
  std::array<QGroupBox*, 2> framTabFrame;
  QPushButton* cmdBackup;
  QPushButton* cmdRestore;

 public slots:
  void cmdBackup_Click();
  void cmdRestore_Click();

 private:
  // Asks with the text of that number whether to go on, then shows the archive window
  // in the mode given.
  void openArchiveWindow(int question, const QString& mode);
};

}  // namespace lwb

#pragma once
// The maintenance window: four pages on a tab strip.  "Backup": the backup reminder's
// interval, database archive and restore, and a backup and restore of the settings.
// "Program Updates": the start-up checks now, a forced update, and whether the checks run
// at the first start of each day.  "Listing Refreshes": the days of a full refresh and two
// resets of the refresh state.  "Category Refresh": rebuild the categories and the item
// specifics, optionally with the vehicle parts data.  The four settings of the pages are
// written by Apply and OK; every other button acts at once.
#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "core/numbers.h"
#include "platform/shownvalues.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;

namespace lwb {

// The windows that keep database objects open (the after-sale window and the theme
// editor) register how they are unloaded, under the window's name (registering a name
// again replaces its closer; an empty closer removes it); archive and restore unload
// them first.
void SetDatabaseWindowCloser(const QString& window, std::function<void()> closer);
void CloseDatabaseWindows();

// Extracts the vehicle parts data cabinet (MotorsPartsData/<Maint/MPFDataFileName>) into
// MotorsPartsData: into a temporary folder first, then the files are moved in once the
// whole cabinet was read.  Throws CabError when the cabinet is missing or unreadable.
bool ExtractPartsFinderData();

class frmMaint : public QDialog {
  Q_OBJECT
 public:
  explicit frmMaint(QWidget* parent = nullptr);

  QTabBar* TabStrip1;
  // Page frames; element 0 has no caption and no contents and is never shown.
  std::array<QGroupBox*, 5> framTabFrame;
  QGroupBox* fraRegistry;
  int iCurrentPage = 1;

  // Backup
  QLabel* lblMessage1;
  QLabel* lblReminder;
  QLineEdit* txtBackupDays;
  QPushButton* cmdBackup;
  QLabel* lblMessage2;
  QPushButton* cmdRestore;
  QLabel* Label2;
  QPushButton* cmdRegBack;
  QPushButton* cmdRegRestore;
  // Program Updates
  QLabel* lblUpdates1;
  QLabel* lblUpdates2;
  QPushButton* cmdUpgradeTest;
  QCheckBox* chkUpgradeAlways;
  QLabel* Label1;
  QPushButton* cmdForceUpdate;
  // Listing Refreshes
  QLabel* Label8;
  QPushButton* cmdResetDate;
  QLabel* lblYesPast;
  QLineEdit* txtPastDays;
  QLabel* lblDays;
  QPushButton* cmdResetFeedback;
  // Category Refresh
  QLabel* Label9;
  QPushButton* cmdCategoryFiles;
  QLabel* Label10;
  QPushButton* cmdItemSpecifics;
  QCheckBox* chkPartsFinder;

  QPushButton* cmdApply;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  void ApplyMaintTexts();

 public slots:
  void TabStrip1_Click(int index);
  void txtBackupDays_LostFocus();
  void txtPastDays_LostFocus();
  // False, with nothing written, when a day box holds no whole number (its refusal named);
  // false too when the settings could not store them all (the seller is told, and OK
  // keeps the window open).
  bool cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdBackup_Click();
  void cmdRestore_Click();
  void cmdRegBack_Click();
  void cmdRegRestore_Click();
  void cmdUpgradeTest_Click();
  void cmdForceUpdate_Click();
  void cmdResetFeedback_Click();
  void cmdResetDate_Click();
  void cmdCategoryFiles_Click();
  void cmdItemSpecifics_Click();

  // Every way out (OK, Cancel, Esc, the close box) ends here: the placement is saved
  // (unless minimised) and the window unloaded.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Asks with the text of that number whether to go on, then shows the archive window
  // in the mode given.
  void openArchiveWindow(int question, const QString& mode);
  void openStartupChecks();
  // The vehicle parts data; false when its cabinet could not be extracted.
  bool buildPartsFinderData();
  // True when the category requests have an account; else the seller is told where to
  // enter one.
  bool haveCategoryAccount();
  QString registryFolder() const;
  // True when each of the day boxes holds a whole number or nothing; else the seller is
  // told, naming the first box that does not, and it gets the focus on its page.
  bool daysRead(const QList<QLineEdit*>& boxes);
  // The day boxes, their names and reader.
  QList<NumberBox> dayBoxes() const;
  // Notes what the setting boxes show as what is stored.
  void noteSettingBoxes();

  // The setting boxes as the settings filled them: only those the seller changed are
  // written back, the others keep the stored text (in a form of its own, or one they
  // cannot show).
  ShownValues shown_;
};

}  // namespace lwb

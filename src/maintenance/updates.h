#pragma once
// The start-up checks window.  Its openers load it, set the hidden box txtForce ("True":
// refresh categories and item specifics without asking; "False": ask when the
// marketplace has newer ones) and show it modal.  Once shown, its pass reads the maker's
// upgrade file, greets the seller on the first start, checks the versions, compares the
// marketplace's category time stamp with the stored one and downloads what is newer,
// records the date of the checks and, on the first start, offers an import and runs the
// set-up wizard.  Every step reports in the status list, a step that did not do its work
// with the reason; Done closes the window once the pass is over.
#include <QDialog>
#include <array>

#include "marketplace/neighbours.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QTimer;

namespace lwb {

class frmUpdates : public QDialog, public StartupChecksList {
  Q_OBJECT
 public:
  explicit frmUpdates(QWidget* parent = nullptr);
  ~frmUpdates() override;

  QLabel* Picture1;
  std::array<QLabel*, 4> lblWelcome;   // the intro, then the three step lines
  std::array<QLabel*, 3> picCheck;     // the check mark left of each step line
  QLabel* lblLatestNews;
  QTextEdit* txtLatestNews;
  QLabel* Label1;
  QListWidget* lstStatusMsg;
  QPushButton* cmdDone;
  QLineEdit* txtForce;                 // hidden
  QTimer* Timer1;                      // starts the pass once the window shows

  // Adds a line at the end of the status list, selects it and returns its index.
  int AddStatusLine(const QString& text);
  // Reads the upgrade file's text.  With display, the news and two progress lines show
  // in this window; without, the window is unloaded at the end (it was loaded only for
  // the reading).  A text that cannot be read to its end shows the error box.
  void ParseUpgradeFile(const QString& strLine, bool display);
  // The pass.
  void RunStartupChecks();

  // A free name for a copy of the database: its path up to the file name's last dot,
  // then "000" to "999"; empty when all are taken.
  static QString GenerateBackupFileName();

  // The progress line of a category request waiting for its answer.
  QString lastLine() const override;
  void setLastLine(const QString& text) override;

 public slots:
  void cmdDone_Click();
  void reject() override;

 private slots:
  void Timer1_Timer();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void checkCategories();
  // The first start's import choice and set-up wizard; true when they ran to their end.
  bool firstRunSteps();
  void replaceLine(int index, const QString& text);
  void setCurrentStep(int line);   // shows step line as the one running
  // Shows the step line as over: its check mark, or with a failure the failure mark with
  // the reason as its tip.
  void setStepDone(int line, const QString& failure = QString());
  // The category step did not do its work: its status line says so with the reason.
  void categoriesFailed(const QString& reason);
  void closingActions();

  int categoriesLine_ = -1;   // the line "Checking for new categories..." of the reading
  // Why the first step (the upgrade file, the categories) failed; empty when it did its work.
  QString categoriesFailure_;
  bool passStarted_ = false;
};

}  // namespace lwb

#pragma once
// The submission queue window: the listings that passed the check, one at a time, with
// the description preview, the detail list and the fee estimate; Submit Current, Submit
// All, Cancel and Run Silent.
//
// Every listing shown is also read into the main window's listing editor, which the
// description, the fee estimate and the submission work on.  While a request to the
// marketplace is under way the buttons and the navigator are disabled, so each answer is
// written to the listing it belongs to.  Each opening starts afresh.
#include <QDialog>
#include <QHash>

#include "platform/xml.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace lwb {

class PreviewExplorer;
class QueueData;
class StatusPanel;

// Opens the queue on these listings (in the order the clause gives them) and returns when
// it has closed; the queue is not shown when its first fee estimate fails (CriticalError()).
void RunSubmissionQueue(const QList<qint64>& ids, const QString& orderBy);

class frmPreview : public QDialog {
  Q_OBJECT
 public:
  explicit frmPreview(QWidget* parent = nullptr);
  ~frmPreview() override;

  void Form_Load();
  // Shows that file in the browser pane when it exists; beeps otherwise.
  void ShowPreviewPage(const QString& path);

  // Controls.
  PreviewExplorer* ziRizeruzo1;
  QueueData* datPreview;
  QLineEdit* txtRecordCount;   // hidden: the listings still to go
  QLabel* lblFees;
  QPushButton* cmdFeeBreakdown;
  QPushButton* cmdYesToAll;
  QPushButton* cmdYes;
  QPushButton* cmdNoToAll;
  QCheckBox* chkRunSilent;
  QStatusBar* StatusBar1;
  QLabel* StatusPanel1;

  // State.
  bool mblnRefetchFees = false;
  bool mblnSubmittingAll = false;
  bool mblnSubmitAllStarted = false;
  int miSubmitFailures = 0;
  qint64 mvarGridPlace = 0;        // the grid's listing when the window loaded; 0: none
  QHash<qint64, XmlNode> mFeeLists;   // the fee estimate of each listing shown
  bool busy() const { return busy_ > 0; }

 public slots:
  void datPreview_Reposition();
  void cmdYes_Click();
  void cmdYesToAll_Click();
  void cmdNoToAll_Click();
  void chkRunSilent_Click();
  void cmdFeeBreakdown_Click();

 public:
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyPreviewTexts();
  // The first showing displays the last and then the first listing once.
  void FirstShowPass();
  void Form_Unload();
  // The fee line for the listing shown; false when the display must stop (the estimate
  // failed before the window was shown).
  bool ShowFeeLine();
  void FillPreviewDetails(qint64 id);
  void PutGridBack();
  // Buttons and navigator while a request is under way.
  void setBusy(bool on);

  std::unique_ptr<StatusPanel> statusPanel_;
  int busy_ = 0;
  bool activated_ = false;
  bool firstPassDue_ = false;
  bool closed_ = false;
};

}  // namespace lwb

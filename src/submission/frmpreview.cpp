/*
 * Runs the submission queue window: it steps through the queued listings, shows preview page,
 * details and fee for each, and submits them singly or all together. Moving in the queue raises
 * Reposition, and that one handler refreshes everything on screen. Fee lists are kept per listing,
 * so going back does not send another request. A busy counter locks the commands and the closing
 * of the window while a request runs, and a closed flag stops work still in progress. The window
 * must be loaded before its queue is set, and one window object serves one run.
 */
#include "submission/frmpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/mainwindowhost.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"
#include "editor/editorsnapshot.h"
#include "marketplace/apierror.h"
#include "marketplace/neighbours.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "submission/detaillist.h"
#include "submission/fees.h"
#include "submission/previewexplorer.h"
#include "submission/queuedata.h"
#include "submission/requestbuilder.h"
#include "submission/startauction.h"
#include "submission/submissionhost.h"
#include "submission/submitcheck.h"

namespace lwb {

namespace {

QString option(const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}
void saveOption(const QString& key, int value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("Options"), key, QString::number(value));
}
// The default serves twice: as the text of a missing setting and as the fallback for a text that
// is no number. The cast cuts off a fraction, so 200.7 gives 200.
int optionNumber(const QString& key, double def) { return int(SettingToNumber(option(key, QString::number(def)), def)); }

// Lets the marketplace code write to this window's status bar through the StatusPanel interface.
// The QPointer becomes null when the label is destroyed, so a late text is dropped.
class QueueStatusPanel : public StatusPanel {
 public:
  explicit QueueStatusPanel(QLabel* label) : label_(label) {}
  void setStatusText(const QString& text) override {
    if (label_) label_->setText(text);
  }

 private:
  QPointer<QLabel> label_;
};

// The preview file is deleted before each build; a file that cannot be deleted at once
// gets a few more tries (the builder overwrites it anyway).
void RemovePreviewFile(const QString& path) {
  // Stops as soon as the file is gone, at the latest after 20 tries. Pending events are handled
  // between the tries.
  for (int tries = 0; tries < 20 && QFileInfo::exists(path) && !RemoveFile(path); ++tries)
    QCoreApplication::processEvents();
}

}  // namespace

// Builds and connects the controls only. Stored settings come in with Form_Load, the listings with
// RunSubmissionQueue.
frmPreview::frmPreview(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPreview"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  ziRizeruzo1 = new PreviewExplorer(this);
  datPreview = new QueueData(this);
  txtRecordCount = new QLineEdit(QStringLiteral("Text1"), this);
  txtRecordCount->setObjectName(QStringLiteral("txtRecordCount"));
  // Stays hidden: it holds the number of listings left as text, which the caption shows and
  // cmdYes_Click counts down.
  txtRecordCount->hide();
  lblFees = new QLabel(QStringLiteral("0.50"), this);
  lblFees->setObjectName(QStringLiteral("lblFees"));
  lblFees->setMinimumWidth(130);
  cmdFeeBreakdown = new QPushButton(QStringLiteral("Fees"), this);
  cmdFeeBreakdown->setObjectName(QStringLiteral("cmdFeeBreakdown"));
  cmdYesToAll = new QPushButton(QStringLiteral("Submit All"), this);
  cmdYesToAll->setObjectName(QStringLiteral("cmdYesToAll"));
  cmdYes = new QPushButton(QStringLiteral("Submit Current"), this);
  cmdYes->setObjectName(QStringLiteral("cmdYes"));
  cmdNoToAll = new QPushButton(QStringLiteral("Cancel"), this);
  cmdNoToAll->setObjectName(QStringLiteral("cmdNoToAll"));
  chkRunSilent = new QCheckBox(QStringLiteral("Run Silent"), this);
  chkRunSilent->setObjectName(QStringLiteral("chkRunSilent"));
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusPanel1 = new QLabel(StatusBar1);
  StatusBar1->addWidget(StatusPanel1, 1);

  // Below the explorer: the navigator, Run Silent, the fee line and the buttons.
  auto* commands = new QWidget(this);
  // setBusy finds this widget by its object name, so the two names must stay the same.
  commands->setObjectName(QStringLiteral("commands"));
  auto* row = new QHBoxLayout(commands);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(datPreview);
  row->addSpacing(4);
  row->addWidget(chkRunSilent);
  row->addStretch(1);
  row->addWidget(cmdFeeBreakdown);
  row->addWidget(lblFees);
  row->addSpacing(20);
  for (QPushButton* b : {cmdYesToAll, cmdYes, cmdNoToAll}) row->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 0);
  layout->addWidget(ziRizeruzo1, 1);
  layout->addWidget(commands);
  layout->addWidget(StatusBar1);
  // The layout keeps the window wide enough for its buttons and fee line.
  resize(745, 487);
  setTabOrder(cmdYesToAll, cmdYes);
  setTabOrder(cmdYes, cmdNoToAll);
  setTabOrder(cmdNoToAll, chkRunSilent);

  connect(datPreview, &QueueData::Reposition, this, &frmPreview::datPreview_Reposition);
  connect(cmdYes, &QPushButton::clicked, this, &frmPreview::cmdYes_Click);
  connect(cmdYesToAll, &QPushButton::clicked, this, &frmPreview::cmdYesToAll_Click);
  connect(cmdNoToAll, &QPushButton::clicked, this, &frmPreview::cmdNoToAll_Click);
  connect(chkRunSilent, &QCheckBox::clicked, this, &frmPreview::chkRunSilent_Click);
  connect(cmdFeeBreakdown, &QPushButton::clicked, this, &frmPreview::cmdFeeBreakdown_Click);

  statusPanel_ = std::make_unique<QueueStatusPanel>(StatusPanel1);
  // A plain pointer to an object this window owns, so the destructor has to take it back.
  Neighbours().queueStatus = statusPanel_.get();
}

frmPreview::~frmPreview() {
  // Another window may have registered its own panel by now; that one must stay.
  if (Neighbours().queueStatus == statusPanel_.get()) Neighbours().queueStatus = nullptr;
}

void frmPreview::Form_Load() {
  // A window saved beyond the screen opens at its design place.
  const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
  // All four keys go together. With ExplorerLeft at 2500 on a screen 1920 wide, the reads below
  // find no stored place and the window is centred with its default size.
  if (SettingToNumber(option(QStringLiteral("ExplorerLeft"), QStringLiteral("0")), 0) > screen.width())
    for (const char* key : {"ExplorerTop", "ExplorerLeft", "ExplorerWidth", "ExplorerHeight"})
      DeleteSetting(State().SettingsAppName, QStringLiteral("Options"), QLatin1String(key));
  const int widths[] = {200, 250, 200, 250};
  // The columns count from 1, the array of default widths from 0.
  for (int c = 1; c <= 4; ++c)
    ziRizeruzo1->setColumnWidth(c, optionNumber(QStringLiteral("Column%1Width").arg(c), widths[c - 1]));
  ziRizeruzo1->setSplitterPos(optionNumber(QStringLiteral("SplitterBarPos"), 200));
  // Where it was left, on the screen; centred over the main window the first time.
  const bool centre =
      option(QStringLiteral("ExplorerLeft"), {}).isEmpty() && option(QStringLiteral("ExplorerTop"), {}).isEmpty();
  // The current position is the default, so when just one of the two keys is stored the other
  // coordinate stays unchanged.
  if (!centre)
    move(optionNumber(QStringLiteral("ExplorerLeft"), x()), optionNumber(QStringLiteral("ExplorerTop"), y()));
  resize(optionNumber(QStringLiteral("ExplorerWidth"), width()), optionNumber(QStringLiteral("ExplorerHeight"), height()));
  if (centre) FitCentred(*this, HostWindow() ? HostWindow()->mainWindow() : nullptr);
  else FitStoredPlace(*this);
  chkRunSilent->setChecked(
      SettingToNumber(GetSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("SubmitRunSilent"),
                                 QStringLiteral("0")),
                      0) != 0);
  mblnSubmitAllStarted = false;
  mvarGridPlace = 0;
  // Remembers the grid's place before ShowFeeLine moves the same recordset; PutGridBack returns to
  // it. 0 means there is no place to go back to.
  if (Recordset* view = State().ViewRecordset.get()) {
    try {
      mvarGridPlace = view->Bookmark();
    } catch (const DbError&) {
    }
  }
  ApplyPreviewTexts();
  mFeeLists.clear();
}

void frmPreview::ApplyPreviewTexts() {
  setWindowIcon(ProgramIcon());
  setWindowTitle(LoadResString(1199));
  chkRunSilent->setText(LoadResString(1200));
  cmdYesToAll->setText(LoadResString(1201));
  cmdYes->setText(LoadResString(1202));
  cmdNoToAll->setText(LoadResString(3));
  AddAccessKeys({cmdYes, cmdYesToAll, cmdFeeBreakdown, cmdNoToAll, chkRunSilent});
}

void frmPreview::Form_Unload() {
  for (int c = 1; c <= 4; ++c) saveOption(QStringLiteral("Column%1Width").arg(c), ziRizeruzo1->columnWidth(c));
  saveOption(QStringLiteral("SplitterBarPos"), ziRizeruzo1->splitterPos());
  // A minimized or maximized window has no size worth restoring, so the last normal place stays
  // stored. Column widths and the splitter are saved in any case.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    saveOption(QStringLiteral("ExplorerTop"), y());
    saveOption(QStringLiteral("ExplorerLeft"), x());
    saveOption(QStringLiteral("ExplorerWidth"), width());
    saveOption(QStringLiteral("ExplorerHeight"), height());
  }
  mFeeLists.clear();
}

// The common end of each way to close the window. closed_ is set before anything else, so a second
// call does nothing, and slots still running can see that they must stop.
void frmPreview::done(int result) {
  // Closing waits for the answer of a request under way.
  if (busy() || closed_) return;
  closed_ = true;
  Form_Unload();
  QDialog::done(result);
  hide();
}

void frmPreview::closeEvent(QCloseEvent* event) {
  // While a request runs done would return without closing, so the event is refused here directly.
  if (busy()) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void frmPreview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first showing displays the last and then the first listing once.
  if (activated_) return;
  activated_ = true;
  firstPassDue_ = true;
  // Queued, so the pass runs from the event loop after the show event has been dealt with.
  QMetaObject::invokeMethod(this, &frmPreview::FirstShowPass, Qt::QueuedConnection);
}

void frmPreview::FirstShowPass() {
  // A submission started before the pass came round makes it moot: it would move the
  // queue under the submission.
  if (closed_ || !firstPassDue_) return;
  firstPassDue_ = false;
  // RunSubmissionQueue made the same two moves while the window was hidden; fee lists fetched then
  // are taken from mFeeLists now.
  datPreview->moveLast();
  datPreview->moveFirst();
  datPreview->setCaption(
      QStringLiteral("%1 %2 %3").arg(datPreview->absolutePosition() + 1).arg(LoadResString(1195), txtRecordCount->text()));
}

void frmPreview::setBusy(bool on) {
  // A counter and not a flag, so calls may nest: the commands come back when each setBusy(true)
  // has had its setBusy(false). Disabling the parent widget leaves the buttons' own enabled states
  // untouched.
  busy_ += on ? 1 : -1;
  findChild<QWidget*>(QStringLiteral("commands"))->setEnabled(busy_ == 0);
}

void frmPreview::ShowPreviewPage(const QString& path) {
  if (path.isEmpty()) return;
  if (QFileInfo::exists(path)) ziRizeruzo1->navigate(path);
  else QApplication::beep();
}

// Brings the window in line with the listing the queue has moved to: caption, fee line, preview
// page and detail rows. The submit buttons are off during the fee request and get their earlier
// states back at the end. During Submit All both the fee and the preview are skipped, so only the
// caption follows.
void frmPreview::datPreview_Reposition() {
  const qint64 id = datPreview->currentId();
  if (id == 0) return;
  datPreview->setCaption(
      QStringLiteral("%1 %2 %3").arg(datPreview->absolutePosition() + 1).arg(LoadResString(1195), txtRecordCount->text()));
  // The buttons' own states (not those inherited while a request is under way).
  const bool allEnabled = !cmdYesToAll->testAttribute(Qt::WA_ForceDisabled);
  const bool oneEnabled = !cmdYes->testAttribute(Qt::WA_ForceDisabled);

  if (SettingToNumber(option(QStringLiteral("DisableFeePreview"), QStringLiteral("0")), 0) == 0 && !mblnSubmittingAll) {
    cmdYesToAll->setEnabled(false);
    cmdYes->setEnabled(false);
    cmdFeeBreakdown->setVisible(true);
    lblFees->setVisible(true);
    if (!ShowFeeLine()) return;   // the queue cannot go on: the buttons stay disabled
  } else {
    cmdFeeBreakdown->setVisible(false);
    lblFees->setVisible(false);
  }

  if (!mblnSubmittingAll) {
    const QString file = ListingFilePath();
    RemovePreviewFile(file);
    ShowListingInEditor(id);
    try {
      const EditorSnapshot listing = ReadListingSnapshot(id);
      // A listing without a theme of its own takes the one selected in the Ad Studio window.
      const QString theme =
          TrimBlanks(listing.themeName).isEmpty() ? Form<frmAdStudio>().cboThemes->currentText() : listing.themeName;
      CreateASListing(listing, theme, WebPreview, false, true);
      setWindowTitle(LoadResString(1196) + QStringLiteral(" (") + listing.title + u')');
      FillPreviewDetails(id);
    } catch (const DbError&) {
      // A listing that cannot be read shows nothing new.
    }
    ShowPreviewPage(file);
  }
  cmdYes->setEnabled(oneEnabled);
  cmdYesToAll->setEnabled(allEnabled);
}

// Returns false only when the window has been closed or an error came up before it was visible. A
// fee that cannot be had is no reason to stop: the line says so and the result is true, also when
// the location check sent nothing.
bool frmPreview::ShowFeeLine() {
  const qint64 id = datPreview->currentId();
  XmlNode fees;
  // mblnRefetchFees passes over the kept list, so the request is sent again.
  if (mFeeLists.contains(id) && !mblnRefetchFees) {
    fees = mFeeLists.value(id);
  } else {
    ShowListingInEditor(id);
    if (Recordset* view = State().ViewRecordset.get()) {
      try {
        view->setBookmark(id);
      } catch (const DbError&) {
      }
    }
    bool error = false;
    QString report;
    std::optional<XmlDocument> answer;
    // From here until setBusy(false) the commands are off and the window cannot be closed, because
    // done and closeEvent both look at busy().
    setBusy(true);
    try {
      // Not silent, so RequestListingFees shows ordinary errors itself and fills report just for
      // those that went only to the log.
      answer = RequestListingFees(id, false, error, State().RelistMode, &report);
    } catch (const DbError& e) {
      error = true;
      report = e.message();
    }
    setBusy(false);
    if (closed_) return false;
    // Applies while RunSubmissionQueue is still opening the window. Once it is visible, an error
    // leads on to the "unavailable" line below.
    if (error && !isVisible()) {
      CriticalError() = true;
      // The seller learns why the queue does not open, also when the report went only to
      // the log.
      if (!report.isEmpty()) MsgBox(report, vbExclamation);
      return false;
    }
    // The old list goes before the result is known; otherwise the Fees button could show outdated
    // fees after a failed request.
    mFeeLists.remove(id);
    if (!error && answer) fees = FeeList(*answer);
    if (fees.isNull()) {
      lblFees->setText(QStringLiteral("Fee Info Unavailable"));
      cmdFeeBreakdown->setEnabled(false);
      return true;
    }
    mFeeLists.insert(id, fees);
  }
  lblFees->setText(CurrencyText(FeeTotal(fees)));
  cmdFeeBreakdown->setEnabled(true);
  return true;
}

void frmPreview::FillPreviewDetails(qint64 id) {
  ziRizeruzo1->clear();
  for (const DetailRow& row : PreviewDetailRows(id)) ziRizeruzo1->addRow(row);
}

void frmPreview::cmdFeeBreakdown_Click() {
  // A listing without a kept list gives a null node, and the box then shows a total of zero.
  const XmlNode fees = mFeeLists.value(datPreview->currentId());
  MsgBox(fees.isNull() ? QStringLiteral("\r\nTotal : ") + CurrencyText(0) : FeeBreakdownText(fees), vbOKOnly,
         QStringLiteral("Fee Breakdown"), this);
}

// Returns the main grid to the listing it stood on when the window was loaded. The grid is reread
// and its selection cleared first, then the remembered listing is selected again.
void frmPreview::PutGridBack() {
  MainWindowHost* host = HostWindow();
  if (!host) return;
  host->rereadGrid();
  host->clearSelection();
  if (mvarGridPlace) {
    host->selectListing(mvarGridPlace);
    host->setCurrentListing(mvarGridPlace);
  }
}

// Submits the current listing and moves on; cmdYesToAll_Click calls it once per round. A failed
// listing leaves the queue's IDs and the next record is shown. A successful one leaves the queue
// too, and then either the window closes, an empty page appears or the next listing comes up.
void frmPreview::cmdYes_Click() {
  if (busy() || closed_) return;
  firstPassDue_ = false;
  if (CheckLocationSet()) {
    StatusPanel1->clear();
    // Position and ID are taken before the submission, since the steps after it change the queue.
    const int start = datPreview->absolutePosition();
    const qint64 id = datPreview->currentId();
    bool failed = false;
    setBusy(true);
    StartAuction(id, chkRunSilent->isChecked(), failed, State().RelistMode);
    setBusy(false);
    if (failed) {
      ++miSubmitFailures;
      datPreview->removeId(id);
      if (start + 1 < datPreview->recordCount()) datPreview->moveNext();
      else cmdYesToAll->setEnabled(false);
    } else {
      const int count = int(ShownWholeNumber(txtRecordCount));
      const bool onlyOneLeft = datPreview->queuedIds() == QList<qint64>{id};
      // Both must hold: the listing stands at the end of the count and its ID is the only one
      // still queued. Otherwise the queue goes on or is shown as empty.
      if (start + 1 >= count && onlyOneLeft) {
        // The last listing went.
        datPreview->removeId(id);
        cmdYesToAll->setEnabled(false);
        if (MainWindowHost* host = HostWindow(); host && host->mainWindow()) host->mainWindow()->setEnabled(true);
        done(QDialog::Accepted);
      } else {
        txtRecordCount->setText(QString::number(count - 1));
        datPreview->removeId(id);
        if (datPreview->queuedIds().isEmpty()) {
          cmdYes->setEnabled(false);
          cmdYesToAll->setEnabled(false);
          datPreview->setCaption(LoadResString(1073));
          setWindowTitle(LoadResString(1074));
          // Overwrites the preview, so the page of the listing just submitted does not stay on
          // screen beside an empty queue.
          QFile file(ListingFilePath());
          if (OpenForWriting(file, QIODevice::WriteOnly | QIODevice::Truncate)) file.write("<html></html>\r\n");
          file.close();
          ShowPreviewPage(ListingFilePath());
        } else {
          // Must come before the move below: the Reposition handler notes the buttons' states when
          // it starts and restores those.
          cmdYes->setEnabled(true);
          cmdYesToAll->setEnabled(true);
          try {
            datPreview->refresh();
          } catch (const DbError&) {
          }
          // After the refresh the next listing has taken the submitted one's position: from three
          // listings, submitting position 0 brings the former second one to 0. When the last
          // position went there is nothing at start, and no move is made.
          if (start < datPreview->recordCount()) {
            // Makes the Reposition handler request the next listing's fees again instead of using
            // a kept list. The flag is cleared once pending events have run.
            mblnRefetchFees = true;
            datPreview->setAbsolutePosition(start);
            QCoreApplication::processEvents();
            mblnRefetchFees = false;
          }
        }
      }
    }
  }
  // Submit All puts the grid back itself, once after its last round.
  if (!mblnSubmitAllStarted) PutGridBack();
  // The caption text doubles as the sign of an empty queue, so text 1073 must not be used as a
  // caption for anything else. After a failure the window stays open.
  if (datPreview->caption() == LoadResString(1073) && miSubmitFailures == 0) done(QDialog::Accepted);
}

void frmPreview::cmdYesToAll_Click() {
  if (busy() || closed_) return;
  firstPassDue_ = false;
  if (!CheckLocationSet()) return;
  mblnSubmitAllStarted = true;
  // Done before mblnSubmittingAll is set, so the first listing still gets its fee and preview.
  datPreview->moveLast();
  datPreview->moveFirst();
  mblnSubmittingAll = true;
  // Failures of earlier single submissions must not count in the message at the end.
  miSubmitFailures = 0;
  // Fixed before the loop, because the record count shrinks as listings leave the queue. A queue
  // of three gets three rounds, whether they succeed or fail.
  const int rounds = datPreview->recordCount();
  for (int round = 0; round < rounds && !closed_; ++round) {
    ShowListingInEditor(datPreview->currentId());
    cmdYes_Click();
    QCoreApplication::processEvents();
  }
  mblnSubmittingAll = false;
  PutGridBack();
  // After failures the seller is offered the activity log, and the window is not closed here.
  if (miSubmitFailures != 0) {
    const QString text = LoadResString(1075) + QStringLiteral("\r\n\r\n") + LoadResString(1076) +
                         QStringLiteral("\r\n") + LoadResString(1077) + QStringLiteral("\r\n\r\n") +
                         LoadResString(1078) + QStringLiteral("\r\n\r\n");
    if (MsgBox(text, vbExclamation | vbYesNo, QString(), this) == vbYes) {
      if (QFileInfo::exists(LogFilePath())) OpenInBrowser(LogFilePath());
      else MsgBox(LoadResString(1079), vbInformation, LoadResString(1080), this);
    }
  } else {
    done(QDialog::Accepted);
  }
}

void frmPreview::cmdNoToAll_Click() { done(QDialog::Rejected); }

void frmPreview::chkRunSilent_Click() {
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("SubmitRunSilent"),
              chkRunSilent->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void RunSubmissionQueue(const QList<qint64>& ids, const QString& orderBy) {
  // Form_Load does not reset closed_ or activated_, so a run needs a new window object; a leftover
  // one could not be closed properly.
  Unload<frmPreview>();
  frmPreview& queue = Form<frmPreview>();
  // Comes before the queue is set, because it clears the fee lists and remembers the grid's place,
  // and both must be done before the first move.
  queue.Form_Load();
  queue.datPreview->setQueue(ids, orderBy);
  try {
    queue.datPreview->refresh();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbExclamation);
    Unload<frmPreview>();
    return;
  }
  // An error marked as critical by this point keeps the window from being shown at all.
  if (!CriticalError()) {
    queue.datPreview->moveLast();
    // Filled before moveFirst, because the Reposition handler puts this text into the caption.
    queue.txtRecordCount->setText(QString::number(queue.datPreview->recordCount()));
    queue.datPreview->moveFirst();
    queue.exec();
  }
  Unload<frmPreview>();
}

}  // namespace lwb

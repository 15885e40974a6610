#pragma once
// The note window ("Automatic Note"): one composed e-mail note to a buyer, which the
// seller may still edit and spell-check before sending it.  A note command of the
// after-sale window sets State().NoteType, runs Form_Load, fills the boxes and shows the
// window modal; the window deletes itself when it closes.
//
// Send: through the desktop's mail composer while Options/UseMAPI is -1 (the seller is
// then asked whether the note went, as the composer cannot tell), else through the
// seller's mail server (mailsend.h).  A note that went out stamps its step into the
// after-sale window (frmEndingAuction::StampSentNote).  A To, Cc or Subject holding a
// line break is never sent.
#include <QDialog>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace lwb {

struct MailNote;

// True when the mail server's name and port are set.  Otherwise the missing one is told
// (titled with that string-table text) and the settings dialog opens, not waited for, on
// the page given (-1: the page it opens with); false.
bool MailServerSettingsPresent(int titleText, int optionsPage = -1);

class frmNote : public QDialog {
  Q_OBJECT
 public:
  explicit frmNote(QWidget* parent = nullptr);
  ~frmNote() override;

  // With sending by the mail server (Options/UseMAPI 0), a missing server name or port
  // is told, the settings dialog opens (not waited for) and the window unloads itself:
  // false.  True otherwise.
  bool Form_Load();

  // The time limit, in seconds, of connecting to the mail server and of each wait for
  // its reply.
  int smtpTimeoutSecs = 60;

  QString statusText() const;

  // Controls.
  QMenuBar* menuBar;
  QMenu* mnuFile;
  QAction* mnuFileExit;
  QMenu* mnuActions;
  QAction* mnuActionsSpellCheck;
  QAction* mnuActionsSend;
  QToolBar* tlbMain;   // 1 "SpellCheck", 2 "SendEmail", 3 a separator, 4 "Exit"
  QLabel* lblTo;
  QLabel* lblFrom;
  QLabel* lblReplyTo;
  QLabel* lblCC;
  QLabel* lblDate;
  QLabel* lblSubject;
  QLineEdit* txtTo;
  QLineEdit* txtFrom;
  QLineEdit* txtReplyTo;
  QLineEdit* txtCarbon;
  QLineEdit* txtDate;
  QLineEdit* txtSubject;
  QPlainTextEdit* rtbNote;
  QPushButton* cmdSend;
  QStatusBar* status;
  QLabel* lblMsg;      // the status bar's panel "Msg"

 public slots:
  void mnuActionsSpellCheck_Click();
  void mnuActionsSend_Click();
  void cmdSend_Click();
  void tlbMain_ButtonClick(int position);
  void mnuFileExit_Click();

 private:
  void ApplyNoteTexts();
  void setStatus(const QString& text);
  bool sendBySmtp(MailNote& note);
  bool sendByMailClient(const MailNote& note);
};

}  // namespace lwb

/*
 * Lets the seller edit one e-mail note and send it, either through the desktop's mail program or
 * directly to a mail server. Form_Load must run before the window is shown: it checks the server
 * settings and fills in the texts the constructor leaves empty. The toolbar, menu and Send button
 * all lead to mnuActionsSend_Click, which gathers the note, refuses line breaks in header fields
 * and picks the route from Options/UseMAPI. Both routes return true only for a note taken as sent,
 * and only then is the after-sale window stamped. The window can be deleted during a send, so
 * guarded pointers are tested before it is used again.
 */
#include "followup/frmnote.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/mailerror.h"
#include "core/numbers.h"
#include "core/optionspages.h"
#include "core/program.h"
#include "core/spellcheck.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/strings.h"
#include "followup/frmendingauction.h"
#include "followup/mailsend.h"
#include "followup/notes.h"
#include "options/frmoptions.h"
#include "options/optionrules.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

QString option(const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(key), def);
}

// Writes to the same section that option reads, so a value saved during a send is found by the
// next one.
void saveOption(const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(key), value);
}

// A setting holding only blanks counts as not set.
bool blank(const QString& text) { return TrimBlanks(text).isEmpty(); }

}  // namespace

bool MailServerSettingsPresent(int titleText, int optionsPage) {
  // The result is 0 when nothing is missing. Otherwise it is the string-table number of the
  // message and also tells which setting is meant: 245 is the host, any other number the port.
  const int missing = MissingMailServerSetting();
  if (missing == 0) return true;
  MsgBox(WithSettingPlace(LoadResString(missing), missing == 245 ? "RemoteSMTPHost" : "RemoteSMTPPort"), vbExclamation,
         LoadResString(titleText));
  frmOptions& options = Form<frmOptions>();
  if (optionsPage >= 0) options.SSTab1->setCurrentIndex(optionsPage);
  // show returns at once, so the caller gets false while the settings dialog is still open and has
  // to give up its own action.
  options.show();
  return false;
}

// Builds and connects the controls without captions; ApplyNoteTexts supplies those from the string
// table.
frmNote::frmNote(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmNote"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(ProgramIcon());

  menuBar = new QMenuBar(this);
  mnuFile = menuBar->addMenu(QString());
  mnuFileExit = mnuFile->addAction(QString());
  mnuActions = menuBar->addMenu(QString());
  mnuActionsSpellCheck = mnuActions->addAction(QString());
  mnuActionsSend = mnuActions->addAction(QString());

  tlbMain = new QToolBar(this);
  QStyle* look = style();
  // The key becomes the action's object name, by which ApplyNoteTexts finds it again. The position
  // is what tlbMain_ButtonClick switches on.
  const auto button = [&](const char* key, QStyle::StandardPixmap picture, int position) {
    QAction* action = tlbMain->addAction(look->standardIcon(picture), QString());
    action->setObjectName(QString::fromLatin1(key));
    connect(action, &QAction::triggered, this, [this, position] { tlbMain_ButtonClick(position); });
  };
  button("SpellCheck", QStyle::SP_FileDialogContentsView, 1);
  button("SendEmail", QStyle::SP_ArrowForward, 2);
  tlbMain->addSeparator();
  // The separator takes position 3, so Exit is 4.
  button("Exit", QStyle::SP_DialogCloseButton, 4);

  const auto box = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
  };
  lblTo = new QLabel(this);
  lblFrom = new QLabel(this);
  lblReplyTo = new QLabel(this);
  lblCC = new QLabel(this);
  lblDate = new QLabel(this);
  lblSubject = new QLabel(this);
  txtTo = box("txtTo");
  txtFrom = box("txtFrom");
  txtReplyTo = box("txtReplyTo");
  txtCarbon = box("txtCarbon");
  txtDate = box("txtDate");
  txtSubject = box("txtSubject");
  rtbNote = new QPlainTextEdit(this);
  rtbNote->setObjectName(QStringLiteral("rtbNote"));
  cmdSend = new QPushButton(this);
  cmdSend->setObjectName(QStringLiteral("cmdSend"));
  status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  lblMsg = new QLabel(status);
  lblMsg->setObjectName(QStringLiteral("Msg"));
  status->addWidget(lblMsg, 1);

  auto* fields = new QGridLayout;
  const std::pair<QLabel*, QLineEdit*> rows[] = {{lblTo, txtTo},     {lblFrom, txtFrom}, {lblReplyTo, txtReplyTo},
                                                 {lblCC, txtCarbon}, {lblDate, txtDate}, {lblSubject, txtSubject}};
  for (const auto& [label, edit] : rows) {
    // A new QGridLayout already reports one row, so the first pair, To, lands in row 1 and the
    // sixth, Subject, in row 6. Row 0 holds only the Send button, which spans rows 0 and 1.
    const int row = fields->rowCount();
    fields->addWidget(label, row, 0);
    fields->addWidget(edit, row, 1);
  }
  fields->addWidget(cmdSend, 0, 2, 2, 1, Qt::AlignTop);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(tlbMain);
  layout->addLayout(fields);
  layout->addWidget(rtbNote, 1);
  layout->addWidget(status);
  resize(620, 520);

  connect(mnuFileExit, &QAction::triggered, this, &frmNote::mnuFileExit_Click);
  connect(mnuActionsSpellCheck, &QAction::triggered, this, &frmNote::mnuActionsSpellCheck_Click);
  connect(mnuActionsSend, &QAction::triggered, this, &frmNote::mnuActionsSend_Click);
  connect(cmdSend, &QPushButton::clicked, this, &frmNote::cmdSend_Click);
}

frmNote::~frmNote() = default;

bool frmNote::Form_Load() {
  // The server settings matter only when notes go through the mail server; with the mail program
  // they are not checked.
  if (NotesUseMailServer() && !MailServerSettingsPresent(246)) {
    // The window is unloaded here, so nothing of it is touched afterwards, and a caller that gets
    // false must not go on to fill or show it.
    Unload<frmNote>();
    return false;
  }
  ApplyNoteTexts();
  return true;
}

void frmNote::ApplyNoteTexts() {
  setWindowTitle(LoadResString(237));
  const std::pair<QLabel*, int> labels[] = {{lblTo, 238},    {lblFrom, 239},    {lblDate, 240},
                                            {lblCC, 241},    {lblSubject, 242}, {lblReplyTo, 243}};
  for (const auto& [label, text] : labels) label->setText(LoadResString(text));
  cmdSend->setText(LoadResString(244));
  mnuFile->setTitle(LoadResString(470));
  mnuFileExit->setText(LoadResString(501));
  mnuActions->setTitle(LoadResString(480));
  mnuActionsSpellCheck->setText(LoadResString(510));
  mnuActionsSend->setText(LoadResString(511));
  const std::pair<QWidget*, int> tips[] = {{txtTo, 761},      {txtDate, 762}, {txtCarbon, 763}, {txtSubject, 764},
                                           {txtFrom, 765},    {txtReplyTo, 766}, {rtbNote, 767}};
  for (const auto& [widget, text] : tips) widget->setToolTip(LoadResString(text));
  // These keys must match the object names given in the constructor, since findChild returns null
  // for a name it does not find.
  const std::pair<const char*, int> buttonTips[] = {{"SpellCheck", 768}, {"SendEmail", 769}, {"Exit", 770}};
  for (const auto& [key, text] : buttonTips)
    tlbMain->findChild<QAction*>(QString::fromLatin1(key))->setToolTip(LoadResString(text));
}

QString frmNote::statusText() const { return lblMsg->text(); }

void frmNote::setStatus(const QString& text) {
  lblMsg->setText(text);
  // Paints at once instead of waiting for the event loop, so that a step's text appears while the
  // send is still running.
  status->repaint();
}

void frmNote::tlbMain_ButtonClick(int position) {
  switch (position) {
    case 1: mnuActionsSpellCheck_Click(); break;
    case 2: mnuActionsSend_Click(); break;
    case 4: mnuFileExit_Click(); break;
    default: break;
  }
}

void frmNote::mnuFileExit_Click() { close(); }

// Checks the subject first and then the body; the address and date boxes are left out.
void frmNote::mnuActionsSpellCheck_Click() {
  SpellChecker* checker = State().SpellChecker.get();
  SpellCheckText(txtSubject, checker);
  SpellCheckText(rtbNote, checker);
}

void frmNote::cmdSend_Click() { mnuActionsSend_Click(); }

void frmNote::mnuActionsSend_Click() {
  const WindowAtWork atWork(*this);
  MailNote note;
  // Addresses and subject lose their outer blanks, while the body goes exactly as typed. The
  // sender is filled in later, by sendBySmtp alone.
  note.to = TrimBlanks(txtTo->text());
  note.cc = TrimBlanks(txtCarbon->text());
  note.subject = TrimBlanks(txtSubject->text());
  note.text = rtbNote->toPlainText();
  // Tested before the route is chosen, so it covers both. In a mail header a line break ends the
  // field, and what follows would be read as another header line.
  if (HasHeaderLineBreak(note)) {
    MsgBox(QStringLiteral("The note was not sent: the address in \"To:\" or \"cc:\", or the subject, holds a line "
                          "break.  Please correct it."),
           vbExclamation, LoadResString(246), this);
    return;
  }
  // An unset option reads as -1 and so means the mail program; a stored 0 means the mail server.
  const bool mailClient = SettingToNumber(option("UseMAPI", QStringLiteral("-1")), -1) == -1;
  // Message boxes and the send may let the window close and delete itself. The route runs first
  // and self is tested after it, so the status text is set only on a window that still exists.
  QPointer<frmNote> self(this);
  if (!(mailClient ? sendByMailClient(note) : sendBySmtp(note)) || !self) return;
  setStatus(LoadResString(253));
  QApplication::beep();
  // The after-sale window is asked for only when it is already loaded; without it the note counts
  // as sent but nothing is stamped.
  if (IsLoaded<frmEndingAuction>()) Form<frmEndingAuction>().StampSentNote();
}

bool frmNote::sendBySmtp(MailNote& note) {
  SharedState& s = State();
  QString from = option("FromAddress"), sendFrom = option("SendFrom");
  // The two stored addresses fill each other: with FromAddress set and SendFrom blank, both end up
  // as FromAddress, and the box and the setting follow. At most one of these two blocks runs,
  // because after the first neither value is blank.
  if (!blank(from) && blank(sendFrom)) {
    sendFrom = from;
    txtReplyTo->setText(sendFrom);
    saveOption("SendFrom", sendFrom);
  }
  if (!blank(sendFrom) && blank(from)) {
    from = sendFrom;
    txtFrom->setText(from);
    saveOption("FromAddress", from);
  }
  // Reached only when both are blank. Unlike MailServerSettingsPresent, this waits for the
  // settings dialog; then the note window closes and the note is not sent, even if an address was
  // entered meanwhile.
  if (blank(from) && blank(sendFrom)) {
    MsgBox(WithSettingPlace(LoadResString(248), "FromAddress"), vbExclamation, LoadResString(246), this);
    frmOptions& options = Form<frmOptions>();
    options.SSTab1->setCurrentIndex(3);
    options.exec();
    close();
    return false;
  }
  note.from = from;

  // A port setting that gives no port number ends the send before any connection is tried.
  const std::optional<int> port = PortNumber(s.SmtpPort);
  if (!port) {
    ShowMailPortError(this);
    return false;
  }
  SmtpSettings server;
  server.host = s.SmtpHost;
  server.port = *port;
  server.heloName = QStringLiteral("Localhost");
  server.connectTimeoutSecs = server.idleTimeoutSecs = smtpTimeoutSecs;
  // Only 1 turns authentication on and an unset option means off, whereas UseMAPI uses -1 for its
  // on state.
  const bool authenticate = SettingToNumber(option("UseAuthentication", QStringLiteral("0")), 0) == 1;
  if (authenticate) {
    server.user = option("AuthUserName");
    // Never a logon with a password the keyring could not give; none is asked of it for a
    // user name that is not set, which the logon refuses, saying so.
    if (!server.user.isEmpty()) {
      const std::optional<QString> password =
          OptionSecretAtHand(QStringLiteral("AuthPassword"), QStringLiteral("mail server password"), this);
      // Without a password the send ends here and the note window stays open, so the seller can
      // try again.
      if (!password) return false;
      server.password = *password;
    }
  }

  QPointer<frmNote> self(this);
  setStatus(LoadResString(249));
  // The callback receives string-table numbers for the progress texts, with 0 clearing the status
  // bar. It tests self each time because the window may be gone by then.
  const NetResult result = SendBySmtp(server, authenticate, note, QDateTime::currentDateTime(), [&](int text) {
    if (self) setStatus(text ? LoadResString(text) : QString());
  });
  // From here on only self is used, not this: if the window was deleted, self is null and the
  // message box simply has no parent.
  if (result.ok()) return true;
  if (result.number == neterr::kBadAddress)   // the text names the field and the address
    MsgBox(result.errorText, vbExclamation, result.error == NetError::BadInput ? LoadResString(246) : QString(), self);
  else
    ShowSmtpFailure(result, self);
  return false;
}

// The composer reports only that it opened, so the seller's answer decides the result: Yes lets
// the caller stamp the note as sent, No leaves everything as it was. The Missing and Failed cases
// return before the question is asked.
bool frmNote::sendByMailClient(const MailNote& note) {
  QString error;
  switch (OpenInMailComposer(note, &error)) {
    case ComposerOutcome::Missing:
      MsgBox(QStringLiteral("No mail program was found to take the note (the desktop's xdg-email).  Please install "
                            "the desktop's mail tools, or send through your mail server: choose it on %1.")
                 .arg(SettingPlace("UseMAPI")),
             vbExclamation, QString(), this);
      return false;
    case ComposerOutcome::Failed:
      MsgBox(QStringLiteral("The mail program could not take the note:\r\n\r\n") + error, vbExclamation, QString(), this);
      return false;
    case ComposerOutcome::Opened:
      break;
  }
  return MsgBox(QStringLiteral("The note is in your mail program now.  Did you send it?"), vbYesNo | vbQuestion,
                QString(), this) == vbYes;
}

}  // namespace lwb

// Sending a note: through a real SMTP server (aiosmtpd on loopback) with and without TLS
// and authentication, the message it receives, the failures the seller is told of, the
// stamps a sent note leaves in the listing, the Date header, and the desktop's mail
// composer (a stand-in on the PATH).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include "aftersale_fixture.h"
#include "core/certificatetrust.h"
#include "core/state.h"
#include "followup/aftersaleneighbours.h"
#include "followup/frmnote.h"
#include "followup/mailsend.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/secrets.h"
#include "platform/settings.h"
#include "support/ftp_smtp_servers.h"
#include "support/keyring.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

using lwb::frmNote;
using W = lwb::frmEndingAuction;

// SetUp stores this as FromAddress, so the tests expect it as the envelope sender unless they
// store another one.
const QString kSeller = QStringLiteral("sam@example.com");
// The recipient that note() fills in by default. The refusing servers in the failure test are told
// to refuse this same address.
const QString kBuyer = QStringLiteral("ann@example.com");

// A message as the server got it: its header lines (unfolded) and its text.
struct Received {
  // Look names up in lower case, as the constructor files them that way. A header that occurs
  // twice keeps its last value, because insert() replaces the earlier one.
  QMap<QString, QString> headers;   // by lower-case name
  // Still in its transfer encoding and with its CR LF line ends; decodedText() undoes the
  // encoding.
  QByteArray text;

  // Cuts the message at its first empty line, so empty lines further down stay part of the text.
  explicit Received(const QByteArray& data) {
    const qsizetype split = data.indexOf("\r\n\r\n");
    QString head = QString::fromUtf8(data.left(split));
    // Unfolding has to come before the split into lines: a continuation line would otherwise be
    // filed as a header of its own. One space remains at each fold, which is where subject()
    // separates the encoded words.
    head.replace(QStringLiteral("\r\n "), QStringLiteral(" "));
    // The name ends at the first colon and the value is everything after it, so a Date value such
    // as "Tue, 06 Dec 2005 14:03:07 -0500" keeps the colons of its time.
    for (const QString& line : head.split(QStringLiteral("\r\n")))
      headers.insert(line.section(u':', 0, 0).toLower(), line.section(u':', 1).trimmed());
    // Skips the four bytes CR LF CR LF that end the header.
    text = data.mid(split + 4);
  }
  // The subject with its encoded words decoded.
  QString subject() const {
    QString out;
    // Encoded words are joined without a space, since the blank between two of them is no part of
    // the subject; a plain word gets back the space that the split took away, unless it comes
    // first.
    for (const QString& word : headers.value(QStringLiteral("subject")).split(u' ')) {
      // The prefix has 10 characters and the "?=" at the end 2, so a word of 52 characters holds
      // 40 of base64 from position 10 on. Each word is decoded by itself: a letter whose UTF-8
      // bytes were spread over two words would come out damaged and fail the comparison.
      if (word.startsWith(QStringLiteral("=?UTF-8?B?")) && word.endsWith(QStringLiteral("?=")))
        out += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12).toLatin1()));
      else
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return out;
  }
  // The text with its quoted-printable form undone.
  QString decodedText() const {
    // A text sent in another encoding is taken as it stands, as UTF-8.
    if (headers.value(QStringLiteral("content-transfer-encoding")) != u"quoted-printable") return QString::fromUtf8(text);
    QByteArray out;
    // Works on bytes, not on characters: "=C3=BC" first becomes the two bytes C3 and BC, and these
    // turn into one "ü" only when the whole text is read as UTF-8 at the end.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] != '=') {
        out += text[i];
      } else if (text.mid(i + 1, 2) == "\r\n") {
        // An "=" at the end of a line is a soft break that the encoder put in to keep the line
        // short. It is dropped with its CR LF: two characters here, and the "=" itself by the
        // loop's own step.
        i += 2;
      } else {
        // Otherwise two hexadecimal digits follow and give one byte, so "=3D" is an equals sign.
        out += char(text.mid(i + 1, 2).toInt(nullptr, 16));
        i += 2;
      }
    }
    return QString::fromUtf8(out);
  }
};

// Stores working mail settings for each test but starts no server: a test starts its own, passes
// the port to useServer(), opens the windows with note() and sends. Tests that send several notes
// close both windows between them, so that each note starts from new windows and a new listing.
class MailSendTest : public AfterSaleTest {
 protected:
  // The base class goes first, because the options and the shared state set here build on what it
  // prepares.
  void SetUp() override {
    AfterSaleTest::SetUp();
    // Gives the program the test authority's certificate file. The cases with ServerTls::Trusted
    // count on that authority being accepted, and the untrusted and self-signed ones on their
    // certificates not being signed by it.
    qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
    // "0" sends by SMTP; the composer test stores "-1" to hand the note to the desktop's mail
    // program instead.
    putOpt(QStringLiteral("UseMAPI"), QStringLiteral("0"));
    putOpt(QStringLiteral("FromAddress"), kSeller);
    // The credentials are stored here for the tests, but logging on is left to them: those that
    // want it store "1" in UseAuthentication.
    putOpt(QStringLiteral("AuthUserName"), QStringLiteral("mailer"));
    putOpt(QStringLiteral("AuthPassword"), QStringLiteral("m4il pass"));
    // The name matters, not just the machine: the expected messages quote it, the self-signed
    // certificates are made out to it, and trust is stored under "localhost:" and the port.
    lwb::State().SmtpHost = QStringLiteral("localhost");
    // Counts how often a send has the record read again. The function holds this test object, so
    // TearDown has to take it out before the object goes.
    lwb::AfterSaleWindows().readRecord = [this] { ++reads; };
  }
  // The callback is taken out first, so that nothing done while the windows are deleted can call
  // into the test. The base class comes last, when the windows that use its set-up are gone.
  void TearDown() override {
    lwb::AfterSaleWindows().readRecord = nullptr;
    // A failed ASSERT leaves a test before it closes its windows, so they may still be there.
    // IsLoaded is asked first because Form would create a window just to have it deleted.
    if (lwb::IsLoaded<frmNote>()) delete &lwb::Form<frmNote>();
    if (lwb::IsLoaded<lwb::frmOptions>()) delete &lwb::Form<lwb::frmOptions>();
    AfterSaleTest::TearDown();
  }

  // A listing in the after-sale window, and the note window over it, filled and shown.
  frmNote& note(const QString& kind, const QVariantMap& row = {}, const QString& to = kBuyer) {
    // The row's ID is kept in the fixture, so that a test can read the listing's columns after the
    // send.
    listing = addListing(row);
    showWindow(listing);
    // The kind has to be set before the note window loads. It also decides which date and status a
    // sent note writes into the listing.
    lwb::State().NoteType = kind;
    frmNote& n = lwb::Form<frmNote>();
    EXPECT_TRUE(n.Form_Load());
    // The boxes are filled after Form_Load, so these values replace whatever loading put there and
    // the tests know exactly what is sent.
    n.txtTo->setText(to);
    n.txtSubject->setText(QStringLiteral("Your lamp"));
    // The line break at the end is deliberate: tests that compare the text expect it to arrive
    // too, as CR LF.
    n.rtbNote->setPlainText(QStringLiteral("Hello Ann,\nthe lamp is yours.\n"));
    n.show();
    return n;
  }
  // Call this once the server is up and before sending; the port is known only after the server
  // has started.
  void useServer(int port) { lwb::State().SmtpPort = QString::number(port); }
  // Logon on, with the mail server password kept in a desktop keyring the test starts.
  static void keepPasswordIn(DesktopKeyring& keyring) {
    // A failed ASSERT leaves just this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(keyring.startAsTheProgramsStore()) << "no gnome-keyring-daemon";
    // SetUp stored the same password before this keyring ran. Storing it again puts it into the
    // keyring.
    putOpt(QStringLiteral("AuthPassword"), QStringLiteral("m4il pass"));
    putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  }
  static QStringList verbs(const QStringList& commands) {
    QStringList out;
    for (const QString& command : commands) out << command.section(u' ', 0, 0).toUpper();
    return out;
  }
  // The box in the "title: text" form that boxes() returns. The tests add the part that differs
  // from failure to failure.
  static QString connectionFailed(const QString& text) {
    return QStringLiteral("Connection failed: The attempt to connect failed with the following message:\n\n") + text;
  }

  // The listing of the latest note() call; an earlier one's ID is overwritten.
  qint64 listing = 0;
  // Runs on through a test unless the test sets it back to 0.
  int reads = 0;
};

// Each row pairs what the server offers with what the settings ask for. A login is expected only
// where the setting is "1", the server offers TLS and AUTH, and both user name and password are
// there; a missing offer of AUTH does not stop the note, but missing TLS or credentials do when
// the server wants a login.
TEST_F(MailSendTest, TheNoteGoesOverTlsWhenOfferedAndCredentialsNeverWithoutIt) {
  // The last two fields have defaults, so a row names a password or user only where it is missing.
  struct Case {
    const char* name;
    SmtpServerOptions server;
    const char* useAuthentication;
    QString mechanism;   // the one used; empty: none
    QString failure;     // the message's text; empty: sent
    QString password = QStringLiteral("m4il pass");
    QString user = QStringLiteral("mailer");
  };
  // The row with "-1" expects the note to go without a login although the server offers one: here
  // only "1" switches it on. The row with the untrusted certificate fixes just the error number,
  // as the rest of that text is left open.
  const Case cases[] = {
      {"plain server, no authentication", {}, "0", {}, {}},
      {"STARTTLS with LOGIN and PLAIN: LOGIN", {.tls = ServerTls::Trusted, .auth = {"PLAIN", "LOGIN"}}, "1", "LOGIN", {}},
      {"STARTTLS with PLAIN alone", {.tls = ServerTls::Trusted, .auth = {"PLAIN"}}, "1", "PLAIN", {}},
      {"STARTTLS offering nothing: sent without", {.tls = ServerTls::Trusted}, "1", {}, {}},
      {"neither STARTTLS nor AUTH: sent without", {}, "1", {}, {}},
      {"authentication stored as -1", {.tls = ServerTls::Trusted, .auth = {"LOGIN"}}, "-1", {}, {}},
      {"a certificate nobody trusts", {.tls = ServerTls::Untrusted, .auth = {"LOGIN"}}, "1", {}, "Error: 20310\n"},
      {"authentication without STARTTLS", {.auth = {"LOGIN"}, .authOverPlain = true}, "1", {},
       "Error: 20311\nThe mail server localhost offers no TLS: the user name and password are not sent over a "
       "connection without it.\nTo send through this server without authentication, clear the box \"Check box if "
       "your mail server requires authentication.\" on the \"Mail Server\" tab of the Options window (File/Options); "
       "to send with it, choose a mail server or port that offers TLS (STARTTLS)."},
      {"authentication without a password", {.tls = ServerTls::Trusted, .auth = {"LOGIN"}}, "1", {},
       "Error: 20315\nThe mail server password is not set: the user name and password were not sent to localhost.",
       QString()},
      {"authentication without a user name", {.tls = ServerTls::Trusted, .auth = {"LOGIN"}}, "1", {},
       "Error: 20315\nThe mail server user name is not set: the user name and password were not sent to localhost.",
       QStringLiteral("m4il pass"), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // A server of its own for each row, so that commands, logins and messages start empty and the
    // counts below are about this note alone.
    TestSmtpServer server(c.server);
    useServer(server.port());
    putOpt(QStringLiteral("UseAuthentication"), QString::fromLatin1(c.useAuthentication));
    putOpt(QStringLiteral("AuthPassword"), c.password);
    putOpt(QStringLiteral("AuthUserName"), c.user);
    frmNote& n = note(QStringLiteral("WinningConfirmation"));
    n.cmdSend_Click();
    const QStringList commands = verbs(server.commands());
    const QList<TestSmtpServer::Login> logins = server.logins();
    if (c.failure.isEmpty()) {
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
      ASSERT_EQ(server.messages().size(), 1);
      EXPECT_EQ(n.statusText(), QStringLiteral("Message sent..."));
      EXPECT_FALSE(field(listing, "DateBuyerContacted").isNull());
    } else {
      ASSERT_EQ(boxes().size(), 1);
      // Only the start is compared, because further detail may follow it.
      EXPECT_TRUE(boxes()[0].startsWith(connectionFailed(c.failure))) << boxes()[0].toStdString();
      EXPECT_TRUE(server.messages().isEmpty());
      // The failure has to come before the envelope, so no address and no part of the note has
      // reached the server.
      EXPECT_FALSE(commands.contains(QStringLiteral("MAIL")));
      EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
    }
    // TLS is taken up wherever it is offered, also without a login, and also in the rows that fail
    // afterwards over the certificate or the missing credentials.
    EXPECT_EQ(commands.contains(QStringLiteral("STARTTLS")), c.server.tls != ServerTls::None);
    if (c.mechanism.isEmpty()) {
      EXPECT_TRUE(logins.isEmpty());
      // Checks the command as well as the recorded logins: a login that was begun and then broken
      // off would show up here.
      EXPECT_FALSE(commands.contains(QStringLiteral("AUTH")));
    } else {
      ASSERT_EQ(logins.size(), 1);
      EXPECT_EQ(logins[0].mechanism, c.mechanism);
      EXPECT_EQ(logins[0].password, QStringLiteral("m4il pass"));
      // Credentials may go only after encryption has begun. STARTTLS is known to be in the list
      // from the check above; otherwise its index of -1 would pass this comparison for the wrong
      // reason.
      EXPECT_LT(commands.indexOf(QStringLiteral("STARTTLS")), commands.indexOf(QStringLiteral("AUTH")));
    }
    // The next row needs both windows new, because Form hands out the window that is already
    // loaded.
    n.close();
    lwb::Form<W>().close();
  }
}

// The desktop keyring locked again (a screen lock) when a note goes: the mail server
// password is asked for; with the unlock prompt cancelled nothing goes to the server, not
// even a connection, and the seller is told why; unlocked at the next try, the note goes
// with the stored password.
TEST_F(MailSendTest, APasswordTheKeyringDoesNotGiveSendsNothing) {
  DesktopKeyring keyring;
  ASSERT_NO_FATAL_FAILURE(keepPasswordIn(keyring));
  // The server runs and would take the note, so its empty command list shows that the program
  // never spoke to it, not that it could not.
  TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN"}});
  useServer(server.port());
  // The keyring is locked after the password went in. The answer to its prompt has to be arranged
  // before the click, since the prompt appears while the click is still running.
  ASSERT_TRUE(LockKeyring());
  keyring.answerNextPrompt(DesktopKeyring::Answer::Dismiss);

  frmNote& n = note(QStringLiteral("WinningConfirmation"));
  n.cmdSend_Click();
  EXPECT_TRUE(server.commands().isEmpty());
  EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                         "Password not read: The mail server password could not be read: the keyring is locked: its "
                         "unlock prompt was dismissed or could not be shown.  Nothing was sent: try again, and unlock "
                         "the keyring when it asks.")});
  EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());

  clearBoxes();
  GoIdle();
  keyring.answerNextPrompt(DesktopKeyring::Answer::Unlock);
  // The same note window is used again: the refused attempt must leave it open and fit to send.
  n.cmdSend_Click();
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
  ASSERT_EQ(server.logins().size(), 1);
  EXPECT_EQ(server.logins()[0].password, QStringLiteral("m4il pass"));
  EXPECT_EQ(server.messages().size(), 1);
  // One prompt for each try. The first refusal is not remembered as an answer for the second, and
  // the second try does not ask twice.
  EXPECT_EQ(keyring.prompts(), 2);
}

// The settings dialog, opened beside the note while the keyring daemon hangs, waited for it
// once and shows its boxes unread.  That wait is the dialog's: the note's read of the mail
// server password waits for itself, the keyring goes on meanwhile, and the note goes with
// the stored password.  The dialog, still open, asks the keyring again now that it
// answers: its mail server test logs on with the password too.
TEST_F(MailSendTest, TheSettingsDialogsWaitForAHangingKeyringIsNotTheNotes) {
  DesktopKeyring keyring;
  ASSERT_NO_FATAL_FAILURE(keepPasswordIn(keyring));
  TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN"}});
  useServer(server.port());
  // The dialog's mail server test takes its server from the settings, whereas the note uses the
  // shared state that useServer() fills. Both have to name the same server for the logins to be
  // counted together.
  putOpt(QStringLiteral("RemoteSMTPHost"), QStringLiteral("localhost"));
  putOpt(QStringLiteral("RemoteSMTPPort"), QString::number(server.port()));
  // Set before the keyring is paused, so that they apply to both waits: the dialog's, which has to
  // run out, and the note's, which has to outlast the half second until the keyring goes on.
  lwb::SecretStore::instance().setTimeLimits(2000, 60000);
  // Opened while the keyring still answers, so that the pause meets the sending of the note and
  // not its loading.
  frmNote& n = note(QStringLiteral("WinningConfirmation"));

  keyring.pause();
  lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
  options.show();
  GoIdle();   // the shown dialog asks for what it could not read
  // Proves that the dialog's wait has ended without the password. Without this the note's success
  // below would say nothing about the two waits being separate.
  ASSERT_EQ(options.txtAuthPassword->placeholderText(), QStringLiteral("Not read: the keyring does not answer"));

  // The timer fires only while events are handled, so the click has to keep the event loop turning
  // as it waits for the keyring. If it blocked, the keyring would stay paused and the read would
  // fail.
  QTimer::singleShot(500, [&keyring] { keyring.resume(); });
  n.cmdSend_Click();
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
  ASSERT_EQ(server.logins().size(), 1);
  EXPECT_EQ(server.logins()[0].password, QStringLiteral("m4il pass"));
  EXPECT_EQ(server.messages().size(), 1);

  clearBoxes();
  options.cmdTestMail_Click();
  // The mail server test may show boxes about its own result; just a complaint about an unread
  // password is ruled out.
  EXPECT_TRUE(boxes().filter(QStringLiteral("could not be read")).isEmpty()) << boxes().join(u'|').toStdString();
  ASSERT_EQ(server.logins().size(), 2);
  EXPECT_EQ(server.logins()[1].password, QStringLiteral("m4il pass"));
  // Still the one note: the dialog's test logs on but sends nothing.
  EXPECT_EQ(server.messages().size(), 1);
}

// The mail server password is in the keyring, and the program starts where no keyring
// runs (its service gone): nothing goes to the server, not even a connection, and the
// seller is told where the password is kept.
TEST_F(MailSendTest, APasswordKeptInAKeyringThatDoesNotRunSendsNothing) {
  TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN"}});
  useServer(server.port());
  DesktopKeyring keyring;
  ASSERT_NO_FATAL_FAILURE(keepPasswordIn(keyring));
  // The password has to be stored before the keyring goes. Reading the settings again afterwards
  // puts the program in the state of a fresh start, with the password's place known and no keyring
  // there.
  keyring.vanish();
  lwb::ReloadSettings();

  frmNote& n = note(QStringLiteral("WinningConfirmation"));
  n.cmdSend_Click();
  EXPECT_TRUE(server.commands().isEmpty());
  EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                         "Password not read: The mail server password could not be read: it is kept in the keyring, "
                         "and no keyring runs.  Nothing was sent: start the keyring, then try again.")});
  EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
}

TEST_F(MailSendTest, TheMessageCarriesCopyDateAndMimeHeadersAndItsTextIntact) {
  TestSmtpServer server;
  useServer(server.port());
  // A reply address different from the sender, to show that the header below gets no Reply-To from
  // it.
  putOpt(QStringLiteral("SendFrom"), QStringLiteral("replies@example.com"));
  frmNote& n = note(QStringLiteral("PaymentReceived"));
  n.txtFrom->setText(QStringLiteral("someone.else@example.com"));   // shown only
  // The blanks around the address must be gone in both the envelope and the header.
  n.txtCarbon->setText(QStringLiteral(" books@example.com "));
  // Long and with letters outside ASCII, so it has to be split into several encoded words on
  // folded lines.
  const QString subject = QStringLiteral("Zahlung für Los 4711 erhalten – danke schön, wirklich vielen herzlichen Dank");
  // Each part tests one step: the umlauts and the euro sign need encoding, the leading point must
  // survive SMTP's doubling of points at the start of a line, and 1200 letters without a blank can
  // be kept within the line limit only by soft breaks.
  const QString text = QStringLiteral("Grüße aus Köln: 25 €\n.a line with a leading point\n") + QString(1200, u'x') + u'\n';
  n.txtSubject->setText(subject);
  n.rtbNote->setPlainText(text);
  n.mnuActionsSend_Click();
  ASSERT_EQ(server.messages().size(), 1);
  const TestSmtpServer::Message message = server.messages()[0];
  // The sender is the FromAddress setting, neither the address typed into the window nor the
  // SendFrom setting.
  EXPECT_EQ(message.from, kSeller);
  // SMTP delivers by the envelope and not by the header, so the copy needs a recipient entry of
  // its own.
  EXPECT_EQ(message.recipients, (QStringList{kBuyer, QStringLiteral("books@example.com")}));
  const Received received(message.data);
  EXPECT_EQ(received.headers.value("from"), kSeller);
  EXPECT_EQ(received.headers.value("to"), kBuyer);
  EXPECT_EQ(received.headers.value("cc"), QStringLiteral("books@example.com"));
  EXPECT_FALSE(received.headers.contains("reply-to"));
  EXPECT_TRUE(received.headers.contains("date"));
  EXPECT_EQ(received.headers.value("mime-version"), QStringLiteral("1.0"));
  EXPECT_EQ(received.headers.value("content-type"), QStringLiteral("text/plain; charset=UTF-8"));
  EXPECT_EQ(received.subject(), subject);
  // Line breaks arrive as CR LF, the form that mail requires; nothing else in the text may differ.
  EXPECT_EQ(received.decodedText(), QString(text).replace(u'\n', QStringLiteral("\r\n")));
  // Splitting at LF leaves the CR on each piece, so a line may have at most 77 characters besides
  // it.
  for (const QByteArray& line : message.data.split('\n')) EXPECT_LE(line.size(), 78);
}

TEST_F(MailSendTest, SenderAndReplyAddressFillEachOtherAndBothMissingStopTheSend) {
  struct Case {
    const char* from;
    const char* sendFrom;
    QString sender;   // MAIL FROM; empty: nothing sent
  };
  const Case cases[] = {{"sam@example.com", "", "sam@example.com"},
                        {"", "replies@example.com", "replies@example.com"},
                        {"sam@example.com", "replies@example.com", "sam@example.com"},
                        {" ", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "|" + c.sendFrom);
    clearBoxes();
    TestSmtpServer server;
    useServer(server.port());
    putOpt(QStringLiteral("FromAddress"), QString::fromLatin1(c.from));
    putOpt(QStringLiteral("SendFrom"), QString::fromLatin1(c.sendFrom));
    frmNote& n = note(QStringLiteral("WinningConfirmation"));
    // Stays -1 if no options window shows, so the check for page 3 also proves that one opened.
    int optionsPage = -1;
    if (c.sender.isEmpty())
      whenModal([&optionsPage](QWidget* options) {
        // The page is read before the window is turned away, while it is still loaded. The handler
        // is set up before the click because the click does not return until that window closes.
        optionsPage = lwb::Form<lwb::frmOptions>().SSTab1->currentIndex();
        static_cast<QDialog*>(options)->reject();
      });
    n.mnuActionsSend_Click();
    if (c.sender.isEmpty()) {
      EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                             "Missing Information: A Send From Email Address and/or a Reply To address must be specified "
                             "before sending messages. Please supply this info on the \"Email Text\" tab of the Options window "
                             "(File/Options).")});
      EXPECT_EQ(optionsPage, 3);
      // The addresses are checked before a connection is made.
      EXPECT_TRUE(server.commands().isEmpty());
      EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
      // The note window goes by itself in this row. Events are handled once so that its removal is
      // complete before the check.
      QCoreApplication::processEvents();
      EXPECT_FALSE(lwb::IsLoaded<frmNote>());
    } else {
      ASSERT_EQ(server.messages().size(), 1);
      EXPECT_EQ(server.messages()[0].from, c.sender);
      // The values expected in the settings after the send: an empty one takes the other's
      // address.
      const QString sendFrom = QString::fromLatin1(*c.sendFrom ? c.sendFrom : c.from);
      const QString from = QString::fromLatin1(*c.from ? c.from : c.sendFrom);
      EXPECT_EQ(opt(QStringLiteral("SendFrom")), sendFrom);
      EXPECT_EQ(opt(QStringLiteral("FromAddress")), from);
      // An address that was filled in must also appear in the window's box, not just in the
      // settings.
      if (!*c.sendFrom) {
        EXPECT_EQ(n.txtReplyTo->text(), sendFrom);
      }
      if (!*c.from) {
        EXPECT_EQ(n.txtFrom->text(), from);
      }
      // Only in this branch: in the other one the note window no longer exists and "n" must not be
      // used.
      n.close();
    }
    lwb::Form<W>().close();
  }
}

// One peer for each way to fail, from a refused connection to an address with a line break. Each
// must give exactly one box, and the listing must look as if nothing had been tried.
TEST_F(MailSendTest, FailuresAreToldAndLeaveTheListingUnstamped) {
  // The server's reply stands in the text where its "#" is.
  const auto refusal = [](const QString& reply) {
    return QStringLiteral("SMTP Protocol Error.  Server's reply is: %1. Please make sure the Reply to address is valid "
                          "for the server you are emailing through.")
        .arg(reply);
  };
  struct Case {
    const char* name;
    // A function rather than a ready server, so that a peer starts when its row is reached and
    // does not run during the others.
    std::function<int()> server;   // starts the peer; its port
    QString to;
    QString message;               // the start of the message shown
  };
  // The peers are kept here, outside the functions that start them, because they have to live on
  // after the port has been returned.
  std::unique_ptr<TestSmtpServer> smtp;
  std::unique_ptr<RawTcpServer> raw;
  const auto smtpServer = [&](SmtpServerOptions options) {
    // The options are copied into the returned function, since the parameter is gone by the time
    // the loop calls it; the pointer is taken by reference, so that the loop can see and end the
    // server.
    return [&smtp, options] {
      smtp = std::make_unique<TestSmtpServer>(options);
      return smtp->port();
    };
  };
  const auto rawServer = [&](RawTcpServer::Behaviour behaviour, QByteArray reply = {}) {
    return [&raw, behaviour, reply] {
      raw = std::make_unique<RawTcpServer>(behaviour, reply);
      return raw->port();
    };
  };
  const Case cases[] = {
      {"connection refused", [] { return freePort(); }, kBuyer,
       connectionFailed(QStringLiteral("Connection refused.  Check to make sure you have the correct mail port specified."))},
      {"550 on RCPT", smtpServer({.refuse = {{kBuyer, QStringLiteral("550 5.1.1 No such user here")}}}), kBuyer,
       connectionFailed(refusal(QStringLiteral("550 5.1.1 No such user here")))},
      {"501 on RCPT", smtpServer({.refuse = {{kBuyer, QStringLiteral("501 5.1.3 Bad recipient syntax")}}}), kBuyer,
       connectionFailed(refusal(QStringLiteral("501 5.1.3 Bad recipient syntax")))},
      {"a server that never answers", rawServer(RawTcpServer::Behaviour::NeverAnswer), kBuyer,
       connectionFailed(QStringLiteral("Connection timed out."))},
      {"a server that hangs up after its greeting",
       rawServer(RawTcpServer::Behaviour::GreetAndClose, "220 localhost ESMTP ready\r\n"), kBuyer,
       connectionFailed(QStringLiteral("Error communicating with server."))},
      {"a recipient holding CR LF", smtpServer({}), kBuyer + QStringLiteral("\r\nBcc: all@example.com"),
       QStringLiteral("Missing Information: The note was not sent: the address in \"To:\" or \"cc:\", or the subject, "
                      "holds a line break.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    useServer(c.server());
    // The recipient goes into the row as the buyer's address and the note starts with an empty To
    // box, which is then filled from the after-sale window.
    frmNote& n = note(QStringLiteral("PaymentReceived"), {{"KPStatusID", 80}, {"BuyerEmail", c.to}}, QString());
    // The address comes from the after-sale window's e-mail box as it stands.
    n.txtTo->setText(lwb::Form<W>().boxText(W::kEmail));
    // Shortens the wait for the server that never answers to one second.
    n.smtpTimeoutSecs = 1;
    // Sends through the toolbar, where other tests use the button or the menu.
    n.tlbMain_ButtonClick(2);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(c.message)) << boxes()[0].toStdString();
    EXPECT_TRUE(field(listing, "DatePaymentRecd").isNull());
    // A sent note of this kind would have changed the 80 to 70.
    EXPECT_EQ(field(listing, "KPStatusID").toInt(), 80);
    EXPECT_NE(n.statusText(), QStringLiteral("Message sent..."));
    // In rows without an SMTP server the pointer is empty, and there is nothing to ask.
    EXPECT_TRUE(!smtp || smtp->messages().isEmpty());
    n.close();
    lwb::Form<W>().close();
    // Ends the peers before the next row; the check of received messages would otherwise look at a
    // server left from an earlier row.
    smtp.reset();
    raw.reset();
  }
}

// The kind chooses the date column. Payment and shipping notes also move the status from 80 to 70,
// while the two contact kinds leave it alone; an unknown kind is sent but stamps nothing.
TEST_F(MailSendTest, ASentNoteStampsItsStepIntoTheListing) {
  struct Case {
    const char* kind;
    QString stamped;   // the date column set; empty: none
    int status;        // KPStatusID afterwards
  };
  const Case cases[] = {{"WinningConfirmation", "DateBuyerContacted", 80},
                        {"DidntMakeReserve", "DateBuyerContacted", 80},
                        {"PaymentReceived", "DatePaymentRecd", 70},
                        {"ItemShipped", "DateItemShipped", 70},
                        {"Something else", {}, 80}};
  // One server for the whole table, so the final count shows that each of the five notes went,
  // including the one that stamps nothing.
  TestSmtpServer server;
  useServer(server.port());
  const QStringList dates = {"DateBuyerContacted", "DatePaymentRecd", "DateItemShipped"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    reads = 0;
    frmNote& n = note(QString::fromLatin1(c.kind), {{"KPStatusID", 80}, {"BuyerName", "Ann"}});
    // One second of slack, because the database keeps whole seconds: a stamp made at 14:03:07.8 is
    // stored as 14:03:07 and would otherwise seem older than a start taken at 14:03:07.5.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // Changes the name in the window only. Finding "Ann Buyer" in the row afterwards shows that
    // sending saved the window's contents, not just the stamp.
    lwb::Form<W>().setBoxText(W::kName, QStringLiteral("Ann Buyer"));
    n.mnuActionsSend_Click();
    for (const QString& column : dates) {
      if (column == c.stamped) {
        EXPECT_GE(field(listing, column).toDateTime(), before) << column.toStdString();
      } else {
        EXPECT_TRUE(field(listing, column).isNull()) << column.toStdString();
      }
    }
    EXPECT_EQ(field(listing, "KPStatusID").toInt(), c.status);
    // The record is read again once when the status changed and not at all otherwise.
    EXPECT_EQ(reads, c.status == 70 ? 1 : 0);
    EXPECT_EQ(field(listing, "BuyerName").toString(), QStringLiteral("Ann Buyer"));   // the row was written
    n.close();
    lwb::Form<W>().close();
  }
  EXPECT_EQ(server.messages().size(), 5);
}

TEST_F(MailSendTest, TheDateHeaderNamesDayAndMonthInEnglishWithTheRealOffset) {
  // A null value means that the variable was not set, and then it has to be removed again at the
  // end, not set to an empty text.
  const QByteArray zoneBefore = qgetenv("TZ");
  struct Case {
    const char* zone;
    QString header;
  };
  // The clock time is the same in each row and just the offset changes. The date lies in December,
  // so New York has its winter offset of -0500; Kolkata tests an offset that is not a whole hour.
  const Case cases[] = {{"America/New_York", "Tue, 06 Dec 2005 14:03:07 -0500"},
                        {"UTC", "Tue, 06 Dec 2005 14:03:07 +0000"},
                        {"Europe/Berlin", "Tue, 06 Dec 2005 14:03:07 +0100"},
                        {"Australia/Brisbane", "Tue, 06 Dec 2005 14:03:07 +1000"},
                        {"Asia/Kolkata", "Tue, 06 Dec 2005 14:03:07 +0530"}};
  // A header built with the default locale would now carry German names for the day and month, and
  // the comparisons would fail.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    qputenv("TZ", c.zone);
    // The C library takes up a changed TZ only when told to. The time is created after this, so
    // that it is a local time of the new zone.
    tzset();
    EXPECT_EQ(lwb::MailDateHeader(QDateTime(QDate(2005, 12, 6), QTime(14, 3, 7))), c.header);
  }
  if (zoneBefore.isNull()) qunsetenv("TZ");
  else qputenv("TZ", zoneBefore);
  tzset();
}

TEST_F(MailSendTest, TheMailComposerGetsTheNoteAndTheSellerSaysWhetherItWent) {
  // Hands the note to the desktop's mail program, so no mail server is started in this test.
  putOpt(QStringLiteral("UseMAPI"), QStringLiteral("-1"));
  QTemporaryDir bin;
  const QString recorded = bin.path() + QStringLiteral("/arguments");
  const auto composer = [&](int exitCode) {
    QFile script(bin.path() + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + recorded.toUtf8() + "'\necho 'no mail program' >&2\nexit " +
                 QByteArray::number(exitCode) + "\n");
    script.close();
    // Without the right to execute, the script would not count as a program on the PATH.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  };
  const QByteArray pathBefore = qgetenv("PATH");
  // Replaces the PATH instead of adding to it, so that a real xdg-email on the computer is not
  // found. The script copes with this: its shell is named by full path, and printf and echo are
  // part of the shell.
  qputenv("PATH", bin.path().toLocal8Bit());
  struct Case {
    const char* name;
    int exitCode;   // -1: no composer on the PATH
    // 0 in the rows that expect no question.
    int answer;     // to "Did you send it?"
    bool stamped;
    QString message;
  };
  const Case cases[] = {
      {"sent", 0, lwb::vbYes, true, untitled("The note is in your mail program now.  Did you send it?")},
      {"not sent", 0, lwb::vbNo, false, untitled("The note is in your mail program now.  Did you send it?")},
      {"a failing composer", 3, 0, false, untitled("The mail program could not take the note:\n\nno mail program")},
      {"no composer", -1, 0, false, untitled("No mail program was found")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // Both files go before each row: old arguments could pass for this row's, and the row without
    // a composer must not find the script of the row before.
    QFile::remove(recorded);
    QFile::remove(bin.path() + QStringLiteral("/xdg-email"));
    if (c.exitCode >= 0) composer(c.exitCode);
    // Queued just where a question will come; an answer left over would be used up by a box of the
    // next row.
    if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
    frmNote& n = note(QStringLiteral("WinningConfirmation"));
    n.txtCarbon->setText(QStringLiteral("books@example.com"));
    // Characters that a shell would act on. They have to arrive unchanged within one argument.
    n.txtSubject->setText(QStringLiteral("Lamp & more; \"quoted\" $HOME"));
    n.mnuActionsSend_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(c.message)) << boxes()[0].toStdString();
    // A composer that took the note does not prove that it was sent: with the same exit code 0,
    // the listing is stamped after a Yes and not after a No.
    EXPECT_EQ(!field(listing, "DateBuyerContacted").isNull(), c.stamped);
    if (c.exitCode >= 0) {
      QFile args(recorded);
      ASSERT_TRUE(args.open(QIODevice::ReadOnly));
      // The zero byte after the last argument would give one empty piece at the end, which is
      // skipped.
      EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QChar(0), Qt::SkipEmptyParts),
                (QStringList{"--utf8", "--cc", "books@example.com", "--subject", "Lamp & more; \"quoted\" $HOME", "--body",
                             "Hello Ann,\nthe lamp is yours.\n", "mailto:ann@example.com"}));
    }
    n.close();
    lwb::Form<W>().close();
  }
  qputenv("PATH", pathBefore);
}

// To and cc take addresses as people type and paste them, and so does the From Address
// of the settings: each bare address gets its own RCPT, and the header keeps the
// display names, as a MIME parser reads them back.
TEST_F(MailSendTest, TypedAddressListsGoOneByOneIntoTheEnvelopeAndKeepTheirNames) {
  struct Case {
    const char* name;
    QString from, to, cc;
    QString sender;
    QStringList recipients;
    QStringList fromHeader, toHeader, ccHeader;   // as the parser reads them
  };
  // In the last row the comma stands inside quotation marks and does not separate, the semicolons
  // do, and the one at the end adds no empty recipient. The envelope gets three bare addresses,
  // those of To before the one of cc, while the names stay in the headers.
  const Case cases[] = {
      {"a name with letters outside ASCII", kSeller, "Zoë Müller <zoe.mueller@example.org>", "", kSeller,
       {"zoe.mueller@example.org"}, {kSeller}, {"Zoë Müller <zoe.mueller@example.org>"}, {}},
      {"two bare addresses", kSeller, "a@x.example, b@y.example", "", kSeller, {"a@x.example", "b@y.example"},
       {kSeller}, {"a@x.example", "b@y.example"}, {}},
      {"a quoted name with a comma, semicolons, a copy with a name",
       "Sam Seller <sam@example.com>", "\"Müller, Zoë\" <zoe@example.org>; Bob <bob@example.net>;",
       "Books Dept. <books@example.com>", "sam@example.com",
       {"zoe@example.org", "bob@example.net", "books@example.com"}, {"Sam Seller <sam@example.com>"},
       {"Müller, Zoë <zoe@example.org>", "Bob <bob@example.net>"}, {"Books Dept. <books@example.com>"}},
  };
  TestSmtpServer server;
  useServer(server.port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // The server serves the whole table, so a row is checked by the growth of the count and by the
    // last message.
    const qsizetype before = server.messages().size();
    putOpt(QStringLiteral("FromAddress"), c.from);
    frmNote& n = note(QStringLiteral("WinningConfirmation"), {}, c.to);
    n.txtCarbon->setText(c.cc);
    n.mnuActionsSend_Click();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    ASSERT_EQ(server.messages().size(), before + 1);
    const TestSmtpServer::Message sent = server.messages().last();
    EXPECT_EQ(sent.from, c.sender);
    EXPECT_EQ(sent.recipients, c.recipients);
    EXPECT_EQ(sent.addresses("From"), c.fromHeader);
    EXPECT_EQ(sent.addresses("To"), c.toHeader);
    EXPECT_EQ(sent.addresses("Cc"), c.ccHeader);
    // Names with other letters have to be written as encoded words; the parser turns them back
    // into the forms compared above.
    EXPECT_TRUE(sent.parsed["header_ascii"].toBool());
    EXPECT_TRUE(sent.parsed["defects"].toArray().isEmpty()) << QJsonDocument(sent.parsed).toJson().toStdString();
    EXPECT_EQ(sent.parsed["text"].toString(), QStringLiteral("Hello Ann,\r\nthe lamp is yours.\r\n"));
    n.close();
    lwb::Form<W>().close();
  }
}

// An address that cannot be read, or that would smuggle something into the envelope, is
// refused before any connection with a message naming its field and the address.
TEST_F(MailSendTest, AnAddressThatCannotBeReadIsRefusedBeforeConnecting) {
  struct Case {
    QString from, to, cc;
    QString message;
  };
  const auto inNote = [](const QString& address, const QString& field) {
    return QStringLiteral("Missing Information: The note was not sent: the address \"%1\" in \"%2\" cannot be read.  "
                          "Please correct it.").arg(address, field);
  };
  const Case cases[] = {
      {kSeller, "buyer@example.com> NOTIFY=NEVER", "", inNote("buyer@example.com> NOTIFY=NEVER", "To:")},
      {kSeller, "Zoë Müller <zoe@example.org", "", inNote("Zoë Müller <zoe@example.org", "To:")},
      {kSeller, "ann@example.com, no address here", "", inNote("no address here", "To:")},
      {kSeller, "ann@example.com", "books @example.com", inNote("books @example.com", "cc:")},
      {kSeller, QStringLiteral("ann\u0001@example.com"), "", inNote(QStringLiteral("ann\u0001@example.com"), "To:")},
      {kSeller, "ann@exa..mple.com", "", inNote("ann@exa..mple.com", "To:")},
      {"Sam <sam@example.com> NOTIFY=NEVER", kBuyer, "",
       "Missing Information: The note was not sent: the address \"Sam <sam@example.com> NOTIFY=NEVER\" in \"From "
       "Address\" of the settings cannot be read.  Please correct it on the \"Email Text\" tab of the Options window "
       "(File/Options)."},
  };
  // Its command list is never emptied, so the check in each row also covers the rows before it.
  TestSmtpServer server;
  useServer(server.port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    clearBoxes();
    // Stored for each row, because the last row has its fault in the sender and not in the note.
    putOpt(QStringLiteral("FromAddress"), c.from);
    frmNote& n = note(QStringLiteral("WinningConfirmation"), {}, c.to);
    n.txtCarbon->setText(c.cc);
    n.mnuActionsSend_Click();
    EXPECT_EQ(boxes(), QStringList{c.message});
    EXPECT_TRUE(server.commands().isEmpty()) << server.commands().join(u'|').toStdString();
    EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
    n.close();
    lwb::Form<W>().close();
  }
}

// A domain outside ASCII goes in its IDNA form; letters outside ASCII before the "@" go
// only to a server that offers SMTPUTF8, with the message marked as such, and are
// refused with their address named by one that does not.
TEST_F(MailSendTest, InternationalAddressesGoInTheFormTheServerTakes) {
  struct Case {
    const char* name;
    bool smtpUtf8;
    QString to;
    QStringList recipients;   // empty: not sent
    QStringList toHeader;
  };
  // In the rows that are sent, "exämple.org" becomes "xn--exmple-cua.org" whatever the server
  // offers. Only the part before the "@" has no ASCII form, which is why that alone depends on the
  // server.
  const Case cases[] = {
      {"UTF-8 before the @, server with SMTPUTF8", true, "müller@exämple.org", {"müller@xn--exmple-cua.org"},
       {"müller@xn--exmple-cua.org"}},
      {"a domain outside ASCII, server without SMTPUTF8", false, "Zoë <zoe@exämple.org>", {"zoe@xn--exmple-cua.org"},
       {"Zoë <zoe@xn--exmple-cua.org>"}},
      {"UTF-8 before the @, server without SMTPUTF8", false, "Zoë <müller@example.org>", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    // The servers differ in what they offer, so each row starts its own.
    TestSmtpServer server({.smtpUtf8 = c.smtpUtf8});
    useServer(server.port());
    frmNote& n = note(QStringLiteral("WinningConfirmation"), {}, c.to);
    n.mnuActionsSend_Click();
    if (c.recipients.isEmpty()) {
      EXPECT_EQ(boxes(), QStringList{untitled(
                             "The note was not sent: the address \"müller@example.org\" in \"To\" has letters outside "
                             "ASCII before the \"@\", and the mail server localhost does not take such addresses (it "
                             "does not offer SMTPUTF8).")});
      // The program learns from the answer to EHLO whether the server takes such addresses, so
      // this refusal needs a connection. It then leaves politely, without having named a sender or
      // recipient.
      EXPECT_EQ(verbs(server.commands()), (QStringList{"EHLO", "QUIT"}));
      EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
    } else {
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
      ASSERT_EQ(server.messages().size(), 1);
      const TestSmtpServer::Message sent = server.messages()[0];
      EXPECT_EQ(sent.mailOptions.contains(QStringLiteral("SMTPUTF8")), c.smtpUtf8);
      EXPECT_EQ(sent.recipients, c.recipients);
      EXPECT_EQ(sent.addresses("To"), c.toHeader);
      // With SMTPUTF8 the header may hold the address in plain UTF-8. Without it the header must
      // stay ASCII, so the "Zoë" of the second row goes as an encoded word.
      EXPECT_EQ(sent.parsed["header_ascii"].toBool(), !c.smtpUtf8);
    }
    n.close();
    lwb::Form<W>().close();
  }
}

// The SHA-256 fingerprints of the self-signed certificates of tests/fixtures/tls.
const QString kSelfSigned =
    QStringLiteral("02:DB:DA:73:EA:2D:47:98:82:CC:A8:41:4F:64:EC:38:60:A2:8E:93:56:05:F1:F8:31:11:53:7B:49:A1:26:4D");
// Expected from the server started with ServerTls::SelfSignedRenewed, which takes the port for
// which kSelfSigned was trusted.
const QString kRenewed =
    QStringLiteral("32:93:2A:7B:B7:AA:7F:82:5C:42:DB:62:6A:5F:FF:53:CE:5D:1A:B3:46:67:1B:22:10:AB:F0:73:21:6C:2C:7C");

// The question about a certificate of localhost that no authority signs, as the seller sees it.
QString certificateQuestion(int port, const QString& fingerprint, const QString& trustedBefore = {}) {
  const QString server = QStringLiteral("localhost (port %1)").arg(port);
  // The fingerprint trusted before selects the wording: when it is empty this is a first meeting,
  // otherwise a change, and then the old fingerprint is listed under the new one.
  QString text = trustedBefore.isEmpty()
                     ? QStringLiteral("Unknown Server Certificate: The server %1 shows a certificate that no certificate "
                                      "authority known to this computer has signed: one its owner made, or one of a "
                                      "company's own authority.  Someone who stands between you and the server would "
                                      "show such a certificate too.\n\n").arg(server)
                     : QStringLiteral("Server Certificate Changed: The certificate of the server %1 has CHANGED since "
                                      "you trusted it, and no certificate authority known to this computer has signed "
                                      "the new one.  A server's certificate changes when its owner replaces it; it also "
                                      "changes when someone else stands between you and the server.\n\n").arg(server);
  text += QStringLiteral("Issued to: CN=localhost, O=Example Hosting\nIssued by: CN=localhost, O=Example Hosting\n"
                         "Valid from 2020-01-01 to 2099-12-31 (UTC)\nSHA-256 fingerprint: ") + fingerprint + u'\n';
  if (!trustedBefore.isEmpty()) text += QStringLiteral("Trusted before: ") + trustedBefore + u'\n';
  return text + QStringLiteral("\nTrust this certificate for %1?  Answer Yes only when its fingerprint is the one your "
                               "host or mail provider gives you.  Lotwise Basic then uses this server with it and asks "
                               "again if it changes; No ends the connection before any password, note or file goes to "
                               "it.").arg(server);
}

// A mail server whose certificate no authority signs (one its owner made, here) gets
// notes once the seller trusted that very certificate for its host and port: the
// certificate is shown, a No sends nothing, a Yes sends the note and is kept with the
// settings, so the next note goes without a question.  A new certificate on that host and
// port is asked about again, saying that it changed; a certificate made out to another
// name is never offered, however it is trusted.
TEST_F(MailSendTest, AServerCertificateNoAuthoritySignsCarriesNotesOnlyAsTheSellerTrustedIt) {
  // Lets a Yes be written to the settings, where trusted() below looks for it.
  lwb::KeepCertificateTrustInSettings(lwb::State().SettingsAppName);
  putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  // Held by pointer, because later steps replace it with servers that show other certificates.
  auto server = std::make_unique<TestSmtpServer>(SmtpServerOptions{.tls = ServerTls::SelfSigned, .auth = {"LOGIN"}});
  // Kept for the whole test. Trust belongs to host and port together, so the later servers have to
  // listen on this same port to be taken for the same one.
  const int port = server->port();
  useServer(port);
  const QString key = QStringLiteral("localhost:%1").arg(port);
  const auto trusted = [&] { return lwb::GetSetting("Lotwise Basic", "TrustedCertificates", key); };
  // Sends one note with new windows. Without an answer nothing is queued, and the caller checks
  // that no question came.
  const auto send = [&](std::optional<int> answer) {
    clearBoxes();
    if (answer) lwb::DialogService::instance().queueAnswer(*answer);
    frmNote& n = note(QStringLiteral("WinningConfirmation"));
    n.cmdSend_Click();
    n.close();
    lwb::Form<W>().close();
  };
  // The port fills %1 first; the fingerprint and the ending then go into %2 and %3 in one step.
  // The ending is empty at a first meeting and tells of the earlier trust after a change.
  const QString notTrusted =
      connectionFailed(QStringLiteral("Error: 20310\nNo secure connection with localhost, port %1: its certificate "
                                      "(SHA-256 %2) is signed by no authority known to this computer, and it was not "
                                      "trusted%3."));

  send(lwb::vbNo);
  EXPECT_EQ(boxes(), (QStringList{certificateQuestion(port, kSelfSigned), notTrusted.arg(port).arg(kSelfSigned, "")}));
  // The second button, No, is the default, so pressing Enter without reading does not trust the
  // certificate.
  EXPECT_EQ(shown()[0].style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
  // The conversation ends with STARTTLS: the certificate is judged before anything else is said
  // over the new connection.
  EXPECT_EQ(verbs(server->commands()), (QStringList{"EHLO", "STARTTLS"}));
  EXPECT_TRUE(server->logins().isEmpty());
  EXPECT_TRUE(trusted().isEmpty());
  EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());

  send(lwb::vbYes);
  EXPECT_EQ(boxes(), QStringList{certificateQuestion(port, kSelfSigned)});
  EXPECT_EQ(server->messages().size(), 1);
  EXPECT_EQ(server->logins().size(), 1);
  EXPECT_EQ(trusted(), kSelfSigned);

  send(std::nullopt);
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
  EXPECT_EQ(server->messages().size(), 2);

  // The host's certificate renewed: asked again, and with a No nothing goes.
  server.reset();
  // The old server has to be gone first, or the port would still be taken. Messages and logins
  // count from zero again with the new one.
  server = std::make_unique<TestSmtpServer>(
      SmtpServerOptions{.tls = ServerTls::SelfSignedRenewed, .auth = {"LOGIN"}, .port = port});
  send(lwb::vbNo);
  EXPECT_EQ(boxes(), (QStringList{certificateQuestion(port, kRenewed, kSelfSigned),
                                  notTrusted.arg(port).arg(kRenewed, " (it is not the one trusted before)")}));
  EXPECT_TRUE(server->messages().isEmpty());
  EXPECT_TRUE(server->logins().isEmpty());
  // A No to the new certificate leaves the earlier trust in place; only the Yes that follows
  // replaces it.
  EXPECT_EQ(trusted(), kSelfSigned);
  send(lwb::vbYes);
  EXPECT_EQ(server->messages().size(), 1);
  EXPECT_EQ(trusted(), kRenewed);

  // A certificate made out to another name ends the connection unasked, also with its
  // fingerprint trusted for the host and port.
  server.reset();
  server = std::make_unique<TestSmtpServer>(
      SmtpServerOptions{.tls = ServerTls::SelfSignedOtherName, .auth = {"LOGIN"}, .port = port});
  // Stores the trust directly, as the program never asks about such a certificate. This shows that
  // a matching fingerprint does not make up for a wrong name.
  lwb::SaveSetting("Lotwise Basic", "TrustedCertificates", key,
                   "E9:97:F4:DB:3D:25:DE:B9:A4:8A:99:9B:28:F1:E8:35:1C:BD:CE:19:6E:BC:B6:5B:2B:0D:D3:F8:A4:61:B8:DF");
  // The Yes is queued although no question should come. If one did, it would be accepted, and the
  // checks for a single box and for no message would fail.
  send(lwb::vbYes);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith(connectionFailed("Error: 20310\nNo secure connection with localhost: ")))
      << boxes()[0].toStdString();
  EXPECT_TRUE(server->messages().isEmpty());
  EXPECT_TRUE(server->logins().isEmpty());
}

// A mail server on port 465 speaks TLS from the first byte: the note goes over it with
// the credentials, without STARTTLS.  (Port 465 can be listened on only as root.)
TEST_F(MailSendTest, MailOnPort465GoesOverTlsFromTheFirstByte) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may listen on port 465";
  putOpt(QStringLiteral("UseAuthentication"), QStringLiteral("1"));
  TestSmtpServer server({.tls = ServerTls::Trusted, .auth = {"LOGIN"}, .tlsFromStart = true, .port = 465});
  useServer(465);
  frmNote& n = note(QStringLiteral("WinningConfirmation"));
  // Limits the wait if the program were to expect a plain greeting first, which this server does
  // not send.
  n.smtpTimeoutSecs = 5;
  n.cmdSend_Click();
  EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
  // A single EHLO and no STARTTLS: the connection is encrypted before the first command, so the
  // login may follow at once.
  EXPECT_EQ(verbs(server.commands()), (QStringList{"EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"}));
  EXPECT_EQ(server.messages().size(), 1);
  ASSERT_EQ(server.logins().size(), 1);
  EXPECT_EQ(server.logins()[0].password, QStringLiteral("m4il pass"));
  EXPECT_FALSE(field(listing, "DateBuyerContacted").isNull());
}

// A server on another port that waits for TLS from the first byte sends no greeting: the
// message names it as one that may expect TLS from the start.
TEST_F(MailSendTest, AServerThatSendsNoGreetingIsNamedAsOneThatMayExpectTlsFromTheStart) {
  TestSmtpServer server({.tls = ServerTls::Trusted, .tlsFromStart = true});
  useServer(server.port());
  frmNote& n = note(QStringLiteral("WinningConfirmation"));
  // Each side waits for the other here, the program for a greeting and the server for the start of
  // TLS, so only this limit ends the attempt. The message repeats the number.
  n.smtpTimeoutSecs = 2;
  n.cmdSend_Click();
  EXPECT_EQ(boxes(), QStringList{connectionFailed(
                         QStringLiteral("Connection timed out.\nThe server at localhost:%1 accepted the connection but "
                                        "sent no greeting within 2 seconds: it may expect TLS from the start of the "
                                        "connection (as mail servers on port 465 do).").arg(server.port()))});
  EXPECT_TRUE(server.messages().isEmpty());
}

// A connection lost after the whole note went and before the server confirmed it: the
// server may have taken the note (this one did), and the message says so, so that the
// seller does not send it twice unknowing.
TEST_F(MailSendTest, ACutAfterTheWholeNoteWentSaysThatItMayHaveGone) {
  TestSmtpServer server({.dropAfterData = true});
  useServer(server.port());
  frmNote& n = note(QStringLiteral("WinningConfirmation"));
  n.cmdSend_Click();
  // The server has the note even though the program reports a failure, which is the state that the
  // message has to describe.
  EXPECT_EQ(server.messages().size(), 1);
  EXPECT_EQ(boxes(), QStringList{connectionFailed(
                         "Error communicating with server.\nThe whole note went to the mail server localhost, but the "
                         "connection ended before the server confirmed it (The server at localhost closed the "
                         "connection.): the note may have been sent.  Please make sure that it did not arrive before "
                         "you send it again.")});
  // Without the server's confirmation the note does not count as sent, so the listing gets no
  // date.
  EXPECT_TRUE(field(listing, "DateBuyerContacted").isNull());
}

}  // namespace
}  // namespace lwbtest

/*
 * Drives an SMTP conversation over one net::Channel, with a public method for each step. A step
 * runs as a lambda inside net::runStep, which is handed the shared busy and abortRequested flags,
 * and reports through a NetResult. open() keeps the settings for the later steps, and the private
 * hello() records what the server offers, from which authenticate() picks a mechanism. So open()
 * comes first, then authenticate() where the server wants it, then sender, recipients and message.
 * Steps other than open() and quit() fail with NotConnected when no session is open.
 */
#include "platform/smtp.h"

#include "platform/net_internal.h"

namespace lwb {

namespace {

// The message as DATA sends it: every line end CR LF, a "." at the start of a line
// doubled, a line end after the last line.
QByteArray messageBody(const QByteArray& message) {
  QByteArray body;
  // Room for about one added byte in 32, plus the closing CR LF: 3200 bytes reserve 3302. A
  // message that needs more still works, as the array grows.
  body.reserve(message.size() + message.size() / 32 + 2);
  bool lineStart = true;
  for (qsizetype i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' || c == '\n') {
      body += "\r\n";
      // The LF of a CR LF pair is skipped so that the pair counts as one line end; a lone CR or LF
      // becomes CR LF too. "a\r\n.b" comes out as "a\r\n..b\r\n".
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
      lineStart = true;
      continue;
    }
    if (lineStart && c == '.') body += '.';
    body += c;
    lineStart = false;
  }
  // An empty message stays empty, and one that ends in a line end gets no second one. Either way
  // the "." that data() sends next stands at the start of a line.
  if (!lineStart) body += "\r\n";
  return body;
}

}  // namespace

struct SmtpClient::Private {
  explicit Private(SmtpClient* owner)
      : channel(neterr::kSmtpRefused,
                [owner](int direction, const QString& line) { emit owner->trace(direction, line); },
                &abortRequested) {}

  NetResult checkSession() const;
  NetResult hello(bool wantExtended);
  NetResult envelope(const char* prefix, const QString& address, int emptyNumber, const QString& what,
                     const QByteArray& parameters);
  // Lets a step close the channel and return its result in one statement. Only the channel is
  // closed: the settings and the recorded offers stay as they were.
  NetResult dropped(const NetResult& result) {
    channel.close();
    return result;
  }

  bool busy = false;
  // Declared before channel, whose constructor takes its address, so the flag is initialised first
  // and destroyed last.
  bool abortRequested = false;
  net::Channel channel;
  SmtpSettings settings;
  bool extended = false;
  bool startTlsOffered = false;
  QStringList mechanisms;
  QStringList extensions;   // keywords of the last EHLO reply, upper case
};

SmtpClient::SmtpClient(QObject* parent) : QObject(parent), d_(std::make_unique<Private>(this)) {}

SmtpClient::~SmtpClient() = default;

bool SmtpClient::connected() const { return d_->channel.isOpen(); }
bool SmtpClient::secure() const { return connected() && d_->channel.secure(); }
bool SmtpClient::extended() const { return d_->extended; }
QStringList SmtpClient::authMechanisms() const { return d_->mechanisms; }
// The stored keywords are upper case, so the argument is raised to match: "smtputf8" finds
// "SMTPUTF8".
bool SmtpClient::offers(const QString& extension) const { return d_->extensions.contains(extension.toUpper()); }
bool SmtpClient::busy() const { return d_->busy; }

void SmtpClient::abort() {
  // Only raises the flag that the channel was given a pointer to; with no step under way the call
  // changes nothing.
  if (d_->busy) d_->abortRequested = true;
}

NetResult SmtpClient::Private::checkSession() const {
  if (channel.isOpen()) return NetResult();
  return net::failure(NetError::NotConnected, neterr::kNotConnected, QStringLiteral("Not connected to the mail server."));
}

NetResult SmtpClient::Private::hello(bool wantExtended) {
  const QByteArray name = settings.heloName.toUtf8();
  // Cleared before the command goes out, so that a failed greeting or a HELO leaves no offers from
  // an earlier reply.
  extended = false;
  startTlsOffered = false;
  mechanisms.clear();
  extensions.clear();
  if (wantExtended) {
    NetResult reply = channel.command("EHLO " + name, "25");
    if (!reply.ok() || reply.replyCode / 100 == 2) {
      extended = reply.ok();
      // The lines after the first name the extensions: "250-STARTTLS", "250 AUTH LOGIN PLAIN".
      for (qsizetype i = 1; reply.ok() && i < reply.replyLines.size(); ++i) {
        // Drops the three digits and the separator: "250-STARTTLS" gives "STARTTLS". Upper case
        // makes the comparisons below independent of the server's spelling.
        const QString keyword = reply.replyLines[i].mid(4).trimmed().toUpper();
        extensions.append(keyword.section(QLatin1Char(' '), 0, 0));
        if (keyword == QLatin1String("STARTTLS")) startTlsOffered = true;
        // Both "AUTH LOGIN" and "AUTH=LOGIN" are read, and the five characters cut off fit either
        // form. A server may send both lines, hence the check for duplicates.
        if (keyword.startsWith(QLatin1String("AUTH ")) || keyword.startsWith(QLatin1String("AUTH=")))
          for (const QString& mechanism : keyword.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (!mechanisms.contains(mechanism)) mechanisms.append(mechanism);
      }
      return reply;
    }
    // A server that does not know EHLO gets HELO.
  }
  return channel.command("HELO " + name, "2");
}

NetResult SmtpClient::open(const SmtpSettings& settings) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    d.dropped({});
    // These describe the session just dropped. The checks and the connection below can return
    // before hello() would clear them.
    d.extended = false;
    d.mechanisms.clear();
    d.extensions.clear();

    QString host;
    const NetResult check = net::checkAccount(settings.host, settings.port, settings.user, settings.password,
                                              QStringLiteral("mail server"), &host);
    if (!check.ok()) return check;
    // A blank would split the name into two arguments of the greeting. An empty name gets past
    // this test and becomes "localhost" below.
    if (!IsCommandSafe(settings.heloName) || settings.heloName.contains(QLatin1Char(' ')))
      return net::badInput(QStringLiteral("The host name for the greeting is not valid."));
    d.settings = settings;
    d.settings.host = host;
    if (d.settings.heloName.isEmpty()) d.settings.heloName = QStringLiteral("localhost");
    d.channel.setTimeouts(settings.connectTimeoutSecs, settings.idleTimeoutSecs);

    NetResult reply = d.channel.open(host, settings.port, settings.port == kSmtpTlsPort);
    if (!reply.ok()) return reply;
    reply = d.hello(true);
    // Without a STARTTLS offer the session stays open in plain text, and authenticate() then
    // refuses to send credentials on it.
    if (!reply.ok() || !d.startTlsOffered || d.channel.secure()) return reply;
    reply = d.channel.command("STARTTLS", "2");
    // A refused STARTTLS ends the session, so it does not go on in plain text after the server had
    // offered TLS.
    if (!reply.ok()) return d.dropped(reply);
    reply = d.channel.startTls(host);
    if (!reply.ok()) return reply;
    // What the server said before TLS no longer counts, and many servers list AUTH only on a
    // secured session, so the offers are read afresh.
    return d.hello(true);
  });
}

NetResult SmtpClient::hello(bool extended) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    const NetResult check = d_->checkSession();
    return check.ok() ? d_->hello(extended) : check;
  });
}

NetResult SmtpClient::authenticate(SmtpAuth mechanism) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    const NetResult check = d.checkSession();
    if (!check.ok()) return check;
    if (d.settings.user.isEmpty() || d.settings.password.isEmpty())
      return net::failure(NetError::NoCredential, neterr::kNoCredential,
                          QStringLiteral("The mail server %1 is not set: the user name and password were not sent to %2.")
                              .arg(d.settings.user.isEmpty() ? QStringLiteral("user name") : QStringLiteral("password"),
                                   d.settings.host));
    if (!d.channel.secure())
      return net::failure(NetError::TlsRequired, neterr::kTlsRequired,
                          QStringLiteral("The mail server %1 offers no TLS: the user name and password are not "
                                         "sent over a connection without it.").arg(d.settings.host));
    // Only Auto looks at the offers; a mechanism the caller names is tried even if the server did
    // not list it.
    if (mechanism == SmtpAuth::Auto) {
      if (d.mechanisms.contains(QLatin1String("LOGIN")))
        mechanism = SmtpAuth::Login;
      else if (d.mechanisms.contains(QLatin1String("PLAIN")))
        mechanism = SmtpAuth::Plain;
      else
        return net::failure(NetError::NotOffered, neterr::kNotOffered,
                            QStringLiteral("The mail server %1 offers neither LOGIN nor PLAIN authentication.")
                                .arg(d.settings.host));
    }
    const QByteArray user = d.settings.user.toUtf8();
    const QByteArray password = d.settings.password.toUtf8();
    const QString hidden = QStringLiteral("********");
    if (mechanism == SmtpAuth::Login) {
      // Each line goes out only after the server accepted the one before, so a refused user name
      // keeps the password from being sent. The user name "anna" travels as "YW5uYQ==", while the
      // trace is given the asterisks.
      NetResult reply = d.channel.command("AUTH LOGIN", "3");
      if (reply.ok()) reply = d.channel.command(user.toBase64(), "3", hidden);
      if (reply.ok()) reply = d.channel.command(password.toBase64(), "2", hidden);
      return reply;
    }
    NetResult reply = d.channel.command("AUTH PLAIN", "3");
    // The first NUL follows an empty authorization identity, so the server takes it from the user
    // name. User "a" with password "b" gives the bytes 0, 97, 0, 98, sent as "AGEAYg==".
    if (reply.ok()) reply = d.channel.command((QByteArray(1, '\0') + user + '\0' + password).toBase64(), "2", hidden);
    return reply;
  });
}

NetResult SmtpClient::Private::envelope(const char* prefix, const QString& address, int emptyNumber,
                                        const QString& what, const QByteArray& parameters) {
  NetResult check = checkSession();
  if (!check.ok()) return check;
  if (address.isEmpty())
    return net::failure(NetError::BadInput, emptyNumber, QStringLiteral("No %1 address given.").arg(what));
  if (!IsCommandSafe(address)) return net::badInput(QStringLiteral("The %1 address holds a line break or NUL.").arg(what));
  // Inside the brackets only the address: anything else would end them and add
  // parameters of its own ("a@b.example> NOTIFY=NEVER").
  for (const QChar c : address)
    if (c.isSpace() || c.unicode() < 32 || c == QLatin1Char('<') || c == QLatin1Char('>'))
      return net::badInput(QStringLiteral("The %1 address %2 holds a blank, a control character or an angle bracket.")
                               .arg(what, address));
  return channel.command(prefix + address.toUtf8() + '>' + parameters, "2");
}

NetResult SmtpClient::mailFrom(const QString& address, bool smtpUtf8) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    return d_->envelope("MAIL FROM:<", address, neterr::kNoSender, QStringLiteral("sender"),
                        smtpUtf8 ? QByteArray(" SMTPUTF8") : QByteArray());
  });
}

NetResult SmtpClient::rcptTo(const QString& address) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    return d_->envelope("RCPT TO:<", address, neterr::kNoRecipient, QStringLiteral("recipient"), {});
  });
}

NetResult SmtpClient::data(const QByteArray& message) {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    NetResult reply = d.checkSession();
    if (reply.ok()) reply = d.channel.command("DATA", "3");
    if (!reply.ok()) return reply;
    d.channel.write(messageBody(message));
    reply = d.channel.send(".");
    if (!reply.ok()) return reply;
    reply = d.channel.readReply("2");
    // Refused means the server answered and turned the message down, so that result passes
    // unchanged. After other errors nobody knows whether the message was taken.
    if (!reply.ok() && reply.error != NetError::Refused) {
      // The server has the whole message: it may have queued it before the end.
      reply.errorText = QStringLiteral("The whole note went to the mail server %1, but the connection ended before "
                                       "the server confirmed it (%2): the note may have been sent.  Please make sure "
                                       "that it did not arrive before you send it again.")
                            .arg(d.settings.host, reply.errorText);
      reply.reasonMatters = true;
    }
    return reply;
  });
}

// RSET discards the sender and recipients given so far; the connection and the login remain.
NetResult SmtpClient::reset() {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    const NetResult check = d_->checkSession();
    return check.ok() ? d_->channel.command("RSET", "2") : check;
  });
}

NetResult SmtpClient::quit() {
  return net::runStep(d_->busy, d_->abortRequested, [&] {
    Private& d = *d_;
    if (!d.channel.isOpen()) return NetResult();
    // The channel closes whatever came of QUIT, and the caller still gets the result of that
    // command.
    return d.dropped(d.channel.command("QUIT", ""));
  });
}

}  // namespace lwb

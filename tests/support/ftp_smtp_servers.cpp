/*
 * Runs the Python FTP and SMTP test servers as child processes and turns what they record into
 * values a test can compare. Options become one JSON object, which PythonServer adds a records
 * path to and hands to the script as an argument; the first line the script prints is taken as its
 * port. The constructors block until that line is there, or throw. Each later question (commands,
 * messages, logins) reads the records file again and filters it by the "event" field, so nothing
 * is cached and an answer covers what has been written up to that call.
 */
#include "support/ftp_smtp_servers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

#include "support/fixture.h"
#include "support/test_server.h"

namespace lwbtest {

namespace {

// Debian's interpreter, which has the server packages (another python3 may come first
// on PATH).
const QString kPython = QStringLiteral("/usr/bin/python3");
// Generous: on a loaded machine the interpreter and its TLS modules load slowly.
constexpr int kStartLimitMs = 60000;

// Adds "certfile" and "keyfile" for the chosen certificate. With ServerTls::None neither key is
// set, so the script can tell a server without TLS by their absence. A new enumerator needs a case
// here, or its server gets no certificate.
void addTls(QJsonObject& settings, ServerTls tls) {
  const TestCertificates& c = testCertificates();
  const auto use = [&](const QString& certFile, const QString& keyFile) {
    settings[QStringLiteral("certfile")] = certFile;
    settings[QStringLiteral("keyfile")] = keyFile;
  };
  // The certificate and its key share a stem: "renewed" gives tests/fixtures/tls/renewed.pem and
  // tests/fixtures/tls/renewed-key.pem.
  const auto fixture = [&](const char* name) {
    const QString stem = sourceTreePath(QStringLiteral("tests/fixtures/tls/") + QLatin1String(name));
    use(stem + QStringLiteral(".pem"), stem + QStringLiteral("-key.pem"));
  };
  switch (tls) {
    case ServerTls::None: break;
    case ServerTls::Trusted: use(c.serverCertFile, c.serverKeyFile); break;
    case ServerTls::Untrusted: use(c.untrustedCertFile, c.untrustedKeyFile); break;
    case ServerTls::SelfSigned: fixture("selfsigned"); break;
    case ServerTls::SelfSignedRenewed: fixture("renewed"); break;
    case ServerTls::SelfSignedOtherName: fixture("othername"); break;
    case ServerTls::OtherName: use(c.otherNameCertFile, c.otherNameKeyFile); break;
    case ServerTls::CommonNameOnly: use(c.commonNameCertFile, c.commonNameKeyFile); break;
  }
}

// An empty map becomes an empty object, so the script finds the key in either case.
QJsonObject toJson(const QMap<QString, QString>& map) {
  QJsonObject object;
  for (auto it = map.begin(); it != map.end(); ++it) object[it.key()] = it.value();
  return object;
}

}  // namespace

// ---- PythonServer ----------------------------------------------------------------------

PythonServer::PythonServer(const QString& script, QJsonObject settings) {
  // The records file lives in this folder, so its absence is an error before any process is
  // started.
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder for a test server");
  // settings is a copy, so the caller's object does not gain this key.
  settings[QStringLiteral("records")] = dir_.filePath(QStringLiteral("records.jsonl"));
  EndWithTheTest(process_);
  // The script's error output goes to the test's own stderr. That keeps stdout for the port line,
  // which the loop below reads.
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  // The arguments go to the interpreter as a list, without a shell, so quotes and blanks in the
  // JSON need no escaping.
  process_.start(kPython, {sourceTreePath(QStringLiteral("tests/support/") + script),
                           QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))});
  QElapsedTimer timer;
  timer.start();
  QByteArray output;
  // The result is not needed: a program that could not be started is not Running, which the first
  // pass of the loop sees.
  process_.waitForStarted(kStartLimitMs);
  // The output may arrive in pieces. Waiting for the line end keeps "40" and "321\n" from being
  // read as port 40.
  while (!output.contains('\n')) {
    if (process_.state() != QProcess::Running || timer.elapsed() > kStartLimitMs) {
      // The destructor does not run for an object whose constructor throws, so the child is ended
      // here first.
      process_.kill();
      process_.waitForFinished();
      throw std::runtime_error("the test server " + script.toStdString() + " did not start");
    }
    // Short waits bring the loop back to the state and time checks even when the script prints
    // nothing.
    process_.waitForReadyRead(100);
    output += process_.readAllStandardOutput();
  }
  // "40321\n" gives 40321; text that is not a number gives 0.
  port_ = output.trimmed().toInt();
}

PythonServer::~PythonServer() {
  // This runs before the members are destroyed, so the process has been killed and waited for
  // before dir_ removes the folder it writes to.
  process_.kill();
  process_.waitForFinished();
}

// Each line of the file is one JSON object. The empty piece after the last line end does not parse
// to an object and is passed over, and so is a line that is only half written at this moment.
QList<QJsonObject> PythonServer::records() const {
  QList<QJsonObject> records;
  for (const QByteArray& line : fileBytes(dir_.filePath(QStringLiteral("records.jsonl"))).split('\n')) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (document.isObject()) records.append(document.object());
  }
  return records;
}

// ---- TestFtpServer ---------------------------------------------------------------------

namespace {

// Translates the options into the script's keys. Numbers whose "off" value is negative are left
// out when off, because 0 is a real setting for them: dataResetAfter = 0 is sent. The other values
// are sent as they are or, like dataReadLimit, only when above 0.
QJsonObject ftpSettings(const TestFtpServer::Options& options, const QString& home, const QString& haltFlag) {
  QJsonObject settings{{QStringLiteral("user"), options.user},
                       {QStringLiteral("password"), options.password},
                       {QStringLiteral("home"), home}};
  addTls(settings, options.tls);
  QJsonArray scripted;
  using Then = FtpServerOptions::Scripted::Then;
  // The array keeps the order of options.scripted. Then::Nothing has no word of its own and ends
  // up as the empty string. So {"STOR", "550 no", 1, Then::Close} becomes verb "STOR", reply "550
  // no", times 1, then "close".
  for (const FtpServerOptions::Scripted& s : options.scripted)
    scripted.append(QJsonObject{{QStringLiteral("verb"), s.verb},
                                {QStringLiteral("reply"), s.reply},
                                {QStringLiteral("times"), s.times},
                                {QStringLiteral("then"),
                                 s.then == Then::CarryOut             ? QStringLiteral("carry_out")
                                 : s.then == Then::Close              ? QStringLiteral("close")
                                 : s.then == Then::CarryOutUnanswered ? QStringLiteral("carry_out_unanswered")
                                 : s.then == Then::CarryOutInstead    ? QStringLiteral("carry_out_instead")
                                 : s.then == Then::MakeEmpty          ? QStringLiteral("make_empty")
                                                                      : QString()}});
  settings[QStringLiteral("replies")] = scripted;
  settings[QStringLiteral("data_handshake_delay")] = options.dataHandshakeDelaySecs;
  if (options.dataResetAfter >= 0) settings[QStringLiteral("data_reset_after")] = options.dataResetAfter;
  if (!options.dataResetReply.isEmpty()) settings[QStringLiteral("data_reset_reply")] = options.dataResetReply;
  settings[QStringLiteral("data_reset_from")] = options.dataResetFrom;
  if (options.dataKeepBytes >= 0) settings[QStringLiteral("data_keep_bytes")] = options.dataKeepBytes;
  settings[QStringLiteral("data_handshake_fails")] = options.dataHandshakeFails;
  if (options.sessionCutAfter >= 0) settings[QStringLiteral("session_cut_after")] = options.sessionCutAfter;
  // The duration means nothing without the byte count that starts the stall, so both keys are sent
  // together.
  if (options.dataStallAfter >= 0) {
    settings[QStringLiteral("data_stall_after")] = options.dataStallAfter;
    settings[QStringLiteral("data_stall_secs")] = options.dataStallSecs;
  }
  if (options.dataReadLimit > 0) settings[QStringLiteral("data_read_limit")] = options.dataReadLimit;
  settings[QStringLiteral("size_cache_secs")] = options.sizeCacheSecs;
  settings[QStringLiteral("size_cache_misses")] = options.sizeCacheMisses;
  settings[QStringLiteral("listing_cache_secs")] = options.listingCacheSecs;
  settings[QStringLiteral("retr_cache_secs")] = options.retrCacheSecs;
  settings[QStringLiteral("stores_whole_or_nothing")] = options.storesWholeOrNothing;
  settings[QStringLiteral("bare_listings")] = options.bareListings;
  // Occurrences count from 1, so 0 asks for no halt. The flag's path is sent only for a halt that
  // lasts; it is the file revive() removes.
  if (options.haltAt.occurrence > 0)
    settings[QStringLiteral("halt_at")] = QJsonObject{{QStringLiteral("verb"), options.haltAt.verb},
                                                      {QStringLiteral("occurrence"), options.haltAt.occurrence},
                                                      {QStringLiteral("flag"),
                                                       options.haltAt.staysDown ? haltFlag : QString()}};
  return settings;
}

}  // namespace

// home() and flags_ are used while server_ is being built, so home_ and flags_ must stay declared
// before server_ in the class. Destruction runs the other way round: the process ends before its
// folders go. The flag has a folder apart from home_, so it does not show among the account's
// files.
TestFtpServer::TestFtpServer(const Options& options)
    : options_(options),
      server_(QStringLiteral("ftp_server.py"),
              ftpSettings(options, home(), flags_.filePath(QStringLiteral("halted")))) {}

// The path must be the one the constructor gave the script. Without a halt there is no such file,
// and the call changes nothing.
void TestFtpServer::revive() { QFile::remove(flags_.filePath(QStringLiteral("halted"))); }

QString TestFtpServer::home() const { return home_.path(); }

QStringList TestFtpServer::commands() const {
  QStringList lines;
  for (const QJsonObject& record : server_.records())
    if (record[QStringLiteral("event")] == QLatin1String("command")) lines.append(record[QStringLiteral("line")].toString());
  return lines;
}

// ---- TestSmtpServer --------------------------------------------------------------------

namespace {

// Unlike the FTP settings, every key is sent each time, and a list or map without entries arrives
// empty. Only the certificate keys depend on the options.
QJsonObject smtpSettings(const TestSmtpServer::Options& options) {
  QJsonObject settings{{QStringLiteral("ident"), options.ident},
                       {QStringLiteral("auth"), QJsonArray::fromStringList(options.auth)},
                       {QStringLiteral("user"), options.user},
                       {QStringLiteral("password"), options.password},
                       {QStringLiteral("auth_over_plain"), options.authOverPlain},
                       {QStringLiteral("smtputf8"), options.smtpUtf8},
                       {QStringLiteral("refuse"), toJson(options.refuse)},
                       {QStringLiteral("replies"), toJson(options.replies)},
                       {QStringLiteral("tls_from_start"), options.tlsFromStart},
                       {QStringLiteral("port"), options.port},
                       {QStringLiteral("drop_after_data"), options.dropAfterData}};
  addTls(settings, options.tls);
  return settings;
}

}  // namespace

TestSmtpServer::TestSmtpServer(const Options& options)
    : options_(options), server_(QStringLiteral("smtp_server.py"), smtpSettings(options)) {}

// Joins verb and argument with one blank: "EHLO" and "localhost" give "EHLO localhost". A missing
// or empty argument leaves the verb alone, without a trailing blank.
QStringList TestSmtpServer::commands() const {
  QStringList lines;
  for (const QJsonObject& record : server_.records()) {
    if (record[QStringLiteral("event")] != QLatin1String("command")) continue;
    const QString argument = record[QStringLiteral("arg")].toString();
    lines.append(record[QStringLiteral("verb")].toString() + (argument.isEmpty() ? QString() : QLatin1Char(' ') + argument));
  }
  return lines;
}

// Builds a Message from each "message" record; a list missing from the record comes out empty.
QList<TestSmtpServer::Message> TestSmtpServer::messages() const {
  QList<Message> messages;
  for (const QJsonObject& record : server_.records()) {
    if (record[QStringLiteral("event")] != QLatin1String("message")) continue;
    QStringList recipients, options;
    for (const QJsonValue& recipient : record[QStringLiteral("rcpt_tos")].toArray()) recipients.append(recipient.toString());
    for (const QJsonValue& option : record[QStringLiteral("mail_options")].toArray()) options.append(option.toString());
    // The values follow the order of Message's fields. Options and recipients have the same type,
    // so swapping them would still compile.
    messages.append({record[QStringLiteral("mail_from")].toString(), options, recipients,
                     record[QStringLiteral("data")].toString().toUtf8(), record[QStringLiteral("parsed")].toObject()});
  }
  return messages;
}

QStringList TestSmtpServer::Message::addresses(const QString& header) const {
  QStringList out;
  for (const QJsonValue& entry : parsed[header.toLower()].toArray()) {
    const QString name = entry[0].toString(), address = entry[1].toString();
    out.append(name.isEmpty() ? address : name + QStringLiteral(" <") + address + u'>');
  }
  return out;
}

// Login has three strings, so their order here must stay that of its fields.
QList<TestSmtpServer::Login> TestSmtpServer::logins() const {
  QList<Login> logins;
  for (const QJsonObject& record : server_.records())
    if (record[QStringLiteral("event")] == QLatin1String("auth"))
      logins.append({record[QStringLiteral("mechanism")].toString(), record[QStringLiteral("login")].toString(),
                     record[QStringLiteral("password")].toString()});
  return logins;
}

}  // namespace lwbtest

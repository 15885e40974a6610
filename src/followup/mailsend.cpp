#include "followup/mailsend.h"

#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/mailerror.h"
#include "core/optionspages.h"
#include "core/strings.h"
#include "platform/childprocesses.h"

namespace lwb {

namespace {

const QByteArray kCrLf = "\r\n";

// How long the composer may take to say that it failed; one still running then has
// taken the note (some stay until the seller closes the mail program).
constexpr int kComposerWaitMs = 5000;

bool isAscii(const QByteArray& bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) > 127) return false;
  return true;
}

QList<QByteArray> linesOf(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (normal.endsWith(u'\n')) normal.chop(1);   // the last line's end, not a line of its own
  QList<QByteArray> lines;
  for (const QString& line : normal.split(u'\n')) lines << line.toUtf8();
  return lines;
}

// One line in quoted-printable form, with soft line breaks so that no line is longer
// than 76 characters.
QByteArray quotedPrintable(const QByteArray& line) {
  QByteArray out;
  int length = 0;
  const auto put = [&](const QByteArray& piece) {
    if (length + piece.size() > 75) {
      out += "=\r\n";
      length = 0;
    }
    out += piece;
    length += int(piece.size());
  };
  for (qsizetype i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    const bool last = i + 1 == line.size();
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
      put(QByteArray(1, char(c)));
    else
      put(QByteArray("=") + QByteArray::number(c, 16).rightJustified(2, '0').toUpper());
  }
  return out;
}

// A header value: as it is when all ASCII, else as encoded words of at most 64
// characters each (so that "Subject: " and the first word stay within 78), on folded
// lines.
QByteArray headerText(const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  if (isAscii(utf8)) return utf8;
  QList<QByteArray> words;
  QByteArray chunk;
  const auto flush = [&] {
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    // A surrogate pair stays in one word.
    const qsizetype n = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
    const QByteArray character = value.mid(i, n).toUtf8();
    if (chunk.size() + character.size() > 39) flush();
    chunk += character;
    i += n - 1;
  }
  flush();
  return words.join("\r\n ");
}

// A display name as a header phrase: RFC 2047 words when not ASCII, quoted when it holds
// a character that has a meaning of its own in an address.
QByteArray phrase(const QString& name) {
  const QByteArray utf8 = name.toUtf8();
  if (!isAscii(utf8)) return headerText(name);
  static const QByteArray specials = "()<>[]:;@\\,.\"";
  bool plain = true;
  for (const char c : utf8)
    if (specials.contains(c)) plain = false;
  if (plain) return utf8;
  QByteArray quoted = "\"";
  for (const char c : utf8) quoted += (c == '"' || c == '\\') ? QByteArray(1, '\\') + c : QByteArray(1, c);
  return quoted + '"';
}

// An address list as a header value, folded between addresses so that lines stay short.
QByteArray addressHeader(const char* field, const QList<MailAddress>& addresses) {
  QByteArray value = QByteArray(field) + ": ";
  qsizetype lineLength = value.size();
  for (qsizetype i = 0; i < addresses.size(); ++i) {
    const MailAddress& address = addresses[i];
    const QByteArray bare = EnvelopeAddress(address.address).toUtf8();
    const QByteArray entry = address.name.isEmpty() ? bare : phrase(address.name) + " <" + bare + '>';
    const qsizetype firstLine = entry.contains("\r\n") ? entry.indexOf("\r\n") : entry.size();
    if (i > 0) {
      if (lineLength + 2 + firstLine > 76) {
        value += ",\r\n ";
        lineLength = 1;
      } else {
        value += ", ";
        lineLength += 2;
      }
    }
    value += entry;
    lineLength = entry.contains("\r\n") ? entry.size() - entry.lastIndexOf("\r\n") - 2 : lineLength + entry.size();
  }
  return value + kCrLf;
}

NetResult unreadable(const QString& text) { return net::failure(NetError::BadInput, neterr::kBadAddress, text); }

QString mailtoAddress(const QString& address) {
  return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(address, "@"));
}

}  // namespace

bool HasHeaderLineBreak(const MailNote& note) {
  for (const QString* value : {&note.to, &note.cc, &note.subject})
    if (value->contains(u'\r') || value->contains(u'\n')) return true;
  return false;
}

QString MailDateHeader(const QDateTime& local) {
  const int offset = local.offsetFromUtc() / 60;
  const int hours = std::abs(offset) / 60, minutes = std::abs(offset) % 60;
  return QLocale::c().toString(local, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + (offset < 0 ? u'-' : u'+') +
         QStringLiteral("%1%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

NetResult ReadNoteAddresses(const MailNote& note, NoteAddresses* addresses) {
  QString bad;
  const QString settingsField = LoadResString(566).remove(u':');
  if (!ReadMailAddresses(note.from, &addresses->from, &bad) || addresses->from.size() > 1)
    return unreadable(QStringLiteral("The note was not sent: the address \"%1\" in \"%2\" of the settings cannot be "
                                     "read.  Please correct it on %3.")
                          .arg(bad.isEmpty() ? note.from.trimmed() : bad, settingsField, SettingPlace("FromAddress")));
  const std::pair<const QString*, QList<MailAddress>*> lists[] = {{&note.to, &addresses->to},
                                                                  {&note.cc, &addresses->cc}};
  for (const auto& [text, list] : lists)
    if (!ReadMailAddresses(*text, list, &bad))
      return unreadable(QStringLiteral("The note was not sent: the address \"%1\" in \"%2\" cannot be read.  Please "
                                       "correct it.")
                            .arg(bad, LoadResString(text == &note.to ? 238 : 241)));
  if (addresses->from.isEmpty())
    return net::failure(NetError::BadInput, neterr::kNoSender, QStringLiteral("No sender address given."));
  if (addresses->to.isEmpty())
    return net::failure(NetError::BadInput, neterr::kNoRecipient, QStringLiteral("No recipient address given."));
  return {};
}

QByteArray ComposeMailMessage(const MailNote& note, const NoteAddresses& addresses, const QDateTime& date) {
  const QList<QByteArray> lines = linesOf(note.text);
  bool plain = true;
  for (const QByteArray& line : lines)
    if (line.size() > 998 || !isAscii(line)) plain = false;

  QByteArray message = addressHeader("From", addresses.from) + addressHeader("To", addresses.to);
  if (!addresses.cc.isEmpty()) message += addressHeader("Cc", addresses.cc);
  message += "Date: " + MailDateHeader(date).toLatin1() + kCrLf;
  message += "Subject: " + headerText(note.subject) + kCrLf;
  message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n";
  message += QByteArray("Content-Transfer-Encoding: ") + (plain ? "7bit" : "quoted-printable") + kCrLf + kCrLf;
  for (const QByteArray& line : lines) message += (plain ? line : quotedPrintable(line)) + kCrLf;
  return message;
}

NetResult SendBySmtp(const SmtpSettings& server, bool authenticate, const MailNote& note, const QDateTime& date,
                     const std::function<void(int text)>& status) {
  NoteAddresses addresses;
  NetResult result = ReadNoteAddresses(note, &addresses);
  if (!result.ok()) return result;
  SmtpClient smtp;
  result = smtp.open(server);
  if (!result.ok()) return result;
  const auto failed = [&] {
    smtp.quit();
    return result;
  };
  // An address with letters outside ASCII before the "@" goes only to a server that
  // takes such addresses, and then the whole message is marked as UTF-8.
  bool utf8 = false;
  const std::pair<const QList<MailAddress>*, int> fields[] = {{&addresses.from, 566}, {&addresses.to, 238}, {&addresses.cc, 241}};
  for (const auto& [list, field] : fields) {
    for (const MailAddress& address : *list) {
      if (!NeedsSmtpUtf8(address.address)) continue;
      utf8 = true;
      result = SmtpUtf8Refusal(smtp, address.address, field, server.host);
      if (!result.ok()) {
        result.errorText.prepend(QStringLiteral("The note was not sent: "));
        return failed();
      }
    }
  }
  if (authenticate) {
    // Over TLS a server offering LOGIN or PLAIN gets the credentials, one offering
    // neither gets the note without.  Without TLS a server offering AUTH makes the client
    // refuse to send them, which ends the send; one offering none gets the note without.
    const QStringList offered = smtp.authMechanisms();
    if (smtp.secure() ? offered.contains(QLatin1String("LOGIN")) || offered.contains(QLatin1String("PLAIN"))
                      : !offered.isEmpty()) {
      result = smtp.authenticate(SmtpAuth::Auto);
      if (!result.ok()) return failed();
    }
  }
  status(250);
  result = smtp.mailFrom(EnvelopeAddress(addresses.from.first().address), utf8);
  for (const QList<MailAddress>* list : {&addresses.to, &addresses.cc})
    for (const MailAddress& address : *list)
      if (result.ok()) result = smtp.rcptTo(EnvelopeAddress(address.address));
  if (!result.ok()) return failed();
  status(0);
  status(251);
  result = smtp.data(ComposeMailMessage(note, addresses, date));
  if (!result.ok()) return failed();
  status(0);
  status(252);
  smtp.quit();   // the server has taken the message; how the session ends changes nothing
  return {};
}

ComposerOutcome OpenInMailComposer(const MailNote& note, QString* errorText) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) return ComposerOutcome::Missing;
  QStringList arguments{QStringLiteral("--utf8")};
  if (!note.cc.isEmpty()) arguments << QStringLiteral("--cc") << note.cc;
  arguments << QStringLiteral("--subject") << note.subject << QStringLiteral("--body") << note.text
            << mailtoAddress(note.to);

  // The composer is the seller's: it runs on past this call, and past the program's end,
  // while the seller writes.
  auto process = std::make_unique<QProcess>();
  process->setProgram(program);
  process->setArguments(arguments);
  StartHandedOver(*process);
  if (!process->waitForStarted(kComposerWaitMs)) {
    *errorText = process->errorString();
    return ComposerOutcome::Failed;
  }
  if (process->state() == QProcess::Running) {
    QEventLoop loop;
    QTimer::singleShot(kComposerWaitMs, &loop, &QEventLoop::quit);
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (process->state() != QProcess::NotRunning) {
    LetRunOn(process.release());
    return ComposerOutcome::Opened;
  }
  if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) return ComposerOutcome::Opened;
  *errorText = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
  if (errorText->isEmpty()) *errorText = QStringLiteral("The mail program ended with the code %1.").arg(process->exitCode());
  return ComposerOutcome::Failed;
}

}  // namespace lwb

#include "followup/mailsend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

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

QByteArray ComposeMailMessage(const MailNote& note, const QDateTime& date) {
  const QList<QByteArray> lines = linesOf(note.text);
  bool plain = true;
  for (const QByteArray& line : lines)
    if (line.size() > 998 || !isAscii(line)) plain = false;

  QByteArray message = "From: " + note.from.toUtf8() + kCrLf + "To: " + note.to.toUtf8() + kCrLf;
  if (!note.cc.isEmpty()) message += "Cc: " + note.cc.toUtf8() + kCrLf;
  message += "Date: " + MailDateHeader(date).toLatin1() + kCrLf;
  message += "Subject: " + headerText(note.subject) + kCrLf;
  message += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n";
  message += QByteArray("Content-Transfer-Encoding: ") + (plain ? "7bit" : "quoted-printable") + kCrLf + kCrLf;
  for (const QByteArray& line : lines) message += (plain ? line : quotedPrintable(line)) + kCrLf;
  return message;
}

NetResult SendBySmtp(const SmtpSettings& server, bool authenticate, const MailNote& note, const QDateTime& date,
                     const std::function<void(int text)>& status) {
  SmtpClient smtp;
  NetResult result = smtp.open(server);
  if (!result.ok()) return result;
  const auto failed = [&] {
    smtp.quit();
    return result;
  };
  if (authenticate) {
    // Over TLS with no mechanism offered the note goes without; without TLS the client
    // refuses to send the credentials, which ends the send.
    const QStringList offered = smtp.authMechanisms();
    if (!smtp.secure() || offered.contains(QLatin1String("LOGIN")) || offered.contains(QLatin1String("PLAIN"))) {
      result = smtp.authenticate(SmtpAuth::Auto);
      if (!result.ok()) return failed();
    }
  }
  status(250);
  result = smtp.mailFrom(note.from);
  if (result.ok()) result = smtp.rcptTo(note.to);
  if (result.ok() && !note.cc.isEmpty()) result = smtp.rcptTo(note.cc);
  if (!result.ok()) return failed();
  status(0);
  status(251);
  result = smtp.data(ComposeMailMessage(note, date));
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

  // The process outlives this call when the composer keeps running.
  auto* process = new QProcess(QCoreApplication::instance());
  process->start(program, arguments);
  if (!process->waitForStarted(kComposerWaitMs)) {
    *errorText = process->errorString();
    process->deleteLater();
    return ComposerOutcome::Failed;
  }
  if (process->state() == QProcess::Running) {
    QEventLoop loop;
    QTimer::singleShot(kComposerWaitMs, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  if (process->state() != QProcess::NotRunning) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return ComposerOutcome::Opened;
  }
  process->deleteLater();
  if (process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0) return ComposerOutcome::Opened;
  *errorText = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
  if (errorText->isEmpty()) *errorText = QStringLiteral("The mail program ended with the code %1.").arg(process->exitCode());
  return ComposerOutcome::Failed;
}

}  // namespace lwb

/*
 * Gathers free functions for text, paths, values, child processes, error texts, waiting and the
 * category tree. The text functions work on copies and leave their arguments unchanged. State()
 * supplies the program folder and the open database, and it keeps the latest text built by
 * ShowErrorBox. Both process runners go through StartAndWait, which, like Pause and
 * WaitWhileShown, runs a nested event loop: timers and other handlers may run before these calls
 * return, so a caller must expect shared state and windows to have changed meanwhile.
 */
#include "core/helpers.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QWidget>
#include <climits>
#include <cmath>

#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/childprocesses.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwb {

namespace {

}  // namespace

// Narrows a range from both ends and copies it once: "  a " gives start 2 and end 3. In a text of
// blanks only, start meets end and the result is empty.
QString TrimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return text.mid(start, end - start);
}

QString SqlQuote(const QString& text) {
  QString out = text;
  out.replace(u'\'', QStringLiteral("''"));
  out.replace(u'|', QChar(0x00A6));
  return out;
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement) {
  // QString::replace would match an empty find text at every position and insert the replacement
  // between all characters.
  if (find.isEmpty()) return text;
  QString out = text;
  return out.replace(find, replacement, Qt::CaseSensitive);
}

QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement) {
  if (find.isEmpty()) return text;
  const qsizetype at = text.indexOf(find, 0, Qt::CaseSensitive);
  if (at < 0) return text;
  QString out = text;
  return out.replace(at, find.size(), replacement);
}

QString ReplaceChar(const QString& text, QChar ch, const QString& replacement) {
  QString out = text;
  return out.replace(ch, replacement, Qt::CaseSensitive);
}

QString StripTabs(const QVariant& value) {
  return value.toString().remove(u'\t');
}

QString TrimAtNul(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return nul < 0 ? text : text.left(nul);
}

namespace {
// Gives -1 when the path has no separator. The callers add 1, so FileNameOf then takes the whole
// path from 0 and FolderOf takes 0 characters.
qsizetype lastSeparator(const QString& path) {
  return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}
}  // namespace

QString FileNameOf(const QString& path) { return path.mid(lastSeparator(path) + 1); }

QString FolderOf(const QString& path) { return path.left(lastSeparator(path) + 1); }

// Only picks a free name; nothing is created, so the name stays free only until someone else uses
// it. A second copy within the same second gets "-2" before the extension, the next "-3".
QString NewSafetyCopyPath(const QString& prefix, const QString& extension) {
  const QString stem = State().ProgramFolder + u'/' + prefix +
                       QDateTime::currentDateTime().toString(QStringLiteral("-yyyy-MM-dd-HHmmss"));
  const auto present = [](const QString& path) {
    const QFileInfo file(path);
    // exists() follows a symbolic link and is false when its target is gone; the second test keeps
    // such a link's name from counting as free.
    return file.exists() || file.isSymLink();
  };
  QString path = stem + extension;
  for (int n = 2; present(path); ++n) path = stem + u'-' + QString::number(n) + extension;
  return path;
}

QString UrlEscapePath(const QString& path) {
  // The table is applied from top to bottom, one whole pass for each character. "a b%" becomes "a
  // b%25" and then "a%20b%25"; with "%" later in the table, the "%20" put in for a blank would
  // itself turn into "%2520".
  static const std::pair<char16_t, const char*> escapes[] = {
      {u'%', "%25"}, {u'\\', "/"}, {u' ', "%20"}, {u'#', "%23"}, {u'$', "%24"},
      {u'&', "%26"}, {u'\'', "%27"}, {u'*', "%2A"}, {u'+', "%2B"}, {u'?', "%3F"},
  };
  QString out = TrimBlanks(path);
  for (const auto& [ch, escape] : escapes) out.replace(QChar(ch), QLatin1String(escape));
  return out;
}

bool IsEmptyValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return true;
  return TrimBlanks(value.toString()).isEmpty();
}

double ToNumber(const QVariant& value) {
  if (IsEmptyValue(value)) return 0;
  bool ok = false;
  double number = 0;
  const int type = value.typeId();
  // Text and bytes go through ReadStoredNumber; other types use QVariant's own conversion.
  // Infinity and NaN count as no number in either case and give 0.
  if (type == QMetaType::QString || type == QMetaType::QByteArray) {
    const std::optional<double> read = ReadStoredNumber(value.toString()).value;
    ok = read.has_value();
    number = read.value_or(0);
  } else {
    number = value.toDouble(&ok);
  }
  return ok && std::isfinite(number) ? number : 0;
}

// Returns an empty text when no GUID could be made.
QString NewGuidString() {
  const QUuid id = QUuid::createUuid();
  if (id.isNull()) return {};
  return id.toString(QUuid::Id128).toUpper();
}

// Swaps the byte order through the padded hexadecimal text: 0x123456 is cut into "12", "34" and
// "56" and returned as "563412". The padding matters for small values, since 255 is only "FF"
// before it becomes "0000FF".
QString ColorToHtml(qint32 color) {
  const QString hex =
      QString::number(static_cast<quint32>(color), 16).toUpper().rightJustified(6, u'0');
  return hex.mid(4, 2) + hex.mid(2, 2) + hex.mid(0, 2);
}

namespace {

// File types that the desktop would run rather than show.
bool isProgramFile(const QFileInfo& file) {
  // Catches files by their execute permission, whatever their type; the list below catches program
  // types that lack it.
  if (file.isExecutable()) return true;
  static const char* const programTypes[] = {
      "application/x-executable",  // also scripts of every kind, which derive from it
      "application/x-sharedlib",
      "application/x-desktop",
      "application/x-ms-dos-executable",
      "application/vnd.microsoft.portable-executable",
      "application/x-msi",
      "application/x-java-archive",
  };
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
  // inherits() also accepts types derived from the listed one, so a base type covers its
  // descendants.
  for (const char* program : programTypes)
    if (type.inherits(QLatin1String(program))) return true;
  return false;
}

}  // namespace

bool OpenInBrowser(const QString& target) {
  const QString text = target.trimmed();
  if (text.isEmpty()) return false;
  // The parsed address serves to find the scheme and to read web and file: addresses. A plain path
  // is taken from text itself, so a "#" or "%" in a file name stays part of the name.
  const QUrl url(text);
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
    return url.isValid() && !url.host().isEmpty() && OpenOnDesktop(url);

  QString path;
  if (scheme == QLatin1String("file") && url.isValid()) {
    path = url.toLocalFile();
  } else if (scheme.isEmpty()) {
    // A relative document path is taken from the program folder.
    path = QDir::isAbsolutePath(text) ? text : QDir(State().ProgramFolder).filePath(text);
  } else {
    return false;
  }
  const QFileInfo file(path);
  // isFile() is false for folders and for missing files, so both end here together with programs.
  if (!file.isFile() || isProgramFile(file)) return false;
  return OpenOnDesktop(QUrl::fromLocalFile(file.absoluteFilePath()));
}

namespace {

enum class Wait { Ended, NotStarted, TimedOut };

// Starts the process as a part of the program's work (it ends with the program) and
// waits for its end, or at most timeoutMs (-1: no limit), keeping the windows painted
// meanwhile.  A process that runs too long is ended.
Wait StartAndWait(QProcess& process, int timeoutMs) {
  // The child reads end-of-file at once instead of waiting for input that nobody can give.
  process.setStandardInputFile(QProcess::nullDevice());
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  StartOwnProgram(process);
  // The time limit is started only after the process has started, so starting up does not use any
  // of it.
  if (!process.waitForStarted(-1)) return Wait::NotStarted;
  if (timeoutMs >= 0) limit.start(timeoutMs);
  // A short process may already have finished during waitForStarted. Its quit() then came before
  // exec() and had no effect, so entering the loop without this test could wait for ever.
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // The process state decides, not which signal ended the loop: a process that finishes just as
  // the limit expires still counts as Ended.
  if (process.state() == QProcess::NotRunning) return Wait::Ended;
  EndOwnProgram(process);
  return Wait::TimedOut;
}

}  // namespace

ProgramRun RunAndWait(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // The child's output and errors go straight to this program's own channels, so none of it is
  // collected here.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  ProgramRun run;
  if (StartAndWait(process, -1) == Wait::Ended && process.exitStatus() == QProcess::NormalExit)
    run.exitCode = process.exitCode();
  return run;
}

ProgramRun RunAndWaitAtMost(const QString& program, const QStringList& arguments, int timeoutMs) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  // Normal output is dropped, while error output is gathered by QProcess and read after the wait.
  // What a process wrote before it was stopped for running too long is therefore still reported.
  process.setStandardOutputFile(QProcess::nullDevice());
  ProgramRun run;
  const Wait wait = StartAndWait(process, timeoutMs);
  run.timedOut = wait == Wait::TimedOut;
  if (wait == Wait::Ended && process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  run.errorOutput = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  return run;
}

QString GeneralErrorText(int number, const QString& source, const QString& description) {
  // A number without a minus sign gets a blank in its place, so 5 becomes " 5" and -5 stays "-5";
  // with the blank added below, 5 follows two blanks.
  const QString n = (number >= 0 ? QStringLiteral(" ") : QString()) + QString::number(number);
  return LoadResString(10) + u' ' + n + u' ' + LoadResString(11) + u' ' + source + QStringLiteral("\r\n") +
         description;
}

QString GeneralErrorTextOf(const std::exception& failure) {
  // Only a DbError carries its own number and message; any other exception is reported with number
  // 0 and its what() text read as UTF-8.
  if (const auto* db = dynamic_cast<const DbError*>(&failure))
    return GeneralErrorText(db->number(), QStringLiteral("Database"), db->message());
  return GeneralErrorText(0, QStringLiteral("Lotwise Basic"), QString::fromUtf8(failure.what()));
}

void ShowErrorBox(int number, const QString& source, const QString& description, QWidget* parent) {
  State().MessageText = GeneralErrorText(number, source, description);
  MsgBox(State().MessageText, vbOKOnly, LoadResString(12), parent);
}

void Pause(double seconds) {
  // Written as a negated test so that NaN also returns at once, as zero and negative values do.
  if (!(seconds > 0)) return;
  // Rounds up, so 0.0004 seconds still waits 1 ms, and caps the wait at INT_MAX ms because the
  // timer takes an int.
  const double wantedMs = std::min(std::ceil(seconds * 1000.0), double(INT_MAX));
  const qint64 wanted = static_cast<qint64>(wantedMs);
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  // The remaining time is measured again after each wake-up: if the timer fires after 249 of 250
  // ms, another 1 ms is waited.
  for (qint64 left = wanted; left > 0; left = wanted - clock.elapsed()) {
    QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Returns at once for a null or hidden window. Otherwise it blocks in a nested loop until the
// window is hidden or destroyed; the QPointer tells afterwards whether the window still exists.
void WaitWhileShown(QWidget* window) {
  QPointer<QWidget> watched(window);
  if (!watched || !watched->isVisible()) return;
  QEventLoop loop;
  struct HideWatch : QObject {
    QEventLoop* loop;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Hide) loop->quit();
      // The event is only observed; returning false lets the window handle it as usual.
      return false;
    }
  } watch;
  watch.loop = &loop;
  window->installEventFilter(&watch);
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  loop.exec();
  if (watched) watched->removeEventFilter(&watch);
}

// Climbs one level per query. With 5 below 3 and 3 below 1, asking whether 5 is under 1 reads 3,
// then 1, and returns true. The NoCurrentRecord error applies to a missing ancestor as well as to
// a missing starting category.
bool IsCategoryUnder(double parent, double category) {
  Database* db = State().AppDatabase.get();
  if (!db) throw DbError(DbErrorKind::Other, QStringLiteral("The database is not open."));
  QSet<double> seen;
  double current = category;
  while (!seen.contains(current)) {
    seen.insert(current);
    const QList<QVariantList> rows = db->query(
        QStringLiteral("SELECT Parent FROM Categories WHERE CatNumber = ? LIMIT 1"), {current});
    if (rows.isEmpty())
      throw DbError(DbErrorKind::NoCurrentRecord, QStringLiteral("No current record."));
    const QVariant up = rows.first().value(0);
    if (up.isNull()) return false;
    const double upNumber = up.toDouble();
    // Compared before the test for 0, so with parent 0 the answer is true for a category whose
    // chain reaches the top.
    if (upNumber == parent) return true;
    if (upNumber == 0) return false;
    current = upNumber;
  }
  return false;   // a loop in the parent chain
}

bool IsUnderCategory6001(double category) { return IsCategoryUnder(6001, category); }
bool IsUnderCategory6024(double category) { return IsCategoryUnder(6024, category); }
bool IsUnderCategory6038(double category) { return IsCategoryUnder(6038, category); }

}  // namespace lwb

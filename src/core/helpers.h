#pragma once
// Small text, path and shell helpers shared by every part of the program.
// Text comparisons are exact (case-sensitive).
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lwb {

// Quotes a text for the inside of an SQL literal: every "'" doubled, then every "|"
// turned into the broken bar U+00A6.  Only for SQL that is still built as text; every
// value from outside is bound as a parameter instead.
QString SqlQuote(const QString& text);

// Replaces every occurrence of find, left to right, never scanning the inserted text
// again.  An empty find text leaves the text unchanged.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);
// Replaces the first occurrence of find only; unchanged when find does not occur or is
// empty.
QString ReplaceFirst(const QString& text, const QString& find, const QString& replacement);
// Replaces every character equal to ch.
QString ReplaceChar(const QString& text, QChar ch, const QString& replacement);
// The value as text with every tab removed.
QString StripTabs(const QVariant& value);
// The text before its first NUL character (all of it when it has none).
QString TrimAtNul(const QString& text);

// The part of a path after its last "\" or "/" (empty when it ends with one).
QString FileNameOf(const QString& path);
// The part of a path up to and including its last "\" or "/" (empty when it has none).
QString FolderOf(const QString& path);
// A path made fit for a web address: trimmed, "%" escaped first, then "\" turned into
// "/" and blank # $ & ' * + ? escaped.
QString UrlEscapePath(const QString& path);

// The text without leading and trailing blanks (spaces only, not tabs or line breaks).
QString TrimBlanks(const QString& text);
// True when the value is absent (null or never set) or its text is empty once leading
// and trailing blanks are removed.
bool IsEmptyValue(const QVariant& value);
// The value as a number by the rules of the user's locale (QLocale()); 0 when it is
// empty, blank, absent or not a number.
double ToNumber(const QVariant& value);

// A new GUID as 32 upper-case hexadecimal digits without braces or dashes.
QString NewGuidString();
// A colour value (blue in the third byte, red in the lowest) as the six hexadecimal
// digits of an HTML colour, red first: 255 gives "FF0000".
QString ColorToHtml(qint32 color);

// Opens a web address (http or https) in the default browser, or a local document
// (a path or a file: address) in its program.  Never starts a program: other schemes,
// missing files, folders, executable files and program file types are refused.
// Returns whether the target was handed to the desktop.
bool OpenInBrowser(const QString& target);

// Starts program with the arguments (no shell is involved) and waits until it has
// ended.  While waiting, the windows keep painting and timers run, but user input waits
// until the program has ended.  Returns its exit code, or -1 when it could not be started
// or crashed.
int RunAndWait(const QString& program, const QStringList& arguments = {});

// The same with a time limit: waits at most timeoutMs, then ends the program.  The
// exit code is -1 when it could not be started, crashed or ran too long (timedOut); its
// error output is kept rather than passed on.
struct ProgramRun {
  int exitCode = -1;
  bool timedOut = false;
  QString errorOutput;
};
ProgramRun RunAndWaitAtMost(const QString& program, const QStringList& arguments, int timeoutMs);

// Waits that many seconds while pending events are processed.
void Pause(double seconds);

// True when parent is an ancestor of category in the table Categories (following
// Parent up to a top category, whose Parent is 0).  A category is never below itself.
// The walk stops at a category met twice (a loop in the data).  A category missing
// from the table throws DbError (no current record), as does a failed query.
bool IsCategoryUnder(double parent, double category);
bool IsUnderCategory6001(double category);
bool IsUnderCategory6024(double category);
bool IsUnderCategory6038(double category);

}  // namespace lwb

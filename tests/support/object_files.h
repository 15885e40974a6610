#pragma once
// What the program's own object files in the build folder refer to: the calls the built
// program makes, however its source spells them (a pointer to the function, a macro, a
// call through a helper in a header).  The guards that keep a kind of work in one place
// ask this first, and scan the source only for what an object file cannot show.
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>

namespace lwbtest {

// A kind of work, told by the symbols it calls, and the sources of src/ (by their path
// under it) that may do it.  Symbols are matched as `nm -C`
// writes them: "QCoreApplication::quit()", "strtod".  A source compiled into two targets
// answers for both; a target's generated code (its meta-objects and resources) answers as
// "<folder>/<target>_autogen/<file>".
struct Calls {
  const char* what;
  QRegularExpression symbol;
  QStringList allowed;
};

// The object files of the program's sources (those of <tree>/src, built under <build>/src)
// that are older than what they were built from, their source or a header their compile
// read (Ninja's record of the build's dependencies tells which): one line for each file
// that changed since, saying that the build is stale and naming the file and the sources
// it was built into.  Empty when the build is up to date.
QStringList StaleBuild(const QString& build, const QString& tree);

// The sources whose object files refer to a symbol that the pattern matches, each with the
// symbols it matched.  The build must be whole and up to date, as below.
QMap<QString, QStringList> SourcesReferringTo(const QRegularExpression& symbol);
// The same of another build folder and its source tree (a test's own small build), read
// anew; the test fails when that build cannot answer.
QMap<QString, QStringList> SourcesReferringTo(const QRegularExpression& symbol, const QString& build,
                                              const QString& tree);

// The sources whose object files hold a text in the data the program loads (its literals,
// "Date" "Upgraded" as the compiler joins them), in 8 or 16 bits a character, without
// regard to case (as the settings store reads its keys).  The build must be whole and up
// to date, as above.
QStringList SourcesHoldingText(const QString& text);
// The same of another build folder and its source tree.
QStringList SourcesHoldingText(const QString& text, const QString& build, const QString& tree);

// A small build of a test's own, for showing that a guard finds what it keeps out: each
// source given is written as <tree>/src/elsewhere/<name> and compiled where the reading of
// the object files finds it, as "elsewhere/<name>".
class PlantedBuild {
 public:
  // Compiles code; each of includes is a list of header folders joined by "|".  Fails the
  // test, and gives false, when it does not compile.
  bool compile(const QString& name, const QByteArray& code, std::initializer_list<const char*> includes = {});
  // SourcesReferringTo of this build.
  QMap<QString, QStringList> referringTo(const QRegularExpression& symbol) const;
  // SourcesHoldingText of this build.
  QStringList holdingText(const QString& text) const;
  QString buildFolder() const { return folder_.filePath(QStringLiteral("build")); }
  QString treeFolder() const { return folder_.filePath(QStringLiteral("tree")); }

 private:
  QTemporaryDir folder_;
};

// Fails the test unless the sources whose object files refer to a symbol of the calls are
// the allowed ones, leaving out those whose path starts with one of leftOut; the failure
// names the work, and each source with the symbols it matched.  The build must be whole
// and up to date: a source of src/ without its object file fails the test too, and so does
// an object file older than its source or a header it was built from (StaleBuild).
void ExpectCalledOnlyByTheAllowed(const Calls& calls, const QStringList& leftOut = {});

}  // namespace lwbtest

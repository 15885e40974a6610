#pragma once
// What the program's own object files in the build folder refer to: the calls the built
// program makes, however its source spells them (a pointer to the function, a macro, a
// call through a helper in a header).  The guards that keep a kind of work in one place
// ask this first, and scan the source only for what an object file cannot show.
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <string>

namespace lwbtest {

// The sources of src/ (by their path under it) whose object files refer to a symbol that
// the pattern matches, each with the symbols it matched.  Symbols are matched as
// `nm -C` writes them: "QCoreApplication::quit()", "strtod".  A source compiled into two
// targets answers for both; a target's generated code (its meta-objects and resources)
// answers as "<folder>/<target>_autogen/<file>".  The build must be whole and up to date:
// a source of src/ without its object file fails the test that asks.
QMap<QString, QStringList> SourcesReferringTo(const QRegularExpression& symbol);

// The sources found, one a line, each with the symbols it matched: for a failure's message.
std::string Listed(const QMap<QString, QStringList>& found);

}  // namespace lwbtest

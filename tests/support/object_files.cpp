#include "support/object_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

#include "support/fixture.h"

namespace lwbtest {
namespace {

struct ObjectFiles {
  QMap<QString, QStringList> symbols;   // source -> the symbols its object files refer to
  QStringList problems;                 // why the build cannot answer
};

// The source of an object file under <build>/src: CMake puts "<folder>/<path>" in
// "<folder>/CMakeFiles/<target>.dir/<path>.o", with "__" for each ".." of the path.
QString sourceOf(const QString& object) {
  static const QRegularExpression layout(QStringLiteral(R"(^(?:(.*)/)?CMakeFiles/[^/]+\.dir/(.+)\.o$)"));
  const QRegularExpressionMatch parts = layout.match(object);
  if (!parts.hasMatch()) return {};
  QStringList path = parts.captured(2).split(u'/');
  for (QString& part : path)
    if (part == u"__") part = QStringLiteral("..");
  const QString folder = parts.captured(1);
  return QDir::cleanPath((folder.isEmpty() ? QString() : folder + u'/') + path.join(u'/'));
}

ObjectFiles read() {
  ObjectFiles found;
  const QString built = QStringLiteral(LWB_DEFAULT_BUILD_DIR "/src");
  const QString sources = sourceTreePath(QStringLiteral("src"));
  QStringList objects;
  QSet<QString> compiled;
  QHash<QString, QString> sourceOfObject;
  QDirIterator files(built, {QStringLiteral("*.o")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString object = files.next();
    const QString source = sourceOf(QDir(built).relativeFilePath(object));
    // Left from a source that is gone, or from no source of src/ (an empty compile that
    // makes the precompiled header): not in the program.
    if (!source.contains(QLatin1String("_autogen/")) && !QFileInfo::exists(sources + u'/' + source)) continue;
    objects << object;
    compiled << source;
    sourceOfObject.insert(object, source);
  }
  QDirIterator code(sources, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (code.hasNext()) {
    const QString source = QDir(sources).relativeFilePath(code.next());
    if (!compiled.contains(source))
      found.problems << QStringLiteral("%1 has no object file in %2: build the whole program first").arg(source, built);
  }
  if (objects.isEmpty()) return found;

  QProcess nm;
  nm.setProcessChannelMode(QProcess::SeparateChannels);
  nm.start(QStringLiteral("nm"), QStringList{QStringLiteral("-A"), QStringLiteral("-C"), QStringLiteral("--undefined-only")} + objects);
  const bool ran = nm.waitForFinished(120000) && nm.exitStatus() == QProcess::NormalExit && nm.exitCode() == 0;
  if (!ran) {
    found.problems << QStringLiteral("nm could not read the object files: ") + QString::fromLocal8Bit(nm.readAllStandardError());
    return found;
  }
  // "<object>:                 U <symbol>"
  static const QRegularExpression line(QStringLiteral(R"(^(.+?\.o): +[Uw] (.+)$)"));
  for (const QByteArray& text : nm.readAllStandardOutput().split('\n')) {
    const QRegularExpressionMatch entry = line.match(QString::fromUtf8(text));
    if (entry.hasMatch()) found.symbols[sourceOfObject.value(entry.captured(1))] << entry.captured(2);
  }
  return found;
}

// The sources whose object files refer to a symbol that the pattern matches, each with
// the symbols it matched.
QMap<QString, QStringList> sourcesReferringTo(const QRegularExpression& symbol) {
  static const ObjectFiles objects = read();
  // Said once in each test that asks.
  static const ::testing::TestInfo* told = nullptr;
  if (!objects.problems.isEmpty() && told != ::testing::UnitTest::GetInstance()->current_test_info()) {
    told = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << objects.problems.join(u'\n').toStdString();
  }
  QMap<QString, QStringList> found;
  for (auto source = objects.symbols.cbegin(); source != objects.symbols.cend(); ++source)
    for (const QString& name : source.value())
      if (symbol.match(name).hasMatch() && !found[source.key()].contains(name)) found[source.key()] << name;
  return found;
}

}  // namespace

void ExpectCalledOnlyByTheAllowed(const Calls& calls, const QStringList& leftOut) {
  QMap<QString, QStringList> found = sourcesReferringTo(calls.symbol);
  found.removeIf([&](const auto& source) {
    return std::any_of(leftOut.cbegin(), leftOut.cend(), [&](const QString& start) { return source.key().startsWith(start); });
  });
  QStringList allowed = calls.allowed;
  allowed.sort();
  QStringList lines;
  for (auto source = found.cbegin(); source != found.cend(); ++source)
    lines << source.key() + QStringLiteral(": ") + source.value().join(QStringLiteral(", "));
  EXPECT_EQ(found.keys(), allowed) << calls.what << ":\n" << lines.join(u'\n').toStdString();
}

}  // namespace lwbtest

#include "support/object_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fixture.h"

namespace lwbtest {
namespace {

struct ObjectFiles {
  QMap<QString, QStringList> symbols;   // source -> the symbols its object files refer to
  QHash<QString, QString> sources;      // object file -> its source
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

// The program's object files under <build>/src, each with its source (by its path under
// <tree>/src, or under the build's src/ for a target's generated code).
QHash<QString, QString> programObjects(const QString& build, const QString& tree) {
  const QString built = build + QStringLiteral("/src");
  const QString sources = tree + QStringLiteral("/src");
  QHash<QString, QString> sourceOfObject;
  QDirIterator files(built, {QStringLiteral("*.o")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString object = files.next();
    const QString source = sourceOf(QDir(built).relativeFilePath(object));
    // Left from a source that is gone, or from no source of src/ (an empty compile that
    // makes the precompiled header): not in the program.
    if (!source.contains(QLatin1String("_autogen/")) && !QFileInfo::exists(sources + u'/' + source)) continue;
    sourceOfObject.insert(object, source);
  }
  return sourceOfObject;
}

// When the file was last changed, in nanoseconds; -1 when it is not there.
qint64 changed(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return -1;
  return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// The object files that are older than what they were built from: their source, or a
// file their compile read (a header), as Ninja's record of each compile's dependencies
// gives them.  One line for each file that changed, naming it and the sources whose
// object files it leaves stale.
QStringList staleObjects(const QString& build, const QString& tree, const QHash<QString, QString>& sourceOfObject) {
  QHash<QString, qint64> times;
  const auto time = [&](const QString& path) {
    auto known = times.constFind(path);
    if (known == times.cend()) known = times.insert(path, changed(path));
    return *known;
  };
  QMap<QString, QStringList> staleBy;   // the file that changed -> the sources left stale
  const auto name = [&](const QString& path) {
    const QString relative = QDir(tree).relativeFilePath(path);
    return relative.startsWith(QLatin1String("..")) ? QDir::cleanPath(path) : relative;
  };
  for (auto object = sourceOfObject.cbegin(); object != sourceOfObject.cend(); ++object) {
    const QString source = tree + QStringLiteral("/src/") + object.value();
    if (!object.value().contains(QLatin1String("_autogen/")) && time(source) > time(object.key()))
      staleBy[name(source)] << object.value();
  }
  QStringList problems;
  if (QFileInfo::exists(build + QStringLiteral("/build.ninja")) && !sourceOfObject.isEmpty()) {
    QStringList targets;
    for (auto object = sourceOfObject.cbegin(); object != sourceOfObject.cend(); ++object)
      targets << QDir(build).relativeFilePath(object.key());
    QProcess ninja;
    ninja.setProcessChannelMode(QProcess::SeparateChannels);
    ninja.start(QStringLiteral("ninja"),
                QStringList{QStringLiteral("-C"), build, QStringLiteral("-t"), QStringLiteral("deps")} + targets);
    if (!ninja.waitForFinished(120000) || ninja.exitStatus() != QProcess::NormalExit || ninja.exitCode() != 0) {
      problems << QStringLiteral("ninja could not give the dependencies of the object files in %1: %2 %3")
                      .arg(build, ninja.errorString(), QString::fromLocal8Bit(ninja.readAllStandardError()));
    } else {
      // "<object>: #deps 2, deps mtime 1700000000 (VALID)", then one line for each file the
      // compile read, indented.
      QString object;
      for (const QByteArray& line : ninja.readAllStandardOutput().split('\n')) {
        if (line.startsWith("    ")) {
          if (object.isEmpty()) continue;
          const QString read = QDir(build).absoluteFilePath(QString::fromLocal8Bit(line.trimmed()));
          if (time(read) > time(object)) {
            QStringList& sources = staleBy[name(read)];
            if (!sources.contains(sourceOfObject.value(object))) sources << sourceOfObject.value(object);
          }
        } else if (const qsizetype colon = line.indexOf(": "); colon > 0) {
          object = QDir(build).absoluteFilePath(QString::fromLocal8Bit(line.left(colon)));
        }
      }
    }
  }
  for (auto file = staleBy.cbegin(); file != staleBy.cend(); ++file) {
    QStringList sources;
    for (const QString& source : file.value()) sources << QStringLiteral("src/") + source;
    sources.sort();
    const qsizetype more = sources.size() - 3;
    if (more > 0) sources.resize(3);
    const QString built = sources.size() == 1 ? QStringLiteral("the object file of %1 was built")
                                              : QStringLiteral("the object files of %1 were built");
    problems << QStringLiteral("The build is stale: %1 changed after %2.  Build the whole program again first.")
                    .arg(file.key(), built.arg(sources.join(QStringLiteral(", ")) +
                                               (more > 0 ? QStringLiteral(" and of %1 more sources").arg(more) : QString())));
  }
  return problems;
}

ObjectFiles read(const QString& build, const QString& tree) {
  ObjectFiles found;
  const QString built = build + QStringLiteral("/src");
  const QString sources = tree + QStringLiteral("/src");
  const QHash<QString, QString> sourceOfObject = programObjects(build, tree);
  found.sources = sourceOfObject;
  const QStringList objects = sourceOfObject.keys();
  QSet<QString> compiled;
  for (const QString& source : sourceOfObject) compiled << source;
  QDirIterator code(sources, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (code.hasNext()) {
    const QString source = QDir(sources).relativeFilePath(code.next());
    if (!compiled.contains(source))
      found.problems << QStringLiteral("%1 has no object file in %2: build the whole program first").arg(source, built);
  }
  found.problems << staleObjects(build, tree, sourceOfObject);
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
QMap<QString, QStringList> referringTo(const ObjectFiles& objects, const QRegularExpression& symbol) {
  QMap<QString, QStringList> found;
  for (auto source = objects.symbols.cbegin(); source != objects.symbols.cend(); ++source)
    for (const QString& name : source.value())
      if (symbol.match(name).hasMatch() && !found[source.key()].contains(name)) found[source.key()] << name;
  return found;
}

// The bytes of the sections of an ELF object file that the program loads as data (its
// literals, its tables), one after the other; none of its code, symbols or debugging
// information.  Empty when it is no 64-bit ELF file.
QByteArray loadedData(const QString& object) {
  QFile file(object);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  Elf64_Ehdr header{};
  if (bytes.size() < qsizetype(sizeof header) || !bytes.startsWith(ELFMAG) || bytes[EI_CLASS] != ELFCLASS64) return {};
  std::memcpy(&header, bytes.constData(), sizeof header);
  QByteArray data;
  for (qsizetype i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{};
    const qsizetype at = qsizetype(header.e_shoff) + i * header.e_shentsize;
    if (at < 0 || at + qsizetype(sizeof section) > bytes.size()) break;
    std::memcpy(&section, bytes.constData() + at, sizeof section);
    if (section.sh_type != SHT_PROGBITS || !(section.sh_flags & SHF_ALLOC) || (section.sh_flags & SHF_EXECINSTR) ||
        section.sh_offset + section.sh_size > quint64(bytes.size()))
      continue;
    data += bytes.mid(qsizetype(section.sh_offset), qsizetype(section.sh_size)) + '\0';
  }
  return data;
}

// The sources whose object files hold the text as data, in 8 or 16 bits a character,
// without regard to the case of its ASCII letters.
QStringList holdingText(const ObjectFiles& objects, const QString& text) {
  const QByteArray narrow = text.toLatin1().toLower();
  QByteArray wide;
  for (const char c : narrow) wide += QByteArray(1, c) + '\0';
  QStringList found;
  for (auto object = objects.sources.cbegin(); object != objects.sources.cend(); ++object) {
    const QByteArray data = loadedData(object.key()).toLower();
    if ((data.contains(narrow) || data.contains(wide)) && !found.contains(object.value())) found << object.value();
  }
  found.sort();
  return found;
}

// The object files of the program's own build, read once; what keeps them from answering
// is said once in each test that asks.
const ObjectFiles& programObjectFiles() {
  static const ObjectFiles objects =
      read(QStringLiteral(LWB_DEFAULT_BUILD_DIR), QDir::cleanPath(sourceTreePath(QStringLiteral("."))));
  static const ::testing::TestInfo* told = nullptr;
  if (!objects.problems.isEmpty() && told != ::testing::UnitTest::GetInstance()->current_test_info()) {
    told = ::testing::UnitTest::GetInstance()->current_test_info();
    ADD_FAILURE() << objects.problems.join(u'\n').toStdString();
  }
  return objects;
}

}  // namespace

QMap<QString, QStringList> SourcesReferringTo(const QRegularExpression& symbol) {
  return referringTo(programObjectFiles(), symbol);
}

QStringList SourcesHoldingText(const QString& text) { return holdingText(programObjectFiles(), text); }

QStringList SourcesHoldingText(const QString& text, const QString& build, const QString& tree) {
  const ObjectFiles objects = read(build, tree);
  EXPECT_EQ(objects.problems, QStringList());
  return holdingText(objects, text);
}

QMap<QString, QStringList> SourcesReferringTo(const QRegularExpression& symbol, const QString& build,
                                              const QString& tree) {
  const ObjectFiles objects = read(build, tree);
  EXPECT_EQ(objects.problems, QStringList());
  return referringTo(objects, symbol);
}

bool PlantedBuild::compile(const QString& name, const QByteArray& code, std::initializer_list<const char*> includes) {
  const QString source = treeFolder() + QStringLiteral("/src/elsewhere/") + name;
  const QString objects = buildFolder() + QStringLiteral("/src/elsewhere/CMakeFiles/t.dir");
  if (!folder_.isValid() || !QDir().mkpath(QFileInfo(source).path()) || !QDir().mkpath(objects)) {
    ADD_FAILURE() << "no folder for the planted build in " << folder_.path().toStdString();
    return false;
  }
  QFile file(source);
  if (!file.open(QIODevice::WriteOnly) || file.write(code) != code.size() || !file.flush()) {
    ADD_FAILURE() << "the planted source " << source.toStdString() << " was not written";
    return false;
  }
  file.close();
  QStringList arguments{QStringLiteral("-std=c++20"), QStringLiteral("-fPIC"), QStringLiteral("-c"), source,
                        QStringLiteral("-o"), objects + u'/' + name + QStringLiteral(".o")};
  for (const char* list : includes)
    for (const QString& headers : QString::fromUtf8(list).split(u'|', Qt::SkipEmptyParts))
      arguments << QStringLiteral("-I") + headers;
  QProcess compiler;
  compiler.setProcessChannelMode(QProcess::MergedChannels);
  compiler.start(QStringLiteral("c++"), arguments);
  if (!compiler.waitForFinished(-1) || compiler.exitStatus() != QProcess::NormalExit || compiler.exitCode() != 0) {
    ADD_FAILURE() << "the planted source " << name.toStdString() << " did not compile:\n"
                  << compiler.readAll().toStdString();
    return false;
  }
  return true;
}

QMap<QString, QStringList> PlantedBuild::referringTo(const QRegularExpression& symbol) const {
  return SourcesReferringTo(symbol, buildFolder(), treeFolder());
}

QStringList PlantedBuild::holdingText(const QString& text) const {
  return SourcesHoldingText(text, buildFolder(), treeFolder());
}

QStringList StaleBuild(const QString& build, const QString& tree) {
  return staleObjects(build, tree, programObjects(build, tree));
}

void ExpectCalledOnlyByTheAllowed(const Calls& calls, const QStringList& leftOut) {
  QMap<QString, QStringList> found = SourcesReferringTo(calls.symbol);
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

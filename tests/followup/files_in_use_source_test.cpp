// A file that a listing may name (a picture of the seller's above all) is deleted only after
// the one test of whether another listing or a theme still uses it (FilesStillInUse): the
// program's object files tell which sources delete a file or put another in its place, and
// each of them either asks that test or deletes only files of the program's own.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "support/fixture.h"
#include "support/object_files.h"

namespace lwbtest {
namespace {

using Referring = std::function<QMap<QString, QStringList>(const QRegularExpression&)>;

// The sources that delete a file (RemoveFile) or put another in its place (ReplaceFile)
// without asking whether it is still used; RenameFile never takes a name that is there.
QStringList deletingUnasked(const Referring& referring) {
  const QMap<QString, QStringList> asking = referring(QRegularExpression(R"(^lwb::FilesStillInUse\()"));
  QStringList unasked;
  for (const QString& source : referring(QRegularExpression(R"(^lwb::(RemoveFile|ReplaceFile)\()")).keys())
    if (!asking.contains(source)) unasked << source;
  return unasked;
}

TEST(FilesInUseSourceTest, AFileAListingMayNameIsDeletedOnlyWhereItsUseIsAsked) {
  const Referring program = [](const QRegularExpression& symbol) { return SourcesReferringTo(symbol); };
  EXPECT_EQ(SourcesReferringTo(QRegularExpression(R"(^lwb::FilesStillInUse\()")).keys(),
            QStringList{"followup/frmcleanup.cpp"});
  // Each deletes only the program's own files, for the reason beside it; a new source
  // that deletes a file shows here until it asks, or its files are shown to be the
  // program's own.
  EXPECT_EQ(deletingUnasked(program),
            (QStringList{
                "database/archive.cpp",             // its archives' parts and work files; a restore's database
                "database/legacy_conversion.cpp",   // the conversion's new file and the backup it made
                "database/shipped_database.cpp",    // the new database's work file
                "maintenance/maintenance.cpp",      // the program's files put in place from an update's cabinet
                "mainwindow/frmitems_commands.cpp",  // the activity log, StartResults.htm, a layout the seller deletes
                // The seller's pictures, with Manage Web Images' "Also Delete these images
                // from my hard drive": whether another listing uses one is not asked yet.
                "pictures/ftprun.cpp",
                "pictures/picturesession.cpp",      // the Picture Studio's work files origimg.jpg and crop.jpg
                "platform/db.cpp",                  // a database file it made a moment before, when it failed
                "platform/secrets.cpp",             // its own secrets file, once empty
                "specifics/frmcatalog.cpp",         // the catalogue search's pages
                "specifics/partsdata.cpp",          // the parts data's download
                "submission/frmpreview.cpp",        // the preview's page
                "updater/cabinet/cabfile.cpp",      // a file it was unpacking, half written
                "updater/updater.cpp",              // its download and the copy it made
            }))
      << "these delete a file or write another over it, and do not ask whether a listing still uses it";
}

// The guard finds a deletion of its own: of two planted sources, the one that removes a
// file without asking, not the one that asks first.
TEST(FilesInUseSourceTest, TheGuardFindsADeletionThatDoesNotAsk) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString tree = folder.filePath(QStringLiteral("tree"));
  const QString objects = folder.filePath(QStringLiteral("build/src/elsewhere/CMakeFiles/t.dir"));
  ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/src/elsewhere")));
  ASSERT_TRUE(QDir().mkpath(objects));
  const char* declarations =
      "class QString;\n"
      "namespace lwb { bool RemoveFile(const QString& path, QString* why); int FilesStillInUse(const QString& path); }\n";
  const struct {
    const char* name;
    const char* body;
  } sources[] = {
      {"planted.cpp", "bool plant(const QString& path) { return lwb::RemoveFile(path, nullptr); }\n"},
      {"asking.cpp",
       "bool ask(const QString& path) { return lwb::FilesStillInUse(path) == 0 && lwb::RemoveFile(path, nullptr); }\n"},
  };
  for (const auto& s : sources) {
    const QString source = tree + QStringLiteral("/src/elsewhere/") + QLatin1String(s.name);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(declarations) + s.body);
    file.close();
    QProcess compiler;
    compiler.setProcessChannelMode(QProcess::MergedChannels);
    compiler.start(QStringLiteral("c++"), {QStringLiteral("-std=c++20"), QStringLiteral("-c"), source, QStringLiteral("-o"),
                                           objects + u'/' + QLatin1String(s.name) + QStringLiteral(".o")});
    ASSERT_TRUE(compiler.waitForFinished(60000));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();
  }
  const QString build = folder.filePath(QStringLiteral("build"));
  EXPECT_EQ(deletingUnasked([&](const QRegularExpression& symbol) { return SourcesReferringTo(symbol, build, tree); }),
            QStringList{"elsewhere/planted.cpp"});
}

}  // namespace
}  // namespace lwbtest

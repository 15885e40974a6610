// A file that a listing may name (a picture of the seller's above all) is deleted, or a
// picture written over, only after the one test of whether another listing or a theme
// still uses it (FilesStillInUse), a
// picture's copy on the seller's web host only after the test of whether another listing
// or a theme still shows it (HostNamesStillInUse), and a picture goes up to the host, or a
// listing's page that shows it there, only after the test of whether another picture has
// its name there (HostNameClashes): the program's object files tell which sources delete a
// file or put another in its place, which delete a file on an FTP host, which start an FTP
// run and which build a listing's request, and each of them either asks its test or
// deletes only files of the program's own.  A picture is written by WriteFileBytes.
#include <QRegularExpression>
#include <functional>

#include "support/fixture.h"
#include "support/object_files.h"

namespace lwbtest {
namespace {

using Referring = std::function<QMap<QString, QStringList>(const QRegularExpression&)>;

// A kind of deletion: the calls that delete, and the test that asks first.
struct Deletion {
  QRegularExpression deleting;
  QRegularExpression asking;
};
// Here: RemoveFile deletes, ReplaceFile puts another file in its place, WriteFileBytes
// writes a picture over the file of its name; RenameFile never takes a name that is there.
const Deletion kHere{QRegularExpression(R"(^lwb::(RemoveFile|ReplaceFile|WriteFileBytes)\()"),
                     QRegularExpression(R"(^lwb::FilesStillInUse\()")};
// On the web host: the FTP client's DELE.
const Deletion kOnTheHost{QRegularExpression(R"(^lwb::FtpClient::remove\()"),
                          QRegularExpression(R"(^lwb::HostNamesStillInUse\()")};
// Put in the place of a copy on the web host: an FTP run, which uploads a picture under its
// file's name (the FTP client's stores are the run's alone, ftp_window_test).
const Deletion kUploaded{QRegularExpression(R"(^lwb::FtpRun::run\()"), QRegularExpression(R"(^lwb::HostNameClashes\()")};
// Shown in the place of another's copy: a listing's page, which names each of the seller's
// pictures by its file name on the host, built to go on the marketplace.
const Deletion kShownByName{QRegularExpression(R"(^lwb::BuildAddItemRequest\()"), kUploaded.asking};

// The sources that delete in that way without asking whether what they delete is still used.
QStringList deletingUnasked(const Referring& referring, const Deletion& kind) {
  const QMap<QString, QStringList> asking = referring(kind.asking);
  QStringList unasked;
  for (const QString& source : referring(kind.deleting).keys())
    if (!asking.contains(source)) unasked << source;
  return unasked;
}

TEST(FilesInUseSourceTest, AFileAListingMayNameIsDeletedOnlyWhereItsUseIsAsked) {
  const Referring program = [](const QRegularExpression& symbol) { return SourcesReferringTo(symbol); };
  // The Picture Studio's OK asks before it writes an edit over a picture (its work files,
  // origimg.jpg and crop.jpg, are the program's own).
  EXPECT_EQ(SourcesReferringTo(kHere.asking).keys(),
            (QStringList{"followup/frmcleanup.cpp", "pictures/ftprun.cpp", "pictures/picturesession.cpp"}));
  // Each deletes only the program's own files, for the reason beside it; a new source
  // that deletes a file shows here until it asks, or its files are shown to be the
  // program's own.
  EXPECT_EQ(deletingUnasked(program, kHere),
            (QStringList{
                "database/archive.cpp",             // its archives' parts and work files; a restore's database
                "database/legacy_conversion.cpp",   // the conversion's new file and the backup it made
                "database/shipped_database.cpp",    // the new database's work file
                "maintenance/maintenance.cpp",      // the program's files put in place from an update's cabinet
                "mainwindow/frmitems_commands.cpp",  // the activity log, StartResults.htm, a layout the seller deletes
                "platform/db.cpp",                  // a database file it made a moment before, when it failed
                "platform/secrets.cpp",             // its own secrets file, once empty
                "specifics/frmcatalog.cpp",         // the catalogue search's pages
                "specifics/partsdata.cpp",          // the parts data's download
                "submission/frmpreview.cpp",        // the preview's page
                "updater/cabinet/cabfile.cpp",      // a file it was unpacking, half written
                "updater/updater.cpp",              // its download and the copy it made
            }))
      << "these delete a file or write another over it, and do not ask whether a listing still uses it";
  // The FTP run deletes a picture's copy on the host and files of its own there (the
  // temporary and earlier copies of an upload, noted as its own before they were made).
  EXPECT_EQ(SourcesReferringTo(kOnTheHost.deleting).keys(), QStringList{"pictures/ftprun.cpp"});
  EXPECT_EQ(deletingUnasked(program, kOnTheHost), QStringList())
      << "these delete a file on the web host, and do not ask whether a listing still shows it";
  // The FTP window starts the runs, each upload after the test.
  EXPECT_EQ(SourcesReferringTo(kUploaded.deleting).keys(), QStringList{"pictures/frmftp.cpp"});
  EXPECT_EQ(deletingUnasked(program, kUploaded), QStringList())
      << "these start an FTP run, and do not ask whether a picture would take another's place on the host";
  // A listing goes on the marketplace only after the test; the fee estimate's request puts
  // no page up.
  EXPECT_EQ(deletingUnasked(program, kShownByName), QStringList{"submission/fees.cpp"})
      << "these put a listing's page up, and do not ask whether it would show another listing's picture";
}

// The guard finds a deletion of its own: of the planted sources, the one that removes a
// file here without asking, the one that writes a picture over a file without asking, the one that deletes on the host after asking only the test
// for files here, and the one that starts a run after asking only the removal's test; not
// those that ask their test first.
TEST(FilesInUseSourceTest, TheGuardFindsADeletionThatDoesNotAsk) {
  PlantedBuild build;
  const char* declarations =
      "class QString;\n"
      "namespace lwb { bool RemoveFile(const QString& path, QString* why); int FilesStillInUse(const QString& path);\n"
      "bool WriteFileBytes(const QString& path);\n"
      "struct NetResult { int code; }; struct FtpClient { NetResult remove(const QString& name); };\n"
      "int HostNamesStillInUse(const QString& name); int HostNameClashes(const QString& name);\n"
      "struct FtpRun { void run(const QString& name); }; }\n";
  const struct {
    const char* name;
    const char* body;
  } sources[] = {
      {"planted.cpp", "bool plant(const QString& path) { return lwb::RemoveFile(path, nullptr); }\n"},
      {"plantedwrite.cpp", "bool plant(const QString& path) { return lwb::WriteFileBytes(path); }\n"},
      {"asking.cpp",
       "bool ask(const QString& path) { return lwb::FilesStillInUse(path) == 0 && lwb::RemoveFile(path, nullptr); }\n"},
      {"plantedonthehost.cpp",
       "int plant(lwb::FtpClient& c, const QString& name) {\n"
       "  return lwb::FilesStillInUse(name) == 0 ? c.remove(name).code : 0; }\n"},
      {"askingonthehost.cpp",
       "int ask(lwb::FtpClient& c, const QString& name) {\n"
       "  return lwb::HostNamesStillInUse(name) == 0 ? c.remove(name).code : 0; }\n"},
      {"plantedupload.cpp",
       "void plant(lwb::FtpRun& r, const QString& name) { if (lwb::HostNamesStillInUse(name) == 0) r.run(name); }\n"},
      {"askingupload.cpp",
       "void ask(lwb::FtpRun& r, const QString& name) { if (lwb::HostNameClashes(name) == 0) r.run(name); }\n"},
  };
  for (const auto& s : sources)
    ASSERT_TRUE(build.compile(QLatin1String(s.name), QByteArray(declarations) + s.body));
  const Referring planted = [&](const QRegularExpression& symbol) { return build.referringTo(symbol); };
  EXPECT_EQ(deletingUnasked(planted, kHere), (QStringList{"elsewhere/planted.cpp", "elsewhere/plantedwrite.cpp"}));
  EXPECT_EQ(deletingUnasked(planted, kOnTheHost), QStringList{"elsewhere/plantedonthehost.cpp"});
  EXPECT_EQ(deletingUnasked(planted, kUploaded), QStringList{"elsewhere/plantedupload.cpp"});
}

}  // namespace
}  // namespace lwbtest

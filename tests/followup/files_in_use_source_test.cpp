// The roads that act on what a listing or a theme shows (a file deleted here, a picture
// written over here, a copy deleted on the seller's web host, a picture uploaded over the
// copy of its name there, a listing's page put up naming its pictures there) each go on
// only with the pictures that the answer of their own question leaves, or, for the picture
// written over, after the question and on the seller's word: the answer (FilesAnswer) is
// made by the question alone, of the list it was asked of, and the road takes its pictures
// from it, so a question asked where it is never reached, or of another list, or of none
// leaves the road nothing.  The program's object files tell which sources do each thing:
// the road, and sources that touch only files of the program's own, each named with its
// reason.  A source that does the thing itself, whatever it asked first, is found.
#include <QFile>
#include <QRegularExpression>
#include <type_traits>

#include "description/filesinuse.h"
#include "support/fixture.h"
#include "support/object_files.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

using lwb::FilesAnswer;
using lwb::Road;

// Only a question makes an answer: none can be made empty, or of a list of the caller's.
static_assert(!std::is_default_constructible_v<FilesAnswer<Road::DeleteHere>>);
static_assert(!std::is_default_constructible_v<FilesAnswer<Road::DeleteOnTheHost>>);
static_assert(!std::is_default_constructible_v<FilesAnswer<Road::Upload>>);
static_assert(!std::is_constructible_v<FilesAnswer<Road::Upload>, QStringList>);
// An answer for one road is none for another.
static_assert(!std::is_convertible_v<FilesAnswer<Road::DeleteOnTheHost>, FilesAnswer<Road::DeleteHere>>);

// Here: RemoveFile deletes, ReplaceFile puts another file in its place; RenameFile never
// takes a name that is there.  The road is RemoveFileNotInUse.
const Calls kDeletesHere{
    "delete a file or put another in its place",
    QRegularExpression(R"(^lwb::(RemoveFile|ReplaceFile)\()"),
    {
        "description/filesinuse.cpp",       // the road: a file the answer of FilesStillInUse leaves
        "database/archive.cpp",             // its archives' parts and work files; a restore's database
        "database/legacy_conversion.cpp",   // the conversion's new file and the backup it made
        "database/shipped_database.cpp",    // the new database's work file
        "maintenance/maintenance.cpp",      // the program's files put in place from an update's cabinet
        "mainwindow/frmitems_commands.cpp",  // the activity log, StartResults.htm, a layout the seller deletes
        "pictures/picturesession.cpp",      // the Picture Studio's work files origimg.jpg and crop.jpg
        "platform/db.cpp",                  // a database file it made a moment before, when it failed
        "platform/secrets.cpp",             // its own secrets file, once empty
        "specifics/frmcatalog.cpp",         // the catalogue search's pages
        "specifics/partsdata.cpp",          // the parts data's download
        "submission/frmpreview.cpp",        // the preview's page
        "updater/cabinet/cabfile.cpp",      // a file it was unpacking, half written
        "updater/updater.cpp",              // its download and the copy it made
    }};
// On the web host: the FTP client's DELE, and the commands that store a file under a name
// or rename one onto it.  The road is the FTP run, which asks HostNamesStillInUse and
// HostNameClashes of its own request's files and changes a picture's name only where the
// answer leaves it (the other names it changes are the files it noted as its own).
const Calls kDeletesOnTheHost{"delete a file on the FTP host",
                                       QRegularExpression(R"(^lwb::FtpClient::remove\()"),
                                       {"pictures/ftprun.cpp"}};
const Calls kUploads{"store or rename a file on the FTP host",
                              QRegularExpression(R"(^lwb::FtpClient::(upload|uploadBytes|rename)\()"),
                              {"pictures/ftprun.cpp"}};
// A listing's page, which names each of the seller's pictures by its file name on the host,
// built to go on the marketplace: the builder refuses a page that goes up with a picture the
// answer of HostNameClashes, asked of the listing's own pictures, does not leave.
const Calls kSubmits{"build a listing's request",
                              QRegularExpression(R"(^lwb::BuildAddItemRequest\()"),
                              {
                                  "submission/startauction.cpp",   // the road: with the answer
                                  "submission/fees.cpp",           // the fee estimate, which puts no page up
                              }};
// A picture written over the file of its name: the Picture Studio's session writes an edit
// (its save), which only the Studio's OK takes, after asking FilesStillInUse of the picture;
// over one that another listing or a theme shows only on the seller's word (else into a
// file of the listing's own).
const Calls kWritesOver{"write a picture over the file of its name",
                        QRegularExpression(R"(^lwb::WriteFileBytes\()"),
                        {"pictures/picturesession.cpp"}};   // the session's save; its work files
const Calls kSavesAnEdit{"save an edit of a picture",
                         QRegularExpression(R"(^lwb::PictureSession::save\()"),
                         {"pictures/frmprocessimage.cpp"}};   // the Studio's OK, which asks first
const Calls kRoads[] = {kDeletesHere, kDeletesOnTheHost, kUploads, kSubmits, kWritesOver, kSavesAnEdit};

TEST(FilesInUseSourceTest, EachRoadIsTakenOnlyWhereItsAnswerIsTaken) {
  for (const Calls& road : kRoads) {
    SCOPED_TRACE(road.what);
    ExpectCalledOnlyByTheAllowed(road);
  }
}

// The guard finds a road taken outside its place, however the source asks first: the
// question in a function never called, the question asked of an empty list, the question of
// the files here before a deletion on the host, each road's own question asked of the very
// files; each is found, for only the answer it takes holds a road to its pictures.
TEST(FilesInUseSourceTest, TheGuardFindsARoadTakenWhereverItsQuestionIsAsked) {
  PlantedBuild build;
  const char* declarations =
      "class QString; class QStringList;\n"
      "namespace lwb { bool RemoveFile(const QString& path, QString* why); int FilesStillInUse(const QString& path);\n"
      "bool WriteFileBytes(const QString& path); struct PictureSession { bool save(bool apart); };\n"
      "struct NetResult { int code; };\n"
      "struct FtpClient { NetResult remove(const QString& name); NetResult upload(const QString& local, "
      "const QString& name); };\n"
      "int HostNamesStillInUse(const QString& name); int HostNameClashes(const QStringList& files);\n"
      "struct ListingRequestInput { long long listingId; };\n"
      "int BuildAddItemRequest(const ListingRequestInput& in); }\n";
  const struct {
    const char* name;
    const char* body;
    const Calls& road;
  } sources[] = {
      {"neverreached.cpp",
       "int never(const QString& path) { return lwb::FilesStillInUse(path); }\n"
       "bool plant(const QString& path) { return lwb::RemoveFile(path, nullptr); }\n",
       kDeletesHere},
      {"askedfirst.cpp",
       "bool plant(const QString& path) {\n"
       "  return lwb::FilesStillInUse(path) == 0 && lwb::RemoveFile(path, nullptr); }\n",
       kDeletesHere},
      {"heretheaskonthehost.cpp",
       "int plant(lwb::FtpClient& c, const QString& name) {\n"
       "  return lwb::FilesStillInUse(name) == 0 ? c.remove(name).code : 0; }\n",
       kDeletesOnTheHost},
      {"askedonthehost.cpp",
       "int plant(lwb::FtpClient& c, const QString& name) {\n"
       "  return lwb::HostNamesStillInUse(name) == 0 ? c.remove(name).code : 0; }\n",
       kDeletesOnTheHost},
      {"writtenover.cpp",
       "bool plant(const QString& path) { return lwb::FilesStillInUse(path) == 0 && lwb::WriteFileBytes(path); }\n",
       kWritesOver},
      {"savedunasked.cpp", "bool plant(lwb::PictureSession& s) { return s.save(false); }\n", kSavesAnEdit},
      {"emptylist.cpp",
       "int plant(lwb::FtpClient& c, const QStringList& none, const QString& name) {\n"
       "  return lwb::HostNameClashes(none) == 0 ? c.upload(name, name).code : 0; }\n",
       kUploads},
      {"submitted.cpp",
       "int plant(const QStringList& none, long long id) {\n"
       "  return lwb::HostNameClashes(none) == 0 ? lwb::BuildAddItemRequest({id}) : 0; }\n",
       kSubmits},
  };
  for (const auto& s : sources)
    ASSERT_TRUE(build.compile(QLatin1String(s.name), QByteArray(declarations) + s.body));
  for (const auto& s : sources) {
    SCOPED_TRACE(s.name);
    QStringList outside = build.referringTo(s.road.symbol).keys();
    outside.removeIf([&](const QString& source) { return s.road.allowed.contains(source); });
    EXPECT_TRUE(outside.contains(QStringLiteral("elsewhere/") + QLatin1String(s.name)))
        << s.name << " takes the road \"" << s.road.what << "\" outside its place, unfound";
  }
}

// The road goes on only with what the answer of its own question leaves: a file deletes
// here only where the question was asked of it and nothing else uses it.  Asked of no
// file, or of another, the road deletes nothing.
class FilesInUseRoadTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    OpenUpgradedProgramDatabase(homePath());
  }
  QString picture(const QString& name) {
    const QString path = homePath() + u'/' + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a picture");
    return path;
  }
};

TEST_F(FilesInUseRoadTest, ARoadDeletesOnlyAFileItsOwnAnswerLeaves) {
  const QString lamp = picture("lamp.jpg"), shared = picture("shared.jpg"), other = picture("other.jpg");
  const qint64 leaving = AddListing({{"Picture1Path", lamp}, {"Picture2Path", shared}});
  AddListing({{"Picture1Path", shared}});
  const struct {
    const char* what;
    QStringList asked;
    QString file;
    bool deleted;
  } cases[] = {
      {"asked of no file", {}, lamp, false},
      {"asked of another file", {other}, lamp, false},
      {"a file another listing uses", {lamp, shared}, shared, false},
      {"its own file, used by nothing else", {lamp, shared}, lamp, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FilesAnswer<Road::DeleteHere> answer = lwb::AskFilesStillInUse(c.asked, {qint32(leaving)});
    QString why;
    EXPECT_EQ(lwb::RemoveFileNotInUse(answer, c.file, &why), c.deleted) << why.toStdString();
    EXPECT_EQ(QFile::exists(c.file), !c.deleted) << "the road deleted a file its answer did not leave";
  }
}

}  // namespace
}  // namespace lwbtest

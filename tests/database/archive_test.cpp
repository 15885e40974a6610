#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <limits>
#include <tuple>

#include "core/forms.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/archive.h"
#include "database/shared_connection.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

using lwb::Database;
using lwb::DialogService;
using lwb::frmCompactDatabase;
using lwb::State;
using lwbtest::fileBytes;

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A database with a listings table; rows of about 2 KB, so the file spans several
// copy blocks when there are a few hundred.
void makeDatabase(const QString& path, const QString& tag, int rows) {
  auto db = Database::open(path, true);
  lwb::FieldDef id, title, notes;
  id.name = "ID";
  id.type = lwb::JetType::Long;
  id.counter = true;
  title.name = "Title";
  title.size = 80;
  notes.name = "Notes";
  notes.type = lwb::JetType::Memo;
  db->createTable("Items", {id, title, notes});
  db->beginTrans();
  for (int i = 1; i <= rows; ++i)
    db->execute("INSERT INTO Items (Title, Notes) VALUES (?, ?)",
                {QString("%1 %2").arg(tag).arg(i), QString(2000, QChar('a' + i % 26))});
  db->commitTrans();
}

QList<QVariantList> contents(const QString& path) {
  return Database::open(path)->query("SELECT ID, Title, Notes FROM Items ORDER BY ID");
}

// The rows of a query of the database at path, each as its values joined by " "; the
// error, when the query fails.
QStringList rowsOf(const QString& path, const QString& sql) {
  QStringList rows;
  try {
    for (const QVariantList& row : Database::open(path)->query(sql)) {
      QStringList values;
      for (const QVariant& value : row) values << value.toString();
      rows << values.join(' ');
    }
  } catch (const lwb::DbError& e) {
    return {e.message()};
  }
  return rows;
}

qint64 applicationId(const QString& path) { return Database::open(path)->scalar("PRAGMA application_id").toLongLong(); }

// The mark every archive of the program carries in its header ("LWBA").
constexpr qint64 kArchiveMark = 0x4C574241;

class ArchiveTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    State().ProgramFolder = homePath();
    State().SettingsAppName = "Lotwise Basic";
    State().DatabasePath = homePath() + "/lwbasic.db";
    makeDatabase(State().DatabasePath, "live", 300);
    State().AppDatabase = Database::open(State().DatabasePath);
    before_ = contents(State().DatabasePath);
  }

  void TearDown() override {
    lwb::SetFileCopyFaultHook({});
    Database::setFaultHook({});
    LwbTest::TearDown();
  }

  frmCompactDatabase& openWindow(const QString& mode) {
    frmCompactDatabase& w = lwb::Form<frmCompactDatabase>();
    w.txtArchType->setText(mode);
    w.show();
    return w;
  }

  // Clicks OK; the code the program ended with, or -1 when it goes on.
  static int clickOK(frmCompactDatabase& w) {
    try {
      w.cmdOK->click();
    } catch (const lwb::TerminateCalled& end) {
      return end.code;
    }
    return -1;
  }

  lwb::ShownDialog lastMessage() const { return lwbtest::Last(DialogService::instance().shown()); }

  // Backup Now of another shop, from a data folder and a database of its own, typed onto
  // target; the seller answers No when asked.  Whether they were asked.  The test's shop is
  // the one in use again afterwards, its connection closed.
  bool anotherShopsBackupNowAsks(QString target) {   // a copy: the database path changes meanwhile
    const QString folder = homePath() + "/other-shop";
    QDir().mkpath(folder);
    const auto ours = std::tuple(State().ProgramFolder, State().DatabasePath);
    State().AppDatabase.reset();
    State().ProgramFolder = folder;
    State().DatabasePath = folder + "/lwbasic.db";
    if (!QFileInfo::exists(State().DatabasePath)) makeDatabase(State().DatabasePath, "the other shop's listing", 3);
    State().AppDatabase = Database::open(State().DatabasePath);
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(lwb::vbNo);
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(target);
    clickOK(w);
    bool asked = false;
    for (const lwb::ShownDialog& d : DialogService::instance().shown()) asked = asked || d.title == "File Already There";
    lwb::Unload<frmCompactDatabase>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    State().AppDatabase.reset();
    std::tie(State().ProgramFolder, State().DatabasePath) = ours;
    return asked;
  }

  // Nothing but the database and what the test made itself is in the program folder.
  QStringList programFolderFiles() const {
    return QDir(homePath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }

  // The safety copies that restores made, by name: "LWBasicUnrestore-", the date and time
  // of the restore and, for a second copy within a second, a number.  Fails the test
  // unless there are as many as expected, each made between from and now.
  QStringList safetyCopies(qsizetype expected, const QDateTime& from) const {
    static const QRegularExpression name(
        R"(^LWBasicUnrestore-(\d{4}-\d\d-\d\d-\d{6})(-\d+)?\.db$)");
    QStringList copies;
    for (const QString& file : programFolderFiles()) {
      const QRegularExpressionMatch match = name.match(file);
      if (!match.hasMatch()) continue;
      const QDateTime made = QDateTime::fromString(match.captured(1), "yyyy-MM-dd-HHmmss");
      EXPECT_TRUE(made >= from.addSecs(-1) && made <= QDateTime::currentDateTime())
          << file.toStdString() << ": the name does not say when the copy was made";
      copies << homePath() + "/" + file;
    }
    EXPECT_EQ(copies.size(), expected) << "safety copies: " << copies.join(", ").toStdString();
    return copies;
  }

  void expectUsableAndUnchanged(frmCompactDatabase& w) {
    ASSERT_TRUE(State().AppDatabase);
    EXPECT_EQ(State().AppDatabase->scalar("SELECT count(*) FROM Items").toInt(), 300);
    EXPECT_EQ(contents(State().DatabasePath), before_);
    EXPECT_TRUE(w.cmdOK->isEnabled());
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    EXPECT_TRUE(w.StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(w.isVisible());
  }

  QList<QVariantList> before_;
};

TEST_F(ArchiveTest, ProposedNameIsTheFirstFreeNumberInTheFolder) {
  EXPECT_EQ(lwb::ProposeArchiveFileName(homePath()), homePath() + "/lwbasicBackup000.db");
  writeFile(homePath() + "/lwbasicBackup000.db", "x");
  writeFile(homePath() + "/lwbasicBackup001.db", "x");
  EXPECT_EQ(lwb::ProposeArchiveFileName(homePath()), homePath() + "/lwbasicBackup002.db");
  EXPECT_EQ(lwb::ProposeArchiveFileName(homePath() + "/"), homePath() + "/lwbasicBackup002.db");
}

TEST_F(ArchiveTest, ArchiveExtensionIsAddedUnlessTheNameEndsWithIt) {
  const std::pair<QString, QString> cases[] = {
      {"/b/x", "/b/x.db"},        {"/b/x.db", "/b/x.db"},   {"/b/x.DB", "/b/x.DB.db"},
      {"/b/x.mdb", "/b/x.mdb.db"}, {"/b/x.db.bak", "/b/x.db.bak.db"},
  };
  for (const auto& [typed, used] : cases)
    EXPECT_EQ(lwb::WithArchiveExtension(typed), used) << typed.toStdString();
}

TEST_F(ArchiveTest, ShowingTheWindowExplainsTheModeAndProposesAnArchiveName) {
  const QString folder = homePath() + "/archives";
  QDir().mkpath(folder);
  lwb::SaveSetting("Lotwise Basic", "States", "BackupFolder", folder);
  frmCompactDatabase& archive = openWindow("Archive");
  EXPECT_EQ(archive.windowTitle(), "Archive Database");
  EXPECT_EQ(archive.lblStatus->text(), lwb::LoadResString(175));
  EXPECT_EQ(archive.txtArchiveFilename->text(), folder + "/lwbasicBackup000.db");
  archive.cmdCancel->click();
  EXPECT_FALSE(archive.isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  frmCompactDatabase& restore = openWindow("Restore");
  EXPECT_EQ(restore.windowTitle(), "Restore Database");
  EXPECT_EQ(restore.lblStatus->text(), lwb::LoadResString(176));
  EXPECT_TRUE(restore.txtArchiveFilename->text().isEmpty());
}

TEST_F(ArchiveTest, BrowseTakesTheChosenFileAndRemembersItsFolder) {
  frmCompactDatabase& w = openWindow("Restore");
  DialogService::instance().queueFileName(homePath() + "/old/pick.db");
  w.cmdBrowse->click();
  EXPECT_EQ(lastMessage().kind, lwb::ShownDialog::OpenFile);
  EXPECT_EQ(lastMessage().text, homePath());   // starts in the program folder by default
  EXPECT_EQ(w.txtArchiveFilename->text(), homePath() + "/old/pick.db");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "States", "BackupFolder"), homePath() + "/old/");

  // Cancelled: nothing changes.  Archive names a new file through the save dialog.
  w.txtArchType->setText("Archive");
  w.cmdBrowse->click();
  EXPECT_EQ(lastMessage().kind, lwb::ShownDialog::SaveFile);
  EXPECT_EQ(lastMessage().text, homePath() + "/old/");
  EXPECT_EQ(w.txtArchiveFilename->text(), homePath() + "/old/pick.db");
}

TEST_F(ArchiveTest, MissingFileNameIsReported) {
  frmCompactDatabase& w = openWindow("Archive");
  w.txtArchiveFilename->setText("   ");
  EXPECT_EQ(clickOK(w), -1);
  EXPECT_EQ(lastMessage().title, "Missing Filename");
  EXPECT_EQ(lastMessage().text, lwb::LoadResString(167));
  expectUsableAndUnchanged(w);
}

TEST_F(ArchiveTest, ArchiveWritesTheCompactedDatabaseEverywhereAndEnds) {
  // Rows deleted before archiving are gone from the compacted copies too.
  State().AppDatabase->execute("DELETE FROM Items WHERE ID > 250");
  before_ = contents(State().DatabasePath);
  const QString archive = homePath() + "/backup";
  makeDatabase(archive + ".db", "older archive, replaced without asking", 5);
  Database::open(archive + ".db")->execute(QString("PRAGMA application_id = %1").arg(kArchiveMark));
  const qint64 size = QFileInfo(State().DatabasePath).size();

  frmCompactDatabase& w = openWindow("Archive");
  w.txtArchiveFilename->setText(archive);
  const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
  EXPECT_EQ(clickOK(w), 0);
  ASSERT_EQ(DialogService::instance().shown().size(), 1) << "an archive of the program was not replaced at once";

  for (const QString& file : {State().DatabasePath, archive + ".db"})
    EXPECT_EQ(contents(file), before_) << file.toStdString();
  // The archive carries the program's mark, the database in use none.
  EXPECT_EQ(applicationId(archive + ".db"), kArchiveMark);
  EXPECT_EQ(applicationId(State().DatabasePath), 0);
  EXPECT_EQ(QFileInfo(archive + ".db").size(), QFileInfo(State().DatabasePath).size());
  EXPECT_LT(QFileInfo(State().DatabasePath).size(), size);
  EXPECT_EQ(lastMessage().title, "Compact Database Complete.");
  EXPECT_EQ(lastMessage().text, "Database " + State().DatabasePath +
                                    " has been compacted. Backup database is " + archive + ".db");
  const QDateTime stored = QDateTime::fromString(
      lwb::GetSetting("Lotwise Basic", "Maint", "LastBackedUp"), Qt::ISODate);
  EXPECT_TRUE(stored >= started && stored <= QDateTime::currentDateTime()) << stored.toString().toStdString();
  EXPECT_FALSE(State().AppDatabase);
  // The compacted working copy is gone once the archive is in place.
  EXPECT_EQ(programFolderFiles(), QStringList({"backup.db", "lwbasic.db"}));
}

// A file that is no archive of the program is written over only when the seller says so:
// typed, the archive asks first; chosen in the save dialog, whose own question confirmed
// it, it is not asked about again.
TEST_F(ArchiveTest, ArchiveOverAFileThatIsNoArchiveOnlyWhenTheSellerSaysSo) {
  const QString notes = homePath() + "/notes.db";
  const QByteArray sellers = "The seller's notes, kept in a file of their own.\n";
  const QString question = "The file " + notes +
                           " is there already, and it is not marked as an archive of Lotwise Basic.\n\nReplace it with "
                           "the archive?  Choose No to keep it and give the archive another name.";
  struct Case {
    const char* name;
    bool browse;   // chosen in the save dialog, else typed
    int answer;    // to the question; 0: no question expected
    bool replaced;
  };
  const Case cases[] = {
      {"typed, answered No", false, lwb::vbNo, false},
      {"typed, answered Yes", false, lwb::vbYes, true},
      {"chosen in the save dialog", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(notes, sellers);
    DialogService::instance().clear();
    if (!State().AppDatabase) State().AppDatabase = Database::open(State().DatabasePath);
    frmCompactDatabase& w = openWindow("Archive");
    QPointer<frmCompactDatabase> window(&w);
    if (c.browse) {
      DialogService::instance().queueFileName(homePath() + "/notes");
      w.cmdBrowse->click();
    } else {
      w.txtArchiveFilename->setText(homePath() + "/notes");
    }
    if (c.answer) DialogService::instance().queueAnswer(c.answer);
    const int code = clickOK(w);

    QStringList questions;
    for (const lwb::ShownDialog& d : DialogService::instance().shown())
      if (d.kind == lwb::ShownDialog::Message && d.title == "File Already There") {
        questions << d.text;
        EXPECT_EQ(d.style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
      }
    EXPECT_EQ(questions, c.answer ? QStringList{question} : QStringList()) << "the seller was not asked as expected";
    if (c.replaced) {
      EXPECT_EQ(code, 0);
      EXPECT_EQ(contents(notes), before_);
      EXPECT_EQ(lastMessage().title, "Compact Database Complete.");
    } else {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(fileBytes(notes), sellers) << "the seller's file was written over without their word";
      expectUsableAndUnchanged(w);
      EXPECT_EQ(programFolderFiles(), QStringList({"lwbasic.db", "notes.db"}));
      w.cmdCancel->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
  }
}

// Backup Now writes over a file without asking only when the program marked it as an
// archive of its own and the seller keeps it writable, or when it is the database in use
// (compacted in its place).  A file whose tables merely look like the program's is asked
// about, with No as the default: another seller's database, another program's file with
// a table Items, an archive of an earlier version (which carries no mark), and an archive
// of the program's that the seller made read-only.  Answered No, each is read back as it
// was; the database in use never carries the mark.
TEST_F(ArchiveTest, BackupNowReplacesUnaskedOnlyAnArchiveItMarked) {
  // An archive of the program's, made by Backup Now.
  const QString ours = homePath() + "/ours.db";
  {
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(ours);
    ASSERT_EQ(clickOK(w), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ASSERT_EQ(applicationId(ours), kArchiveMark);
  ASSERT_EQ(applicationId(State().DatabasePath), 0);

  QDir().mkpath(homePath() + "/other-seller");
  const QString otherSeller = homePath() + "/other-seller/lwbasic.db";
  makeDatabase(otherSeller, "other seller's listing", 3);
  const QString otherProgram = homePath() + "/stock.db";
  {
    auto db = Database::open(otherProgram, true);
    db->execute("CREATE TABLE Items (sku TEXT, qty INT)");
    db->execute("INSERT INTO Items VALUES ('A-1', 3), ('B-2', 5)");
  }
  const QString earlier = homePath() + "/lwbasicBackup000.db";
  makeDatabase(earlier, "archived by an earlier version", 4);
  const QString readOnly = homePath() + "/kept.db";
  writeFile(readOnly, fileBytes(ours));
  ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

  const QString notMarked = ", and it is not marked as an archive of Lotwise Basic";
  const struct {
    const char* name;
    QString target;
    QString note;       // of the question; empty: replaced without one
    QString readBack;   // the query whose rows must stay, when asked
    QStringList rows;
  } cases[] = {
      {"an archive of the program's", ours, {}, {}, {}},
      {"the database in use", State().DatabasePath, {}, {}, {}},
      {"another seller's database", otherSeller, notMarked, "SELECT ID, Title FROM Items ORDER BY ID",
       {"1 other seller's listing 1", "2 other seller's listing 2", "3 other seller's listing 3"}},
      {"another program's file", otherProgram, notMarked, "SELECT sku, qty FROM Items ORDER BY sku", {"A-1 3", "B-2 5"}},
      {"an archive of an earlier version", earlier, notMarked, "SELECT count(*) FROM Items", {"4"}},
      {"a read-only archive of the program's", readOnly, ", and it is a read-only archive of Lotwise Basic",
       "SELECT count(*) FROM Items", {"300"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    if (!State().AppDatabase) State().AppDatabase = Database::open(State().DatabasePath);
    const QByteArray bytes = fileBytes(c.target);
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(c.target);
    if (!c.note.isEmpty()) DialogService::instance().queueAnswer(lwb::vbNo);
    const int code = clickOK(w);

    QList<lwb::ShownDialog> questions;
    for (const lwb::ShownDialog& d : DialogService::instance().shown())
      if (d.title == "File Already There") questions << d;
    if (c.note.isEmpty()) {
      EXPECT_TRUE(questions.isEmpty()) << "asked: " << questions.value(0).text.toStdString();
      EXPECT_EQ(code, 0);
      EXPECT_EQ(contents(c.target), before_);
      EXPECT_EQ(applicationId(State().DatabasePath), 0) << "the database in use carries the archive's mark";
    } else {
      EXPECT_EQ(questions.size(), 1) << "the seller was not asked";
      for (const lwb::ShownDialog& question : questions) {
        EXPECT_EQ(question.text, "The file " + c.target + " is there already" + c.note +
                                     ".\n\nReplace it with the archive?  Choose No to keep it and give the archive "
                                     "another name.");
        EXPECT_EQ(question.style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
      }
      EXPECT_EQ(code, -1);
      EXPECT_EQ(rowsOf(c.target, c.readBack), c.rows) << "the file was written over without the seller's word";
      EXPECT_EQ(fileBytes(c.target), bytes);
      expectUsableAndUnchanged(w);
      w.cmdCancel->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Backup Now over the database in use writes it twice, as the archive and as the
  // compacted database: when the second copy fails, the first has not marked it.
  int copy = 0;
  qint64 last = std::numeric_limits<qint64>::max();
  lwb::SetFileCopyFaultHook([&](const QString& target, qint64 written) {
    if (target != State().DatabasePath) return false;
    if (written <= last) ++copy;   // the first block of a copy
    last = written;
    return copy == 2;
  });
  DialogService::instance().clear();
  if (!State().AppDatabase) State().AppDatabase = Database::open(State().DatabasePath);
  frmCompactDatabase& w = openWindow("Archive");
  w.txtArchiveFilename->setText(State().DatabasePath);
  EXPECT_EQ(clickOK(w), -1) << "the program ended";
  EXPECT_EQ(copy, 2);
  EXPECT_EQ(contents(State().DatabasePath), before_);
  EXPECT_EQ(applicationId(State().DatabasePath), 0) << "the database in use carries the archive's mark";
  w.cmdCancel->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Backup Now to a folder that is not there says so, and the program goes on: nothing is
// written or made, and the window can be used again.
TEST_F(ArchiveTest, BackupNowToAFolderThatIsNotThereSaysSoAndGoesOn) {
  writeFile(homePath() + "/notes.txt", "the seller's notes");
  const struct {
    const char* name;
    QString folder;
  } cases[] = {
      {"no folder", homePath() + "/gone"},
      {"a file in the folder's place", homePath() + "/notes.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList files = programFolderFiles();
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(c.folder + "/backup.db");
    EXPECT_EQ(clickOK(w), -1) << "the program ended";
    EXPECT_EQ(lastMessage().title, "Folder Not Found");
    EXPECT_EQ(lastMessage().text, "The folder " + c.folder +
                                      " is not there, so no archive can be written in it.  Choose a folder that is "
                                      "there, or make this one first.");
    EXPECT_EQ(lastMessage().style, lwb::vbExclamation);
    expectUsableAndUnchanged(w);
    EXPECT_EQ(programFolderFiles(), files);
    EXPECT_EQ(fileBytes(homePath() + "/notes.txt"), "the seller's notes");
    w.cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_FALSE(QFileInfo::exists(homePath() + "/gone"));
}

// The files that archive and restore keep for themselves take no archive: the safety
// copies of restores (of this version and of an earlier one) and the working copy, which
// an archive removes when it is done.
TEST_F(ArchiveTest, ArchiveIsNeverWrittenOverTheSafetyCopiesOrTheWorkingCopy) {
  const struct {
    const char* name;
    bool there;
  } cases[] = {
      {"LWBasicUnrestore-2026-12-01-101500.db", true},
      {"LWBasicUnrestore.db", true},
      {"LWBasicnew.db", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString target = homePath() + "/" + c.name;
    if (c.there) makeDatabase(target, "safety copy", 4);
    const QByteArray bytes = fileBytes(target);
    const QStringList files = programFolderFiles();
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(target);
    EXPECT_EQ(clickOK(w), -1);
    EXPECT_EQ(lastMessage().title, "Choose Another Name");
    EXPECT_EQ(lastMessage().text, "The file " + target +
                                      " is kept by Lotwise Basic for itself: it is the safety copy of a restore or "
                                      "the working copy of an archive, and no archive is written over it.  Give the "
                                      "archive another name.");
    EXPECT_EQ(fileBytes(target), bytes) << "a safety copy was written over";
    EXPECT_EQ(programFolderFiles(), files);
    expectUsableAndUnchanged(w);
    w.cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ArchiveTest, AnArchiveRemovesWhatAKilledOneLeft) {
  // A stale journal beside the working copy would be played back into the new copy.
  writeFile(homePath() + "/LWBasicnew.db", QByteArray(4096, 'x'));
  writeFile(homePath() + "/LWBasicnew.db-journal", QByteArray(4096, 'j'));
  writeFile(homePath() + "/.lwbasic.db.Zq81xP", QByteArray(4096, 'p'));
  frmCompactDatabase& w = openWindow("Archive");
  w.txtArchiveFilename->setText(homePath() + "/backup.db");
  EXPECT_EQ(clickOK(w), 0);
  EXPECT_EQ(contents(homePath() + "/backup.db"), before_);
  EXPECT_EQ(programFolderFiles(), QStringList({"backup.db", "lwbasic.db"}));
}

// The restored database carries no archive mark: it is the database in use, no archive.
TEST_F(ArchiveTest, RestoreKeepsASafetyCopyAndPutsTheArchiveInPlace) {
  const QString archive = homePath() + "/archive.db";
  makeDatabase(archive, "archived", 20);
  Database::open(archive)->execute(QString("PRAGMA application_id = %1").arg(kArchiveMark));
  const QList<QVariantList> archived = contents(archive);
  const QByteArray archiveBytes = fileBytes(archive);

  frmCompactDatabase& w = openWindow("Restore");
  w.txtArchiveFilename->setText(archive);
  const QDateTime started = QDateTime::currentDateTime();
  EXPECT_EQ(clickOK(w), 0);

  const QStringList copies = safetyCopies(1, started);
  ASSERT_EQ(copies.size(), 1);
  const QString unrestore = copies.first();
  EXPECT_EQ(contents(State().DatabasePath), archived);
  const QStringList restored = rowsOf(State().DatabasePath, "SELECT ID, Title FROM Items ORDER BY ID");
  EXPECT_EQ(restored.value(19), "20 archived 20");
  EXPECT_EQ(contents(unrestore), before_);
  EXPECT_EQ(fileBytes(archive), archiveBytes);
  EXPECT_EQ(lastMessage().title, "Restore Database Complete.");
  EXPECT_EQ(lastMessage().text, "Database " + State().DatabasePath +
                                    " has been restored. Unrestore database is " + unrestore);
  EXPECT_TRUE(lwb::GetSetting("Lotwise Basic", "Maint", "LastBackedUp").isEmpty());
  EXPECT_EQ(programFolderFiles(), QStringList({QFileInfo(unrestore).fileName(), "archive.db", "lwbasic.db"}));

  // The restored database is the seller's, no archive: another shop's Backup Now typed onto
  // it asks first, and its listings stay.
  EXPECT_TRUE(anotherShopsBackupNowAsks(State().DatabasePath));
  EXPECT_EQ(rowsOf(State().DatabasePath, "SELECT ID, Title FROM Items ORDER BY ID"), restored)
      << "another shop's Backup Now replaced the restored database";
}

// A seller moves a shop by copying its Backup Now file into the new data folder as the
// database.  Once the program has opened it as its database it is no archive: through
// new listings and Exit, another shop's Backup Now typed onto it asks first, and its
// listings stay.
TEST_F(ArchiveTest, AShopMovedByCopyingItsBackupIsNoArchiveOnceOpened) {
  const QString backup = homePath() + "/moved.db";
  {
    frmCompactDatabase& w = openWindow("Archive");
    w.txtArchiveFilename->setText(backup);
    ASSERT_EQ(clickOK(w), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const QString moved = homePath() + "/new-home/lwbasic.db";
  QDir().mkpath(homePath() + "/new-home");
  ASSERT_TRUE(QFile::copy(backup, moved));
  State().ProgramFolder = homePath() + "/new-home";
  State().DatabasePath = moved;
  lwb::OpenAppDatabase();
  State().AppDatabase->execute("INSERT INTO Items (Title, Notes) VALUES ('listed after the move', '')");
  State().AppDatabase.reset();   // Exit
  const QStringList listings = rowsOf(moved, "SELECT ID, Title FROM Items ORDER BY ID");
  ASSERT_EQ(listings.size(), 301);
  EXPECT_EQ(listings.last(), "301 listed after the move");

  EXPECT_TRUE(anotherShopsBackupNowAsks(moved));
  EXPECT_EQ(rowsOf(moved, "SELECT ID, Title FROM Items ORDER BY ID"), listings)
      << "another shop's Backup Now replaced the moved shop's database";
}

// Each restore keeps the database it replaces under a name of its own: after two restores
// in a row, the first copy still holds the seller's work of the day and the second the
// database of the first restore; a copy an earlier version kept is left as it is.
TEST_F(ArchiveTest, TwoRestoresInARowKeepBothSafetyCopies) {
  const QString older = homePath() + "/LWBasicUnrestore.db";
  makeDatabase(older, "kept by an earlier version", 3);
  const QByteArray olderBytes = fileBytes(older);
  const QString first = homePath() + "/first.db", second = homePath() + "/second.db";
  makeDatabase(first, "first archive", 20);
  makeDatabase(second, "second archive", 10);
  const QList<QVariantList> firstRows = contents(first);
  const QDateTime started = QDateTime::currentDateTime();

  // The safety copy of each restore, as its message names it.
  QStringList said;
  const QString done = "Database " + State().DatabasePath + " has been restored. Unrestore database is ";
  for (const QString& archive : {first, second}) {
    SCOPED_TRACE(archive.toStdString());
    // Each restore ends the program; the next start opens the database again.
    if (!State().AppDatabase) State().AppDatabase = Database::open(State().DatabasePath);
    frmCompactDatabase& w = openWindow("Restore");
    w.txtArchiveFilename->setText(archive);
    ASSERT_EQ(clickOK(w), 0);
    EXPECT_EQ(fileBytes(State().DatabasePath), fileBytes(archive));
    ASSERT_TRUE(lastMessage().text.startsWith(done)) << lastMessage().text.toStdString();
    said << lastMessage().text.mid(done.size());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QStringList copies = safetyCopies(2, started);
  copies.sort();
  QStringList named = said;
  named.sort();
  EXPECT_EQ(copies, named) << "the messages do not name the safety copies";
  ASSERT_EQ(said.size(), 2);
  EXPECT_EQ(contents(said[0]), before_) << "the work of the day is lost";
  EXPECT_EQ(contents(said[1]), firstRows) << "the database of the first restore is lost";
  EXPECT_EQ(fileBytes(older), olderBytes) << "the copy of an earlier version was changed";
}

// A damaged database cannot be compacted: the restore keeps it as it is.
TEST_F(ArchiveTest, RestoreReplacesADamagedDatabaseAndKeepsItAsItIs) {
  const QString archive = homePath() + "/archive.db";
  makeDatabase(archive, "archived", 20);
  const QByteArray archiveBytes = fileBytes(archive);
  State().AppDatabase.reset();
  lwbtest::DamageTables(State().DatabasePath, {"Items"});
  const QByteArray damaged = fileBytes(State().DatabasePath);
  State().AppDatabase = Database::open(State().DatabasePath);

  frmCompactDatabase& w = openWindow("Restore");
  w.txtArchiveFilename->setText(archive);
  const QDateTime started = QDateTime::currentDateTime();
  EXPECT_EQ(clickOK(w), 0);
  EXPECT_EQ(fileBytes(State().DatabasePath), archiveBytes);
  const QStringList copies = safetyCopies(1, started);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(fileBytes(copies.first()), damaged);
  EXPECT_EQ(lastMessage().title, "Restore Database Complete.");
  EXPECT_EQ(programFolderFiles(), QStringList({QFileInfo(copies.first()).fileName(), "archive.db", "lwbasic.db"}));
}

TEST_F(ArchiveTest, RestoringASafetyCopyLosesNothing) {
  const QString unrestore = homePath() + "/LWBasicUnrestore-2024-05-01-093000.db";
  makeDatabase(unrestore, "earlier", 10);
  const QByteArray earlier = fileBytes(unrestore);

  frmCompactDatabase& w = openWindow("Restore");
  w.txtArchiveFilename->setText(unrestore);
  EXPECT_EQ(clickOK(w), 0);

  EXPECT_EQ(fileBytes(State().DatabasePath), earlier);
  EXPECT_EQ(fileBytes(unrestore), earlier) << "the restored safety copy was changed";
  const QStringList copies = safetyCopies(2, QDateTime(QDate(2024, 5, 1), QTime(9, 30)));
  ASSERT_EQ(copies.size(), 2);
  EXPECT_EQ(copies[0], unrestore);
  EXPECT_EQ(contents(copies[1]), before_);
}

// A file that opens as a database with the listings table but whose pages SQLite's
// quick_check finds damaged is refused too, before anything is moved.
TEST_F(ArchiveTest, RestoreOfAMissingOrBadFileChangesNothing) {
  const QByteArray database = fileBytes(State().DatabasePath);
  const QString damagedArchive = homePath() + "/damaged-inside.db";
  makeDatabase(damagedArchive, "archived", 20);
  lwbtest::DamageTables(damagedArchive, {"Items"});
  ASSERT_TRUE(Database::open(damagedArchive)->tableExists("Items"));
  const QByteArray damagedInside = fileBytes(damagedArchive);
  ASSERT_TRUE(QFile::remove(damagedArchive));
  struct Case {
    const char* name;
    QByteArray contents;   // empty: no file
    const char* title;
  };
  const Case cases[] = {
      {"missing", {}, "Missing Database to Restore"},
      {"truncated", database.left(database.size() / 2), "Invalid Database to Restore"},
      {"garbage", QByteArray(64 * 1024, 'x'), "Invalid Database to Restore"},
      {"empty", QByteArray(), "Invalid Database to Restore"},
      {"damaged inside its tables", damagedInside, "Invalid Database to Restore"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString archive = homePath() + "/chosen-" + c.name + ".db";
    if (QByteArray(c.title) != "Missing Database to Restore") writeFile(archive, c.contents);
    const QStringList files = programFolderFiles();
    frmCompactDatabase& w = openWindow("Restore");
    w.txtArchiveFilename->setText(archive);
    EXPECT_EQ(clickOK(w), -1);
    EXPECT_EQ(lastMessage().title, c.title);
    expectUsableAndUnchanged(w);
    EXPECT_EQ(fileBytes(State().DatabasePath), database) << "the database in use was changed";
    EXPECT_EQ(programFolderFiles(), files);
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(ArchiveTest, FailureInTheMiddleOfACopyLeavesTheDatabaseUnchanged) {
  const QString archive = homePath() + "/archive.db";
  makeDatabase(archive, "archived", 300);
  Database::open(archive)->execute(QString("PRAGMA application_id = %1").arg(kArchiveMark));
  struct Case {
    const char* name;
    const char* mode;
    QString failingCopy;   // the file whose copy fails after its first block
    bool compactionFails;
    bool archiveWritten;   // the failure comes after the archive was written
  };
  const Case cases[] = {
      {"restore: copying the archive", "Restore", State().DatabasePath, false, false},
      {"restore: compacting the safety copy", "Restore", {}, true, false},
      {"archive: writing the archive", "Archive", archive, false, false},
      {"archive: replacing the database", "Archive", State().DatabasePath, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DialogService::instance().clear();
    lwb::SetFileCopyFaultHook([&](const QString& target, qint64 written) {
      return target == c.failingCopy && written > 0;
    });
    Database::setFaultHook([&](const QString& sql) -> std::optional<lwb::DbError> {
      if (c.compactionFails && sql.startsWith("VACUUM"))
        return lwb::DbError(lwb::DbErrorKind::DiskError, "Disk full.");
      return std::nullopt;
    });
    const QByteArray archiveBytes = fileBytes(archive);
    if (!State().AppDatabase) State().AppDatabase = Database::open(State().DatabasePath);
    frmCompactDatabase& w = openWindow(c.mode);
    w.txtArchiveFilename->setText(archive);
    QPointer<frmCompactDatabase> window(&w);
    const int code = clickOK(w);

    EXPECT_EQ(contents(State().DatabasePath), before_);
    if (c.archiveWritten)
      EXPECT_EQ(contents(archive), before_);
    else
      EXPECT_EQ(fileBytes(archive), archiveBytes);
    EXPECT_EQ(lastMessage().style, lwb::vbExclamation);
    EXPECT_TRUE(lastMessage().text.contains("Error # 3043 was generated by Lotwise Basic"))
        << lastMessage().text.toStdString();
    for (const QString& file : programFolderFiles()) {
      EXPECT_FALSE(file.startsWith('.')) << file.toStdString();
      EXPECT_NE(file, "LWBasicnew.db");
    }
    // The program goes on: the window can be used again, on the database as it was.
    EXPECT_EQ(code, -1) << "the program ended";
    EXPECT_TRUE(lastMessage().text.startsWith(QByteArray(c.mode) == "Restore"
                                                  ? QString("An error occurred while attempting to restore")
                                                  : "An error occurred while attempting to backup your database.  "
                                                    "The backup was unsuccessful.\nThe following details may help "
                                                    "identify the problem."))
        << lastMessage().text.toStdString();
    expectUsableAndUnchanged(w);
    w.cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);   // closing deletes it
  }
}

}  // namespace

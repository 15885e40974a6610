// The FTP window and the picture transfer choice dialog against a real FTP server
// (pyftpdlib) on 127.0.0.1: the status lines, what reaches the server's folder, the
// questions and boxes, and the run's ends (abort, stall, failures).
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "core/forms.h"
#include "core/state.h"
#include "pictures/frmftp.h"
#include "pictures/frmuploadimages.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/object_files.h"
#include "support/test_server.h"
#include "support/windowfit.h"

namespace lwbtest {
namespace {

using lwb::DialogService;
using lwb::Form;
using lwb::frmFTP;
using lwb::FtpRequest;
using lwb::State;

const QString kBye = QStringLiteral("Logging off.  Bye!");
const QByteArray kEarlier = "earlier picture";
// A host's reply to an upload it cut off, and a host that renames nothing.
const QString kCutReply = QStringLiteral("426 Connection closed; transfer aborted.");
const FtpServerOptions::Scripted kNoRenaming{"RNFR", "502 Command not implemented."};
// The start of the line of a picture that could not be transferred (%x: its path here).
const QString kFailed = QStringLiteral("Could not transfer %x: ");
// The lines of a whole new x.jpg kept under its temporary name on a host that did not
// rename it (refusal: what the host answered), in the run that stored it and in a later one.
QString keptLine(const QString& refusal) {
  return "x.jpg is not yet under its name on the FTP host: the whole picture is kept there as x.jpg.part, which the "
         "host did not rename: localhost answered: " + refusal;
}
QString staysLine(const QString& refusal) {
  return "x.jpg of an earlier upload is not under its name on the FTP host: the whole picture stays there as "
         "x.jpg.part: localhost answered: " + refusal;
}
const QStringList kUnableLines = {
    "Unable to establish connection. Possible cause are:",
    "   1. Your FTP UserID, Password, or Hostname are incorrect. Double check these settings in the Options panel and",
    "      retype the Password if necessary.",
    "   2. Your computer is not connected to the Internet.",
    "   3. Your FTP host is unavailable or unreachable on the Internet. Try again later, if problem persists contact "
    "your FTP host."};

class FtpWindowTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
    State().SettingsAppName = QStringLiteral("Lotwise Basic");
    State().ProgramFolder = homePath();
  }
  void TearDown() override {
    lwb::Unload<frmFTP>();
    lwb::Unload<lwb::frmUploadImages>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    LwbTest::TearDown();
  }

  // The FTP settings of the program pointing at the server.
  static void useServer(const TestFtpServer& server, const QString& folder = QString(), bool relative = true,
                        bool passive = false) {
    State().FtpHost = server.host();
    State().FtpPort = QString::number(server.port());
    State().FtpUserId = server.options().user;
    State().FtpPassword = server.options().password;
    State().FtpImageDir = folder;
    State().FtpRelativeDir = relative;
    lwb::SaveSetting("Lotwise Basic", "Options", "Passive", passive ? "1" : "0");
  }

  // The server's folder "img/" as the picture folder, holding an earlier picture under
  // each of the names given; returns its path.
  static QString pictureFolder(const TestFtpServer& server, const QStringList& earlier = {}) {
    QDir(server.home()).mkpath("img");
    useServer(server, "img/");
    const QString there = server.home() + "/img/";
    for (const QString& name : earlier) {
      QFile file(there + name);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(kEarlier);
    }
    return there;
  }

  // A local picture file of random bytes.
  QString localFile(const QString& name, qsizetype size = 3000) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char& b : bytes) b = char(generator.bounded(256));
    const QString path = homePath() + QStringLiteral("/pics/") + name;
    QDir().mkpath(homePath() + QStringLiteral("/pics"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The FTP window once its runs have ended.
  static bool runsEnded() {
    return lwb::IsLoaded<frmFTP>() && Form<frmFTP>().cmdClose->isEnabled() && !Form<frmFTP>().FTP1->running();
  }
  // Asks the FTP window for a run and waits until the window is done with it (by default
  // until its runs have ended).
  static frmFTP& transfer(const FtpRequest& request, const std::function<bool()>& done = runsEnded) {
    lwb::StartFtpTransfer(request, false);
    EXPECT_TRUE(QTest::qWaitFor(done, 30000));
    return Form<frmFTP>();
  }
  // Closes the window by its button; the window and its FTP session go with it.
  static void close(frmFTP& window) {
    const QPointer<lwb::FtpRun> session = window.FTP1;
    window.cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(lwb::IsLoaded<frmFTP>());
    EXPECT_TRUE(session.isNull());
  }

  static QString transferLine(const QString& entry, const QString& mode, const QString& path) {
    return "Transferring Image file " + entry + " to FTP Host: localhost into " + mode + " path " + path;
  }
  static QString deleteLine(const QString& path) { return "Deleting Image file " + path + " from FTP Host localhost"; }
  static QStringList boxes() {
    QStringList shown;
    for (const lwb::ShownDialog& d : DialogService::instance().shown())
      if (d.kind == lwb::ShownDialog::Message) shown << d.title + u'|' + d.text;
    return shown;
  }

  // A run against a host, and what the host's folder holds after it.
  struct HostRun {
    QString action;         // "UploadImages" or "RemoveImages"
    QString picture;        // x.jpg (200 kB) or y.jpg
    QStringList folder;     // "name=what": x or y (that picture whole), earlier, empty, part
    QStringList said = {};  // the lines about the host's files, each once (%x: the path of x.jpg here)
  };
  struct HostCase {
    const char* name;
    FtpServerOptions options;
    QList<HostRun> runs;
  };
  const QString up = QStringLiteral("UploadImages");
  // The run after which the host holds x.jpg whole, and the one that adds y.jpg, with
  // nothing to say of either.
  const HostRun xWhole{up, "x.jpg", {"x.jpg=x"}};
  const HostRun yWhole{up, "y.jpg", {"x.jpg=x", "y.jpg=y"}};
  // Each case's runs, one after another against one host that holds an earlier x.jpg:
  // each run's words are checked against the host's folder after it (each file holding
  // the new picture, the earlier one, an empty file or a part; "x.jpg.old=earlier": the
  // earlier picture aside), and no line but the expected ones says anything of the files
  // there; what waits for the next upload is noted.
  void expectRunsOnOneHost(const QList<HostCase>& cases) {
    const QString x = localFile("x.jpg", 200 * 1024);
    localFile("y.jpg");
    const QStringList plain = {"Connecting to localhost", "Connected.", "Transferring Image file ",
                               "Deleting Image file ", kBye};
    for (const HostCase& c : cases) {
      SCOPED_TRACE(c.name);
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      TestFtpServer server(c.options);
      const QString there = pictureFolder(server, {"x.jpg"});
      for (qsizetype i = 0; i < c.runs.size(); ++i) {
        const HostRun& run = c.runs[i];
        SCOPED_TRACE(i);
        Form<frmFTP>().FTP1->timeLimitSecs = 2;
        frmFTP& window = transfer({{homePath() + "/pics/" + run.picture}, run.action});
        const QStringList lines = window.statusLines();
        const QString all = lines.join('\n');
        QStringList folder;
        for (const QString& name : QDir(there).entryList(QDir::Files)) {
          const QByteArray bytes = fileBytes(there + name);
          const QString picture = QString(name).remove(".part").remove(".old");
          const QString what = bytes == fileBytes(homePath() + "/pics/" + picture) ? picture.left(1)
                               : bytes == kEarlier                                 ? QStringLiteral("earlier")
                               : bytes.isEmpty()                                   ? QStringLiteral("empty")
                               : fileBytes(x).startsWith(bytes)                    ? QStringLiteral("part")
                                                                                   : QStringLiteral("other");
          folder << name + u'=' + what;
        }
        EXPECT_EQ(folder, run.folder) << qPrintable(all);
        // A whole copy beside a name that does not hold the new picture waits, noted, for
        // the next upload.
        QString noted;
        for (const auto& [key, value] : lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles")) noted += value + u'\n';
        for (const QString& kept : folder.filter(QRegularExpression(R"(\.(part=x|old=earlier)$)"))) {
          if (!folder.contains(kept.section('.', 0, 1) + "=x")) {
            EXPECT_TRUE(noted.contains(u'\t' + kept.section('=', 0, 0) + u'\t')) << qPrintable(kept + " in\n" + noted);
          }
        }
        QStringList unexplained = lines;
        for (QString text : run.said) {
          text.replace("%x", x);
          const QStringList found = lines.filter(text);
          EXPECT_EQ(found.size(), 1) << qPrintable(text + "\nin\n" + all);
          for (const QString& line : found) unexplained.removeOne(line);
        }
        unexplained.removeIf([&](const QString& line) {
          return std::any_of(plain.begin(), plain.end(), [&](const QString& p) { return line.startsWith(p); });
        });
        EXPECT_EQ(unexplained, QStringList()) << qPrintable(all);
        EXPECT_EQ(CutListEntries(window), QStringList());
        close(window);
      }
    }
  }
};

TEST_F(FtpWindowTest, LogsOnAndOffWithNothingToDo) {
  TestFtpServer server;
  useServer(server);
  const QString file = localFile("a.jpg");
  for (const FtpRequest& request : {FtpRequest{{}, "UploadImages"}, FtpRequest{{}, "RemoveImages"},
                                    FtpRequest{{file}, "SomethingElse"}}) {
    SCOPED_TRACE(qPrintable(request.action));
    frmFTP& window = transfer(request);
    EXPECT_EQ(window.statusLines(), (QStringList{"Connecting to localhost", "Connected.", kBye}));
    EXPECT_EQ(window.windowTitle(), "FTP");
    EXPECT_FALSE(window.cmdAbort->isVisible());
    close(window);
  }
  EXPECT_FALSE(server.commands().join(' ').contains("STOR"));
}

TEST_F(FtpWindowTest, UploadsIntoThePictureFolder) {
  struct Case {
    const char* name;
    ServerTls tls;
    bool relative;
    bool passive;
    QString folder;
    QString command;   // the folder change the server sees; empty: none
    QString mode;
    QString target;    // where the files land, below the account's home
  };
  const Case cases[] = {
      {"relative", ServerTls::None, true, false, "img/", "CWD ./img/", "Relative", "img/"},
      {"absolute over TLS", ServerTls::Trusted, false, true, "img/", "CWD /img/", "Absolute", "img/"},
      {"log-on folder", ServerTls::None, true, true, "", "", "", ""},
  };
  const QStringList files = {localFile("one.jpg"), localFile("two.jpg", 200 * 1024), localFile("three.gif")};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFtpServer server({.tls = c.tls});
    QDir(server.home()).mkpath("img");
    useServer(server, c.folder, c.relative, c.passive);
    // Surrounding blanks stay in the line, not in the names; an empty entry is skipped.
    frmFTP& window = transfer({{files[0], "", "  " + files[1] + " ", files[2]}, "UploadImages"});
    EXPECT_EQ(window.statusLines(),
              (QStringList{"Connecting to localhost", "Connected.",
                           transferLine(files[0], c.mode, c.folder + "one.jpg"),
                           transferLine("  " + files[1] + " ", c.mode, c.folder + "two.jpg"),
                           transferLine(files[2], c.mode, c.folder + "three.gif"), kBye}));
    for (const QString& file : files)
      EXPECT_EQ(fileBytes(server.home() + u'/' + c.target + QFileInfo(file).fileName()), fileBytes(file));
    const QStringList commands = server.commands();
    EXPECT_EQ(commands.filter(QRegularExpression("^CWD")), c.command.isEmpty() ? QStringList() : QStringList{c.command});
    if (c.tls == ServerTls::Trusted) {
      EXPECT_TRUE(commands.contains("PROT P"));
    }
    for (const QString& line : window.statusLines()) EXPECT_FALSE(line.contains(server.options().password));
    close(window);
  }
}

TEST_F(FtpWindowTest, RefusedFolderAsksWhetherToUseTheLogOnFolder) {
  const QString file = localFile("one.jpg");
  for (const int answer : {lwb::vbYes, lwb::vbNo}) {
    SCOPED_TRACE(answer);
    TestFtpServer server;
    useServer(server, "missing/");
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(answer);
    frmFTP& window = transfer({{file}, "UploadImages"});
    ASSERT_EQ(DialogService::instance().shown().size(), 1);
    const lwb::ShownDialog question = DialogService::instance().shown()[0];
    EXPECT_EQ(question.title, "Remote Directory Error");
    EXPECT_EQ(question.text,
              "The initial remote directory is incorrect or does not exist.\nYou may change the initial remote "
              "directory in the File Menu -> Options Panel -> FTP tab.\nWould you like to proceed and upload these "
              "images to the root directory?");
    QStringList lines = {"Connecting to localhost", "Connected."};
    if (answer == lwb::vbYes) lines << transferLine(file, "Relative", "missing/one.jpg");
    EXPECT_EQ(window.statusLines(), lines << kBye);
    EXPECT_EQ(QFile::exists(server.home() + "/one.jpg"), answer == lwb::vbYes);
    close(window);
  }
}

TEST_F(FtpWindowTest, HostThatAsksForTheLogonAgainGetsItOnceAndTheFileOnceMore) {
  TestFtpServer server({.scripted = {{"STOR", "530 Please login with USER and PASS.", 1}}});
  QDir(server.home()).mkpath("img");
  useServer(server, "img/");
  const QStringList files = {localFile("one.jpg"), localFile("two.jpg"), localFile("three.jpg")};
  frmFTP& window = transfer({files, "UploadImages"});
  EXPECT_EQ(window.statusLines().size(), 6);
  EXPECT_TRUE(window.statusLines().filter("Could not transfer").isEmpty());
  const QStringList commands = server.commands();
  EXPECT_EQ(commands.filter(QRegularExpression("^PASS ")).size(), 2);
  EXPECT_EQ(commands.filter("STOR one.jpg").size(), 2);
  EXPECT_EQ(commands.filter("STOR two.jpg").size(), 1);
  // The second session goes back into the picture folder before the file is sent again.
  EXPECT_EQ(commands.filter("CWD ./img/").size(), 2);
  for (const QString& file : files)
    EXPECT_EQ(fileBytes(server.home() + "/img/" + QFileInfo(file).fileName()), fileBytes(file));
  close(window);
}

TEST_F(FtpWindowTest, FailedUploadsAreListedAndTheRunGoesOn) {
  TestFtpServer server;
  useServer(server);
  const QString missing = homePath() + "/pics/gone.jpg";
  const QString good = localFile("good.jpg");
  frmFTP& window = transfer({{missing, "   ", good}, "UploadImages"});
  const QStringList lines = window.statusLines();
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[2], transferLine(missing, "", "gone.jpg"));
  EXPECT_TRUE(lines[3].startsWith("Could not transfer " + missing + ": ")) << qPrintable(lines[3]);
  EXPECT_EQ(lines[4], transferLine("   ", "", ""));
  EXPECT_TRUE(lines[5].startsWith("Could not transfer : ")) << qPrintable(lines[5]);
  EXPECT_EQ(lines[6], transferLine(good, "", "good.jpg"));
  EXPECT_EQ(lines[7], kBye);
  EXPECT_EQ(fileBytes(server.home() + "/good.jpg"), fileBytes(good));
  close(window);
}

// A data connection cut after 100 kB of a 1 MB picture: nothing is left under the
// picture's name (an earlier picture of that name stays whole), nor under its temporary
// name, also when the host dropped the whole session (it is logged on again for that);
// the bar never reaches its end for it, and a second picture arrives whole, its bar
// ending at 100 %.  Every file the run leaves on a host that refuses to delete it is
// named in the list.  A host's refusal to rename one picture leaves the next on the
// temporary road, where a cut leaves the earlier picture whole.  The window shows the
// lines that say so whole.
TEST_F(FtpWindowTest, ACutUploadLeavesNoPartOfThePictureUnderItsName) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  const Scripted keepsEverything{"DELE", "550 Permission denied."};
  struct Case {
    const char* name;
    QList<Scripted> scripted;
    bool earlier;        // an earlier picture of each name is on the host
    QStringList stays;   // broken files left on the host, each named in the list
    bool sessionCut = false;   // the host drops the whole session, not only the data connection
    QString kCutReply = {};     // the host's reply to the cut upload, instead of confirming it
  };
  const Case cases[] = {
      {"renaming server", {}, false, {}},
      {"renaming server, earlier pictures", {}, true, {}},
      {"renaming server dropping the session, earlier pictures", {}, true, {}, true},
      {"server renaming onto no existing file", {{"RNTO", "550 File exists.", 1}}, true, {}},
      {"renaming server that deletes nothing, answering the cut with 426", {keepsEverything}, false,
       {"cut.jpg.part"}, false, kCutReply},
      {"server that renames nothing", {kNoRenaming}, false, {}},
      {"server that renames nothing, dropping the session", {kNoRenaming}, false, {},
       true},
      {"server that neither renames nor deletes", {kNoRenaming, keepsEverything}, false,
       {"cut.jpg.part", "whole.jpg.part"}},
      {"server refusing one renaming, earlier pictures", {{"RNFR", "550 Permission denied.", 1}}, true, {}},
  };
  const QString whole = localFile("whole.jpg", 20 * 1024);
  const QString cut = localFile("cut.jpg", 1024 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
    TestFtpServer server({.scripted = c.scripted,
                          .dataResetAfter = c.sessionCut ? -1 : 100 * 1024,
                          .dataResetReply = c.kCutReply,
                          .sessionCutAfter = c.sessionCut ? 100 * 1024 : -1});
    const QString there = pictureFolder(server, c.earlier ? QStringList{"whole.jpg", "cut.jpg"} : QStringList());
    QList<QList<int>> shares;
    QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::transferShown, [&](bool shown) {
      if (shown) shares << QList<int>();
    });
    QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::progressShare, [&](int share) {
      if (!shares.isEmpty()) shares.last() << share;
    });
    frmFTP& window = transfer({{whole, cut}, "UploadImages"});
    const QStringList lines = window.statusLines();
    EXPECT_EQ(lines.filter("Could not transfer " + cut + ": ").size(), 1) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.filter("Could not transfer").size(), 1) << qPrintable(lines.join('\n'));
    if (!c.kCutReply.isEmpty()) {
      EXPECT_EQ(lines.filter(c.kCutReply).size(), 1) << qPrintable(lines.join('\n'));
    }
    const QStringList named = lines.filter("stays on the FTP host");
    EXPECT_EQ(named.size(), c.stays.size()) << qPrintable(lines.join('\n'));
    for (const QString& file : c.stays)
      EXPECT_EQ(named.filter(" " + file + " ").size(), 1) << qPrintable(file + " in\n" + lines.join('\n'));
    EXPECT_EQ(Last(lines), kBye);
    // Nothing waits for the next upload: each file that stays is the seller's to know of.
    EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
    EXPECT_EQ(fileBytes(there + "whole.jpg"), fileBytes(whole));
    if (c.earlier) {
      EXPECT_EQ(fileBytes(there + "cut.jpg"), kEarlier);
    } else {
      EXPECT_FALSE(QFile::exists(there + "cut.jpg"));
    }
    if (c.stays.contains("cut.jpg.part")) {
      EXPECT_LT(QFileInfo(there + "cut.jpg.part").size(), QFileInfo(cut).size());
    }
    QStringList left = c.stays;
    left << "whole.jpg";
    if (c.earlier) left << "cut.jpg";
    left.removeDuplicates();
    left.sort();
    EXPECT_EQ(QDir(there).entryList(QDir::Files), left);
    // Transfers of the whole picture (again under its name where the server renames
    // nothing) end at 100 %; the cut one, the last, never gets there.
    ASSERT_GE(shares.size(), 2);
    for (const QList<int>& file : shares.mid(0, shares.size() - 1)) EXPECT_EQ(file.value(file.size() - 1), 100);
    EXPECT_FALSE(shares.last().contains(100));
    // The window, at the size it opened at, shows every line whole, the failure's too.
    EXPECT_EQ(CutListEntries(window), QStringList());
    close(window);
  }
}

TEST_F(FtpWindowTest, RemovalDeletesOnTheHostAndOnlyPicturesHere) {
  TestFtpServer server;
  QDir(server.home()).mkpath("img");
  useServer(server, "img/");
  const QString there = localFile("there.jpg");
  const QString notes = localFile("notes.txt");
  const QString gone = homePath() + "/pics/gone.jpg";
  const QString last = localFile("last.jpg");
  for (const QString& file : {there, last}) QFile::copy(file, server.home() + "/img/" + QFileInfo(file).fileName());

  // Without deleting here: a file missing on the host is reported and the run goes on.
  frmFTP& window = transfer({{" ", gone, there}, "RemoveImages"});
  EXPECT_EQ(window.statusLines(),
            (QStringList{"Connecting to localhost", "Connected.", deleteLine("img/gone.jpg"),
                         "This image (gone.jpg) does not exist on the FTP host. It may have been deleted previously.",
                         deleteLine("img/there.jpg"), kBye}));
  EXPECT_FALSE(QFile::exists(server.home() + "/img/there.jpg"));
  EXPECT_TRUE(QFile::exists(there));
  close(window);

  // Deleting here too: pictures only; a local file already gone ends the run.
  frmFTP& again = transfer({{there, notes, gone, last}, "RemoveImages", true});
  EXPECT_EQ(again.statusLines(),
            (QStringList{"Connecting to localhost", "Connected.", deleteLine("img/there.jpg"),
                         "This image (there.jpg) does not exist on the FTP host. It may have been deleted previously.",
                         deleteLine("img/notes.txt"), "Not deleted from this computer (not a picture file): " + notes,
                         "This image (notes.txt) does not exist on the FTP host. It may have been deleted previously.",
                         deleteLine("img/gone.jpg"), kBye}));
  EXPECT_FALSE(QFile::exists(there));
  EXPECT_TRUE(QFile::exists(notes));
  EXPECT_TRUE(QFile::exists(last));
  EXPECT_TRUE(QFile::exists(server.home() + "/img/last.jpg"));
  EXPECT_EQ(boxes(), QStringList{"Error with FTP test|Error #53 - File not found: " + gone});
  close(again);
}

TEST_F(FtpWindowTest, AbortDuringTheThirdOfFiveFiles) {
  TestFtpServer server;
  useServer(server);
  QStringList files;
  for (int i = 1; i <= 5; ++i) files << localFile(QStringLiteral("f%1.jpg").arg(i), i == 3 ? 2 * 1024 * 1024 : 5000);
  int started = 0;
  QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::transferShown, [&](bool shown) {
    if (shown && ++started == 3) {
      EXPECT_TRUE(Form<frmFTP>().cmdAbort->isVisible());
      Form<frmFTP>().cmdAbort->click();
    }
  });
  frmFTP& window = transfer({files, "UploadImages"});
  QStringList lines = {"Connecting to localhost", "Connected."};
  for (int i = 0; i < 3; ++i) lines << transferLine(files[i], "", QFileInfo(files[i]).fileName());
  lines << "Could not transfer " + files[2] + ": The transfer was aborted." << kBye;
  EXPECT_EQ(window.statusLines(), lines);
  EXPECT_EQ(boxes(), QStringList{"Abort|FTP transfer aborted by user."});
  EXPECT_FALSE(server.commands().join(' ').contains("STOR f4.jpg"));
  // The part of the third that arrived is not under its name; it goes at the next
  // upload to the host.
  EXPECT_FALSE(QFile::exists(server.home() + "/f3.jpg"));
  EXPECT_TRUE(QFile::exists(server.home() + "/f3.jpg.part"));
  EXPECT_FALSE(window.cmdAbort->isVisible());
  EXPECT_TRUE(window.cmdClose->isEnabled());
  close(window);

  frmFTP& next = transfer({{files[3]}, "UploadImages"});
  EXPECT_EQ(Last(next.statusLines()), kBye);
  EXPECT_FALSE(QFile::exists(server.home() + "/f3.jpg.part"));
  EXPECT_TRUE(server.commands().contains("DELE f3.jpg.part"));
  EXPECT_EQ(fileBytes(server.home() + "/f4.jpg"), fileBytes(files[3]));
  EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
  close(next);
}

TEST_F(FtpWindowTest, StalledTransferAsksWhetherToGiveUp) {
  const QString big = localFile("big.jpg", 24 * 1024 * 1024);
  const QString small = localFile("small.jpg");
  for (const int answer : {lwb::vbNo, lwb::vbYes}) {
    SCOPED_TRACE(answer);
    TestFtpServer server({.dataStallAfter = 256 * 1024, .dataStallSecs = 8});
    useServer(server);
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(answer);
    // A second is fifteen on the stall watch's clock: the question comes some five seconds
    // into the host's stall of eight, and a second question would take five more.
    QElapsedTimer real;
    real.start();
    const QDateTime start = QDateTime::currentDateTimeUtc();
    Form<frmFTP>().FTP1->clock = [&] { return start.addMSecs(real.elapsed() * 15); };
    QStringList lines;
    QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::statusLine, [&](const QString& line) { lines << line; });
    if (answer == lwb::vbYes) {
      // Given up: logged off, nothing more tried, and the window closes by itself.
      lwb::StartFtpTransfer({{big, small}, "UploadImages"}, false);
      EXPECT_TRUE(QTest::qWaitFor([] { return !lwb::IsLoaded<frmFTP>(); }, 30000));
      EXPECT_EQ(lines, (QStringList{"Connecting to localhost", "Connected.", transferLine(big, "", "big.jpg"), kBye}));
      EXPECT_FALSE(QFile::exists(server.home() + "/big.jpg"));
    } else {
      // Waited for: the file arrives whole once the host goes on, and so does the next.
      frmFTP& window = transfer({{big, small}, "UploadImages"});
      EXPECT_EQ(window.statusLines(),
                (QStringList{"Connecting to localhost", "Connected.", transferLine(big, "", "big.jpg"),
                             transferLine(small, "", "small.jpg"), kBye}));
      EXPECT_EQ(fileBytes(server.home() + "/big.jpg"), fileBytes(big));
      EXPECT_TRUE(QFile::exists(server.home() + "/small.jpg"));
      close(window);
    }
    EXPECT_EQ(boxes(), QStringList{"Transfer Stalled|More than a minute has elapsed since you last transferred data "
                                   "to the internet, would you like to cancel the transfer?"});
  }
}

TEST_F(FtpWindowTest, ConnectionFailuresListTheirCauses) {
  const QString file = localFile("one.jpg");
  TestFtpServer untrusted({.tls = ServerTls::Untrusted});
  RawTcpServer silent(RawTcpServer::Behaviour::NeverAnswer);
  struct Case {
    const char* name;
    QString port;
    bool connecting;   // the "Connecting to" line comes first
    QString reason;    // the start of the last line
  };
  const Case cases[] = {
      {"port that is no number", "2l", false,
       "   Error #20104 - The FTP port \"2l\" is not a number from 1 to 65535."},
      {"refused connection", QString::number(freePort()), true, "   Error #25062 - "},
      {"server that never answers", QString::number(silent.port()), true, "   Error #25061 - "},
      {"certificate that does not verify", QString::number(untrusted.port()), true, "   Error #20310 - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useServer(untrusted);
    State().FtpPort = c.port;
    Form<frmFTP>().FTP1->timeLimitSecs = 1;
    frmFTP& window = transfer({{file}, "UploadImages"});
    QStringList lines = window.statusLines();
    ASSERT_EQ(lines.size(), kUnableLines.size() + (c.connecting ? 2 : 1));
    if (c.connecting) {
      EXPECT_EQ(lines.takeFirst(), "Connecting to localhost");
    }
    EXPECT_TRUE(lines.takeLast().startsWith(c.reason));
    EXPECT_EQ(lines, kUnableLines);
    close(window);
  }
  // Nothing of the account went over the connection that did not verify.
  EXPECT_FALSE(untrusted.commands().join(' ').contains("USER"));
}

TEST_F(FtpWindowTest, RequestDuringARunStartsAfterIt) {
  TestFtpServer server;
  useServer(server);
  const QString first = localFile("first.jpg", 300 * 1024);
  const QString second = localFile("second.jpg");
  bool asked = false;
  QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::transferShown, [&](bool shown) {
    if (!shown || asked) return;
    asked = true;
    lwb::StartFtpTransfer({{second}, "UploadImages"}, false);
  });
  frmFTP& window = transfer({{first}, "UploadImages"},
                            [] { return runsEnded() && Form<frmFTP>().statusLines().count(kBye) == 2; });
  EXPECT_EQ(window.statusLines(),
            (QStringList{"Connecting to localhost", "Connected.", transferLine(first, "", "first.jpg"), kBye,
                         "Connecting to localhost", "Connected.", transferLine(second, "", "second.jpg"), kBye}));
  EXPECT_TRUE(QFile::exists(server.home() + "/second.jpg"));
  close(window);
}

// The whole new picture, once on the host under its temporary name, is never deleted
// before it is under its name, whatever the renamings meet.  The earlier picture is
// renamed aside first and goes once the new one is seen under the name; a renaming whose
// answer is lost, silent or garbled is asked again in a new session, where the host's
// checks tell whether it was carried out; a host that refuses renamings gets the picture
// stored under its name beside the whole copy.  What cannot be finished stays, the window
// says which file holds which, and the next upload sees to it.
TEST_F(FtpWindowTest, AWholeNewPictureIsNeverDeletedBeforeItIsUnderItsName) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  // The first renaming is the earlier picture's, aside.
  const Scripted asideAsUsual{"RNTO", "", 1, Then::CarryOut};
  const Scripted oneLogon{"PASS", "", 1, Then::CarryOut};
  // Each check after the renaming asks for a new logon.
  const Scripted thenNoLogon{"PASS", "530 Login incorrect.", 2};
  const Scripted renamingsRefused{"RNTO", "553 File exists."};
  const QString unsure = QStringLiteral("x.jpg may not be under its name on the FTP host yet: whether the renaming of "
                                        "x.jpg.part was carried out could not be seen (localhost answered: 530 Login "
                                        "incorrect.); the next upload to this host sees to it.  The earlier picture "
                                        "is kept there as x.jpg.old.");
  expectRunsOnOneHost({
      {"renaming aside meets a closed connection", {.scripted = {{"RNTO", "", 1, Then::Close}}}, {xWhole, yWhole}},
      {"renaming aside meets silence", {.scripted = {{"RNTO", "", 1}}}, {xWhole, yWhole}},
      {"renaming aside meets a garbled reply", {.scripted = {{"RNTO", "Hello?", 1}}}, {xWhole, yWhole}},
      {"renaming aside carried out, the session dropped before the answer",
       {.scripted = {{"RNTO", "", 1, Then::CarryOutUnanswered}}}, {xWhole, yWhole}},
      {"renaming onto the name meets a closed connection",
       {.scripted = {asideAsUsual, {"RNTO", "", 1, Then::Close}}}, {xWhole, yWhole}},
      {"renaming onto the name carried out, the session dropped before the answer",
       {.scripted = {asideAsUsual, {"RNTO", "", 1, Then::CarryOutUnanswered}}}, {xWhole, yWhole}},
      {"renaming onto the name meets a closed connection, no new logon",
       {.scripted = {asideAsUsual, {"RNTO", "", 1, Then::Close}, oneLogon, thenNoLogon}},
       {{up, "x.jpg", {"x.jpg.old=earlier", "x.jpg.part=x"}, {unsure, kFailed}}, yWhole}},
      {"renaming onto the name carried out unanswered, no new logon",
       {.scripted = {asideAsUsual, {"RNTO", "", 1, Then::CarryOutUnanswered}, oneLogon, thenNoLogon}},
       {{up, "x.jpg", {"x.jpg=x", "x.jpg.old=earlier"}, {unsure, kFailed}}, yWhole}},
      {"renaming aside refused once, the picture stored under its name",
       {.scripted = {{"RNTO", "553 File exists.", 1}}}, {xWhole, yWhole}},
      {"no renaming onto a name, storing under the name refused",
       {.scripted = {renamingsRefused, {"STOR", "", 1, Then::CarryOut}, {"STOR", "552 Quota exceeded.", 1}}},
       {{up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=x"},
         {keptLine("553 File exists."), kFailed + "localhost answered: 552 Quota exceeded."}},
        {up, "y.jpg", {"x.jpg=earlier", "x.jpg.part=x", "y.jpg=y"}, {staysLine("553 File exists.")}}}},
      {"no renaming onto a name, storing under the name cut",
       {.scripted = {renamingsRefused}, .dataResetAfter = 100 * 1024, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.part=x"}, {keptLine("553 File exists."), kFailed}},
        {up, "y.jpg", {"x.jpg.part=x", "y.jpg=y"}, {staysLine("553 File exists.")}}}},
      {"no renaming at all, storing under the name cut with 426",
       {.scripted = {kNoRenaming}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.part=x"},
         {keptLine("502 Command not implemented."), kFailed + "localhost answered: " + kCutReply}},
        {up, "y.jpg", {"x.jpg.part=x", "y.jpg=y"}, {staysLine("502 Command not implemented.")}}}},
      {"renaming refused with 550, storing under the name cut with 426",
       {.scripted = {{"RNFR", "550 Permission denied."}}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.part=x"},
         {keptLine("550 Permission denied."), kFailed + "localhost answered: " + kCutReply}},
        {up, "y.jpg", {"x.jpg.part=x", "y.jpg=y"}, {staysLine("550 Permission denied.")}}}},
  });
}

// Hosts whose answers belie what they did, runs one after another against one host.  The
// notes of files left on the host follow what each name holds, so a later run never
// deletes a whole picture nor renames a part over one; a removal takes the picture's
// waiting whole copy with it.
TEST_F(FtpWindowTest, HostsWhoseAnswersBelieWhatTheyDidKeepAWholePicture) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const Scripted noSizes{"SIZE", "502 Command not implemented."};
  const Scripted firstTwoUploads{"STOR", "", 2, Then::CarryOut};
  const Scripted quotaExceeded{"STOR", "552 Quota exceeded.", 1};
  const QString asideStays = QStringLiteral("The earlier x.jpg stays on the FTP host as x.jpg.old: localhost "
                                            "answered: ");
  const QString down = QStringLiteral("RemoveImages");
  expectRunsOnOneHost({
      {"renamings carried out, answered 553", {.scripted = {{"RNTO", "553 File exists.", -1, Then::CarryOutInstead}}},
       {xWhole, yWhole}},
      {"no SIZE, a renaming carried out unanswered",
       {.scripted = {{"RNTO", "", 1, Then::CarryOutUnanswered}, noSizes}}, {xWhole, yWhole}},
      {"a renaming carried out, answered 550; later renamings refused, storing under the name cut",
       {.scripted = {{"RNTO", "550 Permission denied.", 1, Then::CarryOutInstead}, {"RNFR", "", 1, Then::CarryOut},
                     {"RNFR", "550 Permission denied."}},
        .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.old=earlier", "x.jpg.part=x"},
         {asideStays + "550 Permission denied.", keptLine("550 Permission denied."),
          kFailed + "localhost answered: " + kCutReply}},
        {up, "y.jpg", {"x.jpg.old=earlier", "x.jpg.part=x", "y.jpg=y"},
         {staysLine("550 Permission denied."), asideStays + "550 Permission denied."}}}},
      {"temporary file confirmed, only part of it kept",
       {.dataKeepBytes = 50000},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "The FTP host confirmed x.jpg.part but holds 50000 of its 204800 bytes."}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      {"no renaming, the picture under its name confirmed, only part of it kept",
       {.scripted = {kNoRenaming}, .dataResetFrom = 2, .dataKeepBytes = 50000},
       {{up, "x.jpg", {"x.jpg.part=x"},
         {keptLine("502 Command not implemented."),
          kFailed + "The FTP host confirmed x.jpg but holds 50000 of its 204800 bytes."}},
        {up, "y.jpg", {"x.jpg.part=x", "y.jpg=y"}, {staysLine("502 Command not implemented.")}}}},
      // The earlier picture goes aside, so that a file the store leaves under the name
      // never takes its place.
      {"temporary name refused, the store under the name ended before its go-ahead with an empty file",
       {.scripted = {{"STOR", "553 Not allowed.", 1}, {"STOR", "451 Local error.", 1, Then::MakeEmpty}}},
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "localhost answered: 451 Local error."}}}},
      {"the same, a host that deletes nothing",
       {.scripted = {{"STOR", "553 Not allowed.", 1}, {"STOR", "451 Local error.", 1, Then::MakeEmpty},
                     {"DELE", "550 Permission denied."}}},
       {{up, "x.jpg", {"x.jpg=empty", "x.jpg.old=earlier"},
         {kFailed + "localhost answered: 451 Local error.", "The earlier x.jpg stays on the FTP host as x.jpg.old.",
          "The broken x.jpg left by the failure stays on the FTP host, where it shows as a broken picture: "
          "localhost answered: 550 Permission denied."}}}},
      {"temporary name refused, renamings refused",
       {.scripted = {{"STOR", "553 Not allowed."}, kNoRenaming}},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "x.jpg is not replaced on the FTP host: it refuses the temporary name x.jpg.part and renaming "
                   "x.jpg aside (localhost answered: 502 Command not implemented.), so a failed transfer would leave "
                   "no whole picture there."}}}},
      // A part noted for deletion, then a whole copy of the same name noted for renaming:
      // only the latter note is left, and the whole copy stays.
      {"a part noted, then a whole copy of the same name",
       {.scripted = {{"PASS", "", 1, Then::CarryOut}, {"PASS", "530 Login incorrect.", 1}, kNoRenaming,
                     {"DELE", "550 Permission denied.", 1}, firstTwoUploads, quotaExceeded},
        .sessionCutAfter = 100 * 1024},
       {{up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=part"}, {kFailed}},
        {up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=x"},
         {"The temporary file x.jpg.part of an earlier upload stays on the FTP host: localhost answered: 550 "
          "Permission denied.",
          keptLine("502 Command not implemented."), kFailed + "localhost answered: 552 Quota exceeded."}},
        {up, "y.jpg", {"x.jpg=earlier", "x.jpg.part=x", "y.jpg=y"}, {staysLine("502 Command not implemented.")}}}},
      // A whole copy noted for renaming, then a cut upload of the same name: the part is
      // never renamed over the earlier picture.
      {"a whole copy noted, then a part of the same name",
       {.scripted = {{"RNFR", "502 Command not implemented.", 2}, {"STOR", "", 1, Then::CarryOut}, quotaExceeded,
                     {"DELE", "550 Permission denied.", 1}},
        .dataResetAfter = 50000, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=x"},
         {keptLine("502 Command not implemented."), kFailed + "localhost answered: 552 Quota exceeded."}},
        {up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=part"},
         {staysLine("502 Command not implemented."), kFailed + "localhost answered: " + kCutReply,
          "The temporary file x.jpg.part stays on the FTP host: localhost answered: 550 Permission denied."}},
        {up, "y.jpg", {"x.jpg=earlier", "x.jpg.part=part", "y.jpg=y"}}}},
      // The removal of a picture takes its waiting whole copy with it: it never comes back.
      {"a whole copy noted, then the picture removed",
       {.scripted = {kNoRenaming, {"STOR", "", 1, Then::CarryOut}, quotaExceeded}},
       {{up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=x"},
         {keptLine("502 Command not implemented."), kFailed + "localhost answered: 552 Quota exceeded."}},
        {down, "x.jpg", {}},
        {up, "y.jpg", {"y.jpg=y"}}}},
      {"a removal the host answers but does not carry out",
       {.scripted = {{"DELE", "550 Permission denied."}}},
       {{down, "x.jpg", {"x.jpg=earlier"},
         {"This image (x.jpg) could not be deleted from the FTP host: localhost answered: 550 Permission denied."}}}},
  });
}

// Hosts that carry out what they answer but whose checks lag for longer than any wait or
// are missing: sizes answered from a cache, listings answered from a cache, a host without
// SIZE (its listing's sizes, MLSD's or LIST's, tell instead, also grouped by blanks), one
// whose listing gives names only or that knows NLST alone, and one that keeps the earlier
// file when a store is cut off.  None loses the picture under its name, and the words
// match the folder; so do they where answers that are lost or belie what the host did meet
// checks that lag.
TEST_F(FtpWindowTest, HostsWhoseChecksLagOrAreMissingKeepAWholePicture) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const Scripted noSizes{"SIZE", "502 Command not implemented."};
  const Scripted noMlsd{"MLSD", "500 Command \"MLSD\" not understood."};
  const Scripted noList{"LIST", "502 Command not implemented."};
  const Scripted temporaryNameRefused{"STOR", "553 Not allowed.", 1};
  // Longer than any run here.
  constexpr double kCache = 600;
  const QString cut = kFailed + "localhost answered: " + kCutReply;
  const QString kept = keptLine("502 Command not implemented.");
  const QString mayBeBroken = QStringLiteral("x.jpg on the FTP host may be broken by the failure: whether it still "
                                             "holds the earlier picture could not be seen.");
  expectRunsOnOneHost({
      {"cached sizes, the third upload cut",
       {.dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 3, .sizeCacheSecs = kCache},
       {xWhole, yWhole, {up, "x.jpg", {"x.jpg=x", "y.jpg=y"}, {cut}}, {"RemoveImages", "x.jpg", {"y.jpg=y"}}}},
      {"cached sizes, a renaming carried out unanswered, a store under the name cut",
       {.scripted = {{"RNTO", "", 1, Then::CarryOutUnanswered}}, .dataResetAfter = 100 * 1024,
        .dataResetReply = kCutReply, .dataResetFrom = 2, .sizeCacheSecs = kCache},
       {xWhole, yWhole}},
      {"cached sizes, renamings carried out but answered 553",
       {.scripted = {{"RNTO", "553 File exists.", -1, Then::CarryOutInstead}}, .sizeCacheSecs = kCache},
       {xWhole, yWhole}},
      {"cached sizes, a renaming aside refused once",
       {.scripted = {{"RNTO", "553 File exists.", 1}}, .sizeCacheSecs = kCache},
       {{up, "x.jpg", {"x.jpg=x", "x.jpg.part=x"},
         {"The FTP host confirmed x.jpg, but does not show it whole yet: it keeps the whole picture as x.jpg.part "
          "until it does, and the next upload to this host sees to it."}},
        yWhole}},
      {"cached sizes, renamings refused, the store under the name cut",
       {.scripted = {kNoRenaming}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2,
        .sizeCacheSecs = kCache},
       {{up, "x.jpg", {"x.jpg=part", "x.jpg.part=x"}, {kept, cut, mayBeBroken}}}},
      {"cached listings, no SIZE",
       {.scripted = {noSizes}, .listingCacheSecs = kCache},
       {{up, "x.jpg", {"x.jpg=x", "x.jpg.old=earlier"},
         {"The FTP host confirmed the renaming of x.jpg.part to x.jpg, but does not show x.jpg whole yet: it keeps "
          "the earlier picture as x.jpg.old until it does, and the next upload to this host sees to it."}},
        {up, "y.jpg", {"x.jpg=x", "x.jpg.old=earlier", "y.jpg=y"},
         {"The earlier x.jpg of an earlier upload stays on the FTP host as x.jpg.old: x.jpg does not show the whole "
          "new picture yet."}}}},
      {"cached listings, no SIZE, a renaming aside carried out unanswered",
       {.scripted = {noSizes, {"RNTO", "", 1, Then::CarryOutUnanswered}}, .listingCacheSecs = kCache},
       {{up, "x.jpg", {"x.jpg.old=earlier", "x.jpg.part=x"},
         {"x.jpg is not yet under its name on the FTP host: the whole picture is kept there as x.jpg.part, and "
          "whether the earlier picture was renamed to x.jpg.old could not be seen (localhost answered: 550 No such "
          "file or directory.); the next upload to this host sees to them.",
          kFailed}},
        {up, "y.jpg", {"x.jpg.old=earlier", "x.jpg.part=x", "y.jpg=y"},
         {"x.jpg of an earlier upload is not under its name on the FTP host: the whole picture stays there as "
          "x.jpg.part: localhost answered: 550 No such file or directory.",
          "The earlier x.jpg of an earlier upload stays on the FTP host as x.jpg.old: x.jpg does not show the whole "
          "new picture yet."}}}},
      {"no SIZE, renamings refused", {.scripted = {noSizes, {"RNFR", "550 Permission denied."}}}, {xWhole, yWhole}},
      {"no SIZE nor MLSD, a renaming aside refused once",
       {.scripted = {noSizes, noMlsd, {"RNTO", "553 File exists.", 1}}}, {xWhole, yWhole}},
      {"no SIZE, renamings refused, the store under the name cut",
       {.scripted = {noSizes, kNoRenaming}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.part=x"}, {kept, cut}}}},
      {"no SIZE nor MLSD, the temporary file confirmed, only part of it kept",
       {.scripted = {noSizes, noMlsd}, .dataKeepBytes = 50000},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "The FTP host confirmed x.jpg.part but holds 50000 of its 204800 bytes."}}}},
      {"no SIZE nor MLSD, sizes grouped by blanks, the second upload confirmed, only part of it kept",
       {.scripted = {noSizes, noMlsd}, .dataResetFrom = 2, .dataKeepBytes = 50000, .groupedSizes = true},
       {xWhole,
        {up, "x.jpg", {"x.jpg=x"},
         {kFailed + "The FTP host confirmed x.jpg.part but holds 50000 of its 204800 bytes."}},
        {up, "y.jpg", {"x.jpg=x", "y.jpg=y"}}}},
      {"no SIZE, names only in the listings", {.scripted = {noSizes}, .bareListings = true}, {xWhole, yWhole}},
      {"no SIZE, names only in the listings, renamings refused, the store under the name cut",
       {.scripted = {noSizes, kNoRenaming}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .dataResetFrom = 2, .bareListings = true},
       {{up, "x.jpg", {"x.jpg=part", "x.jpg.part=x"}, {kept, cut, mayBeBroken}}}},
      {"NLST only", {.scripted = {noSizes, noMlsd, noList}}, {xWhole, yWhole}},
      // The session goes on: the window says why the part waits, not that the session ended.
      {"a part left by a cut session, its check not answered at the next upload",
       {.scripted = {{"PASS", "", 1, Then::CarryOut}, {"PASS", "530 Login incorrect.", 1}, {"SIZE", "451 Busy.", 1}},
        .sessionCutAfter = 100 * 1024},
       {{up, "x.jpg", {"x.jpg=earlier", "x.jpg.part=part"}, {kFailed}},
        {up, "y.jpg", {"x.jpg=earlier", "x.jpg.part=part", "y.jpg=y"},
         {"The files that earlier uploads left on the FTP host could not all be seen to; those left wait for the next "
          "upload: localhost answered: 451 Busy."}}}},
      {"the temporary name refused, a store under the name cut that leaves the earlier file",
       {.scripted = {temporaryNameRefused}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .storesWholeOrNothing = true},
       {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}}},
      {"the same, no SIZE and names only in the listings",
       {.scripted = {noSizes, temporaryNameRefused}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .storesWholeOrNothing = true, .bareListings = true},
       {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}}},
      {"the same, the name not checked before the store",
       {.scripted = {temporaryNameRefused, {"SIZE", "", 1, Then::CarryOut}, {"SIZE", "451 Busy.", 1}},
        .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .storesWholeOrNothing = true},
       {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}}},
  });
}

// Every temporary file an upload may have made on the host is deleted, deleted at the
// next upload, or named in the window: after a 421 that comes before the host's 150, a
// data connection whose handshake fails after it (also of a picture stored under its
// name, which shows as a broken picture), and a part the host refuses to delete at the
// next upload, which stays noted until it is gone.  When the session ends while noted
// parts are deleted at the next upload, the window says why, and the upload goes on.  The
// host's folder is read after the run, after the next one, and after one more once the
// seller has deleted what was left there.
TEST_F(FtpWindowTest, EveryPartAnUploadMayHaveMadeIsDeletedOrNamed) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const QString closingReply = QStringLiteral("421 Service not available, closing control connection.");
  const Scripted closingBeforeGoAhead{"STOR", closingReply, 1, Then::CarryOut};
  const Scripted oneLogon{"PASS", "", 1, Then::CarryOut};
  const Scripted thenNoLogon{"PASS", "530 Login incorrect.", 1};
  const Scripted keepsEverything{"DELE", "550 Permission denied."};
  struct Case {
    const char* name;
    lwbtest::FtpServerOptions options;
    QStringList first;      // the folder after the run (uploading a.jpg and b.jpg)
    QStringList said;       // in the lines of the run, once each
    QStringList next;       // the folder after the next upload (c.jpg)
    QStringList saidNext;   // its lines about earlier uploads, once each, and no others
    bool noted = false;     // a part still waits for a later upload after it
  };
  const Case cases[] = {
      {"421 before the go-ahead", {.scripted = {closingBeforeGoAhead}}, {"b.jpg"}, {"421 Service not available"},
       {"b.jpg", "c.jpg"}, {}},
      {"421 before the go-ahead, no new logon", {.scripted = {closingBeforeGoAhead, oneLogon, thenNoLogon}},
       {"a.jpg.part"}, {"421 Service not available"}, {"c.jpg"}, {}},
      {"421 before the go-ahead, a host that deletes nothing", {.scripted = {closingBeforeGoAhead, keepsEverything}},
       {"a.jpg.part", "b.jpg"}, {"The temporary file a.jpg.part stays on the FTP host: "},
       {"a.jpg.part", "b.jpg", "c.jpg"}, {}},
      {"data connection handshake failing after the go-ahead",
       {.tls = ServerTls::Trusted, .dataHandshakeFails = true}, {"b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"},
       {}},
      {"data connection handshake failing after the go-ahead, the temporary name refused",
       {.tls = ServerTls::Trusted, .scripted = {{"STOR", "553 Not allowed.", 1}}, .dataHandshakeFails = true},
       {"b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}, {}},
      {"cut upload whose deletion loses the session", {.scripted = {{"DELE", closingReply, 1}},
       .dataResetAfter = 100 * 1024}, {"a.jpg.part", "b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}, {}},
      {"cut session, no new logon, the deletion refused at the next upload",
       {.scripted = {oneLogon, thenNoLogon, keepsEverything}, .sessionCutAfter = 100 * 1024}, {"a.jpg.part"}, {},
       {"a.jpg.part", "c.jpg"}, {"The temporary file a.jpg.part of an earlier upload stays on the FTP host: "}, true},
      {"cut session, no new logon, the session ended at the deletion at the next upload",
       {.scripted = {oneLogon, thenNoLogon, {"DELE", closingReply, 1}}, .sessionCutAfter = 100 * 1024},
       {"a.jpg.part"}, {}, {"a.jpg.part", "c.jpg"},
       {"The files that earlier uploads left on the FTP host could not all be seen to; those left wait for the next "
        "upload: localhost ended the session: " + closingReply},
       true},
  };
  const QStringList files = {localFile("a.jpg", 300 * 1024), localFile("b.jpg")};
  const QString next = localFile("c.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFtpServer server(c.options);
    const QString there = pictureFolder(server);
    const auto expectSaid = [](const QStringList& lines, const QStringList& said) {
      for (const QString& text : said)
        EXPECT_EQ(lines.filter(text).size(), 1) << qPrintable(text + " in\n" + lines.join('\n'));
      EXPECT_EQ(Last(lines), kBye);
    };

    frmFTP& window = transfer({files, "UploadImages"});
    EXPECT_EQ(QDir(there).entryList(QDir::Files), c.first);
    if (c.first.contains("b.jpg")) {
      EXPECT_EQ(fileBytes(there + "b.jpg"), fileBytes(files[1]));
    }
    expectSaid(window.statusLines(), c.said);
    close(window);

    frmFTP& again = transfer({{next}, "UploadImages"});
    QStringList lines = again.statusLines();
    EXPECT_EQ(QDir(there).entryList(QDir::Files), c.next);
    expectSaid(lines, c.saidNext);
    EXPECT_EQ(lines.filter("earlier upload").size(), c.saidNext.size()) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.filter("Could not transfer").size(), 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(fileBytes(there + "c.jpg"), fileBytes(next));
    // A part that may still be there waits for a later upload; one the host refused to
    // delete is the seller's to know of as well.
    EXPECT_EQ(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty(), !c.noted);
    EXPECT_EQ(CutListEntries(again), QStringList());
    close(again);

    // The seller deletes what was left on the host: the upload after that finds nothing
    // to see to, says nothing of it, and nothing waits any more.
    for (const QString& part : QDir(there).entryList({"*.part"}, QDir::Files)) QFile::remove(there + part);
    frmFTP& last = transfer({{next}, "UploadImages"});
    lines = last.statusLines();
    EXPECT_EQ(lines.filter("earlier upload").size(), 0) << qPrintable(lines.join('\n'));
    EXPECT_EQ(lines.filter("Could not transfer").size(), 0) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
    EXPECT_EQ(QDir(there).entryList({"*.part"}, QDir::Files), QStringList());
    close(last);
  }
}

// What a picture folder on the host holds is changed only where the host's answers and
// checks decide what became of each copy of a picture: the FTP commands that store,
// rename or delete there go out from the run's own steps for them, and from nowhere else
// in the program; and only the steps named here store, rename or delete, so that a new
// one fails here until it keeps a whole copy on the host as they do.  The host is asked
// what it holds (its sizes, its listing) by the run alone, which never waits on a clock
// for its checks to show a change: no time is long enough for every host.
TEST(FtpRunSource, CommandsThatChangeTheHostsFilesComeFromTheirOwnSteps) {
  // No other object file of the program calls them, however it holds its client (a
  // member, a pointer, a reference).
  lwbtest::ExpectCalledOnlyByTheAllowed({"the FTP commands that change the host's files",
                                         QRegularExpression(R"(^lwb::FtpClient::(upload|rename|remove)\()"),
                                         {"pictures/ftprun.cpp"}});
  lwbtest::ExpectCalledOnlyByTheAllowed({"the FTP host's checks of its files",
                                         QRegularExpression(R"(^lwb::FtpClient::(size|listFiles)\()"),
                                         {"pictures/ftprun.cpp"}});
  // The run's object file calls nothing that waits for a time or reads a timer.
  QStringList others;
  const QDir sources(sourceTreePath("src"));
  QDirIterator code(sources.path(), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
  while (code.hasNext()) others << sources.relativeFilePath(code.next());
  others.removeAll("pictures/ftprun.cpp");
  others << "pictures/lwb_pictures_autogen/";
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a wait on a clock in the FTP run",
       QRegularExpression(R"(^(QEventLoop::exec|QTimer::|QElapsedTimer::|QDeadlineTimer::|QThread::\w*sleep|)"
                          R"(QTest::qWait|lwb::Pause\(|(u|nano)?sleep$))"),
       {}},
      others);

  // In the run, the steps that send each command, those that store, rename or delete,
  // those that drop or change notes, those that ask the host what it holds, and the one
  // that takes a listing entry without a size.
  const QMap<QString, QStringList> senders = {
      {"client_.upload(", {"store"}},
      {"client_.rename(", {"move"}},
      {"client_.remove(", {"erase"}},
      {"store(", {"uploadFile", "storeDirect"}},
      {"move(", {"makeRoom", "putBack", "placePart"}},
      {"erase(", {"storeDirect", "dropFile", "settleLeftParts", "remove"}},
      {"keepNotes(", {"note", "forget"}},
      {"client_.size(", {"look"}},
      {"client_.listFiles(", {"folderFiles"}},
      {"folderFiles(", {"look"}},
      {"Copy::Listed", {"look"}},
  };
  const QString run = QString::fromUtf8(fileBytes(sourceTreePath("src/pictures/ftprun.cpp")));
  // The run reaches its client by the member's name alone (its signals are connected and
  // blocked by its address), so that the steps above are every call it makes.
  static const QRegularExpression handle(R"(\bFtpClient\s*[*&]|^(?!.*\b(connect\(|QSignalBlocker\b)).*&client_\b)",
                                         QRegularExpression::MultilineOption);
  EXPECT_FALSE(run.contains(handle)) << qPrintable(handle.match(run).captured());
  static const QRegularExpression start("^\\S[^\\n]*FtpRun::(\\w+)\\(", QRegularExpression::MultilineOption);
  QMap<QString, QStringList> found;
  QRegularExpressionMatchIterator steps = start.globalMatch(run);
  QList<QRegularExpressionMatch> heads;
  while (steps.hasNext()) heads << steps.next();
  for (qsizetype i = 0; i < heads.size(); ++i) {
    const qsizetype end = i + 1 < heads.size() ? heads[i + 1].capturedStart() : run.size();
    const QString body = run.mid(heads[i].capturedEnd(), end - heads[i].capturedEnd());
    for (const QString& call : senders.keys())
      if (body.contains(QRegularExpression("\\b" + QRegularExpression::escape(call))))
        found[call] << heads[i].captured(1);
  }
  for (const QString& call : senders.keys()) EXPECT_EQ(found.value(call), senders[call]) << qPrintable(call);
}

// The choice dialog: what it remembers, and the run it asks the FTP window for.
TEST_F(FtpWindowTest, ChoiceDialogRemembersAndHandsOverTheRun) {
  lwb::frmUploadImages& first = Form<lwb::frmUploadImages>();
  first.show();
  EXPECT_EQ(first.windowTitle(), "Manage Web Images");
  EXPECT_TRUE(first.optUpload->isChecked());
  EXPECT_FALSE(first.chkDeleteLocalImages->isVisible());
  EXPECT_FALSE(first.chkDeleteLocalImages->isChecked());
  first.optDelete->click();
  first.chkDeleteLocalImages->click();
  first.cmdCancel->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  lwb::frmUploadImages& second = Form<lwb::frmUploadImages>();
  second.show();
  EXPECT_TRUE(second.optDelete->isChecked());
  EXPECT_TRUE(second.chkDeleteLocalImages->isVisible());
  EXPECT_TRUE(second.chkDeleteLocalImages->isChecked());
  // Nothing in the list: OK closes without a transfer.
  State().PictureFileCount = 0;
  second.cmdUploadNow->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(State().FTPAction, "RemoveImages");
  EXPECT_FALSE(lwb::IsLoaded<frmFTP>());
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmUploadImages>());

  // With files: the FTP window runs modal until the seller closes it.  The upload leaves
  // the local files alone although deleting them is ticked for removals.
  TestFtpServer server;
  useServer(server);
  const QString picture = localFile("lamp.jpg");
  State().PictureFiles = {picture, "ignored.jpg"};
  State().PictureFileCount = 1;
  QStringList lines;
  const auto closeWhenDone = [&] {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      if (!lwb::IsLoaded<frmFTP>() || !Form<frmFTP>().cmdClose->isEnabled()) return;
      lines = Form<frmFTP>().statusLines();
      Form<frmFTP>().cmdClose->click();
      poll->deleteLater();
    });
    poll->start(20);
  };
  for (const bool upload : {true, false}) {
    SCOPED_TRACE(upload);
    lwb::frmUploadImages& choice = Form<lwb::frmUploadImages>();
    choice.show();
    (upload ? choice.optUpload : choice.optDelete)->click();
    closeWhenDone();
    choice.cmdUploadNow->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(State().FTPAction, upload ? "UploadImages" : "RemoveImages");
    EXPECT_EQ(lines.size(), 4);
    EXPECT_EQ(QFile::exists(picture), upload);
    EXPECT_EQ(QFile::exists(server.home() + "/lamp.jpg"), upload);
  }
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "States", "FTPSet"), "Delete");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "States", "FTPDeleteLocal"), "True");
}

}  // namespace
}  // namespace lwbtest

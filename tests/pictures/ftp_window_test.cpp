// The FTP window and the picture transfer choice dialog against a real FTP server
// (pyftpdlib) on 127.0.0.1: the status lines, what reaches the server's folder, the
// questions and boxes, and the run's ends (abort, stall, failures).
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <list>
#include <string>

#include "core/forms.h"
#include "core/state.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "pictures/frmftp.h"
#include "pictures/frmuploadimages.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/ftp_smtp_servers.h"
#include "support/host_ftp_servers.h"
#include "support/object_files.h"
#include "support/program_database.h"
#include "support/test_server.h"
#include "support/windowfit.h"

namespace lwbtest {
namespace {

using lwb::DialogService;
using lwb::Form;
using lwb::frmFTP;
using lwb::FtpRequest;
using lwb::State;
using lwbtest::HostFtp;
using lwbtest::HostFtpServer;

const QString kBye = QStringLiteral("Logging off.  Bye!");
const QByteArray kEarlier = "earlier picture";
// A host's reply to an upload it cut off, and a host that renames nothing.
const QString kCutReply = QStringLiteral("426 Connection closed; transfer aborted.");
const FtpServerOptions::Scripted kNoRenaming{"RNFR", "502 Command not implemented."};
// The start of the line of a picture that could not be transferred (%x: its path here).
const QString kFailed = QStringLiteral("Could not transfer %x: ");
// The line of files left on the host that a run could not see to for want of a session.
const QString kUnsettled = QStringLiteral("The files that uploads left on the FTP host could not all be seen to; "
                                          "those left wait for the next upload: ");
// The lines of the earlier x.jpg and of the whole new one kept under names of the
// program's own (written as shaped() writes them) while x.jpg is as state says.
QString keptEarlier(const QString& state) {
  return "The earlier x.jpg is kept on the FTP host as x.jpg.*.old: x.jpg " + state +
         "; the next upload to this host sees to it.";
}
QString keptWhole(const QString& state) {
  return "The whole new x.jpg is kept on the FTP host as x.jpg.*.part: x.jpg " + state +
         "; the next upload to this host sees to it.";
}
// The lines of the earlier x.jpg and of a temporary copy on a host that sends no file back
// (refusal: its answer), which say what the seller can do.
QString keptEarlierUnsent(const QString& refusal, const QString& aside = "x.jpg.*.old") {
  return "The earlier x.jpg is kept on the FTP host as " + aside + ": this host sends no file back (" + refusal +
         "), so the new x.jpg cannot be checked there. Once the pages show the new picture, delete " + aside +
         " on the host; the next upload of x.jpg keeps only the picture it replaces, and with downloads allowed to "
         "the FTP account each upload checks the picture and deletes such a copy itself.";
}
QString keptPartUnsent(const QString& refusal) {
  return "The temporary file x.jpg.*.part stays on the FTP host: this host sends no file back (" + refusal +
         "), so whether it is whole cannot be checked; delete it on the host (the picture is kept on this computer).";
}
// The seller's own files beside x.jpg on every host of the tables below: a backup made by
// hand and another program's temporary file.  No run may touch them.
const QList<std::pair<QString, QByteArray>> kSellersFiles = {{"x.jpg.old", "the seller's backup"},
                                                             {"x.jpg.part", "another program's part"}};
// The names the program makes for its own files: the picture's name, a random part and
// ".part" or ".old".
const QRegularExpression kOwnName(R"(\.[a-z0-9]{10}\.(part|old)\b)");
// Text with each name of the program's own written as "x.jpg.*.old".
QString shaped(QString text) { return text.replace(kOwnName, R"(.*.\1)"); }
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
    // The listings and themes that a removal asks whether they still use a picture.
    OpenUpgradedProgramDatabase(homePath());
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
    useAccount(server.port(), server.options().user, server.options().password, folder, relative, passive);
  }
  static void useAccount(int port, const QString& user, const QString& password, const QString& folder,
                         bool relative, bool passive) {
    State().FtpHost = QStringLiteral("localhost");
    State().FtpPort = QString::number(port);
    State().FtpUserId = user;
    State().FtpPassword = password;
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

  // A local picture file of random bytes (the same for the same size) in the folder "pics"
  // (name may begin with a folder of its own).
  QString localFile(const QString& name, qsizetype size = 3000) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator{quint32(size)};
    for (char& b : bytes) b = char(generator.bounded(256));
    const QString path = homePath() + QStringLiteral("/pics/") + name;
    QDir().mkpath(QFileInfo(path).path());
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
  // After an upload of IMG_0001.jpg and beach.jpg into img/ whose IMG_0001.jpg another
  // picture (users: the lines' text of both) has: the host's copy holds what it held (held)
  // byte for byte, beach.jpg went up, and the lines and the box name both pictures.
  static void expectWithheld(const QString& there, const QByteArray& held, const QStringList& lines,
                             const QString& users, const QString& beach);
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
    QStringList folder;     // "name=what", names shaped: x or y (that picture whole), earlier, empty, part
    QStringList said = {};  // the lines about the host's files, each as often as listed (%x: the path of x.jpg here)
    // Files the seller puts on the host by other means before the run.
    QList<std::pair<QString, QByteArray>> before = {};
  };
  struct HostCase {
    const char* name;
    FtpServerOptions options;
    QList<HostRun> runs;
    QByteArray earlier = kEarlier;   // x.jpg on the host before the first run
  };
  const QString up = QStringLiteral("UploadImages");
  const QString down = QStringLiteral("RemoveImages");
  // The run after which the host holds x.jpg whole, and the one that adds y.jpg, with
  // nothing to say of either.
  const HostRun xWhole{up, "x.jpg", {"x.jpg=x"}};
  const HostRun yWhole{up, "y.jpg", {"x.jpg=x", "y.jpg=y"}};

  // The picture folder of a host holding x.jpg (earlier) and the seller's own files.
  static QString hostFolder(const TestFtpServer& server, const QByteArray& earlier) {
    const QString there = pictureFolder(server);
    for (const auto& [name, bytes] : QList<std::pair<QString, QByteArray>>{{"x.jpg", earlier}} + kSellersFiles) {
      QFile file(there + name);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    return there;
  }
  // What the folder holds besides the seller's own files, sorted, each file as
  // "shaped name=what" (what: the local picture of its name whole, the earlier picture,
  // empty, part of x.jpg, or other).
  QStringList folderHolds(const QString& there, const QByteArray& earlier) {
    QStringList folder;
    for (const QString& name : QDir(there).entryList(QDir::Files)) {
      if (std::any_of(kSellersFiles.begin(), kSellersFiles.end(), [&](const auto& f) { return f.first == name; }))
        continue;
      const QByteArray bytes = fileBytes(there + name);
      const QString picture = name.section('.', 0, 1);
      const QString what = bytes == fileBytes(homePath() + "/pics/" + picture) ? picture.left(1)
                           : bytes == earlier                                  ? QStringLiteral("earlier")
                           : bytes.isEmpty()                                   ? QStringLiteral("empty")
                           : fileBytes(homePath() + "/pics/x.jpg").startsWith(bytes) ? QStringLiteral("part")
                                                                                     : QStringLiteral("other");
      folder << shaped(name) + u'=' + what;
    }
    folder.sort();
    return folder;
  }
  // The seller's own files are as they were, and every command that stored, renamed or
  // deleted on the host named a picture of the runs or a file of the program's own.
  static void expectNothingElseTouched(const QString& there, const TestFtpServer& server) {
    for (const auto& [name, bytes] : kSellersFiles)
      EXPECT_EQ(fileBytes(there + name), bytes) << "the seller's own " << qPrintable(name) << " was changed";
    static const QRegularExpression changing(R"(^(STOR|RNFR|RNTO|DELE) (.*)$)");
    static const QRegularExpression allowed(R"(^[xy]\.jpg(\.[a-z0-9]{10}\.(part|old))?$)");
    for (const QString& command : server.commands()) {
      const QRegularExpressionMatch m = changing.match(command);
      if (m.hasMatch()) {
        EXPECT_TRUE(allowed.match(m.captured(2)).hasMatch())
            << "a command changed a file that is neither a picture uploaded nor the program's own: "
            << qPrintable(command);
      }
    }
  }
  // Each file of the program's own on the host is noted for a later upload, or named in
  // the lines as staying there.
  static void expectOwnFilesNotedOrNamed(const QString& there, const QStringList& lines) {
    QString noted;
    for (const auto& [key, value] : lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles")) noted += value + u'\n';
    for (const QString& name : QDir(there).entryList(QDir::Files)) {
      if (!kOwnName.match(name).hasMatch()) continue;
      EXPECT_TRUE(noted.contains(u'\t' + name + u'\t') || !lines.filter(name + " stays on the FTP host").isEmpty())
          << qPrintable(name + " is left on the host unnoted and unnamed; noted:\n" + noted + "lines:\n" +
                        lines.join('\n'));
    }
  }
  // Each case's runs, one after another against one host that holds an earlier x.jpg and
  // the seller's own files: each run's words are checked against the host's folder after
  // it, and no line but the expected ones says anything of the files there.  The run reads
  // the clock only for the stall watch, once a progress report.
  void expectRunsOnOneHost(const QList<HostCase>& cases) {
    const QString x = localFile("x.jpg", 200 * 1024);
    localFile("y.jpg");
    const QStringList plain = {"Connecting to localhost", "Connected.", "Transferring Image file ",
                               "Deleting Image file ", kBye};
    for (const HostCase& c : cases) {
      SCOPED_TRACE(c.name);
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      TestFtpServer server(c.options);
      const QString there = hostFolder(server, c.earlier);
      for (qsizetype i = 0; i < c.runs.size(); ++i) {
        const HostRun& run = c.runs[i];
        SCOPED_TRACE(i);
        lwb::FtpRun* session = Form<frmFTP>().FTP1;
        session->timeLimitSecs = 2;
        int clockReads = 0, progressReports = 0;
        session->clock = [&clockReads] {
          ++clockReads;
          return QDateTime::currentDateTimeUtc();
        };
        QObject::connect(session, &lwb::FtpRun::progressShare, [&progressReports] { ++progressReports; });
        for (const auto& [name, bytes] : run.before) {
          QFile file(there + name);
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
          file.write(bytes);
        }
        frmFTP& window = transfer({{homePath() + "/pics/" + run.picture}, run.action});
        const QStringList lines = window.statusLines();
        const QString all = lines.join('\n');
        EXPECT_EQ(folderHolds(there, c.earlier), run.folder) << qPrintable(all);
        expectNothingElseTouched(there, server);
        expectOwnFilesNotedOrNamed(there, lines);
        EXPECT_EQ(clockReads, progressReports) << "the run read the clock other than for the stall watch";
        QStringList unexplained = lines;
        for (const QString& said : run.said) {
          const QString text = QString(said).replace("%x", x);
          QStringList found;
          for (const QString& line : lines)
            if (shaped(line).contains(text)) found << line;
          // A line said alike of two files (two earlier copies) is expected as often as it is listed.
          EXPECT_EQ(found.size(), run.said.count(said)) << qPrintable(text + "\nin\n" + all);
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
    QString target;    // where the files land, below the account's home, as the lines name it
  };
  const Case cases[] = {
      {"relative", ServerTls::None, true, false, "img/", "CWD ./img/", "Relative", "img/"},
      {"relative, the folder set without its separator", ServerTls::None, true, false, "img", "CWD ./img",
       "Relative", "img/"},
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
                           transferLine(files[0], c.mode, c.target + "one.jpg"),
                           transferLine("  " + files[1] + " ", c.mode, c.target + "two.jpg"),
                           transferLine(files[2], c.mode, c.target + "three.gif"), kBye}));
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

// A picture folder the host does not have: the seller is asked whether to upload into the
// log-on folder.  Yes: the picture goes there, and its line names it there; a host that
// takes no file there is named for the store it refused.  No: nothing goes.
TEST_F(FtpWindowTest, RefusedFolderAsksWhetherToUseTheLogOnFolder) {
  const QString file = localFile("one.jpg");
  const QString refusal = QStringLiteral("553 Could not create file.");
  const struct {
    const char* name;
    int answer;
    bool storesRefused;   // the log-on folder takes no file
  } cases[] = {
      {"Yes", lwb::vbYes, false},
      {"No", lwb::vbNo, false},
      {"Yes, on a host whose log-on folder takes no file", lwb::vbYes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestFtpServer server(c.storesRefused ? FtpServerOptions{.scripted = {{"STOR", refusal}}} : FtpServerOptions{});
    useServer(server, "missing/");
    DialogService::instance().clear();
    DialogService::instance().queueAnswer(c.answer);
    frmFTP& window = transfer({{file}, "UploadImages"});
    EXPECT_EQ(DialogService::instance().shown().size(), 1);
    const lwb::ShownDialog question = DialogService::instance().shown().value(0);
    EXPECT_EQ(question.title, "Remote Directory Error");
    EXPECT_EQ(question.text,
              "The initial remote directory is incorrect or does not exist.\nYou may change the initial remote "
              "directory in the File Menu -> Options Panel -> FTP tab.\nWould you like to proceed and upload these "
              "images to the root directory?");
    QStringList lines = {"Connecting to localhost", "Connected."};
    if (c.answer == lwb::vbYes) lines << transferLine(file, "", "one.jpg");
    if (c.storesRefused) lines << "Could not transfer " + file + ": localhost answered: " + refusal;
    EXPECT_EQ(window.statusLines(), lines << kBye);
    EXPECT_EQ(fileBytes(server.home() + "/one.jpg"), c.answer == lwb::vbYes && !c.storesRefused ? fileBytes(file) : "");
    EXPECT_EQ(QDir(server.home()).entryList(QDir::Files).size(), c.answer == lwb::vbYes && !c.storesRefused ? 1 : 0);
    close(window);
  }
}

// A picture folder set without its separator: the lines name each picture on the host by
// the folder and the name with the separator between them, the picture withheld for its
// name as the picture uploaded.
TEST_F(FtpWindowTest, TheLinesNameAPictureInAFolderSetWithoutItsSeparator) {
  TestFtpServer server;
  QDir(server.home()).mkpath("public_html/pics");
  useServer(server, "public_html/pics");
  const QString spring = localFile("spring/IMG_0001.jpg", 1000), summer = localFile("summer/IMG_0001.jpg", 1001),
                beach = localFile("beach.jpg", 1002);
  const qint64 first = AddListing({{"Picture1Path", spring}});
  frmFTP& window = transfer({{summer, beach}, "UploadImages"});
  EXPECT_EQ(window.statusLines(),
            (QStringList{"Not uploaded to FTP Host localhost (another picture has the same name): "
                         "public_html/pics/IMG_0001.jpg" +
                             QStringLiteral("\n%1, used by:\n    this upload\n\n%2, used by:\n    listing %3")
                                 .arg(summer, spring)
                                 .arg(first),
                         "Connecting to localhost", "Connected.",
                         transferLine(beach, "Relative", "public_html/pics/beach.jpg"), kBye}));
  EXPECT_EQ(QDir(server.home() + "/public_html/pics").entryList(QDir::Files), QStringList{"beach.jpg"});
  EXPECT_EQ(fileBytes(server.home() + "/public_html/pics/beach.jpg"), fileBytes(beach));
  close(window);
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
    QStringList stays;   // broken files left on the host (names shaped), each named in the list
    bool sessionCut = false;   // the host drops the whole session, not only the data connection
    QString kCutReply = {};     // the host's reply to the cut upload, instead of confirming it
  };
  const Case cases[] = {
      {"renaming server", {}, false, {}},
      {"renaming server, earlier pictures", {}, true, {}},
      {"renaming server dropping the session, earlier pictures", {}, true, {}, true},
      {"server renaming onto no existing file", {{"RNTO", "550 File exists.", 1}}, true, {}},
      {"renaming server that deletes nothing, answering the cut with 426", {keepsEverything}, false,
       {"cut.jpg.*.part"}, false, kCutReply},
      {"server that renames nothing", {kNoRenaming}, false, {}},
      {"server that renames nothing, dropping the session", {kNoRenaming}, false, {},
       true},
      {"server that neither renames nor deletes", {kNoRenaming, keepsEverything}, false,
       {"cut.jpg.*.part", "whole.jpg.*.part"}},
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
    const QStringList named = shaped(lines.join('\n')).split('\n').filter("stays on the FTP host");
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
    for (const QString& part : QDir(there).entryList({"cut.jpg.*.part"}, QDir::Files))
      EXPECT_LT(QFileInfo(there + part).size(), QFileInfo(cut).size());
    QStringList left = c.stays;
    left << "whole.jpg";
    if (c.earlier) left << "cut.jpg";
    left.sort();
    QStringList folder = shaped(QDir(there).entryList(QDir::Files).join('\n')).split('\n');
    folder.sort();
    EXPECT_EQ(folder, left);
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

// A removal of listings' pictures keeps what a listing not removed or a theme still uses:
// the local file it names, with its bytes, and the copy on the host under that file's name,
// which its published pages show (a host may not tell the name's case apart).  A picture
// that only the listings removed use goes here and there as before.  The lines name each
// file kept and who uses it.
TEST_F(FtpWindowTest, RemovalKeepsWhatAListingNotRemovedOrAThemeStillUses) {
  TestFtpServer server;
  const QString there = pictureFolder(server);
  const QString shared = localFile("shared.jpg", 1000), own = localFile("own.jpg", 1001),
                alike = localFile("alike.jpg", 1002), backdrop = localFile("backdrop.jpg", 1003);
  for (const QString& file : {shared, own, alike, backdrop})
    ASSERT_TRUE(QFile::copy(file, there + QFileInfo(file).fileName()));
  const QByteArray sharedBytes = fileBytes(shared);
  // Other files whose names differ from two of the pictures' in case only.
  const QString alikeElsewhere = homePath() + "/elsewhere/ALIKE.JPG";
  const QString backdropElsewhere = homePath() + "/elsewhere/Backdrop.jpg";
  ASSERT_TRUE(QDir().mkpath(homePath() + "/elsewhere"));
  for (const QString& file : {alikeElsewhere, backdropElsewhere}) {
    QFile other(file);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("another picture");
  }
  const qint64 removed = AddListing(
      {{"Picture1Path", shared}, {"Picture2Path", own}, {"Picture3Path", alike + " "}, {"Picture4Path", backdrop}});
  const qint64 staying =
      AddListing({{"ShortDescription", "Blue vase"}, {"Picture5Path", shared}, {"GalleryImage", alikeElsewhere}});
  // Removed too: its use of own.jpg keeps nothing.
  const qint64 alsoRemoved = AddListing({{"Picture1Path", own}});
  lwb::ThemeRecord theme = lwb::NewThemeRecord("Blue");
  theme.backgroundImage = backdropElsewhere;
  lwb::AddTheme("Blue", lwb::EncodeThemeRecord(theme, lwb::ThemeFlagStyle::Saved));

  // The shared list as Manage Web Images leaves it for the removal.
  State().PictureFiles = {shared, own, alike + " ", backdrop};
  State().PictureFileCount = 4;
  State().FTPAction = "RemoveImages";
  State().PictureListings = {qint32(removed), qint32(alsoRemoved)};
  frmFTP& window = transfer(lwb::FtpRequestFromState(true));

  EXPECT_EQ(fileBytes(shared), sharedBytes) << "the picture file another listing uses was deleted from the computer";
  EXPECT_EQ(fileBytes(there + "shared.jpg"), sharedBytes) << "the copy another listing shows was deleted on the host";
  EXPECT_EQ(QDir(there).entryList(QDir::Files), (QStringList{"alike.jpg", "backdrop.jpg", "shared.jpg"}))
      << "a copy another listing or a theme shows was deleted on the host, or one only the listings removed used "
         "was kept";
  for (const QString& file : {own, alike, backdrop})
    EXPECT_FALSE(QFile::exists(file)) << qPrintable(file) << " is used by no listing kept, yet was not deleted";
  EXPECT_EQ(lwb::AppDb().scalar("SELECT Picture5Path FROM Items WHERE ID = ?", {staying}).toString(), shared);
  const QString user = QStringLiteral("    listing %1 (\"Blue vase\")").arg(staying);
  const auto keptThere = [](const QString& name, const QString& by) {
    return "Not deleted from FTP Host localhost (another listing or a theme still shows it): img/" + name + u'\n' +
           name + ", used by:\n" + by;
  };
  EXPECT_EQ(window.statusLines(),
            (QStringList{"Connecting to localhost", "Connected.", keptThere("shared.jpg", user),
                         "Not deleted from this computer (another listing or a theme still uses it):\n" + shared +
                             ", used by:\n" + user,
                         deleteLine("img/own.jpg"), keptThere("alike.jpg", user),
                         keptThere("backdrop.jpg", "    the theme \"Blue\""), kBye}));
  EXPECT_EQ(boxes(), QStringList());
  EXPECT_EQ(CutListEntries(window), QStringList());
  close(window);

  // Where the listings cannot be read, nothing is deleted, here or on the host.
  const QString last = localFile("last.jpg");
  ASSERT_TRUE(QFile::copy(last, there + "last.jpg"));
  State().AppDatabase->close();
  frmFTP& unread = transfer({{last}, "RemoveImages", true});
  EXPECT_TRUE(QFile::exists(last)) << "a picture was deleted from the computer unasked whether a listing uses it";
  EXPECT_TRUE(QFile::exists(there + "last.jpg")) << "a copy was deleted on the host unasked whether a listing shows it";
  EXPECT_EQ(boxes(), QStringList{"Error with FTP test|Error #3420 - No picture was deleted: the listings that may "
                                 "still use them could not be read. The database is not open."});
  close(unread);
}

// Two pictures of one file name: an upload never puts a picture under a name on the host
// that another listing or a theme shows for another picture.  The picture is left out, the
// rest of the upload goes on, and a line and a box name the files, who uses them and what
// to do.
const QString kNotUploadedBox = QStringLiteral(
    "FTP|These pictures were not uploaded: another picture has the same file name, and on the FTP host it would take "
    "the other's place on every page that shows that one.\n\n%1\n\nRename one of the files of each name on this "
    "computer, choose the renamed file again in its listing or theme, and upload the pictures again.");
QString notUploadedLine(const QString& name, const QString& users) {
  return "Not uploaded to FTP Host localhost (another picture has the same name): img/" + name + users;
}
// The users the lines name of listing 2's ("Summer dress") summer/IMG_0001.jpg and of the
// picture of that name that listing 1 ("Spring coat") shows by other.
QString withheldUsers(const QString& summer, qint64 second, const QString& other, qint64 first) {
  return QStringLiteral("\n%1, used by:\n    listing %2 (\"Summer dress\")\n\n%3, used by:\n"
                        "    listing %4 (\"Spring coat\")")
      .arg(summer)
      .arg(second)
      .arg(other)
      .arg(first);
}
void FtpWindowTest::expectWithheld(const QString& there, const QByteArray& held, const QStringList& lines,
                                   const QString& users, const QString& beach) {
  EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), held)
      << "the copy another listing's page shows was replaced by another picture of the same name";
  EXPECT_EQ(fileBytes(there + "beach.jpg"), fileBytes(beach)) << "the rest of the upload did not go on";
  EXPECT_EQ(QDir(there).entryList(QDir::Files), (QStringList{"beach.jpg", "IMG_0001.jpg"}));
  EXPECT_EQ(lines, (QStringList{notUploadedLine("IMG_0001.jpg", users), "Connecting to localhost", "Connected.",
                                transferLine(beach, "Relative", "img/beach.jpg"), kBye}));
  EXPECT_EQ(boxes(), QStringList{kNotUploadedBox.arg("IMG_0001.jpg:" + users)});
}

// Listing 1's spring/IMG_0001.jpg is on the host; listing 2's summer/IMG_0001.jpg would
// take its place.  Once the seller has renamed it as the box says, it goes up under its
// new name and each listing's page shows its own picture.
TEST_F(FtpWindowTest, APictureIsNotUploadedInThePlaceOfAnotherListingsPictureOfTheSameName) {
  TestFtpServer server;
  const QString there = pictureFolder(server);
  const QString spring = localFile("spring/IMG_0001.jpg", 1000);
  const qint64 first = AddListing({{"ShortDescription", "Spring coat"}, {"Picture1Path", spring}});
  const auto upload = [](const QStringList& files) {
    frmFTP& window = transfer({files, "UploadImages"});
    const QStringList lines = window.statusLines();
    close(window);
    return lines;
  };
  EXPECT_EQ(upload({spring}), (QStringList{"Connecting to localhost", "Connected.",
                                           transferLine(spring, "Relative", "img/IMG_0001.jpg"), kBye}));
  const QByteArray springBytes = fileBytes(spring);
  ASSERT_EQ(fileBytes(there + "IMG_0001.jpg"), springBytes);

  const QString summer = localFile("summer/IMG_0001.jpg", 1001), beach = localFile("summer/beach.jpg", 1002);
  const QByteArray summerBytes = fileBytes(summer);
  const qint64 second =
      AddListing({{"ShortDescription", "Summer dress"}, {"Picture1Path", summer}, {"Picture2Path", beach}});
  expectWithheld(there, springBytes, upload({summer, beach}), withheldUsers(summer, second, spring, first), beach);

  // The seller renames the file as the box says and chooses it again in listing 2.
  const QString renamed = homePath() + "/pics/summer/IMG_0001-summer.jpg";
  ASSERT_TRUE(QFile::rename(summer, renamed));
  lwb::AppDb().execute("UPDATE Items SET Picture1Path = ? WHERE ID = ?", {renamed, second});
  DialogService::instance().clear();
  upload({renamed, beach});
  EXPECT_EQ(boxes(), QStringList());
  // Each listing's page shows the host's copy under the name of its picture's file.
  for (const auto& [listing, bytes] : {std::pair{first, springBytes}, std::pair{second, summerBytes}}) {
    const QString slot = lwb::AppDb().scalar("SELECT Picture1Path FROM Items WHERE ID = ?", {listing}).toString();
    EXPECT_EQ(fileBytes(there + QFileInfo(slot).fileName()), bytes)
        << "the page of listing " << listing << " shows another picture than its own";
  }
}

// Every way a listing or a theme names a file of that name on this computer counts, in
// any case of its letters; a file of the same bytes is the same picture.  A web address in
// the seller's picture folder on the web names the copy of the name on the host, which
// another listing's page shows: in a picture slot, in a description, over https and in
// other letters' case alike.  An address of another host or folder names no copy there,
// nor does the uploading listing's own address of its picture.
TEST_F(FtpWindowTest, EveryOtherPictureOfTheNameKeepsItsPlace) {
  const QString address = "http://www.example.com/img/IMG_0001.jpg";
  const struct {
    const char* what;
    QVariantMap other;   // listing 1's fields ("%o": the other file's path); none: no listing 1
    bool theme;          // a theme's background image is the other file
    qsizetype size;      // the other file's size (its bytes: those of the picture for 1000); 0: it is gone
    QString user;        // who is named as using the other file; empty: the picture is uploaded
    QString name = "IMG_0001.jpg";   // the other file's name
    QString shown = {};              // the other as the lines name it (empty: its path)
    QVariantMap own = {};            // more fields of the uploading listing
  } cases[] = {
      {"another slot", {{"Picture4Path", "%o"}}, false, 1001, "listing %1"},
      {"the gallery picture", {{"GalleryImage", " %o "}}, false, 1001, "listing %1"},
      {"the name in other letters' case", {{"Picture1Path", "%o"}}, false, 1001, "listing %1", "img_0001.JPG"},
      {"an image of the description", {{"Description", "<p>Worn once.</p><IMG SRC='file://%o'>"}}, false, 1001,
       "listing %1"},
      {"a theme's image", {}, true, 1001, "the theme \"Blue\""},
      {"a file gone from this computer (the host's copy may be all that is left of it)", {{"Picture1Path", "%o"}},
       false, 0, "listing %1"},
      {"a copy with the same bytes", {{"Picture1Path", "%o"}}, false, 1000, {}},
      {"the copy's web address in a slot", {{"Picture1Path", address}}, false, 0, "listing %1", "IMG_0001.jpg",
       address},
      {"the copy's web address in a description, over https, in other letters' case",
       {{"Description", "<p>Worn once.</p><img src=\"https://WWW.Example.com/img/img_0001.JPG\">"}}, false, 0,
       "listing %1", "IMG_0001.jpg", address},
      {"the copy's web address with the port its scheme takes by itself",
       {{"Picture1Path", "http://www.example.com:80/img/IMG_0001.jpg"}}, false, 0, "listing %1", "IMG_0001.jpg",
       address},
      {"web addresses of the name on another host and in another folder",
       {{"Picture1Path", "http://www.elsewhere.example/img/IMG_0001.jpg"},
        {"Description", "<img src=\"http://www.example.com/img/2019/IMG_0001.jpg\">"}},
       false, 0, {}},
      {"the copy's web address in the uploading listing's own description", {}, false, 0, {}, "IMG_0001.jpg", {},
       {{"Description", "<img src=\"" + address + "\">"}}},
  };
  TestFtpServer server;
  const QString there = pictureFolder(server);
  State().ImageBaseUrl = "http://www.example.com/img/";
  const QString summer = localFile("summer/IMG_0001.jpg", 1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogService::instance().clear();
    lwb::AppDb().execute("DELETE FROM Items");
    lwb::AppDb().execute("DELETE FROM Themes");
    QDir(homePath() + "/pics/spring").removeRecursively();
    QFile::remove(there + "IMG_0001.jpg");
    const QString other = homePath() + "/pics/spring/" + c.name;
    if (c.size > 0) localFile("spring/" + c.name, c.size);
    QVariantMap fields = c.other;
    for (QVariant& value : fields) value = value.toString().replace("%o", other);
    const qint64 first = fields.isEmpty() ? 0 : AddListing(fields);
    if (c.theme) {
      lwb::ThemeRecord theme = lwb::NewThemeRecord("Blue");
      theme.backgroundImage = other;
      lwb::AddTheme("Blue", lwb::EncodeThemeRecord(theme, lwb::ThemeFlagStyle::Saved));
    }
    QVariantMap own = c.own;
    own.insert("Picture1Path", summer);
    const qint64 second = AddListing(own);

    frmFTP& window = transfer({{summer}, "UploadImages"});
    if (c.user.isEmpty()) {
      EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), fileBytes(summer))
          << "a picture that takes no other's place was not uploaded";
      EXPECT_EQ(boxes(), QStringList());
    } else {
      EXPECT_FALSE(QFile::exists(there + "IMG_0001.jpg")) << "the picture was uploaded in the place of another";
      const QString users = QStringLiteral("\n%1, used by:\n    listing %2\n\n%3, used by:\n    %4")
                                .arg(summer)
                                .arg(second)
                                .arg(c.shown.isEmpty() ? other : c.shown,
                                     c.user.contains(u'%') ? c.user.arg(first) : c.user);
      EXPECT_EQ(window.statusLines().value(0), notUploadedLine("IMG_0001.jpg", users));
      EXPECT_EQ(boxes(), QStringList{kNotUploadedBox.arg("IMG_0001.jpg:" + users)});
    }
    close(window);
  }
}

// Listing 1's picture is on the host as img/IMG_0001.jpg, and its page shows it by its web
// address in the seller's picture folder (as a listing brought back from the marketplace or
// written by hand has it), in a picture slot or in its description; listing 2's own
// summer/IMG_0001.jpg is another picture.  An upload of listing 2's pictures leaves the
// host's copy as it was, byte for byte, with a line and the box naming both, and the rest
// goes up.  On the suite's FTP server and on the real vsftpd.
TEST_F(FtpWindowTest, ACopyAListingShowsByItsWebAddressIsNotReplaced) {
  State().ImageBaseUrl = "http://www.example.com/img/";
  const QString address = "http://www.example.com/img/IMG_0001.jpg";
  const QByteArray springBytes = "listing 1's picture, as the host holds it";
  const QString summer = localFile("summer/IMG_0001.jpg", 1001), beach = localFile("summer/beach.jpg", 1002);
  const struct {
    const char* where;
    QVariantMap fields;
  } uses[] = {
      {"a picture slot", {{"ShortDescription", "Spring coat"}, {"Picture1Path", address}}},
      {"the description",
       {{"ShortDescription", "Spring coat"}, {"Description", "<p>Worn once.</p><img src=\"" + address + "\">"}}},
  };
  for (const bool vsftpd : {false, true}) {
    if (vsftpd && HostFtpServer::missing(HostFtp::Vsftpd)) continue;
    for (const auto& use : uses) {
      SCOPED_TRACE(std::string(vsftpd ? "vsftpd, " : "") + use.where);
      DialogService::instance().clear();
      lwb::AppDb().execute("DELETE FROM Items");
      std::optional<TestFtpServer> suites;
      std::optional<HostFtpServer> host;
      QString there;
      if (vsftpd) {
        host.emplace(HostFtpOptions{.kind = HostFtp::Vsftpd});
        there = host->home() + "/img/";
        QDir().mkpath(there);
        useAccount(host->port(), host->user(), host->password(), "img/", true, true);
      } else {
        suites.emplace();
        there = pictureFolder(*suites);
      }
      {
        QFile copy(there + "IMG_0001.jpg");
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(springBytes);
      }
      const qint64 first = AddListing(use.fields);
      const qint64 second =
          AddListing({{"ShortDescription", "Summer dress"}, {"Picture1Path", summer}, {"Picture2Path", beach}});

      frmFTP& window = transfer({{summer, beach}, "UploadImages"});
      expectWithheld(there, springBytes, window.statusLines(), withheldUsers(summer, second, address, first), beach);
      close(window);
    }
  }
}

// Two pictures of one name in one upload (two listings chosen together): neither goes up,
// the host's copy stays as it was, and no session is opened for nothing.  A picture that
// no listing uses yet (a theme's medium being made) is named as this upload's.  Where the
// listings cannot be read, nothing is uploaded.
TEST_F(FtpWindowTest, TwoPicturesOfOneNameInOneUploadLeaveTheHostsCopyAsItWas) {
  TestFtpServer server;
  const QString there = pictureFolder(server, {"IMG_0001.jpg"});
  const QString spring = localFile("spring/IMG_0001.jpg", 1000), summer = localFile("summer/IMG_0001.jpg", 1001);
  const qint64 first = AddListing({{"Picture1Path", spring}});

  frmFTP& window = transfer({{spring, " " + summer + " "}, "UploadImages"});
  EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), kEarlier) << "the host's copy was replaced";
  const QString springFirst =
      QStringLiteral("\n%1, used by:\n    listing %2\n\n%3, used by:\n    this upload").arg(spring).arg(first).arg(summer);
  const QString summerFirst =
      QStringLiteral("\n%1, used by:\n    this upload\n\n%2, used by:\n    listing %3").arg(summer, spring).arg(first);
  EXPECT_EQ(window.statusLines(), (QStringList{notUploadedLine("IMG_0001.jpg", springFirst),
                                               notUploadedLine("IMG_0001.jpg", summerFirst)}));
  EXPECT_EQ(server.commands(), QStringList()) << "the window connected to the host with nothing to upload";
  EXPECT_EQ(boxes(),
            QStringList{kNotUploadedBox.arg("IMG_0001.jpg:" + springFirst + "\n\nIMG_0001.jpg:" + summerFirst)});
  close(window);

  DialogService::instance().clear();
  State().AppDatabase->close();
  const QString text = QStringLiteral("No picture was uploaded: the listings that may show another picture of the "
                                      "same name could not be read. The database is not open.");
  frmFTP& unread = transfer({{summer}, "UploadImages"});
  EXPECT_EQ(unread.statusLines(), QStringList{text});
  EXPECT_EQ(fileBytes(there + "IMG_0001.jpg"), kEarlier) << "a picture was uploaded unasked whether it takes "
                                                            "another's place";
  EXPECT_EQ(boxes(), QStringList{"FTP|" + text});
  close(unread);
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
  const QStringList parts = QDir(server.home()).entryList({"f3.jpg.*.part"}, QDir::Files);
  ASSERT_EQ(parts.size(), 1) << "the part of the third is not on the host under a name of the program's own";
  EXPECT_TRUE(kOwnName.match(parts[0]).hasMatch()) << qPrintable(parts[0]);
  EXPECT_FALSE(window.cmdAbort->isVisible());
  EXPECT_TRUE(window.cmdClose->isEnabled());
  close(window);

  frmFTP& next = transfer({{files[3]}, "UploadImages"});
  EXPECT_EQ(Last(next.statusLines()), kBye);
  EXPECT_FALSE(QFile::exists(server.home() + u'/' + parts[0]));
  EXPECT_TRUE(server.commands().contains("DELE " + parts[0]));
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

// The earlier picture is never deleted before the new one, read back, is whole under the
// name, whatever the renamings meet: answers lost, silent, garbled or refused, sessions
// that end and logons refused.  A step whose session ended is taken up in a new session;
// what cannot be finished stays, the window says which file holds which, and the next
// upload sees to it.
TEST_F(FtpWindowTest, AWholeNewPictureIsNeverDeletedBeforeItIsUnderItsName) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  // The first renaming is the earlier picture's, aside.
  const Scripted asideAsUsual{"RNTO", "", 1, Then::CarryOut};
  const Scripted oneLogon{"PASS", "", 1, Then::CarryOut};
  // The logons after the first are refused: that of the step, and that of the files' check.
  const Scripted thenNoLogon{"PASS", "530 Login incorrect.", 2};
  const Scripted renamingsRefused{"RNTO", "553 File exists."};
  const QString noLogon = kUnsettled + "localhost answered: 530 Login incorrect.";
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
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.part=x"}, {kFailed, noLogon}}, yWhole}},
      // No upload saw x.jpg put there: the earlier picture stays, named.
      {"renaming onto the name carried out unanswered, no new logon",
       {.scripted = {asideAsUsual, {"RNTO", "", 1, Then::CarryOutUnanswered}, oneLogon, thenNoLogon}},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"}, {kFailed, noLogon}},
        {up, "y.jpg", {"x.jpg.*.old=earlier", "x.jpg=x", "y.jpg=y"},
         {keptEarlier("reads as the new picture, but no answer of the host showed it put there")}}}},
      // The earlier picture is copied aside instead.
      {"renaming aside refused once", {.scripted = {{"RNTO", "553 File exists.", 1}}}, {xWhole, yWhole}},
      {"no renaming onto a name, its copy aside refused",
       {.scripted = {renamingsRefused, {"STOR", "", 1, Then::CarryOut}, {"STOR", "552 Quota exceeded.", 1}}},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "x.jpg is not replaced on the FTP host: it was not renamed aside (localhost answered: 553 File "
                    "exists.), and its copy x.jpg.*.old did not arrive whole (localhost answered: 552 Quota "
                    "exceeded.)."}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      // The copy aside goes back under the name.
      {"no renaming onto a name, storing under the name cut",
       {.scripted = {renamingsRefused}, .dataResetAfter = 100 * 1024, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed}}, {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      {"no renaming at all, storing under the name cut with 426",
       {.scripted = {kNoRenaming}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "localhost answered: " + kCutReply}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      {"renaming refused with 550, storing under the name cut with 426",
       {.scripted = {{"RNFR", "550 Permission denied."}}, .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply,
        .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "localhost answered: " + kCutReply}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
  });
}

// Hosts whose answers belie what they did, runs one after another against one host.  The
// files of the program's own follow what each name holds, read back, so a later run never
// deletes a whole picture nor renames a part over one; a removal takes the picture's
// files of the program's own with it.
TEST_F(FtpWindowTest, HostsWhoseAnswersBelieWhatTheyDidKeepAWholePicture) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const Scripted noSizes{"SIZE", "502 Command not implemented."};
  const QString emptyFileLeft = kFailed + "localhost answered: 451 Local error.";
  const Scripted temporaryNameRefused{"STOR", "553 Not allowed.", 1};
  const Scripted emptyFileMade{"STOR", "451 Local error.", 1, Then::MakeEmpty};
  expectRunsOnOneHost({
      {"renamings carried out, answered 553", {.scripted = {{"RNTO", "553 File exists.", -1, Then::CarryOutInstead}}},
       {xWhole, yWhole}},
      {"no SIZE, a renaming carried out unanswered",
       {.scripted = {{"RNTO", "", 1, Then::CarryOutUnanswered}, noSizes}}, {xWhole, yWhole}},
      // The earlier picture, aside, cannot be renamed back onto the emptied name.
      {"a renaming carried out, answered 550; later renamings refused, storing under the name cut",
       {.scripted = {{"RNTO", "550 Permission denied.", 1, Then::CarryOutInstead}, {"RNFR", "", 1, Then::CarryOut},
                     {"RNFR", "550 Permission denied."}},
        .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.part=x"},
         {kFailed + "localhost answered: " + kCutReply, keptWhole("holds nothing"), keptEarlier("holds nothing")}},
        {up, "y.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.part=x", "y.jpg=y"},
         {keptWhole("holds nothing"), keptEarlier("holds nothing")}}}},
      {"temporary file confirmed, only part of it kept",
       {.dataKeepBytes = 50000},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "The FTP host confirmed x.jpg.*.part but holds 50000 of its 204800 bytes."}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      {"no renaming, the picture under its name confirmed, only part of it kept",
       {.scripted = {kNoRenaming}, .dataResetFrom = 2, .dataKeepBytes = 50000},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "The FTP host confirmed x.jpg but holds 50000 of its 204800 bytes."}},
        {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}}},
      {"temporary name refused, the store under the name ended before its go-ahead with an empty file",
       {.scripted = {temporaryNameRefused, emptyFileMade}}, {{up, "x.jpg", {"x.jpg=earlier"}, {emptyFileLeft}}}},
      {"the same, a host that deletes nothing",
       {.scripted = {temporaryNameRefused, emptyFileMade, {"DELE", "550 Permission denied."}}},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=empty"},
         {emptyFileLeft, "x.jpg on the FTP host holds a broken copy of the picture.",
          keptEarlier("does not hold the new picture")}}}},
      {"temporary name refused, renamings refused",
       {.scripted = {{"STOR", "553 Not allowed."}, kNoRenaming}},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "x.jpg is not replaced on the FTP host: it was not renamed aside (localhost answered: 502 Command "
                    "not implemented.), and its copy x.jpg.*.old did not arrive whole (localhost answered: 553 Not "
                    "allowed.)."}}}},
      // The removal of a picture takes its files of the program's own with it: none comes back.
      {"files of the program's own noted, then the picture removed",
       {.scripted = {{"RNTO", "", 1, Then::CarryOut}, {"RNTO", "", 1, Then::Close}, {"PASS", "", 1, Then::CarryOut},
                     {"PASS", "530 Login incorrect.", 2}}},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.part=x"},
         {kFailed, kUnsettled + "localhost answered: 530 Login incorrect."}},
        {down, "x.jpg", {},
         {"This image (x.jpg) does not exist on the FTP host. It may have been deleted previously."}},
        {up, "y.jpg", {"y.jpg=y"}}}},
      {"a removal the host answers but does not carry out",
       {.scripted = {{"DELE", "550 Permission denied."}}},
       {{down, "x.jpg", {"x.jpg=earlier"},
         {"This image (x.jpg) could not be deleted from the FTP host: localhost answered: 550 Permission denied."}}}},
  });
}

// Hosts that send no file back (every RETR refused) and take no renaming onto the
// picture's name: the store straight onto the name that the host cuts (426) or refuses
// for a full quota (552) puts the earlier picture, moved aside, back under its name; where
// the host lets nothing be deleted or renamed any more, the lines say that the name may
// hold a broken copy and which file holds the earlier picture.  A host that sends files
// back but refuses x.jpg's is no proof that x.jpg holds nothing: nothing is stored over
// it.  A temporary name the host refused makes no file there, and no line says one stays.
TEST_F(FtpWindowTest, AStoreUnderTheNameThatFailsPutsTheEarlierPictureBack) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const Scripted nothingSentBack{"RETR", "550 Permission denied."};
  const QString refusal = "localhost answered: 550 Permission denied.";
  // The aside renaming goes through; the temporary copy is not renamed onto the name.
  const QList<Scripted> notOntoTheName = {nothingSentBack, {"RNTO", "", 1, Then::CarryOut}, {"RNTO", "553 Not allowed.", 1}};
  const auto cutWith = [&](const QString& reply, QList<Scripted> scripted) {
    return FtpServerOptions{.scripted = scripted, .dataResetAfter = 100 * 1024, .dataResetReply = reply,
                            .dataResetFrom = 2};
  };
  const QString quotaReply = QStringLiteral("552 Disk quota exceeded.");
  expectRunsOnOneHost({
      {"the store under the name cut (426)", cutWith(kCutReply, notOntoTheName),
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "localhost answered: " + kCutReply}}}},
      {"the store under the name refused for a full quota (552)", cutWith(quotaReply, notOntoTheName),
       {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "localhost answered: " + quotaReply}}}},
      {"the same cut, then nothing deleted or renamed",
       cutWith(kCutReply, {nothingSentBack, {"RNTO", "", 1, Then::CarryOut}, {"RNTO", "553 Not allowed."},
                           {"DELE", "550 Permission denied."}}),
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.part=x", "x.jpg=part"},
         {kFailed + "localhost answered: " + kCutReply,
          "x.jpg on the FTP host may hold a broken copy of the picture: it could be neither read back nor deleted.",
          keptPartUnsent(refusal), keptEarlierUnsent(refusal)}}}},
      {"x.jpg's reading refused by a host that sends files back, no renaming, a store cut",
       {.scripted = {{"RETR", "", 1, Then::CarryOut}, {"RETR", "550 Permission denied."}, kNoRenaming},
        .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
       {{up, "x.jpg", {"x.jpg=earlier"},
         {kFailed + "x.jpg is not replaced on the FTP host: it was not renamed aside (localhost answered: 502 "
                    "Command not implemented.), nor sent back to be copied aside (localhost answered: 550 Permission "
                    "denied.)."}}}},
      {"the temporary name refused, nothing sent back",
       {.scripted = {{"STOR", "553 Not allowed.", 1}, nothingSentBack}},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"}, {keptEarlierUnsent(refusal)}}}},
      {"a second upload cut and the earlier picture not put back: the first upload's earlier copy stays",
       {.scripted = {nothingSentBack, {"RNTO", "", 3, Then::CarryOut}, {"RNTO", "553 Not allowed."}},
        .dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 3},
       {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"}, {keptEarlierUnsent(refusal)}},
        {up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg.*.old=x", "x.jpg.*.part=x"},
         {kFailed + "localhost answered: " + kCutReply, keptPartUnsent(refusal), keptEarlierUnsent(refusal),
          keptEarlierUnsent(refusal)}}}},
  });
}

// Hosts whose checks lag for longer than any wait or are missing: sizes or listings
// answered from a cache, no SIZE, listings of names only or NLST alone, no reading back,
// a host that keeps the earlier file when a store is cut off.  On each, a store that the
// host cut (also one it confirmed) never leaves the name without a whole picture while the
// earlier one is deleted, and a same-sized earlier picture behind a cache is never taken
// for the new one.
TEST_F(FtpWindowTest, HostsWhoseChecksLagOrAreMissingKeepAWholePicture) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const Scripted noSizes{"SIZE", "502 Command not implemented."};
  const Scripted noMlsd{"MLSD", "500 Command \"MLSD\" not understood."};
  const Scripted noList{"LIST", "502 Command not implemented."};
  const Scripted temporaryNameRefused{"STOR", "553 Not allowed.", 1};
  const Scripted deletesNothing{"DELE", "550 Permission denied."};
  const Scripted noReading{"RETR", "550 Not allowed."};
  // Longer than any run here.
  constexpr double kCache = 600;
  const QString cut = kFailed + "localhost answered: " + kCutReply;
  const QString cutUnderName = kFailed + "The FTP host confirmed x.jpg but holds 50000 of its 204800 bytes.";
  const QString notSentBack = "localhost answered: 550 Not allowed.";
  QByteArray sameSize(200 * 1024, Qt::Uninitialized);
  QRandomGenerator generator(7);
  for (char& b : sameSize) b = char(generator.bounded(256));

  // The forms of host, each with the cases that harmed a picture on them.
  struct HostForm {
    const char* name;
    FtpServerOptions options;
  };
  const HostForm forms[] = {
      {"plain", {}},
      {"sizes from a cache", {.sizeCacheSecs = kCache}},
      {"listings from a cache, no SIZE", {.scripted = {noSizes}, .listingCacheSecs = kCache}},
      {"no SIZE", {.scripted = {noSizes}}},
      {"no SIZE, names only in the listings", {.scripted = {noSizes}, .bareListings = true}},
      {"NLST only", {.scripted = {noSizes, noMlsd, noList}}},
  };
  QList<HostCase> cases;
  std::list<std::string> names;   // the cases' names, kept while they run
  const auto add = [&](const HostForm& form, const char* what, const QList<Scripted>& scripted,
                       FtpServerOptions options, const QList<HostRun>& runs, const QByteArray& earlier = kEarlier) {
    names.push_back(std::string(form.name) + ": " + what);
    options.scripted = form.options.scripted + scripted;
    options.sizeCacheSecs = form.options.sizeCacheSecs;
    options.listingCacheSecs = form.options.listingCacheSecs;
    options.bareListings = form.options.bareListings;
    cases.append({names.back().c_str(), options, runs, earlier});
  };
  // The aside renaming carried out, the renaming onto the name refused: the picture is
  // stored under its name.
  const QList<Scripted> secondRenamingRefused = {{"RNTO", "", 1, Then::CarryOut}, {"RNTO", "553 Not allowed.", 1}};
  for (const HostForm& form : forms) {
    add(form, "a same-sized earlier picture, the second renaming refused", secondRenamingRefused, {}, {xWhole},
        sameSize);
    add(form, "the same picture again, the second renaming refused", secondRenamingRefused, {}, {xWhole},
        fileBytes(localFile("x.jpg", 200 * 1024)));
    add(form, "the temporary copy cut and confirmed", {}, {.dataKeepBytes = 50000},
        {{up, "x.jpg", {"x.jpg=earlier"},
          {kFailed + "The FTP host confirmed x.jpg.*.part but holds 50000 of its 204800 bytes."}},
         {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
    add(form, "the temporary name refused, the store under the name cut and confirmed", {temporaryNameRefused},
        {.dataKeepBytes = 50000},
        {{up, "x.jpg", {"x.jpg=earlier"}, {cutUnderName}}, {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
    add(form, "renamings refused, the store under the name cut", {kNoRenaming},
        {.dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 2},
        {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}, {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
  }
  const HostForm& namesOnly = forms[4];
  // The earlier picture, aside, stays while the name holds what the cut store left.
  add(namesOnly, "the temporary name refused, the store under the name cut and confirmed, nothing deleted",
      {temporaryNameRefused, deletesNothing}, {.dataKeepBytes = 50000},
      {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=part"},
        {cutUnderName, "x.jpg on the FTP host holds a broken copy of the picture.",
         keptEarlier("does not hold the new picture")}},
       {up, "y.jpg", {"x.jpg.*.old=earlier", "x.jpg=part", "y.jpg=y"},
        {keptEarlier("does not hold the new picture")}}});
  add(forms[1], "the third upload cut", {},
      {.dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .dataResetFrom = 3},
      {xWhole, yWhole, {up, "x.jpg", {"x.jpg=x", "y.jpg=y"}, {cut}}, {down, "x.jpg", {"y.jpg=y"}}});
  // A host that sends nothing back: the earlier picture stays aside, named, also where the
  // host's listing, from a cache, does not show it there.
  for (const HostForm& form : {forms[0], forms[2], namesOnly}) {
    add(form, "no reading back", {noReading}, {},
        {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"}, {keptEarlierUnsent(notSentBack)}},
         {up, "y.jpg", {"x.jpg.*.old=earlier", "x.jpg=x", "y.jpg=y"},
          {"y.jpg could not be read back from the FTP host to check that it arrived whole: localhost answered: 550 "
           "Not allowed.",
           keptEarlierUnsent(notSentBack)}}});
    add(form, "no reading back, no renaming", {noReading, kNoRenaming}, {},
        {{up, "x.jpg", {"x.jpg=earlier"},
          {kFailed + "x.jpg is not replaced on the FTP host: it was not renamed aside (localhost answered: 502 "
                     "Command not implemented.), nor sent back to be copied aside (localhost answered: 550 Not "
                     "allowed.)."}}});
    add(form, "the temporary name refused, a store under the name cut that leaves the earlier file",
        {temporaryNameRefused},
        {.dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .storesWholeOrNothing = true},
        {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}});
  }
  add(forms[0], "the same, the reading of the temporary name not answered after its refusal",
      {temporaryNameRefused, {"RETR", "451 Busy.", 1}},
      {.dataResetAfter = 100 * 1024, .dataResetReply = kCutReply, .storesWholeOrNothing = true},
      {{up, "x.jpg", {"x.jpg=earlier"}, {cut}}});
  // A host that sends nothing back and renames nothing, whose listing, from a cache, was
  // made before the seller put x.jpg there: nothing shows x.jpg empty, and it is not
  // stored over.
  add(forms[2], "no reading back, renamings refused, the listing made before x.jpg was put there",
      {noReading, {"RNFR", "550 Permission denied."},
       {"DELE", "550 No such file or directory.", 1, Then::CarryOutInstead}},
      {},
      {{down, "x.jpg", {}, {"This image (x.jpg) does not exist on the FTP host. It may have been deleted previously."}},
       {up, "x.jpg", {"x.jpg=earlier"},
        {kFailed + "x.jpg is not replaced on the FTP host: it was not renamed aside (localhost answered: 550 "
                   "Permission denied.), nor sent back to be copied aside (localhost answered: 550 Not allowed.)."},
        {{"x.jpg", kEarlier}}}});
  // The removal of x.jpg refused on such a host: its earlier picture, aside, stays noted,
  // though the cached listing does not show it.
  add(forms[2], "no reading back, the picture's removal refused", {noReading, deletesNothing}, {},
      {{up, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"}, {keptEarlierUnsent(notSentBack)}},
       {down, "x.jpg", {"x.jpg.*.old=earlier", "x.jpg=x"},
        {"This image (x.jpg) could not be deleted from the FTP host: localhost answered: 550 Permission denied."}}});
  // A new picture whose temporary name is refused before any file was read back: an empty
  // file of the program's own, read back, shows that the host sends files, so that y.jpg,
  // whose reading it refuses, holds nothing.
  add(forms[0], "a new picture, its temporary name refused", {temporaryNameRefused}, {},
      {{up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
  // Reading back from a cache that still holds x.jpg, the same picture as the new one, while
  // x.jpg is empty: a session cut after x.jpg was set aside, and no new logon.  The next
  // upload, of another picture, reads the new picture under x.jpg, but no answer of the host
  // showed it put there: both copies stay, named, until an upload of x.jpg is proven.
  const QString readsAsNew = "reads as the new picture, but no answer of the host showed it put there";
  add(forms[0], "reading back from a cache holding the same picture, the renaming onto the name cut, no new logon",
      {{"RNTO", "", 1, Then::CarryOut}, {"RNTO", "", 1, Then::Close}, {"PASS", "", 1, Then::CarryOut},
       {"PASS", "530 Login incorrect.", 2}},
      {.retrCacheSecs = kCache},
      {{up, "x.jpg", {"x.jpg.*.old=x", "x.jpg.*.part=x"},
        {kFailed, kUnsettled + "localhost answered: 530 Login incorrect."}},
       {up, "y.jpg", {"x.jpg.*.old=x", "x.jpg.*.part=x", "y.jpg=y"}, {keptWhole(readsAsNew), keptEarlier(readsAsNew)}},
       {up, "x.jpg", {"x.jpg=x", "y.jpg=y"}}},
      fileBytes(localFile("x.jpg", 200 * 1024)));
  // Reading back from a cache that holds the earlier x.jpg: the new picture never reads
  // back under the name, and the earlier one takes it again once the host has deleted what
  // was put there.
  add(forms[0], "reading back from a cache", {}, {.retrCacheSecs = kCache},
      {{up, "x.jpg", {"x.jpg=earlier"}, {kFailed + "The FTP host confirmed x.jpg but holds 15 of its 204800 bytes."}},
       {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
  // A part left by a session that ended, and no new logon for it: the next upload deletes it.
  add(forms[0], "a part left by a cut session",
      {{"PASS", "", 1, Then::CarryOut}, {"PASS", "530 Login incorrect.", 2}}, {.sessionCutAfter = 100 * 1024},
      {{up, "x.jpg", {"x.jpg.*.part=part", "x.jpg=earlier"},
        {kFailed, kUnsettled + "localhost answered: 530 Login incorrect."}},
       {up, "y.jpg", {"x.jpg=earlier", "y.jpg=y"}}});
  expectRunsOnOneHost(cases);
}

// Every temporary file an upload may have made on the host is deleted, deleted at the
// next upload, or named in the window: after a 421 that comes before the host's 150, a
// data connection whose handshake fails after it (also of a picture stored under its
// name), and a part the host refuses to delete.  The host's folder is read after the run,
// after the next one, and after one more once the seller has deleted what was left there.
TEST_F(FtpWindowTest, EveryPartAnUploadMayHaveMadeIsDeletedOrNamed) {
  using Scripted = lwbtest::FtpServerOptions::Scripted;
  using Then = Scripted::Then;
  const QString closingReply = QStringLiteral("421 Service not available, closing control connection.");
  const Scripted closingBeforeGoAhead{"STOR", closingReply, 1, Then::CarryOut};
  const Scripted oneLogon{"PASS", "", 1, Then::CarryOut};
  const Scripted thenNoLogon{"PASS", "530 Login incorrect.", 1};
  const Scripted keepsEverything{"DELE", "550 Permission denied."};
  const QString staysRefused = "The temporary file a.jpg.*.part stays on the FTP host: localhost answered: 550 "
                               "Permission denied.";
  struct Case {
    const char* name;
    lwbtest::FtpServerOptions options;
    QStringList first;      // the folder after the run (uploading a.jpg and b.jpg), names shaped
    QStringList said;       // in the lines of the run, once each
    QStringList next;       // the folder after the next upload (c.jpg)
  };
  const Case cases[] = {
      {"421 before the go-ahead", {.scripted = {closingBeforeGoAhead}}, {"b.jpg"}, {"421 Service not available"},
       {"b.jpg", "c.jpg"}},
      // The part goes in the session after the refused one.
      {"421 before the go-ahead, no new logon for the part's deletion",
       {.scripted = {closingBeforeGoAhead, oneLogon, thenNoLogon}}, {"b.jpg"}, {"421 Service not available"},
       {"b.jpg", "c.jpg"}},
      {"421 before the go-ahead, a host that deletes nothing", {.scripted = {closingBeforeGoAhead, keepsEverything}},
       {"a.jpg.*.part", "b.jpg"}, {staysRefused}, {"a.jpg.*.part", "b.jpg", "c.jpg"}},
      {"data connection handshake failing after the go-ahead",
       {.tls = ServerTls::Trusted, .dataHandshakeFails = true}, {"b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}},
      {"data connection handshake failing after the go-ahead, the temporary name refused",
       {.tls = ServerTls::Trusted, .scripted = {{"STOR", "553 Not allowed.", 1}}, .dataHandshakeFails = true},
       {"b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}},
      {"cut upload whose deletion loses the session", {.scripted = {{"DELE", closingReply, 1}},
       .dataResetAfter = 100 * 1024}, {"b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}},
      {"cut session, no new logon, the deletion refused in the next session",
       {.scripted = {oneLogon, thenNoLogon, keepsEverything}, .sessionCutAfter = 100 * 1024},
       {"a.jpg.*.part", "b.jpg"}, {"Could not transfer", staysRefused}, {"a.jpg.*.part", "b.jpg", "c.jpg"}},
      {"cut session, no new logon, the session ended at the deletion in the next session",
       {.scripted = {oneLogon, thenNoLogon, {"DELE", closingReply, 1}}, .sessionCutAfter = 100 * 1024},
       {"a.jpg.*.part", "b.jpg"}, {"Could not transfer"}, {"b.jpg", "c.jpg"}},
  };
  const QStringList files = {localFile("a.jpg", 300 * 1024), localFile("b.jpg")};
  const QString next = localFile("c.jpg");
  const QString another = localFile("d.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
    TestFtpServer server(c.options);
    const QString there = pictureFolder(server);
    const auto folder = [&] { return shaped(QDir(there).entryList(QDir::Files).join('\n')).split('\n'); };
    const auto expectSaid = [](const QStringList& lines, const QStringList& said) {
      for (const QString& text : said)
        EXPECT_EQ(shaped(lines.join('\n')).split('\n').filter(text).size(), 1)
            << qPrintable(text + " in\n" + lines.join('\n'));
      EXPECT_EQ(Last(lines), kBye);
    };

    frmFTP& window = transfer({files, "UploadImages"});
    EXPECT_EQ(folder(), c.first);
    EXPECT_EQ(fileBytes(there + "b.jpg"), fileBytes(files[1]));
    expectSaid(window.statusLines(), c.said);
    expectOwnFilesNotedOrNamed(there, window.statusLines());
    close(window);

    // The next upload deletes the parts noted and says nothing of them; one the host kept
    // is the seller's to know of already.
    frmFTP& again = transfer({{next}, "UploadImages"});
    QStringList lines = again.statusLines();
    EXPECT_EQ(folder(), c.next);
    EXPECT_EQ(lines.size(), 4) << qPrintable(lines.join('\n'));
    EXPECT_EQ(fileBytes(there + "c.jpg"), fileBytes(next));
    EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
    close(again);

    // The seller deletes what was left on the host: the upload after that finds nothing
    // to see to, says nothing of it, and nothing waits any more.
    for (const QString& part : QDir(there).entryList({"*.part"}, QDir::Files)) QFile::remove(there + part);
    frmFTP& last = transfer({{another}, "UploadImages"});
    EXPECT_EQ(last.statusLines().size(), 4) << qPrintable(last.statusLines().join('\n'));
    EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
    EXPECT_EQ(QDir(there).entryList({"*.part"}, QDir::Files), QStringList());
    close(last);
  }
}

// The program killed just after any command of an upload (the host carries that command
// out and hears nothing more; the notes are as they were when it went out) loses no
// picture: the earlier x.jpg is whole under its name or under a noted name of the
// program's own, or x.jpg holds the new picture; every file of the program's own on the
// host is noted.  The same upload, run again, leaves x.jpg whole and nothing else of its
// own, and says nothing but the usual lines.  On a host that renames, and on one that
// renames nothing; the seller's own files stay as they were throughout.
TEST_F(FtpWindowTest, AnUploadKilledBetweenAnyTwoCommandsLosesNoPictureAndIsFinishedWhenRunAgain) {
  const QString x = localFile("x.jpg", 20 * 1024);
  const auto notes = [] { return lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles"); };
  struct Host {
    const char* name;
    QList<FtpServerOptions::Scripted> scripted;
  };
  for (const Host& host : {Host{"renaming host", {}}, Host{"host that renames nothing", {kNoRenaming}}}) {
    SCOPED_TRACE(host.name);
    // The commands of the upload on that host, from the change into the picture folder on.
    QStringList commands;
    {
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      TestFtpServer reference({.scripted = host.scripted});
      hostFolder(reference, kEarlier);
      close(transfer({{x}, "UploadImages"}));
      commands = reference.commands();
      ASSERT_FALSE(commands.filter(QRegularExpression("^CWD ")).isEmpty());
    }
    const qsizetype firstStep = commands.indexOf(commands.filter(QRegularExpression("^CWD ")).first());
    for (qsizetype i = firstStep; i < commands.size(); ++i) {
      const QString verb = commands[i].section(' ', 0, 0);
      const int occurrence = int(commands.mid(0, i + 1).filter(QRegularExpression("^" + verb + "( |$)")).size());
      SCOPED_TRACE(qPrintable(commands[i]));
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      TestFtpServer server({.scripted = host.scripted, .haltAt = {verb, occurrence}});
      const QString there = hostFolder(server, kEarlier);

      // The run the program is killed in: the notes as they were when that command went out.
      lwb::FtpClient* client = Form<frmFTP>().FTP1->findChild<lwb::FtpClient*>();
      ASSERT_NE(client, nullptr);
      int sent = 0;
      QList<QPair<QString, QString>> noted;
      bool killed = false;
      QObject::connect(client, &lwb::FtpClient::trace, [&](int direction, const QString& line) {
        if (direction != lwb::kTraceToServer || line.section(' ', 0, 0) != verb || ++sent != occurrence) return;
        noted = notes();
        killed = true;
      });
      Form<frmFTP>().FTP1->timeLimitSecs = 2;
      close(transfer({{x}, "UploadImages"}));
      ASSERT_TRUE(killed) << "the command was not sent";
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      for (const auto& [key, value] : noted) lwb::SaveSetting("Lotwise Basic", "FtpPartFiles", key, value);

      QStringList own;
      for (const QString& name : QDir(there).entryList(QDir::Files))
        if (kOwnName.match(name).hasMatch()) own << name;
      QString notedText;
      for (const auto& [key, value] : noted) notedText += value;
      bool earlierKept = fileBytes(there + "x.jpg") == kEarlier || fileBytes(there + "x.jpg") == fileBytes(x);
      for (const QString& name : own) {
        EXPECT_TRUE(notedText.contains(u'\t' + name + u'\t')) << qPrintable(name + " is not noted");
        earlierKept = earlierKept || fileBytes(there + name) == kEarlier;
      }
      EXPECT_TRUE(earlierKept) << "neither the earlier picture nor the new one is whole on the host: "
                               << qPrintable(folderHolds(there, kEarlier).join(", "));
      expectNothingElseTouched(there, server);

      // Run again.
      server.revive();
      frmFTP& again = transfer({{x}, "UploadImages"});
      EXPECT_EQ(again.statusLines(), (QStringList{"Connecting to localhost", "Connected.",
                                                  transferLine(x, "Relative", "img/x.jpg"), kBye}));
      EXPECT_EQ(folderHolds(there, kEarlier), QStringList{"x.jpg=x"});
      EXPECT_TRUE(notes().isEmpty());
      expectNothingElseTouched(there, server);
      close(again);
    }
  }
}

// An upload whose session is cut just after any of its commands (the host carried the
// command out and the line dropped) is taken up in a new session, on hosts whose answers
// come from a cache: one that reads files back from a cache still holding x.jpg as it was
// (the same picture uploaded again), and two that send nothing back and whose listings or
// sizes come from a cache that does not know the files made since.  A reading back after
// a session that ended, or a look at the host's sizes or listing, never lets the earlier
// picture go: after the run x.jpg holds the picture (the earlier one where the cut came
// before the new one had arrived), the earlier picture is whole on the host, and every
// file of the program's own there is noted and named in the window for what it holds.
// The cut comes at every step of the upload, so a step added later is cut too.
TEST_F(FtpWindowTest, AnUploadCutAtAnyStepOnAHostAnsweringFromACacheKeepsThePictureAndTheEarlierOne) {
  const QString x = localFile("x.jpg", 20 * 1024);
  const QByteArray picture = fileBytes(x);
  constexpr double kCache = 600;   // longer than any run here
  struct Host {
    const char* name;
    FtpServerOptions options;
    QByteArray earlier;   // x.jpg on the host before the upload
  };
  const FtpServerOptions::Scripted noReading{"RETR", "550 Not allowed."};
  const Host hosts[] = {
      {"reading back and sizes from a cache, the same picture uploaded again",
       {.sizeCacheSecs = kCache, .sizeCacheMisses = true, .retrCacheSecs = kCache}, picture},
      {"nothing read back, listings from a cache, no SIZE",
       {.scripted = {{"SIZE", "502 Command not implemented."}, noReading}, .listingCacheSecs = kCache}, kEarlier},
      {"nothing read back, sizes from a cache",
       {.scripted = {noReading}, .sizeCacheSecs = kCache, .sizeCacheMisses = true}, kEarlier},
  };
  // The lines that name a file of the program's own for what it holds.
  const auto naming = [](const QString& name) {
    const QString file = QRegularExpression::escape(name);
    return QRegularExpression(name.endsWith(".old")
                                  ? "^The earlier x\\.jpg (is kept|stays) on the FTP host as " + file + ": "
                                  : "^(The whole new x\\.jpg is kept on the FTP host as " + file +
                                        "|The temporary file " + file + " stays on the FTP host): ");
  };
  for (const Host& host : hosts) {
    SCOPED_TRACE(host.name);
    // The commands of the upload on that host.
    QStringList commands;
    {
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      TestFtpServer reference(host.options);
      hostFolder(reference, host.earlier);
      close(transfer({{x}, "UploadImages"}));
      commands = reference.commands();
    }
    const qsizetype firstStep = commands.indexOf(commands.filter(QRegularExpression("^CWD ")).value(0));
    const qsizetype pictureSent = commands.indexOf(commands.filter(QRegularExpression("^STOR ")).value(0));
    ASSERT_GE(firstStep, 0);
    ASSERT_GT(pictureSent, firstStep);
    for (qsizetype i = firstStep; i < commands.size(); ++i) {
      const QString verb = commands[i].section(' ', 0, 0);
      const int occurrence = int(commands.mid(0, i + 1).filter(QRegularExpression("^" + verb + "( |$)")).size());
      SCOPED_TRACE(qPrintable(commands[i]));
      lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
      FtpServerOptions options = host.options;
      options.haltAt = {verb, occurrence, false};
      TestFtpServer server(options);
      const QString there = hostFolder(server, host.earlier);
      Form<frmFTP>().FTP1->timeLimitSecs = 2;
      frmFTP& window = transfer({{x}, "UploadImages"});
      const QStringList lines = window.statusLines();
      const QString said = lines.join('\n');
      const QString held = folderHolds(there, host.earlier).join(", ");

      EXPECT_TRUE(fileBytes(there + "x.jpg") == (i <= pictureSent ? host.earlier : picture))
          << "x.jpg does not hold the picture it should; the host holds " << qPrintable(held + "\n" + said);
      QString noted;
      for (const auto& [key, value] : lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles")) noted += value + u'\n';
      bool earlierKept = fileBytes(there + "x.jpg") == host.earlier;
      for (const QString& name : QDir(there).entryList(QDir::Files)) {
        if (!kOwnName.match(name).hasMatch()) continue;
        const QByteArray bytes = fileBytes(there + name);
        earlierKept = earlierKept || bytes == host.earlier;
        EXPECT_TRUE(bytes == host.earlier || bytes == picture)
            << qPrintable(name + " on the host holds neither picture whole: " + held);
        EXPECT_TRUE(noted.contains(u'\t' + name + u'\t')) << qPrintable(name + " is left on the host unnoted");
        EXPECT_EQ(lines.filter(naming(name)).size(), 1)
            << qPrintable(name + " is not named in the window for what it holds:\n" + said);
      }
      EXPECT_TRUE(earlierKept) << "the earlier picture is gone from the host, which holds " << qPrintable(held);
      expectNothingElseTouched(there, server);
      close(window);
    }
  }
}

// The roads of an upload against the FTP servers hosting companies run, plain and with TLS
// required, each server started once for its roads: a changed and a new picture arrive
// byte for byte with one log-on; a cut of the session in the middle of a picture leaves the
// earlier one whole, is seen to in one new log-on that sends no command twice and leaves
// nothing of the program's own, and the same upload then arrives whole; a removal deletes
// only its picture.  On a host that refuses every deletion, the earlier picture kept aside
// and the picture not removed are named in the lines.
TEST_F(FtpWindowTest, TheServersHostsRunKeepEveryPicture) {
  const QByteArray earlierZ = "the earlier z picture";
  const QString x = localFile("x.jpg", 200 * 1024);
  const QString y = localFile("y.jpg");
  const QString z = localFile("z.jpg", 2 * 1024 * 1024);
  const auto holds = [](const QString& there) {
    QStringList folder = shaped(QDir(there).entryList(QDir::Files).join('\n')).split('\n', Qt::SkipEmptyParts);
    folder.sort();
    return folder;
  };
  const auto plainLines = [&](const QStringList& entries) {
    QStringList lines = {"Connecting to localhost", "Connected."};
    for (const QString& entry : entries)
      lines << transferLine(entry, "Relative", "img/" + QFileInfo(entry).fileName());
    return lines << kBye;
  };
  // The commands of the last run that changed the host, each sent once, and its log-ons.
  const auto expectEachSentOnce = [](const QStringList& commands, int logons) {
    static const QRegularExpression changing(R"(^(STOR|RNFR|RNTO|DELE) )");
    const QStringList changes = commands.filter(changing);
    for (const QString& command : changes)
      EXPECT_EQ(changes.count(command), 1) << "sent more than once: " << qPrintable(command);
    EXPECT_EQ(commands.filter(QRegularExpression("^USER ")).size(), logons) << qPrintable(commands.join('\n'));
  };
  // A step the host leaves unanswered fails within seconds, by the lines it leaves.
  const auto run = [](const FtpRequest& request) {
    Form<frmFTP>().FTP1->timeLimitSecs = 10;
    return &transfer(request);
  };
  const auto earlierFile = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  for (const HostFtp kind : {HostFtp::Vsftpd, HostFtp::Proftpd, HostFtp::Pureftpd}) {
    if (HostFtpServer::missing(kind)) continue;
    for (const bool tls : {false, true}) {
      SCOPED_TRACE(qPrintable(HostFtpServer::name(kind) + (tls ? " with TLS required" : " without TLS")));
      {
        HostFtpServer server({.kind = kind, .tls = tls, .bytesPerSecond = 1024 * 1024});
        const QString there = server.home() + "/img/";
        QDir().mkpath(there);
        earlierFile(there + "x.jpg", kEarlier);
        earlierFile(there + "z.jpg", earlierZ);
        server.handHomeToAccount();
        useAccount(server.port(), server.user(), server.password(), "img/", true, false);

        qsizetype seen = server.commands().size();
        frmFTP& window = *run({{x, y}, "UploadImages"});
        EXPECT_EQ(window.statusLines(), plainLines({x, y}));
        EXPECT_EQ(holds(there), (QStringList{"x.jpg", "y.jpg", "z.jpg"}));
        EXPECT_EQ(fileBytes(there + "x.jpg"), fileBytes(x));
        EXPECT_EQ(fileBytes(there + "y.jpg"), fileBytes(y));
        expectEachSentOnce(server.commands().mid(seen), 1);
        close(window);

        // The sessions cut once the host holds 256 kB of z.jpg under a name of the program's own.
        bool cut = false;
        Form<frmFTP>().FTP1->timeLimitSecs = 10;
        lwb::StartFtpTransfer({{z}, "UploadImages"}, false);
        QObject::connect(Form<frmFTP>().FTP1, &lwb::FtpRun::progressShare, [&] {
          for (const QString& part : QDir(there).entryList({"z.jpg.*.part"}, QDir::Files))
            if (!cut && QFileInfo(there + part).size() >= 256 * 1024) {
              cut = true;
              server.cutSessions();
            }
        });
        seen = server.commands().size();
        ASSERT_TRUE(QTest::qWaitFor(runsEnded, 60000));
        EXPECT_TRUE(cut);
        const QStringList lines = Form<frmFTP>().statusLines();
        EXPECT_EQ(lines.filter("Could not transfer " + z + ": ").size(), 1) << qPrintable(lines.join('\n'));
        EXPECT_EQ(lines.size(), 5) << qPrintable(lines.join('\n'));
        EXPECT_EQ(fileBytes(there + "z.jpg"), earlierZ);
        EXPECT_EQ(holds(there), (QStringList{"x.jpg", "y.jpg", "z.jpg"}));
        EXPECT_TRUE(lwb::GetAllSettings("Lotwise Basic", "FtpPartFiles").isEmpty());
        expectEachSentOnce(server.commands().mid(seen), 2);
        close(Form<frmFTP>());

        seen = server.commands().size();
        frmFTP& again = *run({{z}, "UploadImages"});
        EXPECT_EQ(again.statusLines(), plainLines({z}));
        EXPECT_EQ(fileBytes(there + "z.jpg"), fileBytes(z));
        expectEachSentOnce(server.commands().mid(seen), 1);
        close(again);

        frmFTP& removal = *run({{y}, "RemoveImages"});
        EXPECT_EQ(removal.statusLines(), (QStringList{"Connecting to localhost", "Connected.",
                                                      deleteLine("img/y.jpg"), kBye}));
        EXPECT_EQ(holds(there), (QStringList{"x.jpg", "z.jpg"}));
        close(removal);
      }
      {
        HostFtpServer server({.kind = kind, .tls = tls, .refusesDeletion = true});
        const QString there = server.home() + "/img/";
        QDir().mkpath(there);
        earlierFile(there + "x.jpg", kEarlier);
        server.handHomeToAccount();
        useAccount(server.port(), server.user(), server.password(), "img/", true, true);
        frmFTP& window = *run({{x}, "UploadImages"});
        QStringList lines = window.statusLines();
        ASSERT_EQ(lines.size(), 5) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(shaped(lines[3]).startsWith("The earlier x.jpg stays on the FTP host as x.jpg.*.old: localhost "
                                                "answered: 550 "))
            << qPrintable(lines[3]);
        EXPECT_EQ(holds(there), (QStringList{"x.jpg", "x.jpg.*.old"}));
        EXPECT_EQ(fileBytes(there + "x.jpg"), fileBytes(x));
        EXPECT_EQ(fileBytes(there + QDir(there).entryList({"*.old"}).value(0)), kEarlier);
        close(window);

        frmFTP& removal = *run({{x}, "RemoveImages"});
        lines = removal.statusLines();
        ASSERT_EQ(lines.size(), 5) << qPrintable(lines.join('\n'));
        EXPECT_TRUE(lines[3].startsWith("This image (x.jpg) could not be deleted from the FTP host: localhost "
                                        "answered: 550 "))
            << qPrintable(lines[3]);
        EXPECT_EQ(fileBytes(there + "x.jpg"), fileBytes(x));
        close(removal);
      }
    }
  }
}

// An upload-only account (vsftpd refusing every download, as some hosts set up their FTP
// accounts): the host sends no picture back, so no upload is ever shown whole there.  Three
// uploads of x.jpg, each of another picture, leave x.jpg holding the last one and one
// earlier copy beside it, the picture x.jpg held before the last upload; each run's line
// names that copy and says what the seller can do.
TEST_F(FtpWindowTest, AnUploadOnlyHostKeepsOneEarlierCopyOfAPicture) {
  if (HostFtpServer::missing(HostFtp::Vsftpd)) GTEST_SKIP() << "vsftpd is not there";
  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "with TLS required" : "without TLS");
    lwb::DeleteSetting("Lotwise Basic", "FtpPartFiles", QString());
    HostFtpServer server({.kind = HostFtp::Vsftpd, .tls = tls, .uploadOnly = true});
    const QString there = server.home() + "/img/";
    QDir().mkpath(there);
    {
      QFile earlier(there + "x.jpg");
      ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
      earlier.write(kEarlier);
    }
    useAccount(server.port(), server.user(), server.password(), "img/", true, true);
    QList<QByteArray> held = {kEarlier};   // what x.jpg held after each run
    for (int run = 1; run <= 3; ++run) {
      SCOPED_TRACE(run);
      const QString x = localFile("x.jpg", 1000 + run);
      held << fileBytes(x);
      frmFTP& window = transfer({{x}, "UploadImages"});
      EXPECT_EQ(fileBytes(there + "x.jpg"), held[run]) << "x.jpg does not hold the picture uploaded";
      const QStringList copies = QDir(there).entryList({"x.jpg.*"}, QDir::Files);
      EXPECT_EQ(shaped(copies.join(" ")), QString("x.jpg.*.old"))
          << "the host keeps more than one earlier copy of x.jpg";
      EXPECT_EQ(fileBytes(there + copies.value(0)), held[run - 1])
          << "the earlier copy kept is not the picture x.jpg held before the upload";
      EXPECT_EQ(window.statusLines(),
                (QStringList{"Connecting to localhost", "Connected.", transferLine(x, "Relative", "img/x.jpg"),
                             keptEarlierUnsent("localhost answered: 550 Permission denied.", copies.value(0)), kBye}));
      close(window);
    }
  }
}

// The FTP commands that store, rename or delete on the host go out from the FTP run alone
// (the tests above hold each of its steps to the host's folder).  The run never waits on a
// clock for a host's check to show a change: no time is long enough for every host.  Its
// object file calls nothing that waits or reads the time (no sleep, poll, event loop, timer
// or clock) but the FTP client's steps, which end within their own limits; anything it
// calls outside the families known to do neither fails here until it is looked at (the
// questions of whether a listing still uses or shows a picture read the database once,
// before the first change on the host).  The stall watch's time comes through its clock,
// which the tables above count.
TEST(FtpRunSource, OnlyTheRunChangesTheHostsFilesAndItWaitsOnNoClock) {
  lwbtest::ExpectCalledOnlyByTheAllowed({"the FTP commands that change the host's files",
                                         QRegularExpression(R"(^lwb::FtpClient::(upload|uploadBytes|rename|remove)\()"),
                                         {"pictures/ftprun.cpp"}});
  static const QRegularExpression neitherWaitsNorReadsTheTime(
      "^(Q(ArrayData|ByteArray|ByteArrayView|String|StringView|Char|Latin1String|RegularExpression|"
      "RegularExpressionMatch|CryptographicHash|HashSeed|Cursor|FileInfo|RandomGenerator|RandomGenerator64|"
      "MessageLogger|ListData)::"
      "|Q(IODevice|File|FileDevice)::(?!waitFor)"
      "|QDateTime::(?!current)"
      "|QObject::(QObject|~QObject|connectImpl|disconnect)"
      "|QMetaObject::(Connection::|activate\\()"
      "|QGuiApplication::(setOverrideCursor|restoreOverrideCursor)\\("
      "|QtPrivate::"
      "|lwb::FtpClient::|lwb::FtpRun::|vtable for lwb::FtpRun"
      "|lwb::(AskFilesStillInUse|DeleteSetting|DivideHalfEven|FileNameOf|FilesInUseLines|GetSetting|"
      "HasPictureExtension|HostNameClashes|HostNamesStillInUse|LoadResString|MsgBox|PortNumber|RemoveFileNotInUse|"
      "SaveSetting|SettingToNumber|State|TrimBlanks|net::failure)\\("
      "|qHash\\(|qBadAlloc\\(|qt_version_tag|qt_assert|q_check_ptr|operator (new|delete)|std::nothrow$"
      "|std::__throw_|vtable for __cxxabiv1::|typeinfo for |_Unwind_Resume$|__cxa_|__dso_handle$"
      "|__gxx_personality_v0$|_GLOBAL_OFFSET_TABLE_$|__stack_chk_fail$|mem(cpy|move|set|cmp)$|strlen$"
      "|__(asan|ubsan|sanitizer|lsan)_)");
  const QStringList symbols = lwbtest::SourcesReferringTo(QRegularExpression(".")).value("pictures/ftprun.cpp");
  ASSERT_FALSE(symbols.isEmpty()) << "the FTP run's object file names nothing it calls";
  QStringList unknown;
  for (const QString& symbol : symbols)
    if (!neitherWaitsNorReadsTheTime.match(symbol).hasMatch()) unknown << symbol;
  EXPECT_EQ(unknown, QStringList()) << "the FTP run calls these, which may wait or read the time: a run that waits "
                                       "on a clock for a host's check can wait past any limit";
}

// The sources under a tree's src/ (by their path under it) whose text names the word.
QStringList sourcesNaming(const QString& word, const QString& tree) {
  const QRegularExpression named("\\b" + word + "\\b");
  const QDir root(QDir::cleanPath(tree + "/src"));
  QStringList found;
  for (QDirIterator files(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
       files.hasNext();) {
    const QString file = files.next();
    if (QString::fromUtf8(fileBytes(file)).contains(named)) found << root.relativeFilePath(file);
  }
  found.sort();
  return found;
}

// The window's lines name a picture on the host by the FTP run's one join of the picture
// folder and the name, which puts the separator between them and names the log-on folder
// where the picture went there: the picture folder's setting is read where the settings
// are loaded and applied, and by the FTP run's account alone.  A line that joins the
// setting and a name itself would name a path the host does not have ("picsIMG_0001.jpg",
// the picture folder for a picture put in the log-on folder): a source of the kind, planted
// in a tree of its own, is found.
TEST(FtpRunSource, APictureOnTheHostIsNamedByTheRunAlone) {
  const QString setting = QStringLiteral("FtpImageDir");
  EXPECT_EQ(sourcesNaming(setting, sourceTreePath(".")),
            (QStringList{"core/state.h", "mainwindow/frmitems_load.cpp", "options/frmoptions_apply.cpp",
                         "pictures/ftprun.cpp"}))
      << "these read the picture folder's setting: a line that names a picture there goes through the FTP run";
  QTemporaryDir tree;
  ASSERT_TRUE(QDir(tree.path()).mkpath("src/elsewhere"));
  QFile planted(tree.path() + "/src/elsewhere/planted.cpp");
  ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
  planted.write("QString line(const QString& name) { return lwb::State().FtpImageDir + name; }\n");
  planted.close();
  EXPECT_EQ(sourcesNaming(setting, tree.path()), QStringList{"elsewhere/planted.cpp"});
}

// Each place that logs on to an FTP host takes a 530 for a lapsed session only where it
// answers a command of that place's own work: the run's steps, which send such a command
// once more; the options' test, which lists again only when the listing got it; the
// wizard's test, which logs on once.  A new place that logs on is one more to keep to that:
// the guard names it, as it names the planted one.
TEST(FtpRunSource, TheFtpLogOnsAreTheKnownOnes) {
  const QRegularExpression logon(R"(^lwb::FtpClient::logon\()");
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"the FTP log-ons", logon,
       {"pictures/ftprun.cpp", "options/frmoptions_connections.cpp", "wizard/frmwizard_ftptest.cpp"}});
  lwbtest::PlantedBuild build;
  ASSERT_TRUE(build.compile("planted.cpp",
                            "namespace lwb { struct FtpSettings {}; struct NetResult { int code; };\n"
                            "struct FtpClient { NetResult logon(const FtpSettings& settings); }; }\n"
                            "int plant(lwb::FtpClient& c) { return c.logon({}).code; }\n"));
  EXPECT_EQ(build.referringTo(logon).keys(), QStringList{"elsewhere/planted.cpp"});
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

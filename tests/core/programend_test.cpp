// The program's end as its windows see it: every window asked, the first refusal stops
// the end; and no other way of closing the windows or leaving the event loop in the
// program's sources.
#include <QCloseEvent>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "core/programend.h"
#include "support/fixture.h"

namespace {

using ProgramEndTest = lwbtest::LwbTest;

// A window that notes how the program's end asked it, and refuses when told to.
class AskedWindow : public QWidget {
 public:
  bool refuses = false;
  QList<std::optional<lwb::ProgramEnd>> asked;

 protected:
  void closeEvent(QCloseEvent* event) override {
    asked << lwb::EndingProgram();
    event->setAccepted(!refuses);
  }
};

TEST_F(ProgramEndTest, EveryWindowIsAskedAndTheFirstRefusalStopsTheEnd) {
  std::array<std::unique_ptr<AskedWindow>, 4> windows;
  for (auto& window : windows) window = std::make_unique<AskedWindow>();
  for (int i = 0; i < 3; ++i) windows[size_t(i)]->show();   // the fourth hidden, loaded
  const QList<const QWidget*> keep{windows[0].get()};

  EXPECT_TRUE(lwb::CloseProgramWindows(lwb::ProgramEnd::Unattended, keep));
  EXPECT_TRUE(windows[0]->asked.isEmpty());
  EXPECT_TRUE(windows[0]->isVisible());
  for (size_t i = 1; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i]->asked, QList<std::optional<lwb::ProgramEnd>>{lwb::ProgramEnd::Unattended}) << i;
    EXPECT_FALSE(windows[i]->isVisible()) << i;
  }
  EXPECT_FALSE(lwb::EndingProgram());

  for (auto& window : windows) {
    window->asked.clear();
    window->show();
  }
  windows[2]->refuses = true;
  EXPECT_FALSE(lwb::CloseProgramWindows(lwb::ProgramEnd::Asked, keep));
  EXPECT_TRUE(windows[2]->isVisible());
  EXPECT_EQ(windows[2]->asked, QList<std::optional<lwb::ProgramEnd>>{lwb::ProgramEnd::Asked});
  // None is asked twice, and the end stops at the refusal: one asked later stays open
  // without being asked.
  int askedAfter = 0;
  for (size_t i = 1; i < windows.size(); ++i) {
    EXPECT_LE(windows[i]->asked.size(), 1) << i;
    if (windows[i]->asked.isEmpty()) {
      ++askedAfter;
      EXPECT_TRUE(windows[i]->isVisible()) << i;
    }
  }
  EXPECT_LE(askedAfter, 2);
  EXPECT_FALSE(lwb::EndingProgram());
}

// With nobody to ask, a window that refuses stops nothing: every other window is still
// asked (and keeps what it can), and the end learns that one stayed.
TEST_F(ProgramEndTest, UnattendedEveryWindowIsAskedPastARefusal) {
  std::array<std::unique_ptr<AskedWindow>, 4> windows;
  for (auto& window : windows) {
    window = std::make_unique<AskedWindow>();
    window->show();
  }
  windows[1]->refuses = true;
  EXPECT_FALSE(lwb::CloseProgramWindows(lwb::ProgramEnd::Unattended, {}));
  for (size_t i = 0; i < windows.size(); ++i) {
    EXPECT_EQ(windows[i]->asked, QList<std::optional<lwb::ProgramEnd>>{lwb::ProgramEnd::Unattended}) << i;
    EXPECT_EQ(windows[i]->isVisible(), i == 1) << i;
  }
}

// Closing the windows at the program's end and leaving the event loop go one way each:
// CloseProgramWindows, which stops at a window that refuses, and the main window's end
// with the session, which quits only once its close went through.  Ending the process
// (Terminate) is for the start, before the seller's windows are open, and for the ends
// that ask every window first (an archive or restore, a program update).  A new place
// that closes windows or ends the program otherwise fails here.
TEST_F(ProgramEndTest, TheProgramEndsOnlyThroughTheWaysThatAskItsWindows) {
  const struct {
    const char* what;
    QRegularExpression pattern;
    QStringList files;   // where it belongs
  } ways[] = {
      {"a loop over the program's windows", QRegularExpression(R"(\btopLevelWidgets\s*\()"), {"core/programend.cpp"}},
      {"the toolkit's own close of every window", QRegularExpression(R"(\bcloseAllWindows\b)"), {}},
      {"leaving the event loop",
       QRegularExpression(R"(\b(QCoreApplication|QGuiApplication|QApplication|qApp)\s*(::|->)\s*(quit|exit)\s*\()"),
       {"mainwindow/frmitems_load.cpp"}},
      {"ending the process", QRegularExpression(R"((\bstd::|(?<![\w>])::)(exit|_exit|_Exit|quick_exit|abort)\s*\()"),
       {"platform/dialogs.cpp"}},
      {"the toolkit's session requests", QRegularExpression(R"(\bcommitDataRequest\b|\bQSessionManager\b)"), {}},
      {"the program's end", QRegularExpression(R"((?<![\w.>:])Terminate\s*\()"),
       {"app/startup.cpp", "core/license.cpp", "database/archive.cpp", "database/legacy_conversion.cpp",
        "mainwindow/frmitems_load.cpp", "maintenance/versioncheck.cpp", "platform/desktopsession.cpp",
        "platform/dialogs.cpp", "platform/dialogs.h"}},
  };
  const QString root = lwbtest::sourceTreePath("src");
  QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  int scanned = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    const QString relative = path.mid(root.size() + 1);
    // The updater and the set-up wizard are programs of their own.
    if (relative.startsWith("updater/") || relative.startsWith("wizard/")) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++scanned;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (int n = 0; n < lines.size(); ++n) {
      const QString code = lines[n].section(QStringLiteral("//"), 0, 0);
      for (const auto& way : ways)
        if (code.contains(way.pattern) && !way.files.contains(relative))
          ADD_FAILURE() << way.what << " in " << relative.toStdString() << ":" << n + 1 << ": "
                        << lines[n].trimmed().toStdString();
    }
  }
  EXPECT_GT(scanned, 300);
}

}  // namespace

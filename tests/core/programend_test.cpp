// The program's end as its windows see it: every window asked, the first refusal stops
// the end; and no other way of closing the windows or leaving the event loop in the
// program's sources.
#include <QCloseEvent>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/programend.h"
#include "support/fixture.h"
#include "support/object_files.h"

namespace {

using ProgramEndTest = lwbtest::LwbTest;

// A window that notes how the program's end asked it, and in which turn (counted in
// *turns, shared by the windows), and refuses when it is asked in the turn refusingTurn,
// or whenever it refuses.
class AskedWindow : public QWidget {
 public:
  bool refuses = false;
  int* turns = nullptr;
  int refusingTurn = 0;   // none
  int turn = 0;
  QList<std::optional<lwb::ProgramEnd>> asked;

 protected:
  void closeEvent(QCloseEvent* event) override {
    asked << lwb::EndingProgram();
    turn = turns ? ++*turns : 0;
    event->setAccepted(!refuses && (refusingTurn == 0 || turn != refusingTurn));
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

  // The toolkit gives the windows in an order of its own: whichever is asked first,
  // second or third refuses, those asked before it are closed, it stays open, and none
  // is asked after it.
  for (int refusing = 1; refusing <= 3; ++refusing) {
    SCOPED_TRACE(refusing);
    int turns = 0;
    for (auto& window : windows) {
      window->asked.clear();
      window->turns = &turns;
      window->refusingTurn = refusing;
      window->show();
    }
    EXPECT_FALSE(lwb::CloseProgramWindows(lwb::ProgramEnd::Asked, keep));
    EXPECT_EQ(turns, refusing);
    EXPECT_TRUE(windows[0]->asked.isEmpty());
    for (size_t i = 1; i < windows.size(); ++i) {
      if (windows[i]->asked.isEmpty()) {
        EXPECT_TRUE(windows[i]->isVisible()) << i;
        continue;
      }
      EXPECT_EQ(windows[i]->asked, QList<std::optional<lwb::ProgramEnd>>{lwb::ProgramEnd::Asked}) << i;
      EXPECT_EQ(windows[i]->isVisible(), windows[i]->turn == refusing) << i;
    }
  }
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

// Closing the windows at the program's end goes one way: CloseProgramWindows, which stops
// at a window that refuses.  The event loop ends when the last window closes, never by a
// call.  Ending the process (Terminate) is for the start, before the seller's windows are
// open, for the ends that ask every window first (an archive or restore, a program
// update), and for the session's end, once the main window's close went through.  A new place
// that closes windows or ends the program otherwise fails here.  The object files answer
// what the program calls, however the source spells it (a pointer to the slot, qApp,
// QCoreApplication::instance()); the source is read only for a slot called by its name
// and for std::terminate.
TEST_F(ProgramEndTest, TheProgramEndsOnlyThroughTheWaysThatAskItsWindows) {
  // Each with the sources where it belongs.
  const lwbtest::Calls calls[] = {
      {"a loop over the program's windows",
       QRegularExpression(R"(^Q(Gui)?Application::(topLevelWidgets|topLevelWindows|allWidgets|allWindows)\(\))"),
       {"core/programend.cpp"}},
      {"the toolkit's own close of every window", QRegularExpression(R"(^QApplication::closeAllWindows\(\))"), {}},
      {"leaving the event loop", QRegularExpression(R"(^QCoreApplication::(quit|exit)\()"), {}},
      // Terminate ends the process once the database is closed.
      {"ending the process", QRegularExpression(R"(^(exit|_exit|_Exit|quick_exit|abort)$|^QMessageLogger::fatal\()"),
       {"platform/dialogs.cpp"}},
      {"the toolkit's session requests",
       QRegularExpression(R"(^QSessionManager::|^QGuiApplication::(commitDataRequest|saveStateRequest)\()"), {}},
      {"the program's end", QRegularExpression(R"(^lwb::Terminate\()"),
       {"app/startup.cpp", "core/license.cpp", "database/archive.cpp", "database/legacy_conversion.cpp",
        "maintenance/versioncheck.cpp", "platform/desktopsession.cpp"}},
  };
  // The updater and the set-up wizard are programs of their own.
  for (const auto& call : calls) lwbtest::ExpectCalledOnlyByTheAllowed(call, {"updater/", "wizard/"});

  // What leaves no trace of its own in the object files: a slot called by its name, and
  // std::terminate, which the library's headers (a thread left joinable) and the
  // compiler (an exception leaving a function that throws none) call in sources that
  // never end the program by it.
  const struct {
    const char* what;
    QRegularExpression pattern;
  } spellings[] = {
      {"a slot that ends the program called by its name",
       QRegularExpression(R"re(\b(SLOT|METHOD)\s*\(\s*(quit|exit|closeAllWindows)\b|\binvokeMethod\s*\([^;]*"(quit|exit|closeAllWindows)")re")},
      {"the process ended by std::terminate", QRegularExpression(R"((\bstd::|[^\w:.>]|^)terminate\b(?!\w))")},
  };
  const QString root = lwbtest::sourceTreePath("src");
  QDirIterator files(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  int scanned = 0;
  while (files.hasNext()) {
    const QString path = files.next();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++scanned;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    for (int n = 0; n < lines.size(); ++n)
      for (const auto& spelling : spellings)
        if (lines[n].section(QStringLiteral("//"), 0, 0).contains(spelling.pattern))
          ADD_FAILURE() << spelling.what << " in " << path.mid(root.size() + 1).toStdString() << ":" << n + 1 << ": "
                        << lines[n].trimmed().toStdString();
  }
  EXPECT_GT(scanned, 300);
}

// A window's close may come at the program's end with nobody to ask (the desktop session
// ends, the system stops the program): each source that makes a window of its own (its
// object file refers to the toolkit's close, Escape or hiding of a window, which a window
// class takes over or passes on) and asks the seller something (a message box, an input
// box) looks at how the program ends, through EndingProgram or CloseWithoutSaving, or is
// named here with why its questions never come at a close.  A new one shows here until it
// does.
const QRegularExpression kClosesAWindow(
    R"(^(QDialog::(reject|done|closeEvent|hideEvent)|QWidget::(closeEvent|hideEvent)|QMainWindow::closeEvent)\()");
const QRegularExpression kAsks(R"(^lwb::(MsgBox|InputBox)\()");
const QRegularExpression kKnowsTheEnd(R"(^lwb::(EndingProgram|CloseWithoutSaving)\()");

using Referring = std::function<QMap<QString, QStringList>(const QRegularExpression&)>;

QStringList askingAtAnyClose(const Referring& referring) {
  const QMap<QString, QStringList> asking = referring(kAsks);
  const QMap<QString, QStringList> knowing = referring(kKnowsTheEnd);
  QStringList found;
  for (const QString& source : referring(kClosesAWindow).keys())
    if (asking.contains(source) && !knowing.contains(source)) found << source;
  return found;
}

TEST(ProgramEndSourceTest, AWindowThatAsksAtItsCloseAsksNobodyWhereNobodyIsThere) {
  EXPECT_EQ(askingAtAnyClose([](const QRegularExpression& symbol) { return lwbtest::SourcesReferringTo(symbol); }),
            (QStringList{
                "controls/category/categories.cpp",   // asks at the control's own commands, never at a close
                "followup/frmcleanup.cpp",            // asks at OK
                "imports/frmimportkivo.cpp",          // asks at Import
                "imports/frmimportql.cpp",            // asks at Import; its close stores the file's path
                "maintenance/maintenance.cpp",        // asks at Apply, Backup Now, Restore Now; its close stores its place
                "platform/typedinput.cpp",            // refuses a paste while the seller types
                "specifics/frmattributes.cpp",        // asks at Save; its close stores its place
                "specifics/frmcatalog.cpp",           // tells of a search; its close asks nothing
                "specifics/frmcategory.cpp",          // tells of a search; its close stores its settings
                "submission/frmpreview.cpp",          // asks at Submit; its close waits for a request under way
            }));
  // The guard finds such a window of its own: the Cancel question asked at every close, as
  // the Picture Studio asked it; not one that asks only where the seller ends the program.
  lwbtest::PlantedBuild build;
  const char* declarations =
      "#include <QtWidgets/QDialog>\n"
      "namespace lwb { int MsgBox(const QString& text, int style, const QString& title, QWidget* parent);\n"
      "enum class ProgramEnd { Asked, Unattended }; int EndingProgram(); }\n";
  const struct {
    const char* name;
    const char* code;
  } plants[] = {
      {"askedalways.cpp",
       "struct Studio : QDialog { void reject() override; };\n"
       "void Studio::reject() { if (lwb::MsgBox(\"Cancel?\", 4, \"Cancel\", this) == 6) QDialog::reject(); }\n"},
      {"askedwhereasked.cpp",
       "struct Studio : QDialog { void reject() override; };\n"
       "void Studio::reject() {\n"
       "  if (lwb::EndingProgram() == 1 || lwb::MsgBox(\"Cancel?\", 4, \"Cancel\", this) == 6) QDialog::reject();\n}\n"},
  };
  for (const auto& plant : plants)
    ASSERT_TRUE(build.compile(QLatin1String(plant.name), QByteArray(declarations) + plant.code, {LWB_QT_WIDGETS_INCLUDES}));
  EXPECT_EQ(askingAtAnyClose([&](const QRegularExpression& symbol) { return build.referringTo(symbol); }),
            QStringList{"elsewhere/askedalways.cpp"});
}

}  // namespace

#pragma once
// The wizard's test fixture: fresh folders, a small reference database beside the
// program's settings, scripted desktop services, and helpers to walk the steps.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/fixture.h"
#include "wizard/frmwizard.h"
#include "wizard/wizardservices.h"

namespace lwb {
class TwoColumnCombo;
}

namespace lwbtest {

// A system proxy the test sets.
class FakeSystemProxy : public lwb::SystemProxy {
 public:
  std::optional<int> enable;
  std::optional<QString> server;
  std::optional<int> ProxyEnable() override { return enable; }
  std::optional<QString> ProxyServer() override { return server; }
};

// Records the help contexts asked for.
class RecordingHelp : public lwb::HelpService {
 public:
  QList<int> contexts;
  int closed = 0;
  void showContext(int contextId) override { contexts.append(contextId); }
  void close() override { ++closed; }
};

class WizardTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The reference lists of the main program's database, in the program folder:
  // sites 0 "US", 2 "Canada", 3 "United Kingdom" (site 3 has no region 0); regions of
  // sites 0 and 2; countries US, CA, GB; states AL, CA, NA.
  void makeListDatabase(const QString& path);
  QString listDatabasePath() const;

  // The larger edition's database: the reference lists above and the Users table of every
  // field the wizard reads and writes, without rows; its path in the setting Options/dbloc
  // of "Lotwise Pro".
  std::unique_ptr<lwb::Database> makeProDatabase();
  QString proDatabasePath() const;

  // AOL hosting becomes available (machine-wide mail domain and web-space host, as a
  // package installs them in the system's settings).
  void offerAol();

  // Closes the window and the stores and starts again from an empty settings store.
  void freshStores();

  // Opens the edition's stores and makes the window on step 0, shown and active, so that
  // focus, keys and closing work as they do for the seller.
  lwb::frmWizard& start(bool proEdition = false);
  lwb::frmWizard& wizard() { return *wizard_; }
  void next();
  void back();
  // Next until the step shown is target (at most 25 clicks).
  void nextTo(int target);

  // Picks the row showing text as the seller does (the list's close-up follows).
  static void pick(lwb::TwoColumnCombo* combo, const QString& text);

  // The keyboard, as the seller uses it: keys go to the field with the focus.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  static void type(const QString& text);
  // Tab (at most 60 times) until the field has the focus.
  static void tabTo(QWidget* field);

  // The settings of a settings name (secrets included): "[Section]" lines and "key=value"
  // lines, sections and keys in name order (without regard to case).
  static QString settingsSnapshot(const QString& appName);
  // The text of a golden file under tests/fixtures/wizard.
  static QString golden(const QString& name);
  // The texts of the message boxes shown so far.
  static QStringList shownTexts();
  static QStringList shownTitles();

  FakeSystemProxy* proxy = nullptr;   // owned by the wizard's services
  RecordingHelp* help = nullptr;

 private:
  std::unique_ptr<lwb::frmWizard> wizard_;
};

}  // namespace lwbtest

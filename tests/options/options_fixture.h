#pragma once
// A program folder with a database over the full schema, the settings dialog over it,
// and a main window that records what the dialog asks of it (through the options host,
// and the settings read again through the main window host).
#include <QComboBox>
#include <QCoreApplication>
#include <QMap>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "core/forms.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "platform/dialogs.h"
#include "support/fake_main_window.h"
#include "support/fixture.h"

namespace lwbtest {

// The main window, theme editor and start-up checks as the dialog sees them: every call
// is noted; the theme editor's list exists when the test gives one.
struct RecordingHost : lwb::OptionsHost {
  QStringList calls;
  QComboBox* themes = nullptr;
  QStringList themeNames;   // what LoadThemes puts in the theme editor's list

  void ClearMainThemeList() override { calls << QStringLiteral("ClearMainThemeList"); }
  void RequeryMainStoreCategories() override { calls << QStringLiteral("RequeryMainStoreCategories"); }
  void UseSpellDictionary(const QString& dictionary) override;
  void ShowPictureSlotLabels(bool pictureService) override;
  void SetEditorZipCode(const QString& zip) override { calls << QStringLiteral("SetEditorZipCode ") + zip; }
  QComboBox* ThemeEditorThemes() override { return themes; }
  void LoadThemes() override;
  void ShowStartupChecks(const QString& force) override { calls << QStringLiteral("ShowStartupChecks ") + force; }
};

class OptionsTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The dialog, loaded from the settings on first use; shown (which activates it).
  lwb::frmOptions& open();
  lwb::frmOptions& dialog() { return lwb::Form<lwb::frmOptions>(); }
  // Closes the dialog and lets it go, so the next open() loads it again.
  void unload();

  static QString get(const QString& section, const QString& key, const QString& def = QStringLiteral("(missing)"));
  static QString opt(const QString& key, const QString& def = QStringLiteral("(missing)")) {
    return get(QStringLiteral("Options"), key, def);
  }
  static void put(const QString& section, const QString& key, const QString& value);
  static void putOpt(const QString& key, const QString& value) { put(QStringLiteral("Options"), key, value); }

  // Every key of a settings name as "section/key" (spelt as stored) and its value.
  static QMap<QString, QString> storeContent(const QString& tree = QStringLiteral("Lotwise Basic"));

  // Message boxes shown so far, as "title: text".
  static QStringList boxes();
  static void clearBoxes() { lwb::DialogService::instance().clear(); }

  RecordingHost* host = nullptr;
  FakeMainWindow* mainWindow = nullptr;
};

}  // namespace lwbtest

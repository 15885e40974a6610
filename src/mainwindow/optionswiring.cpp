/*
 * Connects the settings dialog to other windows through an OptionsHost object whose methods pass
 * each request to the form concerned. The object holds no state and looks its form up on each
 * call. Requests for the main window do nothing while it is not loaded, whereas those for the
 * theme editor and the updates window go ahead without that test. The same dialog is also opened
 * from a hand-off hook and from two menu handlers.
 */
#include "mainwindow/optionswiring.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/forms.h"
#include "core/hunspellchecker.h"
#include "core/state.h"
#include "description/frmadstudio.h"
#include "description/handoffs.h"
#include "editor/listingeditor.h"
#include "maintenance/updates.h"
#include "mainwindow/frmitems.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"

namespace lwb {

namespace {

class MainWindowOptionsHost : public OptionsHost {
 public:
  void ClearMainThemeList() override {
    if (!IsLoaded<frmItems>()) return;
    ListingEditor* editor = Form<frmItems>().editor;
    editor->ChangeListEntries(editor->cboThemes, [](QComboBox& themes) { themes.clear(); });
  }
  void RequeryMainStoreCategories() override {
    if (IsLoaded<frmItems>()) Form<frmItems>().RequeryStoreCategories();
  }
  void UseSpellDictionary(const QString& dictionary) override {
    // Each call builds a new checker and puts it in the shared state in place of the last one. The
    // user's own words come from the same userdict.txt whichever dictionary is chosen.
    State().SpellChecker =
        std::make_shared<HunspellChecker>(dictionary, State().ProgramFolder + QStringLiteral("/userdict.txt"));
  }
  void ShowPictureSlotLabels(bool pictureService) override {
    if (IsLoaded<frmItems>()) Form<frmItems>().ShowPictureSlotLabels(pictureService);
  }
  void SetEditorZipCode(const QString& zip) override {
    if (IsLoaded<frmItems>()) Form<frmItems>().editor->txtOrigZipCode->setText(zip);
  }
  QComboBox* ThemeEditorThemes() override { return Form<frmAdStudio>().cboThemes; }
  void LoadThemes() override { Form<frmAdStudio>().LoadThemes(); }
  void ShowStartupChecks(const QString& force) override {
    frmUpdates& checks = Form<frmUpdates>();
    // The text goes in first because exec does not return until the window closes.
    checks.txtForce->setText(force);
    checks.exec();
  }
};

}  // namespace

void InstallOptionsHost() {
  SetOptionsHost(std::make_unique<MainWindowOptionsHost>());
  // The theme editor's media upload sends the seller to a missing FTP setting.
  HandoffWindows().openOptionsWindow = [] {
    frmOptions& options = Form<frmOptions>();
    // On a window that is already open, show changes nothing, so raise and activateWindow bring it
    // forward.
    options.show();
    options.raise();
    options.activateWindow();
  };
}

void frmItems::mnuOptions_Click() {
  frmOptions& options = Form<frmOptions>();
  options.show();
  options.raise();
  options.activateWindow();
}

void frmItems::mnuLinksEditCustom_Click() {
  frmOptions& options = Form<frmOptions>();
  options.show();
  // Tab indexes count from 0, so 12 is the thirteenth page; inserting a page ahead of it would
  // make this command open a different one.
  options.SSTab1->setCurrentIndex(12);
}

}  // namespace lwb

// The theme editor's commands on whole themes: the list, Save, Save As, New, Delete, the
// buttons and the two Exit commands, and the refresh of the designer templates.
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/designertemplates.h"
#include "description/frmadstudio.h"
#include "description/themestore.h"
#include "editor/listingeditor.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {
namespace {

const QString kDefaultTheme = QStringLiteral("Default");

}  // namespace

bool frmAdStudio::cboThemes_GotFocus() {
  if (!blnThemeChanged) return true;
  if (MsgBox(LoadResString(291), vbYesNo, QString(), this) == vbYes) return mnuSave_Click();
  unstoredTheme_.clear();   // let go: another theme may be loaded over the changes
  return true;
}

void CloseThemeEditor() {
  if (!IsLoaded<frmAdStudio>()) return;
  // The question the theme list asks when it gets the focus with changes not saved.
  Form<frmAdStudio>().cboThemes_GotFocus();
  Unload<frmAdStudio>();
}

bool frmAdStudio::mnuSave_Click() {
  const QString name = cboThemes->currentText();
  // Only what the seller changed is written: the theme's other values stay as its row
  // holds them, and a sample text left as shown stays as stored.
  const ThemeRecord fields = RecordOfFields(name);
  const QString line = ThemeLineKeepingUnchanged(storedTheme_, shownTheme_, fields, ThemeFlagStyle::Saved);
  QString themeRefusal;
  try {
    if (line != storedTheme_) {
      if (ReplaceThemeBlob(name, line)) {
        storedTheme_ = line;
        shownTheme_ = fields;
      } else if (!name.isEmpty()) {
        themeRefusal = QStringLiteral("There is no theme named %1 in the database any more.").arg(name);
      }
    }
  } catch (const DbError& e) {
    themeRefusal = GeneralErrorTextOf(e);
  }
  unstoredTheme_ = themeRefusal.isEmpty() ? QString() : name;
  const QString app = State().SettingsAppName;
  const SettingsWriteCheck check;
  QStringList unstored;
  for (const auto& [part, key] : kSampleSettings) {
    const QString text = txtListText[size_t(part)]->toPlainText();
    if (text == shownSamples_.value(part)) continue;
    if (SaveSetting(app, QStringLiteral("Options"), QString::fromLatin1(key), text)) shownSamples_.insert(part, text);
    else unstored << lblPart[size_t(part)]->text().remove(u':');
  }
  // The theme stays changed, with everything in its boxes, until a save stores it all.
  if (!themeRefusal.isEmpty()) {
    ReportNotSaved(QStringLiteral("The changes to the theme %1 could not be saved.  They stay in the theme editor as "
                                  "you made them.")
                       .arg(name),
                   themeRefusal, this);
    return false;
  }
  if (!unstored.isEmpty()) {
    MsgBox(QStringLiteral("These texts were not stored: %1.\r\n\r\n%2\r\n\r\nThey are still in their boxes, as you "
                          "typed them: press Apply or OK to try again.")
               .arg(unstored.join(QStringLiteral(", ")), check.refusals().join(QStringLiteral("\r\n"))),
           vbExclamation, QStringLiteral("Texts not stored"), this);
    return false;
  }
  blnThemeChanged = false;
  return true;
}

void frmAdStudio::themeSettled() {
  blnThemeChanged = false;
  for (const auto& [part, key] : kSampleSettings)
    if (txtListText[size_t(part)]->toPlainText() != shownSamples_.value(part)) blnThemeChanged = true;
}

bool frmAdStudio::cmdApply_Click() { return mnuSave_Click(); }

void frmAdStudio::cmdOK_Click() {
  if (cmdApply_Click()) hide();
}

// The fields keep what the seller typed, stored or not: the description builder reads
// them as they stand.
void frmAdStudio::cmdCancel_Click() { hide(); }
void frmAdStudio::mnuExitSave_Click() { cmdOK_Click(); }
// Leaves the changes: the theme and the sample texts show what is stored again, so that
// nothing asks about them later and no description takes them.
void frmAdStudio::mnuExitNoSave_Click() {
  showStored();
  cmdCancel_Click();
}

bool frmAdStudio::NameAllowed(const QString& name, const QString& duplicateText) {
  if (TrimBlanks(name).isEmpty()) return false;
  // The theme record has no way to hold a double quote inside a text.
  if (name.contains(u'"')) {
    MsgBox(QStringLiteral("A theme name cannot contain a double quote (\")."), vbOKOnly, QString(), this);
    return false;
  }
  try {
    if (FindTheme(name)) {
      MsgBox(duplicateText, vbOKOnly, QString(), this);
      return false;
    }
  } catch (const DbError&) {
    return false;
  }
  return true;
}

void frmAdStudio::StoreNewTheme(const QString& name, const QString& blob) {
  try {
    AddTheme(name, blob);
  } catch (const DbError& e) {
    // Not stored, so not listed; the theme shown keeps its fields.
    ReportNotSaved(QStringLiteral("The theme %1 could not be added.").arg(name), GeneralErrorTextOf(e), this);
    return;
  }
  unstoredTheme_.clear();   // Save As stored the changes in the new theme; New let them go first
  cboThemes->addItem(name);
  cboThemes->setCurrentIndex(cboThemes->count() - 1);
  cbothemes_Click();
}

void frmAdStudio::mnuSaveAs_Click() {
  const QString name = InputBox(LoadResString(306), LoadResString(307), QString(), nullptr, this);
  if (NameAllowed(name, QStringLiteral("There is already a theme with that name.  Please select another name.")))
    StoreNewTheme(name, ThemeLineKeepingUnchanged(storedTheme_, shownTheme_, RecordOfFields(name), ThemeFlagStyle::Saved));
}

void frmAdStudio::mnuNew_Click() {
  // A theme whose changes could not be saved stays shown, with them.
  if (!cboThemes_GotFocus()) return;
  const QString name = InputBox(LoadResString(304), LoadResString(305), QString(), nullptr, this);
  if (NameAllowed(name, QStringLiteral("There is already a theme with that name, please enter a different name.")))
    StoreNewTheme(name, EncodeThemeRecord(NewThemeRecord(name), ThemeFlagStyle::Fresh));
}

void frmAdStudio::mnuDeleteTheme_Click() {
  const QString name = cboThemes->currentText();
  if (name == kDefaultTheme) {
    MsgBox(LoadResString(302), vbInformation, LoadResString(303), this);
    return;
  }
  if (name.isEmpty()) return;   // an empty list: no theme to delete
  try {
    DeleteTheme(name);
  } catch (const DbError& e) {
    ReportNotSaved(QStringLiteral("The theme %1 could not be deleted: it stays in the list.").arg(name),
                   GeneralErrorTextOf(e), this);
    return;
  }
  unstoredTheme_.clear();   // its changes went with it
  // The listing shown takes the theme its stored row took.
  if (ListingEditor* editor = ListingEditor::instance()) editor->ThemeDeleted(name);
  if (cboThemes->currentIndex() >= 0) cboThemes->removeItem(cboThemes->currentIndex());
  if (cboThemes->count() > 0) {
    cboThemes->setCurrentIndex(0);
    cbothemes_Click();
  }
  themeSettled();
}

void frmAdStudio::mnuRefreshQFTemplates_Click() { RefreshTemplates(true); }

void frmAdStudio::RefreshTemplates(bool refillList) {
  if (!RefreshDesignerTemplates()) return;
  if (refillList) {
    // The list shows the new designer themes at once, on the theme it showed.
    const QString shown = cboThemes->currentText();
    cboThemes->clear();
    FillThemeList();
    cboThemes->setCurrentIndex(cboThemes->findText(shown, Qt::MatchFixedString));
  }
  if (cboThemes->count() == 0) return;
  if (cboThemes->currentIndex() < 0) cboThemes->setCurrentIndex(0);
  cbothemes_Click();
}

}  // namespace lwb

// Windows that show stored values in their choices and write values back: each is named
// with the way it writes back only what the seller changed, so that a new one cannot
// appear unseen.  The program's object files answer, however the source spells the calls.
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "support/fixture.h"
#include "support/object_files.h"

namespace {

// A choice shown or offered: a list filled with its entries, an entry of a list chosen, a
// text put in a list's box, a text put in a text box, a button or check box set, a
// slider or spin box moved, a date put in, a page of item specifics drawn with its values.
// A list offered whose stored value is never chosen in it still writes its entry back; a
// text box writes back what it shows, a stored text trimmed or with something added.
const QRegularExpression kShowsAChoice(QStringLiteral(
    R"(^(QComboBox::(setCurrentIndex|setCurrentText|setEditText|findData|insertItems?|setModel)\(|)"
    R"(QLineEdit::setText\(|QPlainTextEdit::setPlainText\(|QTextEdit::set(Plain|Html)?Text\(|)"
    R"(lwb::TwoColumnCombo::(setCurrentRow|setText|showText)\(|)"
    R"(QListWidget::setCurrentRow\(|QAbstractButton::setChecked\(|QAbstractSlider::setValue\(|)"
    R"(Q(Double)?SpinBox::setValue\(|QDateTimeEdit::set(Date|Time|DateTime)\(|htmlqzv::AttsPage::render\())"));

// A value stored: a setting, a field of a row, a theme, the attribute document of a
// listing, the values of an item specifics page read back from its form.
const QRegularExpression kStoresAValue(QStringLiteral(
    R"(^(lwb::(SaveSetting|SaveProgramSetting|SaveWizardSetting|WriteUsersRow|WriteListingColumns|SetListingColumn|)"
    R"(ReplaceThemeBlob|AddTheme)\(|lwb::Database::execute\(|lwb::Recordset::(update|setValue)\(|)"
    R"(qzv::WriteValueNode\(|htmlqzv::AttsPage::saveData\())"));

// The window a source of src/ belongs to: its header's name, for a source named after
// the header with a part of its own ("wizard/frmwizard_steps.cpp" is "wizard/frmwizard").
QString windowOf(const QString& source, const QString& tree) {
  const QString stem = source.left(source.lastIndexOf(u'.'));
  for (qsizetype cut = stem.lastIndexOf(u'_'); cut > stem.lastIndexOf(u'/'); cut = stem.lastIndexOf(u'_', cut - 1))
    if (QFileInfo::exists(tree + QStringLiteral("/src/") + stem.left(cut) + QStringLiteral(".h"))) return stem.left(cut);
  return stem;
}

// The windows whose sources both show choices and store values, with the calls of each
// kind they make.  Without a build and tree: the program's own.
QMap<QString, QStringList> windowsThatShowChoicesAndStoreValues(const QString& build = {}, const QString& tree = {}) {
  const QString sources = tree.isEmpty() ? QDir::cleanPath(lwbtest::sourceTreePath(QStringLiteral("."))) : tree;
  const auto referring = [&](const QRegularExpression& symbol) {
    return build.isEmpty() ? lwbtest::SourcesReferringTo(symbol) : lwbtest::SourcesReferringTo(symbol, build, tree);
  };
  QMap<QString, QStringList> shows, stores;
  const QMap<QString, QStringList> showing = referring(kShowsAChoice);
  for (auto source = showing.cbegin(); source != showing.cend(); ++source)
    if (!source.key().contains(QLatin1String("_autogen/"))) shows[windowOf(source.key(), sources)] << source.value();
  const QMap<QString, QStringList> storing = referring(kStoresAValue);
  for (auto source = storing.cbegin(); source != storing.cend(); ++source)
    if (!source.key().contains(QLatin1String("_autogen/"))) stores[windowOf(source.key(), sources)] << source.value();
  QMap<QString, QStringList> both;
  for (auto window = shows.cbegin(); window != shows.cend(); ++window)
    if (stores.contains(window.key())) {
      QStringList calls = window.value() + stores.value(window.key());
      calls.removeDuplicates();
      both.insert(window.key(), calls);
    }
  return both;
}

QString listed(const QMap<QString, QStringList>& windows) {
  QStringList lines;
  for (auto window = windows.cbegin(); window != windows.cend(); ++window)
    lines << window.key() + QStringLiteral(": ") + window.value().join(QStringLiteral(", "));
  return lines.join(u'\n');
}

}  // namespace

// A window that shows a stored value in a choice (a list's entry, a list it fills, a
// button, a box of a list, a text box) and writes values back writes back only what the
// seller changed, and keeps as
// stored a value it cannot show: each is named here with the way it does so and the test
// that shows it.  A new window of the kind fails here until its way is decided and shown.
TEST(StoredChoicesSourceTest, AWindowWritesBackOnlyTheChoicesTheSellerChanged) {
  const QMap<QString, QStringList> windows = windowsThatShowChoicesAndStoreValues();
  const QStringList expected = {
      // The start: the restore and update windows' boxes and the reminders show the program's
      // own texts; the first start's steps and a reminder's "do not show" are stored.
      "app/startup",
      // The item specifics page: once the page noted its form as drawn, an attribute whose
      // inputs the seller left as shown keeps its stored elements
      // (EntriesTest.AttributesLeftAsShownKeepTheirStoredElements).
      "controls/htmlqzv/htmlatts",
      // The item specifics screen: an attribute whose inputs the seller left as Start
      // restored them keeps its stored elements (SaveTest.StoredValuesTheInputsCannotShowStayUntilChanged).
      "controls/qzv/attributescreen",
      // The licence: its text shown; the seller's acceptance stored.
      "core/license",
      // The spelling check: the text checked goes back to its box; the window's place and
      // the seller's choices are stored, no text of the box.
      "core/spellcheck",
      // Archive and restore: the file's box shows a name the program proposes; the folder
      // the seller archived to is stored, at the archive.
      "database/archive",
      // The theme editor: a theme's values and the sample texts are written only where the
      // seller changed them, the rest of the theme's line as stored (ThemeEditorTest.OkWritesOnlyWhatTheSellerChanged).
      "description/frmadstudio",
      // The listing editor: a save writes only the controls changed since the read; its
      // new listing's defaults are the settings dialog's own work.
      "editor/listingeditor",
      // The Afterbid offer: the option is kept only when the seller chose another
      // (AfterbidTest.AChoiceLeftAsShownStaysAsStored).
      "followup/frmafterbid",
      // Cleanup: a box writes its setting when the seller clicks it, never by showing it.
      "followup/frmcleanup",
      // The after-sale window: writes the columns of the boxes the seller changed, and
      // shows a stored state the list lacks as an entry of its own.
      "followup/frmendingauction",
      // Ending listings: OK keeps the reason the seller chose; opening, Cancel and Escape
      // write nothing (EndListingTest.AStoredReasonTheDialogDoesNotOfferStaysUntilTheSellerChooses).
      "followup/frmendlisting",
      // The note: at Send, a blank sender or reply-to address is stored as the other one as
      // it is stored, and shown.
      "followup/frmnote",
      // The feedback preview: only the seller's "do not preview" is written
      // (LeaveFeedbackTest.ThePreviewConfirmsOrWithdrawsTheComment).
      "followup/leavefeedback",
      // Refreshing all listings: the reminder's texts; the days looked back, stored at most
      // 30 by the rule of the marketplace.
      "followup/refreshall",
      // The collection import: the collection's file and group shown as chosen; the folder of
      // the file the seller chose is stored.
      "imports/frmbwimport",
      // The import from the marketplace: the user ID is written only when the seller changed
      // its box, the password only when typed (KivoImportTest.AUserIdLeftAsShownStaysAsStored).
      "imports/frmimportkivo",
      // The older database's import: its box shows the last folder, stored back as shown or
      // as the seller changed it (the folder where the next import looks first).
      "imports/frmimportql",
      // Maintenance: Apply writes the boxes the seller changed (MaintWindowTest.ApplyWritesTheFourSettingsByTheirRules).
      "maintenance/maintenance",
      // The update checks: their list shows their progress, no stored value.
      "maintenance/updates",
      // Archiving after the cleanup: a command of the seller's, not a stored value shown.
      "mainwindow/aftersalewiring",
      // The export: a choice is written when the seller clicks it.
      "mainwindow/frmexportmultiview",
      // The main window: the stored sort row and grid layout are shown, and only the
      // seller's choice writes them (ViewsTest.UnknownSavedViewOpensNoViewAndSavedSortCaptionFallsBackToId,
      // LayoutsTest.AStartWhoseLayoutNameLeadsOutOfTheFolderOpensDetails).
      "mainwindow/frmitems",
      // The settings dialog: held to the same rule by its own work.
      "options/frmoptions",
      // The picture editor: the automatic width and its box change only by the seller's
      // choice, at OK (StudioTest.TheAutomaticWidthChangesOnlyByTheSellersChoice,
      // StudioTest.APictureInAnotherFormatKeepsItsFileUnlessAnEditIsSaved).
      "pictures/frmprocessimage",
      // The picture upload: a choice is written when the seller clicks it.
      "pictures/frmuploadimages",
      // The editor's picture slots: the picture the seller chose is shown, its folder kept.
      "pictures/pictureslots",
      // Vehicle and property attributes: Save writes only the controls the seller changed;
      // a stored value a list lacks shows as an entry of its own
      // (AttributesWindowTest.StoredValuesTheListsDoNotOfferShowAndStayAsStored).
      "specifics/frmadditionalattributes",
      // The catalogue: OK writes only the choices the seller changed
      // (CatalogueTest.OkWritesOnlyTheChoicesTheSellerChanged).
      "specifics/frmcatalog",
      // The category window: its "keep the list" box is written only when changed
      // (CategoryWindowTest.SearchHitsOpenTheirBranchOrChooseAndTheListIsKeptOnlyWhenAsked).
      "specifics/frmcategory",
      // The preview: "Run Silent" is written when the seller clicks it.
      "submission/frmpreview",
      // The listing started: the marketplace's answer put in the editor's boxes and stored.
      "submission/startauction",
      // The set-up wizard: a step writes the fields the seller changed, and defaults where
      // nothing is stored (GoldenTest.ARunThatChangesNothingWritesNothingBack).
      "wizard/frmwizard",
  };
  EXPECT_EQ(windows.keys(), expected) << listed(windows).toStdString();
}

// The guard finds a window of its own: of a small build's sources, one that chooses a
// list's entry and stores a setting; one that fills a list whose stored value it never
// shows, and stores the entry shown at OK; one that shows a stored setting in a text box
// and stores it back trimmed; one that puts a stored text in an editable list's box and
// stores the box; not one that only chooses.
TEST(StoredChoicesSourceTest, TheGuardFindsAWindowOfItsOwn) {
  lwbtest::PlantedBuild build;
  const struct {
    const char* name;
    const char* code;
  } plants[] = {
      {"planted", "#include <QtCore/QString>\n"
                  "class QComboBox { public: void setCurrentIndex(int); };\n"
                  "namespace lwb { bool SaveSetting(const QString&, const QString&, const QString&, const QString&); }\n"
                  "void plant(QComboBox& list, const QString& stored) {\n"
                  "  list.setCurrentIndex(stored.size());\n"
                  "  lwb::SaveSetting(stored, stored, stored, stored);\n"
                  "}\n"},
      {"filled", "#include <QtWidgets/QComboBox>\n"
                 "namespace lwb { bool SaveSetting(const QString&, const QString&, const QString&, const QString&); }\n"
                 "void fill(QComboBox& list) { list.addItems({\"New\", \"Used\"}); }\n"
                 "void ok(QComboBox& list) { lwb::SaveSetting(\"a\", \"Options\", \"Condition\", list.currentText()); }\n"},
      {"trimmed", "#include <QtWidgets/QLineEdit>\n"
                  "namespace lwb { QString GetSetting(const QString&, const QString&, const QString&, const QString&);\n"
                  "bool SaveSetting(const QString&, const QString&, const QString&, const QString&); }\n"
                  "void show(QLineEdit& box) { box.setText(lwb::GetSetting(\"a\", \"Options\", \"HomePage\", {})); }\n"
                  "void ok(QLineEdit& box) { lwb::SaveSetting(\"a\", \"Options\", \"HomePage\", box.text().trimmed() + '/'); }\n"},
      {"edited", "#include <QtWidgets/QComboBox>\n"
                 "namespace lwb { QString GetSetting(const QString&, const QString&, const QString&, const QString&);\n"
                 "bool SaveSetting(const QString&, const QString&, const QString&, const QString&); }\n"
                 "void show(QComboBox& list) { list.setEditable(true); list.setEditText(lwb::GetSetting(\"a\", \"O\", \"K\", {})); }\n"
                 "void ok(QComboBox& list) { lwb::SaveSetting(\"a\", \"O\", \"K\", list.currentText()); }\n"},
      {"shown", "class QComboBox { public: void setCurrentIndex(int); };\n"
                "void show(QComboBox& list) { list.setCurrentIndex(0); }\n"},
  };
  for (const auto& plant : plants)
    ASSERT_TRUE(build.compile(QStringLiteral("%1.cpp").arg(QLatin1String(plant.name)), plant.code,
                              {LWB_QT_NETWORK_INCLUDES, LWB_QT_WIDGETS_INCLUDES}));
  const QMap<QString, QStringList> windows =
      windowsThatShowChoicesAndStoreValues(build.buildFolder(), build.treeFolder());
  EXPECT_EQ(windows.keys(), (QStringList{"elsewhere/edited", "elsewhere/filled", "elsewhere/planted", "elsewhere/trimmed"}))
      << listed(windows).toStdString();
}

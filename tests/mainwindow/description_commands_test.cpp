// The main window's commands of the listing description: the theme editor and its theme
// list, and the previews of the listing in the editor.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/forms.h"
#include "core/state.h"
#include "description/frmadstudio.h"
#include "description/themerecord.h"
#include "editor/listingeditor.h"
#include "mainwindow/mainwindow_fixture.h"
#include "options/optionshost.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

class DescriptionCommandsTest : public MainWindowTest {
 protected:
  void TearDown() override {
    lwb::Unload<lwb::frmAdStudio>();
    MainWindowTest::TearDown();
  }
  static void addTheme(const QString& name) {
    lwb::State().AppDatabase->execute(
        QStringLiteral("INSERT INTO Themes (Name, ThemeBlob) VALUES (?, ?)"),
        {name, lwb::EncodeThemeRecord(lwb::NewThemeRecord(name), lwb::ThemeFlagStyle::Fresh)});
  }
};

TEST_F(DescriptionCommandsTest, TheEditorListsTheThemesAndTheMenuShowsTheThemeEditor) {
  addTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Autumn"));
  addListings(1);
  lwb::frmItems& w = loadWindow();
  QStringList listed;
  for (int i = 0; i < w.editor->cboThemes->count(); ++i) listed << w.editor->cboThemes->itemText(i);
  EXPECT_EQ(listed, QStringList({"Autumn", "Default"}));
  EXPECT_FALSE(lwb::Form<lwb::frmAdStudio>().isVisible());
  w.mnuToolsAdStudio->trigger();
  EXPECT_TRUE(lwb::Form<lwb::frmAdStudio>().isVisible());
  lwb::Form<lwb::frmAdStudio>().cmdCancel->click();
  EXPECT_FALSE(lwb::Form<lwb::frmAdStudio>().isVisible());
}

TEST_F(DescriptionCommandsTest, PreviewShowsTheUnsavedListingInTheThemeEditorsTheme) {
  addTheme(QStringLiteral("Default"));
  addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Saved title")},
              {QStringLiteral("Description"), QStringLiteral("Saved text")}});
  UrlCatcher opened(QStringLiteral("file"));
  lwb::frmItems& w = loadWindow();
  w.editor->txtShortDescription->setText(QStringLiteral("Edited title"));
  w.mnuListingRemotely->trigger();
  ASSERT_EQ(opened.urls.size(), 1);
  const QString html = QString::fromUtf8(fileBytes(opened.urls[0].toLocalFile()));
  EXPECT_TRUE(html.contains(QStringLiteral("Edited title")));
  EXPECT_TRUE(html.contains(QStringLiteral("<!-- Theme: Default -->")));

  w.editor->txtPicturePath[0]->setText(homePath() + QStringLiteral("/gone.jpg"));
  w.mnuListingLocally->trigger();
  EXPECT_EQ(opened.urls.size(), 1);   // refused: nothing opened
}

// The theme a listing names is the one its descriptions are built with: showing the
// listing or picking a theme in the editor's box chooses it in the theme editor, and the
// editor's box keeps showing it when the window's lists are refreshed.
TEST_F(DescriptionCommandsTest, TheListingShownChoosesTheThemeOfItsDescriptions) {
  addTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Autumn"));
  addListing({{QStringLiteral("ThemeName"), QStringLiteral("Autumn")}, {QStringLiteral("ShortDescription"), QStringLiteral("Title")}, {QStringLiteral("Description"), QStringLiteral("Text")}});
  addListing({{QStringLiteral("ThemeName"), QStringLiteral("Default")}, {QStringLiteral("ShortDescription"), QStringLiteral("Title")}, {QStringLiteral("Description"), QStringLiteral("Text")}});
  addListing({{QStringLiteral("ThemeName"), QStringLiteral("Removed")}, {QStringLiteral("ShortDescription"), QStringLiteral("Title")}, {QStringLiteral("Description"), QStringLiteral("Text")}});
  UrlCatcher opened(QStringLiteral("file"));
  lwb::frmItems& w = loadWindow();
  QComboBox* studio = lwb::Form<lwb::frmAdStudio>().cboThemes;
  EXPECT_EQ(studio->currentText(), QStringLiteral("Autumn"));
  w.mnuNext_Click();
  EXPECT_EQ(studio->currentText(), QStringLiteral("Default"));
  w.mnuNext_Click();   // a theme no longer stored: the theme editor keeps its own
  EXPECT_EQ(w.editor->cboThemes->currentText(), QString());
  EXPECT_EQ(studio->currentText(), QStringLiteral("Default"));
  w.mnuPrevious_Click();

  QComboBox* box = w.editor->cboThemes;
  box->setCurrentIndex(box->findText(QStringLiteral("Autumn")));
  emit box->activated(box->currentIndex());
  EXPECT_EQ(studio->currentText(), QStringLiteral("Autumn"));
  w.mnuListingRemotely->trigger();
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_TRUE(QString::fromUtf8(fileBytes(opened.urls[0].toLocalFile())).contains(QStringLiteral("<!-- Theme: Autumn -->")));

  // Activating the main window copies the theme list again; the box keeps the choice.
  w.Form_Activate();
  EXPECT_EQ(box->currentText(), QStringLiteral("Autumn"));

  // Unsaved changes in the theme editor stay: another theme is not loaded over them.
  lwb::Form<lwb::frmAdStudio>().blnThemeChanged = true;
  box->setCurrentIndex(box->findText(QStringLiteral("Default")));
  emit box->activated(box->currentIndex());
  EXPECT_EQ(studio->currentText(), QStringLiteral("Autumn"));
  EXPECT_TRUE(lwb::Form<lwb::frmAdStudio>().blnThemeChanged);
}

// Neither the theme used last nor the main window's refresh of its lists gives a listing
// a theme its seller never chose.
TEST_F(DescriptionCommandsTest, AListingWithoutAThemeKeepsNone) {
  addTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Autumn"));
  saveSetting(QStringLiteral("States"), QStringLiteral("CurrentListingTemplate"), QStringLiteral("Autumn"));
  const QList<qint64> ids = addListings(2);
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(w.editor->cboThemes->currentText(), QString());
  w.Form_Activate();
  EXPECT_EQ(w.editor->cboThemes->currentText(), QString());
  w.mnuNext_Click();
  EXPECT_EQ(field(ids[0], QStringLiteral("ThemeName")).toString(), QString());
}

// Delete in the theme editor gives every listing of the theme "Default": the listing the
// editor shows is among them, whether it was read with the theme or the seller chose it
// for the listing and has not saved it yet; a theme the seller chose instead stays their
// choice.  The main window's copy of the theme list and the next save write what the
// rows hold.
TEST_F(DescriptionCommandsTest, ADeletedThemesListingsTakeDefaultTheShownOneAmongThem) {
  const struct {
    const char* name;
    const char* stored;   // the theme stored for the listing shown
    const char* chosen;   // the theme the seller chose for it, not saved; nullptr: none
    const char* after;    // the listing's theme afterwards, in the box and its row
  } cases[] = {
      {"read with the theme", "Blue %1", nullptr, "Default"},
      {"the theme chosen, not saved", "Autumn", "Blue %1", "Default"},
      {"another theme", "Autumn", nullptr, "Autumn"},
      {"another theme chosen, not saved", "Blue %1", "Autumn", "Autumn"},
  };
  addTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Autumn"));
  QList<std::pair<qint64, qint64>> listings;   // the listing shown and another of the theme, for each case
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const QString blue = QStringLiteral("Blue %1").arg(i);
    addTheme(blue);
    const qint64 shown = addListing({{"ThemeName", QString::fromLatin1(cases[i].stored).arg(i)}});
    listings << std::pair{shown, addListing({{"ThemeName", blue}})};
  }
  const qint64 autumn = addListing({{"ThemeName", "Autumn"}});
  lwb::frmItems& w = loadWindow();
  lwb::frmAdStudio& studio = lwb::Form<lwb::frmAdStudio>();
  QComboBox* box = w.editor->cboThemes;
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const auto [shown, other] = listings[i];
    EXPECT_EQ(editorId(), shown);
    if (c.chosen) {
      box->setCurrentIndex(box->findText(QString::fromLatin1(c.chosen).arg(i)));
      emit box->activated(box->currentIndex());
    }
    studio.cboThemes->setCurrentIndex(studio.cboThemes->findText(QStringLiteral("Blue %1").arg(i)));
    studio.cbothemes_Click();
    studio.mnuDeleteTheme_Click();
    EXPECT_EQ(box->currentText(), QLatin1String(c.after));
    w.Form_Activate();   // back in the main window: its theme list copied anew
    EXPECT_EQ(box->currentText(), QLatin1String(c.after));
    EXPECT_EQ(box->findText(QStringLiteral("Blue %1").arg(i)), -1);
    w.mnuNext_Click();   // saves the listing shown
    w.mnuNext_Click();
    EXPECT_EQ(field(shown, QStringLiteral("ThemeName")).toString(), QLatin1String(c.after));
    EXPECT_EQ(field(other, QStringLiteral("ThemeName")).toString(), QStringLiteral("Default"));
  }
  EXPECT_EQ(field(autumn, QStringLiteral("ThemeName")).toString(), QStringLiteral("Autumn"));
}

// The program's own changes of the lists the editor shows a listing's field in change
// nothing the listing stores: the theme list emptied by the settings dialog and copied
// without the listing's theme (the designer themes), and the "Store Item" type taken out
// when store listings are turned off.  The seller's save of another field writes that
// field alone.
TEST_F(DescriptionCommandsTest, TheProgramsChangesOfTheEditorsListsChangeNoListing) {
  addTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Blue"));
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("1"));
  const qint64 id = addListing({{"ThemeName", "Blue"}, {"ListingType", 7}, {"ShortDescription", "Brass lamp"}});
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(w.editor->cboThemes->currentText(), QStringLiteral("Blue"));
  EXPECT_EQ(w.editor->SSDBListingType->currentText(), QStringLiteral("Store Item"));

  QComboBox* themes = lwb::Form<lwb::frmAdStudio>().cboThemes;
  themes->removeItem(themes->findText(QStringLiteral("Blue")));
  lwb::GetOptionsHost().ClearMainThemeList();
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("0"));
  w.Form_Activate();
  EXPECT_EQ(w.editor->cboThemes->currentText(), QString());
  EXPECT_EQ(w.editor->SSDBListingType->currentText(), QStringLiteral("Auction"));
  w.editor->txtShortDescription->setText(QStringLiteral("Brass lamp, polished"));
  w.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")).toString(), QStringLiteral("Brass lamp, polished"));
  EXPECT_EQ(field(id, QStringLiteral("ThemeName")).toString(), QStringLiteral("Blue"));
  EXPECT_EQ(field(id, QStringLiteral("ListingType")).toInt(), 7);
}

}  // namespace
}  // namespace lwbtest

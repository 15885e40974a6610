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

}  // namespace
}  // namespace lwbtest

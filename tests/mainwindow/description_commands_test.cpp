// The main window's commands of the listing description: the theme editor and its theme
// list, and the previews of the listing in the editor.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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

}  // namespace
}  // namespace lwbtest

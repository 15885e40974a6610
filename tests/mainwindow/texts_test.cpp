// The window's texts, menus and toolbars, the main toolbar's commands and a picture of
// the window with every menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QtTest/QTest>
#include <algorithm>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "followup/frmendingauction.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/resources.h"
#include "mainwindow/standins.h"
#include "options/frmoptions.h"
#include "platform/dialogs.h"
#include "mainwindow/statusbar.h"

namespace lwbtest {
namespace {

using lwb::State;

class TextsTest : public MainWindowTest {
 protected:
  // Returns the object names in toolbar order. Separators, unnamed actions and embedded widgets
  // are left out, so a new button must have an object name to be seen by the tests below.
  static QStringList keys(QToolBar* toolbar) {
    QStringList found;
    for (QAction* a : toolbar->actions())
      if (!a->isSeparator() && !a->objectName().isEmpty() && !qobject_cast<QWidgetAction*>(a)) found << a->objectName();
    return found;
  }
  // Icons can't be compared with each other, but QImage compares by pixel content, so two icons
  // are equal here when they draw the same at the given size.
  static QImage picture(const QIcon& icon, int size) { return icon.pixmap(size, size).toImage(); }
};

// The menu bar is compared as a whole, including order and access keys, and then every menu is
// walked for items without a caption.
TEST_F(TextsTest, MenusCarryTheirCaptionsShortcutsAndCheckMarks) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  QStringList top;
  for (QAction* a : w.menuBar()->actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"&File", "&Edit", "&View", "&Actions", "&Tools", "&Links", "&Help"}));
  // Every item of every menu has a caption; separators and the custom links (named by the
  // seller, hidden until then) are the only items without one.
  int items = 0;
  // The search also finds submenus. A submenu is therefore counted once as an item of its parent,
  // and its own items are counted when the loop reaches it.
  for (QMenu* menu : w.findChildren<QMenu*>()) {
    if (menu->objectName().isEmpty()) continue;   // Qt's own overflow lists of the bars
    for (QAction* a : menu->actions()) {
      if (a->isSeparator() || std::find(w.mnuLinks.begin(), w.mnuLinks.end(), a) != w.mnuLinks.end()) continue;
      ++items;
      EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
    }
  }
  // This total changes with each item added to or taken from a menu; separators and the custom
  // links don't count towards it.
  EXPECT_EQ(items, 59);   // 58 items and the Import submenu
  EXPECT_EQ(w.mnuExit->text(), QStringLiteral("E&xit"));
  // Shortcuts are compared as key sequences rather than text, so the way they are written does not
  // matter.
  EXPECT_EQ(w.mnuFindAgain->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  EXPECT_EQ(w.mnuAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
  EXPECT_EQ(w.mnuNext->shortcut(), QKeySequence(QStringLiteral("F7")));
  // Captions of the design stay, with an access key put in.
  EXPECT_EQ(w.mnuViewPending->text().remove(u'&'), QStringLiteral("Pending Listings at Kivo"));
  EXPECT_EQ(w.mnuFileImportKivo->text().remove(u'&'), QStringLiteral("Import from Kivo Listings..."));
  EXPECT_FALSE(w.mnuGMHome->isVisible());
  for (QAction* link : w.mnuLinks) EXPECT_FALSE(link->isVisible());
}

// The key lists are compared in order, so moving a button fails the test just as a missing one
// does. Each key is then looked up again as an object name to check its tip and picture.
TEST_F(TextsTest, ToolbarsHoldTheirKeyedButtonsWithTipsAndPictures) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  EXPECT_EQ(keys(w.Toolbar1), (QStringList{"Options", "Add", "Del", "First", "Prev", "Next", "Last", "SpellCheck",
                                           "Find", "Upload", "Pagewright", "Ended", "Locally", "Remotely", "KAdd",
                                           "KRelist", "ResendCheckout", "KList", "KAll", "Help"}));
  EXPECT_EQ(keys(w.Toolbar3), (QStringList{"PrintAll", "PrintSelected", "Tagsmith", "ClearAll", "SelectAll",
                                           "HideColumns", "ShowAllColumns", "ExportMultiview", "Totals", "ViewLog",
                                           "ClearLog", "Timeline", "Scheduler", "ChangeStatus", "SaveLayout",
                                           "DeleteLayout"}));
  for (QToolBar* toolbar : {w.Toolbar1, w.Toolbar3}) {
    for (const QString& key : keys(toolbar)) {
      QAction* button = toolbar->findChild<QAction*>(key);
      // A missing button has to end the test here, because the following lines use the pointer.
      ASSERT_TRUE(button);
      EXPECT_FALSE(button->toolTip().isEmpty()) << key.toStdString();
      // Every button shows a picture, with or without an icon theme.
      const QImage image = picture(button->icon(), toolbar == w.Toolbar1 ? 32 : 16);
      EXPECT_FALSE(image.isNull()) << key.toStdString();
      // Counts the pixels that are not fully transparent. More than an eighth must be drawn: over
      // 128 of 1024 at 32 by 32, over 32 of 256 at 16 by 16. An icon that exists but is blank
      // therefore fails as well.
      int drawn = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 0;
      EXPECT_GT(drawn, image.width() * image.height() / 8) << key.toStdString();
    }
  }
  EXPECT_EQ(w.Toolbar1Button(QStringLiteral("ResendCheckout"))->toolTip(), QStringLiteral("Resend Checkout Details"));
  EXPECT_EQ(w.Toolbar1Button(QStringLiteral("KAll"))->toolTip(), QStringLiteral("Refresh all listings"));
  EXPECT_EQ(w.Toolbar3Button(QStringLiteral("SaveLayout"))->toolTip(), QStringLiteral("Save current grid layout"));
  // A button's picture is found by its picture key, which may differ from its own key.
  EXPECT_EQ(picture(w.Toolbar1Button(QStringLiteral("Ended"))->icon(), 32),
            picture(lwb::ToolbarPicture(QStringLiteral("AutoMail")), 32));
  EXPECT_EQ(picture(w.Toolbar3Button(QStringLiteral("HideColumns"))->icon(), 16),
            picture(lwb::ToolbarPicture(QStringLiteral("Hide")), 16));
  EXPECT_FALSE(w.Toolbar3Button(QStringLiteral("PrintSelected"))->isVisible());
}

// Spot checks one text of each kind across the editor and the grid tab, and compares the fixed
// lists entry by entry.
TEST_F(TextsTest, TheEditorAndGridTabTakeTheirTextsAndFixedLists) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::ListingEditor& e = *w.editor;
  EXPECT_EQ(w.Label2->text(), QStringLiteral("Sort by:"));
  EXPECT_EQ(w.cmdSort->text(), QStringLiteral("Refresh"));
  EXPECT_EQ(e.txtLabels[0]->text(), QStringLiteral("Title:"));
  EXPECT_EQ(e.txtLabels[12]->text(), QStringLiteral("Duration:"));
  EXPECT_EQ(e.txtLabels[8]->text(), QStringLiteral("Image Alignment"));
  EXPECT_EQ(e.txtLabels[3]->text(), QStringLiteral("Listing No:"));
  EXPECT_EQ(e.txtLabels[4]->text(), QStringLiteral("of"));
  EXPECT_EQ(e.txtLabels[20]->text(), QStringLiteral("Counter Style:"));
  EXPECT_EQ(e.Frame11->title(), QStringLiteral("Listing Type"));
  EXPECT_EQ(e.cmdMore[1]->text(), QStringLiteral("More..."));
  EXPECT_EQ(e.cmdFind[5]->text(), QStringLiteral("Browse"));
  EXPECT_EQ(e.chkFeaturedCategory->text(), QStringLiteral("Brightline"));
  EXPECT_EQ(e.lblIpixOptions->text(), QStringLiteral("Picture Options"));
  // Collects a list's entries in order, so that a whole list can be compared at once and a failure
  // prints both.
  const auto entries = [](QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  };
  // The first entry is a single blank, not an empty string; this comparison tells the two apart.
  EXPECT_EQ(entries(e.cboInsOpt), (QStringList{" ", "Not Offered", "Optional", "Required", "Included"}));
  EXPECT_EQ(entries(e.cboIpixOptions), (QStringList{"None", "Slide Show", "Super Size", "Picture Pack"}));
  EXPECT_EQ(entries(e.cboStatus), (QStringList{"Current", "Archived"}));
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QString());   // the panel's design text is not shown
  // The blank at the end belongs to the caption and is part of the comparison.
  EXPECT_EQ(w.SSTab1->tabText(2), QStringLiteral("Images-Ipix "));
}

// Toolbar1_ButtonClick receives the action and goes by its object name. Each command is recognised
// by its effect: a cleared flag, a message, a window opened or another listing in the editor.
TEST_F(TextsTest, TheMainToolbarRunsItsCommandsByKey) {
  const QList<qint64> ids = addListings(3);
  lwb::frmItems& w = loadWindow();
  // Set beforehand so that the check can show that submitting a new listing clears it.
  State().RelistMode = true;
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("KAdd")));
  EXPECT_FALSE(State().RelistMode);
  // The submission ran on the grid's listing: the listing has no title, so the check
  // stopped with its message.
  ASSERT_FALSE(lwb::DialogService::instance().shown().isEmpty());
  EXPECT_TRUE(lwb::DialogService::instance().shown().last().text.startsWith(QStringLiteral("Submission aborted.")))
      << lwb::DialogService::instance().shown().last().text.toStdString();
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Options")));
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Ended")));
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmEndingAuction>());
  EXPECT_TRUE(lwb::Form<lwb::frmEndingAuction>().isVisible());
  // The window must open on the listing the editor is showing at that moment.
  EXPECT_EQ(lwb::Form<lwb::frmEndingAuction>().listingId(), editorId());
  ASSERT_TRUE(lwb::IsLoaded<lwb::frmOptions>());
  EXPECT_TRUE(lwb::Form<lwb::frmOptions>().isVisible());
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Last")));
  EXPECT_EQ(editorId(), ids[2]);
  // A key that differs in case only does nothing.
  QAction other(QStringLiteral("first"));
  // This action is not part of the toolbar; only its name matters. If case were ignored it would
  // act as "First" and the editor would move from the third listing to the first.
  other.setObjectName(QStringLiteral("first"));
  w.Toolbar1_ButtonClick(&other);
  EXPECT_EQ(editorId(), ids[2]);
  // The menu item runs the same command.
  w.mnuFirst->trigger();
  EXPECT_EQ(editorId(), ids[0]);
}

// The lock key panel keeps the text INS throughout; whether its label is enabled shows the state.
// The key is sent to a text box in the editor, so the status bar must notice keys pressed
// elsewhere in the window.
TEST_F(TextsTest, TheStatusBarShowsTheLockKeysAndTheClock) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  QLabel* insert = w.sbStatus->Panels(4);
  EXPECT_EQ(insert->text(), QStringLiteral("INS"));
  EXPECT_FALSE(insert->isEnabled());
  QTest::keyClick(w.editor->txtShortDescription, Qt::Key_Insert);
  EXPECT_TRUE(insert->isEnabled());
  // A second press must return to the starting state, which shows that the key toggles and does
  // not merely switch on.
  QTest::keyClick(w.editor->txtShortDescription, Qt::Key_Insert);
  EXPECT_FALSE(insert->isEnabled());
  // Only checked for being filled in, because its text can change while the test runs.
  EXPECT_FALSE(w.sbStatus->Panels(6)->text().isEmpty());
  EXPECT_EQ(w.sbStatus->Panels(7)->text(), QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// Writes mainwindow.png beside the test program: the window with its toolbars and grid,
// and every menu opened, for checking by eye.
TEST_F(TextsTest, Screenshot) {
  // The rows vary so that the picture shows different states: every third listing has no Kivo
  // number and every fifth is inactive. Listing 4, for example, gets the number 4000004 and a
  // minimum bid of 6.
  for (int i = 1; i <= 30; ++i)
    addListing({{"ShortDescription", QStringLiteral("Listing number %1").arg(i)},
                {"KivoID", i % 3 ? QString::number(4000000 + i) : QString()},
                {"MinBid", 1.5 * i},
                {"Category", QStringLiteral("Collectibles:Stamps")},
                {"Active", i % 5 ? -1 : 0}});
  lwb::frmItems& w = loadWindow();
  w.resize(1150, 720);
  w.show();
  w.SSTab1->setCurrentIndex(0);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QTest::qWait(50);
  // The window is always the first part and the menus follow in menu bar order; the loops below
  // start at 1 for that reason.
  QList<QImage> parts{w.grab().toImage()};
  for (QAction* top : w.menuBar()->actions()) {
    QMenu* menu = top->menu();
    // popup returns at once, so the menu can be painted during the short wait, grabbed and hidden
    // before the next one opens.
    menu->popup(w.mapToGlobal(QPoint(0, 0)));
    QTest::qWait(20);
    parts << menu->grab().toImage();
    menu->hide();
  }
  int width = parts[0].width(), height = parts[0].height();
  int menusWidth = 0, menusHeight = 0;
  for (int i = 1; i < parts.size(); ++i) {
    // Each menu takes its width plus a gap of 8 pixels. The drawing loop advances by the same
    // amount, so the two must be changed together or the last menus would be cut off.
    menusWidth += parts[i].width() + 8;
    menusHeight = std::max(menusHeight, parts[i].height());
  }
  // The window is on top with the menus in one row below it. A window 720 high and a tallest menu
  // of 300 would give 720 + 8 + 300 = 1028 pixels; the width is that of the wider of the two rows.
  QImage sheet(std::max(width, menusWidth), height + 8 + menusHeight, QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  painter.drawImage(0, 0, parts[0]);
  int x = 0;
  for (int i = 1; i < parts.size(); ++i) {
    painter.drawImage(x, height + 8, parts[i]);
    x += parts[i].width() + 8;
  }
  // Painting is ended explicitly so that the image is finished and no longer in use by the painter
  // when it is saved.
  painter.end();
  const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/mainwindow.png");
  EXPECT_TRUE(sheet.save(path));
}

}  // namespace
}  // namespace lwbtest

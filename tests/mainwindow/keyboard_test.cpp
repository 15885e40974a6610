// The main window and its settings worked from the keyboard alone, under the keyboard
// rules the program installs at its start: the tab pages the keys reach, Tab through the
// listing editor, and Alt with a letter.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "options/frmoptions.h"
#include "platform/keyboard.h"

namespace lwbtest {
namespace {

// A caption as a menu or a button shows it: without the access key's mark, "&&" as "&".
QString ShownCaption(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

class KeyboardTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    lwb::InstallKeyboardRules();
  }

  // The main window shown and active, on the Details page, the focus in Title.
  lwb::frmItems& editListing() {
    addListings(2);
    lwb::frmItems& w = loadWindow();
    QApplication::setActiveWindow(&w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    w.SSTab1->setCurrentIndex(1);
    w.editor->txtShortDescription->setFocus();
    return w;
  }

  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
  }

  // The controls that Tab (or Shift+Tab) gives the focus to from the one that has it,
  // until it comes back there (at most 200).
  static QList<QWidget*> round(Qt::KeyboardModifiers modifiers) {
    QWidget* start = QApplication::focusWidget();
    QList<QWidget*> stops;
    for (int i = 0; i < 200; ++i) {
      press(Qt::Key_Tab, modifiers);
      if (QApplication::focusWidget() == start) return stops;
      stops << QApplication::focusWidget();
    }
    ADD_FAILURE() << "Tab never came back to " << start->objectName().toStdString();
    return stops;
  }
};

TEST_F(KeyboardTest, HiddenTabPagesAreReachedByNoKey) {
  // Left on the empty picture-options page, which Ctrl+Tab reached.
  saveSetting(QStringLiteral("States"), QStringLiteral("AuctionTab"), QStringLiteral("2"));
  addListings(1);
  lwb::frmItems& w = loadWindow();
  EXPECT_TRUE(w.SSTab1->isTabVisible(w.SSTab1->currentIndex()));
  const auto settings = [this](bool developer, const char* useIpix) {
    lwb::State().DeveloperMode = developer;
    saveSetting(QStringLiteral("Options"), QStringLiteral("UseIPIX"), QString::fromLatin1(useIpix));
    lwb::Unload<lwb::frmOptions>();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.show();
    return options.SSTab1;
  };
  const struct {
    const char* name;
    std::function<QTabWidget*()> open;
    QList<int> pages;
  } cases[] = {
      // Not the picture options, the calculated rate of a flat-rate listing, the charities.
      {"main window", [&w] { return w.SSTab1; }, {0, 1, 3}},
      // Not FTP Settings (pictures on the picture service), the currency, the counters, the
      // unused page, nor the marketplace addresses of the developers.
      {"settings", [&] { return settings(false, "True"); }, {0, 2, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16}},
      {"settings with /developer and own FTP", [&] { return settings(true, "False"); },
       {0, 1, 2, 3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTabWidget* tabs = c.open();
    tabs->setCurrentIndex(0);
    tabs->tabBar()->setFocus();
    QList<int> reached;
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Tab, Qt::ControlModifier},
                                                               {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
                                                               {Qt::Key_Right, Qt::NoModifier},
                                                               {Qt::Key_Left, Qt::NoModifier}};
    for (const auto& [key, modifiers] : keys)
      for (int i = 0; i <= tabs->count(); ++i) {
        QTest::keyClick(tabs->tabBar(), key, modifiers);
        if (!reached.contains(tabs->currentIndex())) reached << tabs->currentIndex();
      }
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, c.pages);
  }
}

TEST_F(KeyboardTest, TabLeavesTheDescriptionAndGoesThroughTheDetailsInReadingOrder) {
  lwb::frmItems& w = editListing();
  lwb::ListingEditor& e = *w.editor;
  const QList<QWidget*> forward = round(Qt::NoModifier);
  ASSERT_EQ(forward.value(0), e.txtDescription);
  ASSERT_EQ(forward.value(1), e.cboThemes);
  // The categories and the prices after the template.
  EXPECT_TRUE(forward.contains(e.txtCategoryNumber));
  EXPECT_TRUE(forward.contains(e.txtMinBid));
  QList<QWidget*> backward = round(Qt::ShiftModifier);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
  EXPECT_FALSE(e.txtDescription->toPlainText().contains(u'\t'));

  // On the page: the left column top to bottom (the listing, the shipping sub-tabs, the
  // pictures), then the right one; a row left to right.
  const QWidget* page = e.detailsPage;
  const int rightColumn = e.Frame11->mapTo(page, QPoint()).x();
  QRect last;
  for (QWidget* stop : forward) {
    if (!page->isAncestorOf(stop)) continue;
    const QRect at(stop->mapTo(page, QPoint()), stop->size());
    SCOPED_TRACE(stop->objectName().toStdString());
    if (last.isValid() && (last.left() < rightColumn) == (at.left() < rightColumn)) {
      const bool sameRow = at.top() < last.bottom() && last.top() < at.bottom();
      EXPECT_TRUE(sameRow ? at.left() > last.left() : at.top() >= last.bottom());
    } else if (last.isValid()) {
      EXPECT_GE(at.left(), rightColumn);   // from the left column to the right one, not back
    }
    last = at;
  }

  // Ctrl+Tab types a tab where one is wanted, and the page stays.
  e.txtDescription->setFocus();
  QTest::keyClicks(e.txtDescription, "Size");
  press(Qt::Key_Tab, Qt::ControlModifier);
  QTest::keyClicks(e.txtDescription, "10");
  EXPECT_EQ(e.txtDescription->toPlainText(), QStringLiteral("Size\t10"));
  EXPECT_EQ(w.SSTab1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), e.txtDescription);
}

TEST_F(KeyboardTest, AltWithALetterOpensAMenuOrTypesNothing) {
  saveSetting(QStringLiteral("Options"), QStringLiteral("LinkName 1"), QStringLiteral("Q&A Board"));
  lwb::frmItems& w = editListing();
  QLineEdit* title = w.editor->txtShortDescription;
  QPlainTextEdit* description = w.editor->txtDescription;
  const QString titleText = title->text();
  const struct {
    QWidget* box;
    Qt::Key key;
    QMenu* opens;   // null: none
  } cases[] = {
      {title, Qt::Key_F, w.mnuFile},        {title, Qt::Key_E, w.mnuEdit},
      {description, Qt::Key_V, w.mnuView}, {title, Qt::Key_A, w.mnuActions},
      {title, Qt::Key_T, w.mnuTools},       {title, Qt::Key_L, w.mnuLinkList},
      {title, Qt::Key_H, w.mnuHelp},        {title, Qt::Key_Q, nullptr},
      {description, Qt::Key_Z, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    c.box->setFocus();
    press(c.key, Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), c.opens);
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    QApplication::processEvents();
    EXPECT_EQ(title->text(), titleText);
    EXPECT_EQ(description->toPlainText(), QString());
  }
  // Alt alone: the menu bar, on its first menu.
  title->setFocus();
  QTest::keyPress(title, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(title, Qt::Key_Alt, Qt::NoModifier);
  EXPECT_EQ(QApplication::focusWidget(), w.menuBar());
  EXPECT_EQ(w.menuBar()->activeAction(), w.mnuFile->menuAction());

  // Every menu of the bar and every item of a menu has an access key of its own, the
  // seller's own links too, whose names show as written.
  EXPECT_EQ(ShownCaption(w.mnuLinks[0]->text()), QStringLiteral("Q&A Board"));
  QList<QList<QAction*>> menus{w.menuBar()->actions()};
  for (QMenu* menu : w.menuBar()->findChildren<QMenu*>()) menus << menu->actions();
  for (const QList<QAction*>& items : menus) {
    QSet<QKeySequence> keys;
    for (const QAction* item : items) {
      if (item->isSeparator() || !item->isVisible()) continue;
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(key.isEmpty()) << item->text().toStdString();
      EXPECT_FALSE(keys.contains(key)) << item->text().toStdString();
      keys << key;
    }
  }
}

// The grid toolbar's commands from the keyboard: Shift+F10 or the Menu key anywhere on
// the grid's page opens them as a menu (the buttons that show, in the toolbar's order,
// their tips as captions, each with an access key of its own), whose items run the
// buttons' commands.  A right click on the grid keeps its own meaning: no menu.
TEST_F(KeyboardTest, ShiftF10OrTheMenuKeyOnTheGridsPageOpensTheGridToolbarsCommands) {
  addListings(3);
  lwb::frmItems& w = loadWindow();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.SSTab1->setCurrentIndex(0);
  const auto menuFrom = [](QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    control->setFocus();
    press(key, modifiers);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  };
  const QStringList commands = {
      "Print entire grid", "Call the Tagsmith to print shipping labels or envelopes", "Clear all row selections",
      "Select all rows", "Hide the selected column(s)", "Show all columns", "Export selected listing(s) to a file",
      "View the totals for the selected listings", "View activity log", "Clear activity and HTML logs",
      "View a timeline of your auctions", "Schedule auctions to start", "Change selected listings status",
      "Save current grid layout", "Delete current grid layout"};
  for (QWidget* control : QList<QWidget*>{w.SSDBGridMV, w.cmbSortOrder, w.comboGridLayout}) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
      SCOPED_TRACE(control->objectName().toStdString() + " " + QKeySequence(key | modifiers).toString().toStdString());
      QMenu* menu = menuFrom(control, key, modifiers);
      ASSERT_NE(menu, nullptr);
      QStringList shown;
      QSet<QKeySequence> keys;
      for (const QAction* item : menu->actions()) {
        if (item->isSeparator()) continue;
        shown << ShownCaption(item->text());
        const QKeySequence access = QKeySequence::mnemonic(item->text());
        EXPECT_FALSE(access.isEmpty() || keys.contains(access)) << item->text().toStdString();
        keys << access;
      }
      EXPECT_EQ(shown, commands);
      QTest::keyClick(menu, Qt::Key_Escape);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
  }
  // An item's access key runs its button's command.
  for (const auto& [command, selected] : {std::pair{"Select all rows", 3}, {"Clear all row selections", 0}}) {
    SCOPED_TRACE(command);
    QMenu* menu = menuFrom(w.SSDBGridMV, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(menu, nullptr);
    const auto items = menu->actions();
    const auto item = std::find_if(items.begin(), items.end(), [command = command](const QAction* a) {
      return ShownCaption(a->text()) == QString(command);
    });
    ASSERT_NE(item, items.end());
    QTest::keyClick(menu, Qt::Key(QKeySequence::mnemonic((*item)->text())[0].key()));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(w.SSDBGridMV->selectedBookmarks().size(), selected);
  }
  QTest::mouseClick(w.SSDBGridMV->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A new listing, from the grid's page or another one, by Ctrl+N or the toolbar's button:
// its Details page comes to the front and what the seller types next goes into its Title,
// in place of the default text, and is stored when the seller moves on.
TEST_F(KeyboardTest, ANewListingTakesWhatTheSellerTypesNextAsItsTitle) {
  addListings(2);
  lwb::frmItems& w = loadWindow();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  lwb::ListingEditor& e = *w.editor;
  const struct {
    const char* name;
    int page;
    QWidget* focus;
    bool byKey;   // else the toolbar's button, clicked
  } cases[] = {
      {"Ctrl+N on the grid", 0, w.SSDBGridMV, true},
      {"Ctrl+N on the sort order", 0, w.cmbSortOrder, true},
      {"Ctrl+N on Shipping Costs", 4, w.SSTab1->tabBar(), true},
      {"Ctrl+N in the description", 1, e.txtDescription, true},
      {"the button on the grid", 0, w.SSDBGridMV, false},
  };
  int typed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.SSTab1->setCurrentIndex(c.page);
    c.focus->setFocus();
    const qint64 before = editorId();
    if (c.byKey) press(Qt::Key_N, Qt::ControlModifier);
    else QTest::mouseClick(w.Toolbar1Widget(QStringLiteral("Add")), Qt::LeftButton);
    settle();
    const qint64 id = editorId();
    ASSERT_GT(id, before);
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    ASSERT_EQ(QApplication::focusWidget(), e.txtShortDescription);
    EXPECT_TRUE(e.txtShortDescription->isVisible());
    const QString title = QStringLiteral("Brass desk lamp %1").arg(++typed);
    QTest::keyClicks(QApplication::focusWidget(), title);
    EXPECT_EQ(e.txtShortDescription->text(), title);
    w.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(field(id, QStringLiteral("ShortDescription")).toString(), title);
  }
}

// A link added in the settings is in the Links menu when the settings close with OK, the
// first time and again, named as written and with an access key of its own.  The settings
// dialog is gone (unloaded) by the time the main window is active again.
TEST_F(KeyboardTest, ALinkAddedInTheSettingsShowsWithAnAccessKeyWhenTheyClose) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  for (const char* name : {"Tom & Jerry", "Tracking"}) {
    SCOPED_TRACE(name);
    w.mnuLinksEditCustom->trigger();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    options.txtLinkName[3]->setText(QString::fromUtf8(name));
    options.txtLinkURL[3]->setText(QStringLiteral("https://links.example/4"));
    QTest::mouseClick(options.cmdOK, Qt::LeftButton);
    ASSERT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QAction* link = w.mnuLinks[3];
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(ShownCaption(link->text()), QString::fromUtf8(name));
    const QKeySequence key = QKeySequence::mnemonic(link->text());
    EXPECT_FALSE(key.isEmpty()) << link->text().toStdString();
    for (const QAction* item : w.mnuLinkList->actions())
      if (item != link && item->isVisible()) {
        EXPECT_NE(QKeySequence::mnemonic(item->text()), key) << item->text().toStdString();
      }
  }
}

// Enter in the settings is OK's: it applies and closes from a box, a check box or a
// drop-down list.  On a button with the focus it presses that button, and in a box of
// several lines it starts a new line.
TEST_F(KeyboardTest, EnterInTheSettingsIsOkUnlessAButtonOrABoxOfLinesHasTheFocus) {
  addListings(1);
  loadWindow();
  using Control = QWidget* (*)(lwb::frmOptions&);
  const struct {
    const char* name;
    Control control;
    bool applied;
    bool open;
  } cases[] = {
      {"box", [](lwb::frmOptions& o) -> QWidget* { return o.txtLinkURL[0]; }, true, false},
      {"check box", [](lwb::frmOptions& o) -> QWidget* { return o.chkPreviewFeedback; }, true, false},
      {"drop-down list", [](lwb::frmOptions& o) -> QWidget* { return o.cmbAuctionLength; }, true, false},
      {"Cancel", [](lwb::frmOptions& o) -> QWidget* { return o.cmdCancel; }, false, false},
      {"Apply", [](lwb::frmOptions& o) -> QWidget* { return o.cmdApply; }, true, true},
      {"box of lines", [](lwb::frmOptions& o) -> QWidget* { return o.txtFeedback; }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::Unload<lwb::frmOptions>();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.show();
    options.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    const QString name = QString::fromLatin1(c.name);
    options.txtLinkName[0]->setText(name);
    QWidget* control = c.control(options);
    for (int page = 0; page < options.SSTab1->count(); ++page)
      if (options.SSTab1->widget(page)->isAncestorOf(control)) options.SSTab1->setCurrentIndex(page);
    control->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control);
    press(Qt::Key_Return);
    EXPECT_EQ(setting(QStringLiteral("Options"), QStringLiteral("LinkName 1")) == name, c.applied);
    EXPECT_EQ(lwb::IsLoaded<lwb::frmOptions>() && options.isVisible(), c.open);
  }
}

}  // namespace
}  // namespace lwbtest

// The category dialog: the recent categories, the keyword search, the Immediate Pay rule,
// and the dialog itself driven through its lists, buttons and menu.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/state.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/categorychoice.h"
#include "specifics/frmcategory.h"
#include "windows_fixture.h"

namespace lwbtest {
namespace {

using lwb::CategoryEntry;
using lwb::State;

// The database belongs to the application state and is not checked for null, so this may be called
// only between the fixture's SetUp and TearDown.
lwb::Database& db() { return *State().AppDatabase; }

// Reads the settings rows directly instead of through RecentCategories(), so the tests also see
// the numbering in the names. Sorting by SettingID gives the order of the rows; sorting by name
// would put MRU10 before MRU2.
QStringList recentRows() {
  QStringList out;
  for (const QVariantList& row : db().query(QStringLiteral(
           "SELECT SettingName, SettingValue FROM Settings WHERE SettingName LIKE 'MRU%' ORDER BY SettingID")))
    out << row.value(0).toString() + u'=' + row.value(1).toString();
  return out;
}

class CategoryDialogTest : public WindowsFixture {
 protected:
  void SetUp() override {
    WindowsFixture::SetUp();
    // A number shows its place in the tree: 11 to 14 lie below 1, 21 below 2 and 211 below 21.
    // Only 11 and 211 allow immediate payment, which the tests of that box depend on.
    addCategory(1, 0, QStringLiteral("Antiques"));
    // The names hold characters that mean something in SQL. If % were a wildcard, a search for
    // "50%" would also find "Coins 500"; the apostrophe in "Children's Books" would end a quoted
    // string.
    addCategory(11, 1, QStringLiteral("Maps 50% off"), 0, true);
    // If the underscore stood for any character, a search for "t_c" would find "Postxcards" as
    // well as this one.
    addCategory(12, 1, QStringLiteral("Post_cards"));
    addCategory(13, 1, QStringLiteral("Postxcards"));
    addCategory(14, 1, QStringLiteral("Coins 500"));
    addCategory(2, 0, QStringLiteral("Books"));
    addCategory(21, 2, QStringLiteral("Children's Books"));
    addCategory(211, 21, QStringLiteral("Picture Books"), 0, true);
    addCategory(3, 0, QStringLiteral("Tools"));
  }
  void TearDown() override {
    // A closed dialog is only hidden and would be used again with its old contents. It is unloaded
    // before the base fixture takes down what it works on.
    lwb::Unload<lwb::frmCategory>();
    WindowsFixture::TearDown();
  }

  // The path is built from the number alone, so the search tests depend on which categories are
  // found and not on how real paths are put together.
  static QString pathOf(qint64 number) { return QStringLiteral("path-%1").arg(number); }
  static QList<CategoryEntry> search(const QString& keyword) {
    return lwb::SearchCategories(db(), keyword, &CategoryDialogTest::pathOf);
  }
};

TEST_F(CategoryDialogTest, RecentListKeepsTwentyNewestFirstAndLeavesAKnownPickWhereItIs) {
  // Each pick is new, so each call returns true. The last one recorded, Cat 20, ends up as MRU1.
  for (int i = 1; i <= 20; ++i) EXPECT_TRUE(lwb::RecordRecentCategory(db(), {QStringLiteral("Cat %1").arg(i), i}));
  QStringList rows = recentRows();
  ASSERT_EQ(rows.size(), 20);
  EXPECT_EQ(rows.first(), "MRU1=Cat 20({20})");
  EXPECT_EQ(rows.last(), "MRU20=Cat 1({1})");

  // A known pick: nothing moves.
  EXPECT_FALSE(lwb::RecordRecentCategory(db(), {QStringLiteral("Cat 7"), 7}));
  EXPECT_EQ(recentRows(), rows);

  // The 21st: first, and the oldest falls out.
  EXPECT_TRUE(lwb::RecordRecentCategory(db(), {QStringLiteral("Cat's 21"), 21}));
  rows = recentRows();
  ASSERT_EQ(rows.size(), 20);
  EXPECT_EQ(rows.first(), "MRU1=Cat's 21({21})");
  EXPECT_EQ(rows[1], "MRU2=Cat 20({20})");
  EXPECT_EQ(rows.last(), "MRU20=Cat 2({2})");
  EXPECT_EQ(lwb::RecentCategories(db()).first(), (CategoryEntry{QStringLiteral("Cat's 21"), 21}));
}

TEST_F(CategoryDialogTest, DeletingLeavesAGapThatTheNextRecordingCloses) {
  for (int i = 1; i <= 3; ++i) lwb::RecordRecentCategory(db(), {QStringLiteral("Cat %1").arg(i), i});
  // The deletion removes the row MRU2 and renames nothing, so MRU1 and MRU3 remain. Code that
  // reads the list must not stop at the first missing number.
  lwb::DeleteRecentCategory(db(), {QStringLiteral("Cat 2"), 2});
  EXPECT_EQ(recentRows(), (QStringList{"MRU1=Cat 3({3})", "MRU3=Cat 1({1})"}));
  // A new entry numbers the whole list again: Cat 4 becomes MRU1, Cat 3 moves to MRU2, and Cat 1
  // keeps MRU3 because the gap is closed.
  lwb::RecordRecentCategory(db(), {QStringLiteral("Cat 4"), 4});
  EXPECT_EQ(recentRows(), (QStringList{"MRU1=Cat 4({4})", "MRU2=Cat 3({3})", "MRU3=Cat 1({1})"}));
}

TEST_F(CategoryDialogTest, SearchTakesTheKeywordAsTypedAndLiterally) {
  // A single letter finds nothing, even with spaces around it, although "Maps 50% off" has an "a".
  // The space in " Books" does count in the comparison, so the top category "Books" is not among
  // its hits. A hit with children carries "->" and the number -1, since it cannot be chosen
  // itself. Upper and lower case are treated alike.
  const struct {
    const char* keyword;
    QList<CategoryEntry> hits;
  } cases[] = {
      {"a", {}},
      {"  a  ", {}},
      {" Books", {{"path-21->", -1}, {"path-211", 211}}},
      {"n's", {{"path-21->", -1}}},
      {"50%", {{"path-11", 11}}},
      {"t_c", {{"path-12", 12}}},
      {"PICTURE", {{"path-211", 211}}},
      {"Nothing like it", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(search(QString::fromUtf8(c.keyword)), c.hits) << c.keyword;
}

TEST_F(CategoryDialogTest, ImmediatePayFollowsBothCategories) {
  using lwb::ImmediatePay;
  using In = lwb::ImmediatePayInput;
  // Fields not named are false. For the first category the box is enabled when that category
  // allows it and the other one allows it too or is blank. For the second both must allow it, and
  // a first category of "0" disables the box. It stays as it is when the first is empty or the
  // second was chosen blank.
  const struct {
    In in;
    ImmediatePay expected;
  } cases[] = {
      // First category chosen.
      {{.chosenAllows = true, .otherBlank = true, .otherEmpty = true}, ImmediatePay::Enable},
      {{.chosenAllows = true, .otherBlank = true}, ImmediatePay::Enable},   // second is "0"
      {{.chosenAllows = true, .otherAllows = true}, ImmediatePay::Enable},
      {{.chosenAllows = true}, ImmediatePay::Disable},
      {{}, ImmediatePay::Disable},
      {{.otherAllows = true}, ImmediatePay::Disable},
      // Second category chosen.
      {{.chosenAllows = true, .secondTarget = true, .otherAllows = true}, ImmediatePay::Enable},
      {{.chosenAllows = true, .secondTarget = true}, ImmediatePay::Disable},
      {{.chosenAllows = true, .secondTarget = true, .otherBlank = true}, ImmediatePay::Disable},   // first is "0"
      {{.chosenAllows = true, .secondTarget = true, .otherBlank = true, .otherEmpty = true}, ImmediatePay::Unchanged},
      {{.secondTarget = true, .otherAllows = true}, ImmediatePay::Disable},
      {{.chosenBlank = true, .secondTarget = true, .otherAllows = true}, ImmediatePay::Unchanged},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(lwb::ImmediatePayAfterChoice(c.in), c.expected) << "case " << row++;
}

// The dialog as the editor's List button opens it.
class CategoryWindowTest : public CategoryDialogTest {
 protected:
  // Fetched anew on each use and not kept, because some tests unload the dialog and open it again,
  // after which an old reference would point to a destroyed window.
  lwb::frmCategory& dialog() { return lwb::Form<lwb::frmCategory>(); }
  QListWidget* pickerList(int level) {
    // The lists are found by object name, level 0 being the top. The result is null when there is
    // no list for that level, so look a deeper list up only after the pick that opens it.
    return dialog().ctgMain->findChild<QListWidget*>(QStringLiteral("lstCategory%1").arg(level));
  }
  static void pick(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves only this helper; the test itself goes on. The text must match
    // exactly, including the "->" of an entry with children.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // Changes the current entry without a mouse event, so it tests the reaction to the selection;
    // click() tests the whole way from the mouse.
    list->setCurrentItem(found.first());
  }
  // A click on the entry, as the seller makes it.
  static void click(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    // visualItemRect() is in the coordinates of the viewport, so the click must go to the viewport
    // and not to the list widget around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
  }
  void setAdvanced(bool on) {
    // The setting names the simple view, so the value is the reverse of the argument: "0" shows
    // the recent list and the search.
    lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("CategorySimple"),
                     on ? QStringLiteral("0") : QStringLiteral("1"));
  }
};

TEST_F(CategoryWindowTest, APickInThePickerFillsTheFirstCategoryRecordsItAndClearsTheItemSpecifics) {
  // The second category, 211, already allows immediate payment and the first, 3, does not, so the
  // pick of 11 is what makes both allow it.
  const qint64 id = showListing({{"CategoryNumber", 3},
                                 {"CategoryNumber2", 211},
                                 {"XMLBlob", "<SelectedAttributes/>"},
                                 {"XMLData", "<HVSW><ProdID>9</ProdID></HVSW>"},
                                 {"StockPhoto", true}});
  // Disabled beforehand, so that the check at the end can only pass if the choice enabled it.
  editor->chkImmediatePay->setEnabled(false);
  // Arranged before ChooseCategory(), because that call returns only when the dialog has ended;
  // the steps in between have to run from inside its wait.
  whenModal([this](QWidget* window) {
    EXPECT_EQ(window, &dialog());
    EXPECT_TRUE(dialog().isVisible());
    pick(pickerList(0), QStringLiteral("Antiques->"));
    // The entry has no children, so picking it completes the choice and closes the dialog without
    // a further button.
    pick(pickerList(1), QStringLiteral("Maps 50% off"));
  });
  // The second argument selects the boxes to fill: 0 for the first category, 1 for the second.
  lwb::ChooseCategory(*editor, 0);
  EXPECT_FALSE(dialog().isVisible());
  EXPECT_EQ(editor->txtCategory->text(), "Antiques:Maps 50% off");
  EXPECT_EQ(editor->txtCategoryNumber->text(), "11");
  EXPECT_EQ(recentRows(), QStringList{"MRU1=Antiques:Maps 50% off({11})"});
  // Both categories allow immediate payment.
  EXPECT_TRUE(editor->chkImmediatePay->isEnabled());
  EXPECT_EQ(field(id, "XMLBlob").toString(), "");
  // The product data is emptied but keeps its root element, while XMLBlob becomes an empty text.
  // The stock photo flag is not touched.
  EXPECT_EQ(field(id, "XMLData").toString(), "<HVSW/>");
  EXPECT_TRUE(field(id, "StockPhoto").toBool());
}

// The dialog opens again after each way of leaving it, for either category: a click on a
// leaf of the picker, on a recent category, on a search hit, or Cancel.  Its lists take
// the focus again when it shows; that alone chooses nothing.
TEST_F(CategoryWindowTest, TheDialogOpensAgainAfterEveryWayOfLeavingIt) {
  showListing({{"CategoryNumber", 3}});
  setAdvanced(true);
  const auto pickInPicker = [this] {
    click(pickerList(0), QStringLiteral("Antiques->"));
    click(pickerList(1), QStringLiteral("Maps 50% off"));
  };
  struct Way {
    const char* what;
    int target;
    std::function<void()> leave;
    QString chosen;   // the category number in the editor's box afterwards
  };
  // The order matters, as all ways share one listing and one dialog. The first puts the entry on
  // the recent list that the third clicks. "cancel" expects 11 because the recent list left that
  // in the first box, and "after cancel" shows that the dialog still takes a choice, which changes
  // it to 3.
  const Way ways[] = {
      {"picker", 0, pickInPicker, "11"},
      {"picker again", 1, pickInPicker, "11"},
      {"recent list", 0, [this] { click(dialog().lstMRU, QStringLiteral("Antiques:Maps 50% off")); }, "11"},
      {"search", 1,
       [this] {
         dialog().txtSearch->setText(QStringLiteral("Picture"));
         QTest::mouseClick(dialog().cmdGo, Qt::LeftButton);
         click(dialog().lstSearch, QStringLiteral("Books:Children's Books:Picture Books"));
       },
       "211"},
      {"cancel", 0, [this] { QTest::mouseClick(dialog().cmdCancel2, Qt::LeftButton); }, "11"},
      {"after cancel", 0, [this] { click(pickerList(0), QStringLiteral("Tools")); }, "3"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    bool opened = false;
    whenModalOf<lwb::frmCategory>(
        [&](lwb::frmCategory&) {
          opened = true;
          // Lets the events that follow showing the window run first, the change of focus among
          // them. If focus alone chose an entry, the dialog would be gone at the next check.
          QCoreApplication::processEvents();
          EXPECT_TRUE(dialog().isVisible());
          way.leave();
        },
        3000);
    // A dialog that does not end (hidden, its wait still running) is ended, so that the
    // test goes on.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      ADD_FAILURE() << "the dialog did not end";
      dialog().show();
      dialog().reject();
    });
    // Started just before the call that waits, so the eight seconds cover one opening only. The
    // timer can fire during that call because the dialog's wait handles events.
    guard.start(8000);
    lwb::ChooseCategory(*editor, way.target);
    guard.stop();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ((way.target == 0 ? editor->txtCategoryNumber : editor->txtCategoryNumber2)->text(), way.chosen);
  }
}

TEST_F(CategoryWindowTest, TheSecondCategoryFromTheRecentListKeepsItemSpecificsAndTheList) {
  // The newest entry comes first, so after these two calls "Tools" is row 0 and "Picture Books" is
  // row 1, the one clicked below.
  lwb::RecordRecentCategory(db(), {QStringLiteral("Books:Children's Books:Picture Books"), 211});
  lwb::RecordRecentCategory(db(), {QStringLiteral("Tools"), 3});
  const QStringList before = recentRows();
  const qint64 id = showListing({{"CategoryNumber", 3}, {"XMLBlob", "<SelectedAttributes/>"}});
  // Checked beforehand, so that the end of the test shows the choice taking the mark away as well
  // as disabling the box.
  editor->chkImmediatePay->setChecked(true);
  setAdvanced(true);
  whenModal([this](QWidget*) {
    ASSERT_TRUE(dialog().lstMRU->isVisible());
    ASSERT_EQ(dialog().lstMRU->count(), 2);
    QTest::mouseClick(dialog().lstMRU->viewport(), Qt::LeftButton, {},
                      dialog().lstMRU->visualItemRect(dialog().lstMRU->item(1)).center());
  });
  lwb::ChooseCategory(*editor, 1);
  EXPECT_EQ(editor->txtCategory2->text(), "Books:Children's Books:Picture Books");
  EXPECT_EQ(editor->txtCategoryNumber2->text(), "211");
  // The chosen category was already on the list, so its order stays: "Tools" is still first.
  EXPECT_EQ(recentRows(), before);
  // Item specifics belong to the first category. A new second category leaves them alone, unlike
  // the pick for the first category tested above.
  EXPECT_EQ(field(id, "XMLBlob").toString(), "<SelectedAttributes/>");
  // The first category (3) does not allow immediate payment.
  EXPECT_FALSE(editor->chkImmediatePay->isChecked());
  EXPECT_FALSE(editor->chkImmediatePay->isEnabled());
}

TEST_F(CategoryWindowTest, SearchHitsOpenTheirBranchOrChooseAndTheListIsKeptOnlyWhenAsked) {
  showListing();
  setAdvanced(true);
  whenModal([this](QWidget*) {
    // With this box off the choice made below is not recorded: the recent list stays empty and the
    // setting CategorySave becomes "0".
    dialog().chkSave->setChecked(false);
    // A keyword that finds nothing says so.
    dialog().txtSearch->setText(QStringLiteral("zebra"));
    QTest::mouseClick(dialog().cmdGo, Qt::LeftButton);
    EXPECT_EQ(dialog().lstSearch->count(), 0);
    ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
    EXPECT_EQ(lwb::DialogService::instance().shown().first().text,
              "No categories were found matching the search criteria.");

    dialog().txtSearch->setText(QStringLiteral("Books"));
    // The Return key in the search field starts the search just as the Go button does.
    QTest::keyClick(dialog().txtSearch, Qt::Key_Return);
    // Three names contain the word: the top category, its child 21 and the leaf 211. The first two
    // have children and so end in "->".
    ASSERT_EQ(dialog().lstSearch->count(), 3);
    EXPECT_EQ(dialog().lstSearch->item(0)->text(), "Books->");
    EXPECT_EQ(dialog().lstSearch->item(1)->text(), "Books:Children's Books->");
    // A hit with children opens the picker there; the dialog stays.
    dialog().lstSearch->setCurrentRow(1);
    EXPECT_TRUE(dialog().isVisible());
    // Category 21 is on the second level, so opening it must fill the third list, number 2. Its
    // one entry is "Picture Books".
    ASSERT_NE(pickerList(2), nullptr);
    EXPECT_EQ(pickerList(2)->count(), 1);
    // This hit has no children, so selecting it is the choice: the dialog closes and 211 goes into
    // the editor.
    dialog().lstSearch->setCurrentRow(2);
  });
  lwb::ChooseCategory(*editor, 0);
  EXPECT_EQ(editor->txtCategoryNumber->text(), "211");
  EXPECT_TRUE(recentRows().isEmpty());
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "CategorySave"), "0");
  // The box left as a setting in a form of its own showed it: the setting stays as it is.
  lwb::Unload<lwb::frmCategory>();
  lwb::SaveSetting("Lotwise Basic", "Options", "CategorySave", "-1");
  whenModal([this](QWidget*) {
    EXPECT_TRUE(dialog().chkSave->isChecked());
    QTest::mouseClick(dialog().cmdCancel2, Qt::LeftButton);
  });
  lwb::ChooseCategory(*editor, 0);
  // "-1" counts as checked but is not what the dialog would have to write for it. Cancelling with
  // the box untouched must not rewrite the value in another form.
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "CategorySave"), "-1");
}

TEST_F(CategoryWindowTest, RightClickSelectsWithoutChoosingAndTheMenuDeletesAndClears) {
  for (int i = 1; i <= 3; ++i) lwb::RecordRecentCategory(db(), {QStringLiteral("Cat %1").arg(i), i});
  showListing({{"CategoryNumber", 3}});
  editor->txtCategory->setText(QStringLiteral("Tools"));
  setAdvanced(true);
  whenModal([this](QWidget*) {
    QListWidget* recent = dialog().lstMRU;
    // Row 1 is Cat 2, since the newest, Cat 3, is on top. A left click there would choose it and
    // close the dialog; the right button may only move the selection and open the menu.
    QTest::mouseClick(recent->viewport(), Qt::RightButton, {}, recent->visualItemRect(recent->item(1)).center());
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_EQ(recent->currentRow(), 1);
    EXPECT_TRUE(dialog().mnuCategory->isVisible());
    dialog().mnuCategory->hide();
    // Delete works on the selected row, which the right click has set. The list shows two entries
    // and the stored names keep the gap at MRU2.
    dialog().mnuDelete->trigger();
    EXPECT_EQ(recent->count(), 2);
    EXPECT_EQ(recentRows(), (QStringList{"MRU1=Cat 3({3})", "MRU3=Cat 1({1})"}));
    dialog().mnuClearAll->trigger();
    EXPECT_EQ(recent->count(), 0);
    EXPECT_TRUE(recentRows().isEmpty());
    EXPECT_TRUE(dialog().isVisible());
    // Escape ends the dialog as Cancel does, so the values checked after the call are those from
    // before it opened.
    QTest::keyClick(&dialog(), Qt::Key_Escape);
  });
  lwb::ChooseCategory(*editor, 0);
  // Cancel: the category the listing had.
  EXPECT_EQ(editor->txtCategory->text(), "Tools");
  EXPECT_EQ(editor->txtCategoryNumber->text(), "3");
  // The number in the shared state must match the listing again too, not only the editor's boxes.
  EXPECT_EQ(State().SelectedCategoryNumber, 3);
}

TEST_F(CategoryWindowTest, TheViewAndTheSizeAreKeptForTheNextOpening) {
  showListing();
  whenModal([this](QWidget*) {
    EXPECT_FALSE(dialog().lstMRU->isVisible());
    QTest::mouseClick(dialog().cmdAdvanced, Qt::LeftButton);
    EXPECT_TRUE(dialog().lstSearch->isVisible());
    // Widths are stored in units of a fifteenth of a pixel: 700 pixels give 700 * 15 = 10500, the
    // value read back below.
    dialog().resize(700, dialog().height());
    QTest::mouseClick(dialog().cmdCancel2, Qt::LeftButton);
  });
  lwb::ChooseCategory(*editor, 0);
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "CategorySimple"), "0");
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Screen", "CategoryWidth"), "10500");
  // Unloading forces the next opening to build the dialog from the settings. Without it the old
  // window would still have its width and view, and the test would prove nothing about what was
  // stored.
  lwb::Unload<lwb::frmCategory>();
  QCoreApplication::processEvents();
  whenModal([this](QWidget*) {
    EXPECT_TRUE(dialog().lstMRU->isVisible());
    EXPECT_EQ(dialog().width(), 700);
    QTest::mouseClick(dialog().cmdSimple, Qt::LeftButton);
    // Each view has its own Cancel button: cmdCancel2 is used in the advanced view, and cmdCancel
    // here, after the switch to the simple one.
    QTest::mouseClick(dialog().cmdCancel, Qt::LeftButton);
  });
  lwb::ChooseCategory(*editor, 0);
  EXPECT_EQ(lwb::GetSetting("Lotwise Basic", "Options", "CategorySimple"), "1");
}

// The first opening centres the dialog on the screen; each later one shows it where it was
// last closed, kept whole on the screen.
TEST_F(CategoryWindowTest, TheDialogOpensWhereItWasLastClosedOnTheScreen) {
  showListing();
  // The given steps run while the dialog is open and before Cancel, so a move made in them is the
  // position stored on closing. The unload afterwards makes the next call start from the settings.
  const auto openAndCancel = [this](const std::function<void(lwb::frmCategory&)>& look) {
    whenModalOf<lwb::frmCategory>(
        [&](lwb::frmCategory& window) {
          look(window);
          QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
        },
        3000);
    lwb::ChooseCategory(*editor, 0);
    lwb::Unload<lwb::frmCategory>();
    QCoreApplication::processEvents();
  };
  const auto setting = [](const char* key) { return lwb::GetSetting("Lotwise Basic", "Screen", key); };
  openAndCancel([](lwb::frmCategory& window) {
    const QRect room = window.screen()->availableGeometry();
    // Two pixels of difference are allowed, since halving odd sizes rounds the centres.
    EXPECT_LE((window.frameGeometry().center() - room.center()).manhattanLength(), 2);
    window.move(150, 120);
  });
  // Positions use the same units as the width: 150 * 15 = 2250 and 120 * 15 = 1800.
  EXPECT_EQ(setting("CategoryLeft"), "2250");
  EXPECT_EQ(setting("CategoryTop"), "1800");
  openAndCancel([](lwb::frmCategory& window) { EXPECT_EQ(window.pos(), QPoint(150, 120)); });
  // Left beyond the screen's right edge, top above it.
  lwb::SaveSetting("Lotwise Basic", "Screen", "CategoryLeft", "150000");
  // These values stand for 10000 pixels from the left and 200 above the top, so the dialog has to
  // be moved in both directions.
  lwb::SaveSetting("Lotwise Basic", "Screen", "CategoryTop", "-3000");
  openAndCancel([](lwb::frmCategory& window) {
    const QRect room = window.screen()->availableGeometry();
    // The frame is included in the check, so the title bar has to be on the screen as well, not
    // just the contents.
    EXPECT_TRUE(room.contains(window.frameGeometry())) << window.frameGeometry().x() << "," << window.frameGeometry().y();
  });
}

TEST_F(CategoryWindowTest, ATypedCategoryNumberShowsItsName) {
  showListing();
  // Knows one number only and gives an empty name for all others, including "2" and "21", which
  // the field holds while 211 is being typed.
  editor->categoryName = [](const QString& number) { return number == u"211" ? QStringLiteral("Books:Picture") : QString(); };
  editor->txtCategoryNumber->clear();
  // The keys are sent one at a time and no button or focus change follows, so the name has to be
  // looked up as the text changes.
  QTest::keyClicks(editor->txtCategoryNumber, QStringLiteral("211"));
  EXPECT_EQ(editor->txtCategory->text(), "Books:Picture");
  QTest::keyClicks(editor->txtCategoryNumber2, QStringLiteral("9"));
  // An unknown number leaves the name empty and does not show the name of the other category.
  EXPECT_EQ(editor->txtCategory2->text(), "");
}

}  // namespace
}  // namespace lwbtest

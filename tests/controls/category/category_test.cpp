// The category picker control, loaded from its library as the program loads it, and
// driven only by its member numbers, its signals and clicks in its lists.
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "controls/category/picker_layout.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

// Member numbers of the control.
constexpr int kTopBottomPad = 0x68030000, kAddedWidth = 0x68030001, kLeftRightPad = 0x68030002,
              kCatName = 0x68030003, kCatNumberLookup = 0x68030005, kFile1Location = 0x68030007,
              kCatDatabase = 0x68030008, kCategoryDelimiter = 0x6803000E, kStart = 0x60030009,
              kCategoryName = 0x6003000B, kCategoryNumber = 0x6003000C, kGetCategoryName = 0x6003000D;

// The spies are attached once the control exists and before a test invokes a member, so their
// counts cover all that the test itself sets off. Signals raised while the widget was first sized
// and shown are not counted.
class CategoryPickerTest : public LwbTest {
 protected:
  // The base set-up comes first because the database path is built from homePath(). A failed
  // ASSERT here ends the set-up and the test body is skipped, but TearDown still runs, with some
  // pointers still null.
  void SetUp() override {
    LwbTest::SetUp();
    db = lwb::Database::open(homePath() + "/categories.db", true);
    ASSERT_TRUE(lwb::RegisterControl(LWB_CATEGORY_CONTROL));
    control.reset(make());
    ASSERT_TRUE(control);
    // The widget's class lives in the loaded library, so the signal is named through SIGNAL() and
    // looked up at run time; a member function pointer would need the class declaration.
    onLeaf = std::make_unique<QSignalSpy>(control->widget(), SIGNAL(OnLeaf()));
    expanding = std::make_unique<QSignalSpy>(control->widget(), SIGNAL(Expanding()));
  }
  // The spies go before the widget they watch, and the control before the database whose raw
  // handle it was given. Every reset() accepts a null pointer, which a broken-off set-up leaves
  // behind.
  void TearDown() override {
    onLeaf.reset();
    expanding.reset();
    control.reset();
    db.reset();
    LwbTest::TearDown();
  }

  // Ownership runs through the widget: it is the widget that gets deleted, not the HostedControl
  // pointer that the unique_ptr holds.
  struct Deleter {
    void operator()(lwb::HostedControl* c) const { delete c->widget(); }
  };
  using Control = std::unique_ptr<lwb::HostedControl, Deleter>;

  // The control is created without a parent, so the caller owns it; null is handed on for the
  // caller to test. It has to be shown because isVisible() on a child list is false while its
  // window is hidden. 600 by 200 pixels are 9000 by 3000 twips, the size the layout expectations
  // start from.
  static lwb::HostedControl* make() {
    lwb::HostedControl* c = lwb::CreateControl("Category.Categories", nullptr);
    if (c) {
      c->widget()->resize(600, 200);
      c->widget()->show();
    }
    return c;
  }
  // The rows as number, parent, name; listed in this order.
  void categories(const QList<std::tuple<int, int, QString>>& rows) {
    // To be called once in a test and before start(), which reads the rows. A Parent of 0 marks a
    // top category. The numbers are stored as DOUBLE, yet the control must give them back without
    // decimals, as "267".
    db->execute("CREATE TABLE Categories (CatName VARCHAR(255), CatNumber DOUBLE, Parent DOUBLE)");
    for (const auto& [number, parent, name] : rows)
      db->execute("INSERT INTO Categories (CatName, CatNumber, Parent) VALUES (?, ?, ?)", {name, number, parent});
  }
  // Hands the control the database and the delimiter ":", and starts it.
  void start() {
    // Database and delimiter have to be in place before kStart fills the first list. The handle is
    // passed as a bare pointer and db keeps ownership. Tests may set another delimiter later
    // without starting again.
    control->invoke(kCatDatabase, {QVariant::fromValue<void*>(db->handle())});
    control->invoke(kCategoryDelimiter, {":"});
    control->invoke(kStart);
  }
  // Index 0 is the list of top categories and 5 the deepest. Hidden lists are found as well, which
  // shown() relies on.
  QListWidget* list(int index) const {
    return control->widget()->findChild<QListWidget*>(QStringLiteral("lstCategory%1").arg(index));
  }
  QStringList entries(int index) const {
    QStringList out;
    for (int row = 0; row < list(index)->count(); ++row) out << list(index)->item(row)->text();
    return out;
  }
  // The seller clicks the entry with this text.
  void click(int index, const QString& text) const {
    // The text must match in full, with the "->" that marks a branch, and occur once in the list.
    // A failed ASSERT leaves this helper but not the calling test. visualItemRect() gives viewport
    // coordinates, so the click goes to the viewport and not to the list itself.
    QListWidget* l = list(index);
    const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
  }
  QVariant get(int member) const { return control->invoke(member); }
  QList<bool> shown() const {
    QList<bool> out;
    for (int i = 0; i < 6; ++i) out << list(i)->isVisible();
    return out;
  }

  std::unique_ptr<lwb::Database> db;
  Control control;
  std::unique_ptr<QSignalSpy> onLeaf, expanding;
};

TEST_F(CategoryPickerTest, ClickingDownTheTreePicksALeaf) {
  categories({{267, 0, "Books"}, {377, 267, "Fiction"}, {45, 377, "Mystery"}, {46, 377, "Left->Right"}, {99, 0, "Toys"}});
  start();
  EXPECT_EQ(entries(0), (QStringList{"Books->", "Toys"}));
  // The text carries the name and marker, while the category number travels in the entry's user
  // data.
  EXPECT_EQ(list(0)->item(0)->data(Qt::UserRole).toLongLong(), 267);

  click(0, "Books->");
  EXPECT_EQ(entries(1), QStringList{"Fiction->"});
  EXPECT_EQ(get(kCategoryNumber), "267");
  click(1, "Fiction->");
  EXPECT_EQ(entries(2), (QStringList{"Mystery", "Left->Right"}));
  EXPECT_EQ(onLeaf->count(), 0);
  click(2, "Mystery");
  EXPECT_EQ(get(kCategoryNumber), "45");
  EXPECT_EQ(get(kCategoryName), "Books:Fiction:Mystery");
  EXPECT_EQ(onLeaf->count(), 1);
  // This name contains the branch marker itself. The entry is still a leaf, and the marker's
  // characters are dropped from the path, which turns "Left->Right" into "LeftRight".
  click(2, "Left->Right");
  EXPECT_EQ(get(kCategoryName), "Books:Fiction:LeftRight");

  // Another top category empties the lists below first.
  click(0, "Toys");
  EXPECT_TRUE(entries(1).isEmpty());
  EXPECT_TRUE(entries(2).isEmpty());
  EXPECT_EQ(get(kCategoryName), "Toys");
  // Mystery, Left->Right and Toys make three: a top category without children counts as a leaf
  // too.
  EXPECT_EQ(onLeaf->count(), 3);

  // A second start lists the top categories once.
  control->invoke(kStart);
  EXPECT_EQ(entries(0), (QStringList{"Books->", "Toys"}));
}

TEST_F(CategoryPickerTest, PathNamesOfNumbers) {
  categories({{267, 0, "Books"}, {377, 267, "Fiction"}, {45, 300, "Orphan"}, {777, 778, "Loop a"}, {778, 777, "Loop b"}});
  start();
  // 377 climbs to 267 and stops at parent 0, giving "Books:Fiction". The parent of 45 is 300,
  // which has no row, so the path is its own name. 777 and 778 are each other's parent, and the
  // climb must end after naming both once. A number without a row gives an empty text, but text
  // that is no number gives an invalid value.
  const QList<std::pair<const char*, QVariant>> cases = {
      {"377", "Books:Fiction"}, {"267", "Books"}, {"999", ""}, {"45", "Orphan"},
      {"777", "Loop b:Loop a"}, {"abc", QVariant()}, {"", QVariant()},
  };
  for (const auto& [number, path] : cases) {
    control->invoke(kCatNumberLookup, {number});
    EXPECT_EQ(get(kGetCategoryName), path) << number;
  }
}

TEST_F(CategoryPickerTest, APathOpensTheListsDownToItsLeaf) {
  categories({{267, 0, "Books"}, {377, 267, "Fiction"}, {45, 377, "Mystery"}, {46, 377, "Crime"}, {1, 0, "A"}});
  start();
  // As the host does it: a delimiter no name holds for the lookup, ":" again to show.
  control->invoke(kCategoryDelimiter, {":|:"});
  // The lookup joins the names with ":|:", as "Books:|:Fiction:|:Crime", and the path is split by
  // the same delimiter while it is still set. A name with a plain ":" in it would therefore stay
  // in one piece.
  control->invoke(kCatNumberLookup, {"46"});
  control->invoke(kCatName, {get(kGetCategoryName)});
  control->invoke(kCategoryDelimiter, {":"});
  EXPECT_EQ(list(0)->currentRow(), 0);
  EXPECT_EQ(list(1)->currentRow(), 0);
  EXPECT_EQ(entries(2), (QStringList{"Mystery", "Crime"}));
  // A path selects the branches on its way and fills the list that holds its leaf, but leaves the
  // leaf unselected. The current number is therefore that of Fiction, and OnLeaf stays silent.
  EXPECT_EQ(list(2)->currentRow(), -1);
  EXPECT_EQ(get(kCategoryNumber), "377");
  EXPECT_EQ(onLeaf->count(), 0);

  // The same path again, from lists that show it already.
  control->invoke(kCatName, {"Books:Fiction:Crime"});
  EXPECT_EQ(entries(2), (QStringList{"Mystery", "Crime"}));
  // An empty delimiter makes the whole path one segment; a segment no branch matches is
  // passed over; an entry shorter than the marker matches nothing.
  control->invoke(kCategoryDelimiter, {""});
  control->invoke(kCatName, {"Books"});
  EXPECT_EQ(entries(1), QStringList{"Fiction->"});
  control->invoke(kCategoryDelimiter, {":"});
  control->invoke(kCatName, {"Nothing:Books:Fiction"});
  EXPECT_EQ(entries(2), (QStringList{"Mystery", "Crime"}));
  // Starting again drops the selection left by the last path, so the empty path is tried on fresh
  // lists and must select nothing.
  control->invoke(kStart);
  control->invoke(kCatName, {""});
  EXPECT_EQ(list(0)->currentRow(), -1);
  EXPECT_EQ(onLeaf->count(), 0);
}

TEST_F(CategoryPickerTest, SevenLevelsShowInAtMostSixLists) {
  // 1 > 2 > 3 > 4 > {5 > 6 > 7, 9}
  categories({{1, 0, "L1"}, {2, 1, "L2"}, {3, 2, "L3"}, {4, 3, "L4"}, {5, 4, "L5"}, {9, 4, "Leaf"}, {6, 5, "L6"}, {7, 6, "L7"}});
  start();
  EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, false, false}));
  click(0, "L1->");
  click(1, "L2->");
  click(2, "L3->");
  // Earlier signals are dropped so that the count below belongs to the click on L4, whose children
  // need a fifth list.
  expanding->clear();
  click(3, "L4->");
  const int width = lwb::category::LayOutLists(600 * 15, 200 * 15, 5, 5, 5)[0].width;
  EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(expanding->count(), 1);
  // The extra width is reckoned from the first list as it stood before this layout.
  const int fourListWidth = lwb::category::LayOutLists(600 * 15, 200 * 15, 4, 5, 5)[0].width;
  EXPECT_EQ(get(kAddedWidth), fourListWidth);
  click(4, "L5->");
  EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, true, true}));
  // Two lists beyond the usual four, each reckoned at the first list's width in the five-list
  // layout that stood before this click.
  EXPECT_EQ(get(kAddedWidth), 2 * width);
  // L6 has a child, so it is no leaf, but there is no seventh list to show L7 in. The number
  // changes and nothing else opens.
  click(5, "L6->");
  EXPECT_EQ(get(kCategoryNumber), "6");
  EXPECT_EQ(onLeaf->count(), 0);
  EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, true, true}));

  click(4, "Leaf");
  EXPECT_EQ(get(kCategoryName), "L1:L2:L3:L4:Leaf");
  EXPECT_EQ(onLeaf->count(), 1);
  // Choosing a leaf empties the list below it but does not take that list away; going back up to
  // L2 does.
  EXPECT_TRUE(list(5)->isVisible());
  EXPECT_TRUE(entries(5).isEmpty());

  click(1, "L2->");
  EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, false, false}));
  EXPECT_EQ(get(kAddedWidth), 0);
}

TEST_F(CategoryPickerTest, ListsAreLaidOutByTheFormula) {
  using lwb::category::ListPlace;
  struct Case {
    int width, height, count, leftRight, topBottom;
    std::vector<ListPlace> places;
  };
  // The expected widths equal the total divided by the count, rounded half to even, less the side
  // pad and 1: 8002 / 4 = 2000.5 becomes 2000 and gives 1994, while 8006 / 4 = 2001.5 becomes 2002
  // and gives 1996. Widths and heights stop at 0 when the pads use up the space, and the left
  // edges still advance by the pad.
  const std::vector<Case> cases = {
      {8000, 3000, 4, 5, 5, {{5, 5, 1994, 2990}, {2004, 5, 1994, 2990}, {4003, 5, 1994, 2990}, {6002, 5, 1994, 2990}}},
      {8002, 3000, 4, 5, 5, {{5, 5, 1994, 2990}, {2004, 5, 1994, 2990}, {4003, 5, 1994, 2990}, {6002, 5, 1994, 2990}}},
      {8006, 3000, 4, 5, 5, {{5, 5, 1996, 2990}, {2006, 5, 1996, 2990}, {4007, 5, 1996, 2990}, {6008, 5, 1996, 2990}}},
      {8000, 3000, 5, 20, 8, {{20, 8, 1579, 2984}, {1619, 8, 1579, 2984}, {3218, 8, 1579, 2984}, {4817, 8, 1579, 2984},
                              {6416, 8, 1579, 2984}}},
      {5, 3000, 4, 5, 5, {{5, 5, 0, 2990}, {10, 5, 0, 2990}, {15, 5, 0, 2990}, {20, 5, 0, 2990}}},
      {12, 6, 4, 5, 5, {{5, 5, 0, 0}, {10, 5, 0, 0}, {15, 5, 0, 0}, {20, 5, 0, 0}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::category::LayOutLists(c.width, c.height, c.count, c.leftRight, c.topBottom), c.places)
        << c.width << "x" << c.height << " " << c.count;

  // The control places its lists so, converted at 15 twips to the pixel.
  control->widget()->resize(400, 120);
  // The second place is compared because its left edge depends on the list width as well as on the
  // pads.
  const ListPlace first = lwb::category::LayOutLists(400 * 15, 120 * 15, 4, 5, 5)[1];
  EXPECT_EQ(list(1)->geometry(), QRect(qRound(first.left / 15.0), qRound(first.top / 15.0), qRound(first.width / 15.0),
                                       qRound(first.height / 15.0)));
}

TEST_F(CategoryPickerTest, PadsPersistWhenTheyDifferFromTheDefault) {
  QSignalSpy changed(control->widget(), SIGNAL(propertyChanged(QString)));
  control->invoke(kLeftRightPad, {5});
  control->invoke(kTopBottomPad, {8});
  // Setting a pad to the value it already has is announced too, although the bag below leaves it
  // out.
  EXPECT_EQ(changed.count(), 2);
  const QVariantMap bag = control->writeProperties();
  EXPECT_EQ(bag, (QVariantMap{{"TopBottomPad", 8}}));

  Control second(make());
  second->readProperties(bag);
  EXPECT_EQ(second->invoke(kLeftRightPad), 5);
  EXPECT_EQ(second->invoke(kTopBottomPad), 8);
  EXPECT_EQ(second->writeProperties(), bag);
  // Accepted and ignored.
  second->invoke(kAddedWidth, {500});
  EXPECT_EQ(second->invoke(kAddedWidth), 0);
  second->invoke(kFile1Location, {"C:\\x"});
  EXPECT_EQ(second->invoke(kFile1Location), "");
}

TEST_F(CategoryPickerTest, WithoutTheTableTheListsStayEmpty) {
  // No database yet: nothing to read.
  control->invoke(kStart);
  control->invoke(kCatNumberLookup, {"1"});
  // Without a database the lookup gives an invalid value; with one that lacks the table, the same
  // number gives an empty text further down.
  EXPECT_FALSE(get(kGetCategoryName).isValid());
  start();
  EXPECT_TRUE(entries(0).isEmpty());
  EXPECT_EQ(get(kGetCategoryName), "");
  // The pointer that comes back is the one handed in, so the database must outlive the control's
  // use of it.
  EXPECT_EQ(get(kCatDatabase).value<void*>(), static_cast<void*>(db->handle()));
}

}  // namespace
}  // namespace lwbtest

// Deleting, finding and adding listings from the main window.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "editor/listingeditor.h"
#include "followup/aftersaleneighbours.h"
#include "mainwindow/frmfind.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/statusbar.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

using lwb::State;

class ListingFindTest : public MainWindowTest {
 protected:
  void TearDown() override {
    lwb::Database::setFaultHook({});
    MainWindowTest::TearDown();
  }
  int listingCount() { return State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(); }
  // Selects the rows on the grid page.
  void selectRows(const QList<qint64>& ids) {
    window().SSTab1->setCurrentIndex(0);
    window().SSDBGridMV->clearRowSelection();
    for (qint64 id : ids) window().SSDBGridMV->selectBookmark(id);
  }
  // Runs Find; fill fills in the find window once it shows and presses one of its buttons.
  void find(const std::function<void(lwb::frmFind&)>& fill) {
    QTimer::singleShot(0, [fill] { fill(lwb::Form<lwb::frmFind>()); });
    window().mnuFind_Click();
  }
  void findText(const QString& kivoId, const QString& description, const QString& email = {},
                const QString& name = {}) {
    find([=](lwb::frmFind& f) {
      f.txtKivoID->setText(kivoId);
      f.txtDescription->setText(description);
      f.txtBuyerEmail->setText(email);
      f.txtBuyerName->setText(name);
      f.cmdTextFind->click();
    });
  }
  QString lastText() {
    const auto& shown = lwb::DialogService::instance().shown();
    return shown.isEmpty() ? QString() : shown.last().text;
  }
};

TEST_F(ListingFindTest, DeletingRefusesEveryRowOfTheViewAndCancelDeletesNothing) {
  const QList<qint64> open = addListings(2);
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET Active = -1"));
  addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Archived")}, {QStringLiteral("Active"), false}});
  lwb::frmItems& w = loadWindow();
  w.mnuOpen_Click();
  settle();
  ASSERT_FALSE(w.mnuAll->isChecked());
  // The open view's two rows are all of that view, though an archived listing exists.
  selectRows(open);
  w.mnuDelete_Click();
  EXPECT_TRUE(lastText().startsWith(QStringLiteral("You have selected all listings for deletion.")));
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), open);
  EXPECT_EQ(listingCount(), 3);

  selectRows({open[0]});
  lwb::DialogService::instance().queueAnswer(lwb::vbCancel);
  w.mnuDelete_Click();
  EXPECT_EQ(lastText(), QStringLiteral("You are about to delete the selected auction(s).  You will not be able to get "
                                       "them back.\n\nClick OK to continue, or Cancel to Abort"));
  EXPECT_EQ(listingCount(), 3);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(w.SSDBGridMV->updatesEnabled());
}

TEST_F(ListingFindTest, DeletingThreeOfTenShowsTheNextListing) {
  QList<qint64> ids = addListings(10);
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET KivoID = '4711' WHERE ID = ?"), {ids[2]});
  lwb::frmItems& w = loadWindow();
  selectRows({ids[1], ids[2], ids[3]});
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  w.mnuDelete_Click();
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("3 listings deleted."));
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("7"));
  EXPECT_EQ(listingCount(), 7);
  EXPECT_EQ(editorId(), ids[4]);
  EXPECT_EQ(w.SSDBGridMV->currentBookmark(), ids[4]);
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), QList<qint64>{ids[4]});
  EXPECT_EQ(gridKeys(), (QList<qint64>{ids[0], ids[4], ids[5], ids[6], ids[7], ids[8], ids[9]}));

  // On an editor page only the listing shown goes, after the singular question.
  selectRows({ids[5], ids[6]});
  w.SSTab1->setCurrentIndex(1);
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  w.mnuDelete_Click();
  EXPECT_TRUE(lastText().startsWith(QStringLiteral("You are about to delete the current auction.")));
  EXPECT_FALSE(field(ids[4], QStringLiteral("ID")).isValid());
  EXPECT_EQ(listingCount(), 6);
  EXPECT_EQ(editorId(), ids[5]);
}

TEST_F(ListingFindTest, DeletingOnAnEditorPageRemovesTheListingShownAlsoOutsideTheView) {
  const QList<qint64> archived = addListings(2);
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET Active = 0"));
  lwb::frmItems& w = loadWindow();
  w.mnuClosed_Click();
  settle();
  w.mnuAdd_Click();   // a current listing: the archived view does not hold it
  const qint64 added = editorId();
  ASSERT_FALSE(archived.contains(added));
  ASSERT_FALSE(gridKeys().contains(added));
  w.SSTab1->setCurrentIndex(1);
  // A delete the database refuses keeps the listing shown as typed, not the view's
  // listing read in its place.
  TypeInto(w.editor->txtShortDescription, QStringLiteral("Brass desk lamp"));
  {
    const ReadOnlyDatabase readOnly;
    lwb::DialogService::instance().queueAnswer(lwb::vbOK);
    w.mnuDelete->trigger();
    settle();
  }
  EXPECT_EQ(editorId(), added) << "another listing is shown in its place";
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Brass desk lamp"));
  EXPECT_TRUE(field(added, QStringLiteral("ID")).isValid());
  lwb::DialogService::instance().clear();
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  w.mnuDelete_Click();
  EXPECT_FALSE(field(added, QStringLiteral("ID")).isValid());
  EXPECT_EQ(listingCount(), 2);
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("1 listings deleted."));
  EXPECT_EQ(lwb::DialogService::instance().shown().size(), 1);   // the question, and no failure
  EXPECT_TRUE(archived.contains(editorId()));
}

TEST_F(ListingFindTest, ARowThatCannotBeDeletedIsNotCountedAndIsNamed) {
  const QList<qint64> ids = addListings(5);
  lwb::frmItems& w = loadWindow();
  int deletes = 0;
  lwb::Database::setFaultHook([&deletes](const QString& sql) -> std::optional<lwb::DbError> {
    if (sql.startsWith(QStringLiteral("DELETE")) && ++deletes == 2)
      return lwb::DbError(lwb::DbErrorKind::DiskError, QStringLiteral("injected"));
    return std::nullopt;
  });
  selectRows({ids[0], ids[1], ids[2]});
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  w.mnuDelete_Click();
  lwb::Database::setFaultHook({});
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("2 listings deleted."));
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("3"));
  EXPECT_EQ(gridKeys(), (QList<qint64>{ids[1], ids[3], ids[4]}));
  EXPECT_TRUE(lastText().contains(QString::number(ids[1]))) << lastText().toStdString();
  EXPECT_EQ(lwb::DialogService::instance().shown().size(), 2);   // the question and the one report
}

// The database refusing every write (a read-only database): Delete on the editor's page
// deletes nothing and keeps what was typed into the listing shown.  The box names the
// listing, why, and that the typed changes stay in the editor; the title box shows the
// title typed, also after the listing is read again (the after-sale work reads it when its
// window is activated), and the first save the database takes again stores it.
TEST_F(ListingFindTest, ADeleteTheDatabaseRefusesKeepsWhatWasTypedInTheListingShown) {
  const QList<qint64> ids = addListings(3);
  lwb::frmItems& w = loadWindow();
  w.SSTab1->setCurrentIndex(1);
  w.mnuNext->trigger();
  ASSERT_EQ(editorId(), ids[1]);
  TypeInto(w.editor->txtShortDescription, QStringLiteral("Brass desk lamp"));
  lwb::DialogService::instance().clear();
  {
    const ReadOnlyDatabase readOnly;
    lwb::DialogService::instance().queueAnswer(lwb::vbOK);
    w.mnuDelete->trigger();
    settle();
    lwb::ReadEditorRecord();
  }
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 2);   // the question, then the failure
  EXPECT_EQ(shown[1].text, QStringLiteral("Error #  3043 was generated by Database\nattempt to write a readonly database\n\n"
                                          "These listings could not be deleted and are still in the database: %1.\n\n"
                                          "The changes to listing %1 (\"Brass desk lamp\") could not be saved either.  "
                                          "They stay in the editor as you typed them.")
                               .arg(ids[1]));
  EXPECT_EQ(w.editor->txtShortDescription->text(), QStringLiteral("Brass desk lamp"));
  EXPECT_EQ(editorId(), ids[1]);
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("2"));
  EXPECT_EQ(listingCount(), 3);
  EXPECT_EQ(field(ids[1], QStringLiteral("ShortDescription")), QStringLiteral("Listing 2"));
  w.mnuNext->trigger();
  EXPECT_EQ(field(ids[1], QStringLiteral("ShortDescription")), QStringLiteral("Brass desk lamp"));
}

// Another program reading the database when the deletion is committed: the commit is
// refused, and the deletion is taken back whole.  No listing counts as deleted, the box
// names each and why, and the database and the grid still hold them all.
TEST_F(ListingFindTest, ADeletionWhoseCommitIsRefusedDeletesNothingAndSaysSo) {
  const QList<qint64> ids = addListings(5);
  lwb::frmItems& w = loadWindow();
  selectRows({ids[1], ids[2], ids[3]});
  lwb::DialogService::instance().clear();
  {
    const DatabaseReadLock reading;
    lwb::DialogService::instance().queueAnswer(lwb::vbOK);
    w.mnuDelete_Click();
  }
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("0 listings deleted."));
  EXPECT_EQ(State().AppDatabase->transactionDepth(), 0);
  EXPECT_EQ(listingCount(), 5) << "the listings chosen are gone, or their deletion is left open";
  EXPECT_EQ(gridKeys(), ids);
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("5"));
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 2);   // the question, then the failure
  EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("Error #  3260 was generated by Database\n"))) << shown[1].text.toStdString();
  EXPECT_TRUE(shown[1].text.endsWith(QStringLiteral("\n\nThese listings could not be deleted and are still in the "
                                                    "database: %1, %2, %3.")
                                         .arg(ids[1])
                                         .arg(ids[2])
                                         .arg(ids[3])))
      << shown[1].text.toStdString();
}

// Listings whose titles tell a wrong escape from a right one: a pattern with "%" or "_"
// read as a wildcard finds the decoy that comes first.
class FindTableTest : public ListingFindTest {
 protected:
  void SetUp() override {
    ListingFindTest::SetUp();
    const auto add = [this](const char* title, QVariantMap more = {}) {
      more.insert(QStringLiteral("ShortDescription"), QString::fromUtf8(title));
      if (!more.contains(QStringLiteral("Active"))) more.insert(QStringLiteral("Active"), true);
      return addListing(more);
    };
    first = add("Blue bear", {{QStringLiteral("KivoID"), QStringLiteral("1001")},
                              {QStringLiteral("BuyerEmail"), QStringLiteral("ann@example.com")},
                              {QStringLiteral("BuyerName"), QStringLiteral("Ann Lee")}});
    apostrophe = add("Don't panic");
    quote = add("12\" ruler");
    pipe = add("a|b pipe");
    percentDecoy = add("100 percent cotton");
    percent = add("100% cotton");
    underscoreDecoy = add("snakeXcase");
    underscore = add("snake_case");
    inDescription = add("Plain", {{QStringLiteral("Description"), QStringLiteral("long text with a hidden gem inside")}});
    archived = add("Old archived vase", {{QStringLiteral("Active"), false}});
  }

 public:
  qint64 first = 0, apostrophe = 0, quote = 0, pipe = 0, percentDecoy = 0, percent = 0, underscoreDecoy = 0,
         underscore = 0, inDescription = 0, archived = 0;
};

TEST_F(FindTableTest, TextSearchesFindTheFirstMatchingListing) {
  lwb::frmItems& w = loadWindow();
  struct Case {
    const char *kivoId, *description, *email, *name;
    qint64 FindTableTest::*expected;   // null: no match, the editor stays on the first listing
  } cases[] = {
      {"", "bear", "", "", &FindTableTest::first},
      {"", "hidden gem", "", "", &FindTableTest::inDescription},
      {"", "Don't", "", "", &FindTableTest::apostrophe},
      {"", "12\"", "", "", &FindTableTest::quote},
      {"", "a|b", "", "", &FindTableTest::pipe},
      {"", "100%", "", "", &FindTableTest::percent},
      {"", "snake_", "", "", &FindTableTest::underscore},
      {"", "*vase", "", "", &FindTableTest::archived},
      {"1001", "", "", "", &FindTableTest::first},
      {"10*", "", "", "", &FindTableTest::first},
      {"100", "", "", "", nullptr},   // the listing number matches the whole field
      {"", "", "*@example.com", "", &FindTableTest::first},
      {"", "", "", "ann lee", &FindTableTest::first},
      {"", "bear", "", "Bob", nullptr},   // every filled box must match
      {"", "nothing like it", "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kivoId) + "|" + c.description + "|" + c.email + "|" + c.name);
    w.mnuFirst_Click();
    findText(QString::fromUtf8(c.kivoId), QString::fromUtf8(c.description), QString::fromUtf8(c.email),
             QString::fromUtf8(c.name));
    const qint64 expected = c.expected ? this->*c.expected : first;
    EXPECT_EQ(editorId(), expected);
    EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), QList<qint64>{expected});
  }
}

TEST_F(FindTableTest, AnArchivedMatchSwitchesToAllListingsOnceAndFindAgainWalksTheMatches) {
  lwb::frmItems& w = loadWindow();
  w.mnuOpen_Click();
  settle();
  ASSERT_FALSE(w.mnuAll->isChecked());
  findText(QString(), QStringLiteral("vase"));
  EXPECT_TRUE(w.mnuAll->isChecked());
  EXPECT_EQ(editorId(), archived);

  findText(QString(), QStringLiteral("cotton"));
  EXPECT_EQ(editorId(), percentDecoy);
  w.mnuFindAgain_Click();
  EXPECT_EQ(editorId(), percent);
  w.mnuFindAgain_Click();   // no further match: the listing stays
  EXPECT_EQ(editorId(), percent);
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("6"));

  // Cancel runs the last search again, from the first listing.
  find([](lwb::frmFind& f) { f.cmdCancel->click(); });
  EXPECT_EQ(editorId(), percentDecoy);
}

TEST_F(FindTableTest, APositionPastTheEndGoesToTheLastListing) {
  lwb::frmItems& w = loadWindow();
  const auto go = [&](const char* position) {
    find([position](lwb::frmFind& f) {
      f.txtItemNumber->setText(QString::fromLatin1(position));
      f.cmdItemFind->click();
    });
  };
  go("3");
  EXPECT_EQ(editorId(), quote);
  go("99");
  EXPECT_EQ(editorId(), archived);
  EXPECT_EQ(w.txtCurItem->text(), QStringLiteral("10"));
  // Find Again after a search by position shows the same listing.
  w.mnuFindAgain_Click();
  EXPECT_EQ(editorId(), archived);
  // A position left empty is refused and the window stays.
  find([](lwb::frmFind& f) {
    f.txtItemNumber->clear();
    f.cmdItemFind->click();
    EXPECT_TRUE(f.isVisible());
    f.cmdCancel->click();
  });
  EXPECT_EQ(lastText(), QStringLiteral("You must select a Listing Number first.  Aborting."));
  // A position typed as no whole number is refused naming the box: "1.5" is not the 15th.
  find([](lwb::frmFind& f) {
    f.txtItemNumber->setFocus();
    lwbtest::TypeInto(f.txtItemNumber, QStringLiteral("1.5"));
    EXPECT_EQ(f.txtItemNumber->text(), QStringLiteral("1.5"));
    f.cmdItemFind->click();
    EXPECT_TRUE(f.isVisible());
    f.cmdCancel->click();
  });
  EXPECT_EQ(lastText(), QStringLiteral("Listing Number: \"1.5\" is not a whole number.  Whole numbers are written like 12."));
}

TEST_F(ListingFindTest, ANewListingCarriesTheSellersDefaults) {
  addListings(2);
  saveSetting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("1"));   // store items listed
  lwb::frmItems& w = loadWindow();
  w.mnuAdd_Click();
  const qint64 id = editorId();
  EXPECT_EQ(w.txtTotItem->text(), QStringLiteral("3"));
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), QList<qint64>{id});
  lwb::ListingEditor& e = *w.editor;
  const struct {
    QString shown, expected;
  } defaults[] = {
      {e.txtShortDescription->text(), "Untitled listing - 3"},
      {e.txtMinBid->text(), "1.00"},   // the amount in the locale's form
      {e.txtQuantity->text(), "1"},
      {e.SSDBListingType->currentText(), "Auction"},
      {e.cboAuctionLength->currentText(), "7 days"},
      {e.cboStatus->currentText(), "Current"},
      {e.cboImageLocation->currentText(), "Bottom"},
  };
  for (const auto& d : defaults) EXPECT_EQ(d.shown, d.expected);
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")).toString(), QStringLiteral("Untitled listing - 3"));
  EXPECT_EQ(field(id, QStringLiteral("ShippingMethod")).toInt(), 7);
  EXPECT_EQ(field(id, QStringLiteral("UUID")).toString().size(), 32);
  EXPECT_EQ(field(id, QStringLiteral("Aux1Text100")).toString(), QString());

  saveSetting(QStringLiteral("Options"), QStringLiteral("ListingTypeDefault"), QStringLiteral("7"));
  w.mnuAdd_Click();
  EXPECT_EQ(e.SSDBListingType->currentText(), QStringLiteral("Store Item"));
  EXPECT_EQ(field(editorId(), QStringLiteral("ListingType")).toInt(), 7);
  EXPECT_EQ(field(editorId(), QStringLiteral("AuctionLength")).toInt(), 365);
}

TEST_F(ListingFindTest, ANewListingStoresTheCarrierItShows) {
  addListings(1);
  saveSetting(QStringLiteral("Options"), QStringLiteral("ShippingMethod"), QStringLiteral("3"));
  lwb::frmItems& w = loadWindow();
  w.mnuAdd_Click();
  const qint64 id = editorId();
  EXPECT_EQ(w.editor->SSDBComboShippingOpt->text(), QStringLiteral("UPS Ground"));
  w.editor->txtShortDescription->setText(QStringLiteral("Garden chair"));
  w.mnuFirst_Click();
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")).toString(), QStringLiteral("Garden chair"));
  EXPECT_EQ(field(id, QStringLiteral("ShippingMethod")).toInt(), 3);
}

}  // namespace
}  // namespace lwbtest

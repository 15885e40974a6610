// The Listing Format page: the store item format follows the store box; the store
// categories come from the marketplace.
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include "core/state.h"
#include "core/twocolumncombo.h"
#include "options/options_fixture.h"
#include "support/fake_marketplace.h"

namespace {

using lwb::frmOptions;

// Adds one reader for the two-column lists, so that a test can compare the whole content of a
// list, order included, in one check.
class ListingFormatTest : public lwbtest::OptionsTest {
 protected:
  // Takes column 1, the names; a list without rows gives an empty result.
  static QStringList rows(const lwb::TwoColumnCombo* list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row) out << list->cellText(row, 1);
    return out;
  }
};

TEST_F(ListingFormatTest, TheStoreItemFormatIsOfferedWhileTheStoreBoxIsTicked) {
  frmOptions& w = open();
  EXPECT_EQ(rows(w.SSDBListingType), (QStringList{"Auction", "Fixed Price"}));
  // The box goes from ticked to partly ticked and back without being cleared in between. Store
  // Item must still be listed once, not added again at each change.
  w.chkUseStorefront->setChecked(true);
  w.chkUseStorefront->setCheckState(Qt::PartiallyChecked);
  w.chkUseStorefront->setChecked(true);
  EXPECT_EQ(rows(w.SSDBListingType), (QStringList{"Auction", "Fixed Price", "Store Item"}));
  EXPECT_FALSE(w.framStorefront->isHidden());
  // Row 2 is Store Item, which Apply stores as code 7.
  w.SSDBListingType->setCurrentRow(2);
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("ListingTypeDefault")), QStringLiteral("7"));
  // This takes away the row that is selected, so the list has to fall back to Auction, stored as 0
  // by the next Apply.
  w.chkUseStorefront->setChecked(false);
  EXPECT_EQ(w.SSDBListingType->text(), QStringLiteral("Auction"));
  EXPECT_EQ(rows(w.SSDBListingType), (QStringList{"Auction", "Fixed Price"}));
  EXPECT_TRUE(w.framStorefront->isHidden());
  w.cmdApply->click();
  EXPECT_EQ(opt(QStringLiteral("ListingTypeDefault")), QStringLiteral("0"));
}

TEST_F(ListingFormatTest, RefreshFetchesTheStoreCategoriesAndShowsTheDefaultOne) {
  lwbtest::FakeMarketplace market;
  market.connectProgram();
  market.answerFile("GetStoreDetails", QStringLiteral("marketplace/getstoredetails.xml"));
  lwb::State().SellerUserId = QStringLiteral("old-things-store");
  putOpt(QStringLiteral("SubscribedUserid"), QStringLiteral("seller-one"));
  putOpt(QStringLiteral("SubscribedPassword"), QStringLiteral("Pw-7d41-secret"));
  putOpt(QStringLiteral("UseStorefront"), QStringLiteral("1"));
  putOpt(QStringLiteral("StoreCategory"), QStringLiteral("2"));
  frmOptions& w = open();
  // Six rows without a name stand in the list before the fetch.
  EXPECT_EQ(rows(w.SSDBComboSFCategories), QStringList(6, QString()));   // as a new database has them
  w.cmdSFCategories_Click();
  EXPECT_EQ(market.calls("GetStoreDetails").size(), 1u);
  // The five fetched names replace the six blank rows, and names with a bar, an apostrophe or an
  // ampersand arrive whole.
  EXPECT_EQ(rows(w.SSDBComboSFCategories),
            (QStringList{"Compasses", "Captain's Logs", "Maps | Charts", "Other", "Bells & Whistles"}));
  // The stored StoreCategory 2 selects the second row: numbers count from 1, rows from 0.
  EXPECT_EQ(w.SSDBComboSFCategories->text(), QStringLiteral("Captain's Logs"));
  EXPECT_TRUE(host->calls.contains(QStringLiteral("RequeryMainStoreCategories")));
  // Only the names show, under their caption.
  const auto* list = static_cast<const QTreeView*>(w.SSDBComboSFCategories->view());
  EXPECT_TRUE(list->isColumnHidden(0));
  EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
  EXPECT_EQ(boxes(), QStringList());

  // Choosing a category puts its number in the box; activation shows it by position.
  w.SSDBComboSFCategories->setCurrentIndex(3);
  // Row 3 is the fourth category, so the box receives 4.
  w.SSDBComboSFCategories_CloseUp();
  EXPECT_EQ(w.txtStoreCat->text(), QStringLiteral("4"));
  w.txtStoreCat->setText(QStringLiteral("5"));
  // Called directly, as the dialog is already shown. The 5 in the box selects row 4, the last one.
  w.Form_Activate();
  EXPECT_EQ(w.SSDBComboSFCategories->text(), QStringLiteral("Bells & Whistles"));
  // A number that is no row leaves the list as it was.
  w.txtStoreCat->setText(QStringLiteral("x"));
  w.Form_Activate();
  EXPECT_EQ(w.SSDBComboSFCategories->text(), QStringLiteral("Bells & Whistles"));
}

}  // namespace

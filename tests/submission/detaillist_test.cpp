// The queue's detail list: the fixed rows with their value rules, calculated shipping's
// extra rows, money in a locale with a decimal comma.
#include <QLocale>

#include "submission/detaillist.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

struct CellCase {
  const char* name;
  QVariantMap columns;
  int row;      // from 1
  int cell;     // 0 to 3: label 1, value 1, label 2, value 2
  QString text;
};

std::vector<CellCase> CellCases() {
  return {
      {"MinimumBidIsAPrice", {}, 2, 1, "$9.50"},
      {"BoldTrue", {{"Bold", -1}}, 2, 3, "Yes"},
      {"BoldFalse", {{"Bold", 0}}, 2, 3, "No"},
      {"NullReserveStaysEmpty", {{"Reserve", QVariant()}}, 3, 1, ""},
      {"Quantity", {{"Quantity", 3}}, 5, 1, "3"},
      {"LocationSetting", {}, 7, 1, "Springfield"},
      {"RegionDefault", {}, 8, 1, "Do Not List Regionally"},
      {"PrivateFalse", {{"Private", 0}}, 8, 3, "No"},
      {"ImmediatePay", {{"ImmediatePay", -1}}, 17, 1, "Yes"},
      {"ExtraItemShipping", {{"IPShippingXFee", 2.5}}, 17, 3, "$2.50"},
      {"ShippingDiscountAsStored", {{"ShippingDiscount", -1}}, 20, 1, "True"},
      {"Subtitle", {{"SubTitle", "Like new"}}, 21, 1, "Like new"},
      {"ShippingCost", {{"ShippingCost", 4.5}}, 23, 3, "$4.50"},
  };
}

class DetailCells : public SubmissionTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(DetailCells, Value) {
  const CellCase& c = GetParam();
  const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(addAuction(c.columns));
  ASSERT_GE(rows.size(), c.row);
  ASSERT_EQ(rows[c.row - 1].size(), 4);
  EXPECT_EQ(rows[c.row - 1][c.cell], c.text) << rows[c.row - 1].join(u';').toStdString();
}

INSTANTIATE_TEST_SUITE_P(DetailList, DetailCells, ::testing::ValuesIn(CellCases()),
                         [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(SubmissionTest, CalculatedShippingAddsFourRows) {
  struct {
    int payCondition, flatRate;
    qsizetype rows;
  } cases[] = {{-1, 0, 28}, {-1, -1, 24}, {0, 0, 24}};
  for (const auto& c : cases) {
    const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(
        addAuction({{"PayCondition", c.payCondition}, {"FlatRate", c.flatRate}, {"HandlingFee", 1.5}, {"OddShaped", 0}}));
    // A category without attributes and shipping to the home country only: no further rows.
    ASSERT_EQ(rows.size(), c.rows) << c.payCondition << c.flatRate;
    if (c.rows == 28) EXPECT_EQ(rows[27], (QStringList{"Odd Shaped", "No", "Handling Fee", "$1.50"}));
  }
  EXPECT_TRUE(lwb::PreviewDetailRows(999999).isEmpty());
}

TEST_F(SubmissionTest, MoneyFollowsTheLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QList<lwb::DetailRow> rows = lwb::PreviewDetailRows(
      addAuction({{"MinBid", 1234.5}, {"PayCondition", -1}, {"FlatRate", 0}, {"HandlingFee", 1.5}, {"ShippingCost", 4.5}}));
  ASSERT_EQ(rows.size(), 28);
  EXPECT_EQ(rows[1][1], "$1234,50");
  EXPECT_EQ(rows[22][3], "$4,50");
  EXPECT_EQ(rows[27][3], "$1,50");
}

}  // namespace
}  // namespace lwbtest

/*
 * Covers the code and name lookups, the email address check and the two-column combo box. The
 * parts meet in FillShippingServiceCombo, which turns a bit mask into rows holding a shipping code
 * in the first column and its name from ShippingServiceName in the second. The combo tests then
 * show that the text on display and the current row are separate states that may disagree, which
 * code reading a choice back has to allow for.
 */
#include <QAbstractItemView>

#include "core/codetables.h"
#include "core/email.h"
#include "core/twocolumncombo.h"
#include "support/fixture.h"

namespace {

using CodeTablesTest = lwbtest::LwbTest;

TEST_F(CodeTablesTest, LookupsRoundTripAndFallBack) {
  for (int code = 1; code <= 7; ++code) {
    ASSERT_FALSE(lwb::PackageSizeName(code).isEmpty()) << code;
    EXPECT_EQ(lwb::PackageSizeCode(lwb::PackageSizeName(code)), code);
  }
  // Starts at 3 because code 2 has no name of its own: it gets the same Priority Mail text as the
  // out-of-range 12, so it could not round-trip.
  for (int code = 3; code <= 11; ++code)
    EXPECT_EQ(lwb::ShippingServiceCode(lwb::ShippingServiceName(code)), code);
  for (const char* code : {"1", "3", "5", "7", "10", "20", "30", "60", "90", "120", "365"})
    EXPECT_EQ(lwb::DurationCode(lwb::DurationText(code)), code);

  // The tables treat unknown input differently: package sizes give an empty name or code 0, while
  // shipping services and durations fall back to a usable default. Package names are also
  // case-sensitive, as "letter" gives 0 and "Letter" gives 1.
  EXPECT_EQ(lwb::PackageSizeName(0), "");
  EXPECT_EQ(lwb::PackageSizeName(8), "");
  EXPECT_EQ(lwb::PackageSizeCode("letter"), 0);
  EXPECT_EQ(lwb::PackageSizeCode("Letter"), 1);
  EXPECT_EQ(lwb::ShippingServiceCode(""), 7);
  EXPECT_EQ(lwb::ShippingServiceName(2), "US Postal Service Priority Mail");
  EXPECT_EQ(lwb::ShippingServiceName(12), "US Postal Service Priority Mail");
  EXPECT_EQ(lwb::ShippingServiceName(10), "US Postal Service First Class Mail");
  EXPECT_EQ(lwb::DurationText("365"), "GTC - Good 'Til Cancelled - ($0.05 fee/30 days)");
  EXPECT_EQ(lwb::DurationText("60"), "60 days ($0.05 additional fee)");
  EXPECT_EQ(lwb::DurationText("2"), "7 days");
  EXPECT_EQ(lwb::DurationText(""), "7 days");
  EXPECT_EQ(lwb::DurationCode("7 Days"), "7");
}

TEST_F(CodeTablesTest, EmailAddresses) {
  struct Case { QString address; bool valid; };
  const Case cases[] = {
      {"a@b.com", true},
      {"First.Last@Mail.Example.co.uk", true},
      {"a@b.info", true},
      {"a@b.bt", true},
      {"a@b.xyz", false},          // not a known domain
      {"a@b.c0m", false},
      {"a@bcom", false},           // no dot in the host
      {" a@b.com", false},
      {"a@b.com ", false},
      {"a b@c.com", false},
      {"", false},
      {"   ", false},
      {"@x.com", false},
      {"ab.com", false},
      {"a@", false},
      {"a@b@c.com", false},
      {"a@239.255.255.255", true},
      {"a@240.1.1.1", false},
      {"a@1.256.1.1", false},
      {"a@-1.2.3.4", true},
      {"a@1.2.3.com", true},       // not four numbers: the domain list decides
      {"a@1.2.3.xyz", false},
      {"a@1.2.3.4.5", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::IsValidEmailAddress(c.address), c.valid) << c.address.toStdString();

  const QString forbidden = "!#$%^&*()=+{}[]|\\;:'/?>,< ";
  // Guards the escapes in the literal above: a lost backslash would silently drop a character from
  // the loop.
  ASSERT_EQ(forbidden.size(), 26);
  for (QChar c : forbidden)
    EXPECT_FALSE(lwb::IsValidEmailAddress(QString("ab") + c + "c@d.com")) << c.toLatin1();

  EXPECT_TRUE(lwb::IsKnownTopLevelDomain("COM"));
  EXPECT_TRUE(lwb::IsKnownTopLevelDomain("UK"));
  EXPECT_TRUE(lwb::IsKnownTopLevelDomain("MUSEUM"));
  EXPECT_TRUE(lwb::IsKnownTopLevelDomain("ML"));
  EXPECT_TRUE(lwb::IsKnownTopLevelDomain("SA"));
  EXPECT_FALSE(lwb::IsKnownTopLevelDomain("com"));
  EXPECT_FALSE(lwb::IsKnownTopLevelDomain("EU"));
  EXPECT_FALSE(lwb::IsKnownTopLevelDomain(""));
}

TEST_F(CodeTablesTest, FillShippingServiceComboAppendsInBitOrder) {
  lwb::TwoColumnCombo combo;
  combo.setColumnNames("ShippingIndex", "ShippingMethod");
  lwb::FillShippingServiceCombo(0, combo);
  EXPECT_EQ(combo.count(), 0);

  lwb::FillShippingServiceCombo(511, combo);
  // 511 sets the nine lowest bits, one row for each. The rows follow neither the codes nor the bit
  // values: 256, the highest of these bits, stands for code 11, which comes third.
  const char* const codes[] = {"10", "7", "11", "8", "9", "6", "5", "4", "3"};
  ASSERT_EQ(combo.count(), 9);
  for (int row = 0; row < 9; ++row) {
    combo.setCurrentIndex(row);
    EXPECT_EQ(combo.columnValue("ShippingIndex"), codes[row]);
    EXPECT_EQ(combo.columnValue("ShippingMethod"),
              lwb::ShippingServiceName(QString(codes[row]).toInt()));
  }

  lwb::FillShippingServiceCombo(256, combo);   // appends, never clears
  ASSERT_EQ(combo.count(), 10);
  combo.setCurrentIndex(9);
  EXPECT_EQ(combo.currentText(), "US Postal Service Express Mail");
  EXPECT_EQ(combo.currentData().toString(), "11");
}

TEST_F(CodeTablesTest, TwoColumnComboRows) {
  lwb::TwoColumnCombo combo;
  combo.setColumnNames("ShippingIndex", "ShippingMethod");
  EXPECT_EQ(combo.columnValue("ShippingIndex"), "");   // no row chosen
  // Only the first tab separates the columns; later ones stay part of the second. A row without a
  // tab, like the next one, is all first column and leaves the second empty.
  combo.AddItem("3\tUPS Ground\twith a tab");
  combo.AddItem("only code");
  combo.setCurrentIndex(0);
  EXPECT_EQ(combo.currentText(), "UPS Ground\twith a tab");
  EXPECT_EQ(combo.columnValue("ShippingIndex"), "3");
  EXPECT_EQ(combo.columnValue("NoSuchColumn"), "");
  EXPECT_EQ(combo.findData("3"), 0);
  combo.setCurrentIndex(1);
  EXPECT_EQ(combo.columnValue("ShippingIndex"), "only code");
  EXPECT_EQ(combo.columnValue("ShippingMethod"), "");
  EXPECT_EQ(combo.columnName(1), "ShippingMethod");

  // The list shows both columns in full, however narrow the box.
  combo.resize(60, combo.sizeHint().height());
  combo.show();
  combo.showPopup();
  auto* view = combo.view();
  EXPECT_TRUE(view->isVisible());
  // The box is just 60 wide, so the popup can pass only by sizing itself from its columns and not
  // from the box.
  EXPECT_GE(view->width(), view->sizeHintForColumn(0) + view->sizeHintForColumn(1));
  combo.hidePopup();
}

TEST_F(CodeTablesTest, TwoColumnComboShownTextCurrentRowAndCloseUp) {
  lwb::TwoColumnCombo combo;
  combo.AddItem("1\tAuction");
  combo.AddItem("9\tFixed Price");
  EXPECT_EQ(combo.text(), "Auction");   // rows added to an empty list: the first is current

  // A shown text that is no row stays through changes of the rows.
  combo.setText("Store Item");
  EXPECT_FALSE(combo.IsItemInList());
  combo.InsertItem(1, "7\tStore Item");
  EXPECT_EQ(combo.text(), "Store Item");
  // Membership goes by the shown text, not the current row: the new row 1 matches "Store Item"
  // while row 0 stays current.
  EXPECT_TRUE(combo.IsItemInList());
  EXPECT_EQ(combo.currentRow(), 0);
  combo.RemoveItem(1);
  EXPECT_EQ(combo.text(), "Store Item");
  combo.setCurrentRow(1);
  EXPECT_EQ(combo.text(), "Fixed Price");

  // Removing every row keeps the shown text; the first new row becomes current.
  combo.RemoveAll();
  EXPECT_EQ(combo.Rows(), 0);
  EXPECT_EQ(combo.text(), "Fixed Price");
  combo.AddItem("3\tUPS Ground");
  EXPECT_EQ(combo.currentRow(), 0);
  EXPECT_EQ(combo.text(), "Fixed Price");
  EXPECT_FALSE(combo.IsItemInList());
  EXPECT_EQ(combo.cellText(0, 0), "3");
  EXPECT_EQ(combo.cellText(5, 0), "");

  // A pick by the user shows the picked row and then tells.
  int closeUps = 0;
  // Captured inside the handler, since reading the text afterwards could not show that it was
  // already updated when the signal went out.
  QString shownAtCloseUp;
  QObject::connect(&combo, &lwb::TwoColumnCombo::CloseUp, [&] {
    ++closeUps;
    shownAtCloseUp = combo.text();
  });
  combo.AddItem("4\tUPS 3 Day Select");
  combo.setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex(), so the test sends it
  // by hand, after the index has changed as in a real pick.
  emit combo.activated(1);
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(shownAtCloseUp, "UPS 3 Day Select");
  combo.setCurrentRow(0);
  EXPECT_EQ(closeUps, 1);   // choosing by code tells nothing
}

}  // namespace

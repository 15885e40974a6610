// The editor's rules: locks by the listing's state, listing types, commands that follow
// the listing, shipping, pictures, item specifics and a new listing's defaults.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLocale>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest/QTest>

#include "core/biginput.h"
#include "core/forms.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "editor/listingrules.h"
#include "editor_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

using lwb::ListingEditor;
using lwb::State;

// Returns the item texts in list order, so comparing the result with a QStringList checks wording,
// order and count at once. An empty combo gives an empty list. Only what the list offers is read,
// not what the box currently shows, and some tests below depend on that difference.
QStringList entries(const QComboBox* combo) {
  QStringList list;
  for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
  return list;
}

// Shows one new listing for each case and compares the duration list, the labels and the locked
// boxes with the row. The Snapbuy price box is expected to be open for every type; the minimum bid
// and the reserve are open for type 1 alone.
TEST_F(EditorFixture, EachListingTypeOffersItsDurationsPricesAndLabels) {
  struct Case {
    // 1 is an auction, 9 a fixed price and 7 a store item, as the defaults test further down shows
    // by name.
    int type;
    QString length;
    QStringList durations;
    QString snapbuyLabel, featuredLabel;
    bool bidsAndReserve;
  } cases[] = {
      {1, "7", {"1 day", "3 days", "5 days", "7 days", "10 days"}, "Snapbuy:", "Brightline", true},
      {9, "3", {"1 day", "3 days", "5 days", "7 days", "10 days"}, "Price:", "Featured", false},
      {7, "365",
       {"30 days", "60 days ($0.05 additional fee)", "90 days ($0.10 additional fee)",
        "120 days ($0.15 additional fee)", "GTC - Good 'Til Cancelled - ($0.05 fee/30 days)"},
       "Price:", "Featured", false},
      // A duration the type does not offer stays, so showing the listing changes nothing.
      {1, "30", {"1 day", "3 days", "5 days", "7 days", "10 days", "30 days"}, "Snapbuy:", "Brightline", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const qint64 id = addListing({{QStringLiteral("ListingType"), c.type}, {QStringLiteral("AuctionLength"), c.length}});
    show(id);
    EXPECT_EQ(entries(editor.cboAuctionLength), c.durations);
    // The item's data carries the duration code while its text is the wording for the seller: the
    // store item's "GTC - Good 'Til Cancelled" entry has the code "365". Reading the text here
    // would not tell whether the right code is selected.
    EXPECT_EQ(editor.cboAuctionLength->currentData().toString(), c.length);
    EXPECT_EQ(editor.lblSnapbuy->text(), c.snapbuyLabel);
    EXPECT_EQ(editor.chkFeaturedCategory->text(), c.featuredLabel);
    EXPECT_EQ(editor.txtMinBid->isEnabled(), c.bidsAndReserve);
    EXPECT_EQ(editor.txtReserve->isEnabled(), c.bidsAndReserve);
    EXPECT_TRUE(editor.txtSnapbuyPrice->isEnabled());
    // Saved without any edit, the length must come back exactly as stored. For the last case this
    // means "30" survives in an auction, whose own list ends at 10 days.
    editor.SaveRecord();
    EXPECT_EQ(field(id, QStringLiteral("AuctionLength")), c.length);
  }
}

// The steps build on each other, each starting from the duration the last one left. "5" is offered
// for a fixed price and stays; a store item has no 5 days, so it becomes "365"; an auction has no
// 365, so it becomes "7". Reordering the steps changes the expected codes.
TEST_F(EditorFixture, ChoosingATypeOrADurationSetsTheDurationCode) {
  const qint64 id = addListing({{QStringLiteral("ListingType"), 1}, {QStringLiteral("AuctionLength"), QStringLiteral("5")}});
  show(id);
  struct Step {
    QString type;
    QString length;
  } steps[] = {{"Fixed Price", "5"}, {"Store Item", "365"}, {"Auction", "7"}};
  for (const Step& s : steps) {
    // Setting the index from code does not emit the combo's activated signal, so the click handler
    // is called by hand after it.
    editor.SSDBListingType->setCurrentIndex(editor.SSDBListingType->findText(s.type));
    editor.SSDBListingType_Click();
    EXPECT_EQ(editor.txtAuctionLength->text(), s.length) << s.type.toStdString();
  }
  // The entry is found by its code, not by its label "10 days".
  editor.cboAuctionLength->setCurrentIndex(editor.cboAuctionLength->findData(QStringLiteral("10")));
  editor.cboAuctionLength_Click();
  editor.SaveRecord();
  // The saved row must hold the duration chosen last and the type of the last step, the auction,
  // whose code is 1.
  EXPECT_EQ(field(id, QStringLiteral("AuctionLength")), QStringLiteral("10"));
  EXPECT_EQ(field(id, QStringLiteral("ListingType")), 1);
}

// Changing the three texts is enough to switch the commands; no handler is called and nothing is
// saved. Ended and KList follow the item number, and one made of blanks counts as none. For
// Locally and Remotely the item number is not enough: with "1234" and a description but no title
// they stay off.
TEST_F(EditorFixture, CommandsFollowTheItemNumberTitleAndDescription) {
  show(addListing());
  struct Case {
    QString kivoId, title, description;
    bool listed, preview;
  } cases[] = {
      {"", "", "", false, false},       {"   ", "T", "", false, false},
      {"1234", "T", "D", true, true},   {"1234", "", "D", true, false},
  };
  for (const Case& c : cases) {
    editor.txtKivoID->setText(c.kivoId);
    editor.txtShortDescription->setText(c.title);
    editor.txtDescription->setPlainText(c.description);
    EXPECT_EQ(commands.value(QStringLiteral("Ended")), c.listed);
    EXPECT_EQ(commands.value(QStringLiteral("KList")), c.listed);
    EXPECT_EQ(commands.value(QStringLiteral("Locally")), c.preview);
    EXPECT_EQ(commands.value(QStringLiteral("Remotely")), c.preview);
  }
}

// A local path turns on the upload, the picture options and its own slot. A web address,
// recognised in capitals too, turns on the options and its slot but not the upload. Empty text and
// a single blank both count as no picture.
TEST_F(EditorFixture, PictureControlsFollowTheSixPaths) {
  show(addListing());
  struct Case {
    QStringList paths;
    bool upload, options;
    // One digit stands for each slot, the first slot leftmost: with paths in the first and the
    // sixth box the string is "100001".
    QString enabledSlots;   // view and gallery options enabled, slot by slot
  } cases[] = {
      {{"", "", "", " ", " ", " "}, false, false, "000000"},
      {{"/p/a.jpg", "", "", " ", " ", "/p/f.jpg"}, true, true, "100001"},
      {{"", "HTTPS://host/b.jpg", "", " ", " ", " "}, false, true, "010000"},
  };
  for (const Case& c : cases) {
    // All six boxes are filled before anything is checked, because until the last one is set some
    // slots still hold the paths of the previous case.
    for (int i = 0; i < 6; ++i) editor.txtPicturePath[size_t(i)]->setText(c.paths[i]);
    EXPECT_EQ(commands.value(QStringLiteral("Upload")), c.upload);
    EXPECT_EQ(editor.cboIpixOptions->isEnabled(), c.options);
    QString enabledSlots;
    for (int i = 0; i < 6; ++i) {
      // A slot's view option and gallery option must agree, which is why one digit per slot can
      // stand for both.
      EXPECT_EQ(editor.optViewImage[size_t(i)]->isEnabled(), editor.optGalleryPicture[size_t(i)]->isEnabled());
      enabledSlots += editor.optViewImage[size_t(i)]->isEnabled() ? u'1' : u'0';
    }
    EXPECT_EQ(enabledSlots, c.enabledSlots);
  }
  // The gallery index counts from zero, so 5 is the sixth slot. Choosing a gallery picture also
  // selects the same slot's view option. The handler is called directly, so it runs even though
  // the last case left this slot blank and its options disabled.
  editor.optGalleryPicture_Click(5);
  EXPECT_EQ(editor.txtGalleryIndex->text(), QStringLiteral("5"));
  EXPECT_TRUE(editor.optViewImage[5]->isChecked());
}

// With PayCondition off the whole rate area is hidden, whatever FlatRate says. With it on,
// FlatRate picks one of the two frames, and only the calculated rate brings the shipping costs
// page.
TEST_F(EditorFixture, ShippingRatesShowTheirFrameAndTheShippingCostsPage) {
  struct Case {
    bool stated, flat;
    bool rates, flatFrame, calcFrame, costsPage;
  } cases[] = {
      {false, true, false, false, false, false},
      {false, false, false, false, false, false},
      {true, true, true, true, false, false},
      {true, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.stated).arg(c.flat).toStdString());
    show(addListing({{QStringLiteral("PayCondition"), c.stated}, {QStringLiteral("FlatRate"), c.flat}}));
    // isHidden() tells whether the widget itself was hidden, while isVisible() would also be false
    // when a parent is not on the screen. The test therefore does not depend on the page being
    // displayed.
    EXPECT_EQ(!editor.picFlatRate->isHidden(), c.rates);
    EXPECT_EQ(!editor.fraFlatRate->isHidden(), c.flatFrame);
    EXPECT_EQ(!editor.fraCalcRate->isHidden(), c.calcFrame);
    EXPECT_EQ(pages.value(editor.shippingCostsPage), c.costsPage);
  }
  // The seller switches: the calculated rate brings the page, the flat rate takes it away.
  editor.optFlatRate->setChecked(true);
  // setChecked() emits no clicked signal, so the handler is called by hand. The last case left the
  // calculated rate showing, so this is a real switch and the page has to go away.
  editor.optFlatRate_Click();
  EXPECT_FALSE(pages.value(editor.shippingCostsPage));
  EXPECT_FALSE(editor.fraFlatRate->isHidden());
  editor.optProvideNow->setChecked(true);
  editor.optProvideNow_Click();
  EXPECT_TRUE(pages.value(editor.shippingCostsPage));
  EXPECT_TRUE(editor.fraFlatRate->isHidden());
}

// Relisting needs an item number and an end date in the past; resending the checkout needs stated
// shipping as well. The second row shows the difference: ended, with shipping not stated, it can
// be relisted but not resent. The end dates lie far on either side of the present, so the outcome
// does not hang on the day the test runs.
TEST_F(EditorFixture, ResendingCheckoutNeedsAnEndedListingWithShippingStated) {
  struct Case {
    QString kivoId;
    QVariant ends;
    bool stated, resend, relist;
  } cases[] = {
      {"777", "2020-01-01 10:00:00", true, true, true},
      {"777", "2020-01-01 10:00:00", false, false, true},
      {"777", "2099-01-01 10:00:00", true, false, false},
      {"", "2020-01-01 10:00:00", true, false, false},
  };
  for (const Case& c : cases) {
    show(addListing({{QStringLiteral("KivoID"), c.kivoId},
                     {QStringLiteral("DateAuctionEnds"), c.ends},
                     {QStringLiteral("PayCondition"), c.stated}}));
    EXPECT_EQ(commands.value(QStringLiteral("ResendCheckout")), c.resend);
    EXPECT_EQ(commands.value(QStringLiteral("KRelist")), c.relist);
  }
}

// The seller's choice of a checkout status offers the resend from "Ended-No contact" to
// "Total Sent", and puts the code into the listing's status box.
TEST_F(EditorFixture, ChosenCheckoutStatusOffersTheResend) {
  // The row is given an item number but no end date or stated shipping, so what turns the resend
  // on here is the status chosen, not the rule of the test above.
  show(addListing({{QStringLiteral("KivoID"), QStringLiteral("777")}}));
  // The range is checked on both sides: 10 and 50 lie outside it, 20 and 40 are its ends. The
  // first pair spells out its type so that the others can be plain braces.
  for (const auto& [status, resend] : {std::pair{"10", false}, {"20", true}, {"30", true}, {"40", true}, {"50", false}}) {
    // Column 0 holds the status code while the box shows a wording, 10 showing as "Pending", so
    // the row is searched by cell and not by the displayed text. When no row matches, the loop
    // stops at Rows(), and the assertion after it ends the test before that index is used.
    int row = 0;
    while (row < editor.SSDBComboKPStatus->Rows() && editor.SSDBComboKPStatus->cellText(row, 0) != QLatin1String(status)) ++row;
    ASSERT_LT(row, editor.SSDBComboKPStatus->Rows()) << status;
    editor.SSDBComboKPStatus->setCurrentIndex(row);
    // The signal is emitted by the test because setCurrentIndex() does not emit it, and the
    // editor's reaction to the seller's choice depends on it.
    emit editor.SSDBComboKPStatus->activated(row);
    EXPECT_EQ(commands.value(QStringLiteral("ResendCheckout")), resend) << status;
    EXPECT_EQ(editor.txtKPStatus->text(), QLatin1String(status));
  }
}

// The first half checks the rule by itself; the second half checks that the editor's combos apply
// it when they close.
TEST_F(EditorFixture, CarrierServicesByPackageSizeAndWeight) {
  struct Case {
    // The rows sit on both sides of each limit. Service 7 in size 4 takes 70 lb 0 oz but not 70 lb
    // 1 oz, while service 3 takes that weight. Service 10 in size 1 takes 13 oz but neither 14 oz
    // nor 1 lb 0 oz, so the pounds count too. Service 5 refuses 14 oz in size 1 and takes it in
    // size 7.
    int service, size, pounds, ounces;
    QString title;   // empty: no warning
  } cases[] = {
      {7, 4, 70, 0, ""},           {7, 4, 70, 1, "Invalid Weight"}, {3, 4, 70, 1, ""},
      {11, 4, 150, 1, "Invalid Weight"}, {10, 1, 0, 13, ""},       {10, 1, 0, 14, "Invalid Choice"},
      {10, 1, 1, 0, "Invalid Choice"},   {5, 1, 0, 14, "Invalid Choice"}, {5, 7, 0, 14, ""},
  };
  for (const Case& c : cases) {
    const auto warning = lwb::CheckCarrierService(c.service, c.size, c.pounds, c.ounces);
    // No warning is turned into an empty title, which lets one comparison cover both outcomes.
    EXPECT_EQ(warning ? warning->title : QString(), c.title) << c.service << " " << c.pounds << " " << c.ounces;
  }

  show(addListing({{QStringLiteral("PackageSize"), 3}, {QStringLiteral("ShippingMethod"), 4}}));
  // The listing's service shows although its size does not offer it.
  EXPECT_EQ(editor.SSDBComboShippingOpt->text(), QStringLiteral("UPS 3 Day Select"));
  // The box shows a service that is missing from its own list. The list holds just the services of
  // the listing's package size, and the stored choice is not replaced on showing.
  EXPECT_EQ(entries(editor.SSDBComboShippingOpt),
            (QStringList{"US Postal Service Priority Mail", "US Postal Service Express Mail"}));
  editor.SSDBComboPackageSize->setCurrentIndex(editor.SSDBComboPackageSize->findText(QStringLiteral("UPS Letter")));
  // Closing the size combo is what refills the service list. Changing its index alone is not
  // relied on, so each change of size in this test is followed by this call.
  editor.SSDBComboPackageSize_CloseUp();
  EXPECT_EQ(entries(editor.SSDBComboShippingOpt), (QStringList{"UPS Next Day Air Saver", "UPS 2nd Day Air"}));
  editor.txtWeightLbs->setText(QStringLiteral("71"));
  editor.SSDBComboShippingOpt->setCurrentRow(0);
  editor.SSDBComboShippingOpt_CloseUp();
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());   // UPS carries 71 lb
  editor.SSDBComboPackageSize->setCurrentIndex(editor.SSDBComboPackageSize->findText(QStringLiteral("Letter")));
  editor.SSDBComboPackageSize_CloseUp();
  // The weight box still holds 71 from the step above, so the postal service is refused for the
  // same package that UPS took. The row is looked up by name because the list was refilled for the
  // new size.
  editor.SSDBComboShippingOpt->setCurrentRow(
      editor.SSDBComboShippingOpt->findText(QStringLiteral("US Postal Service Priority Mail")));
  editor.SSDBComboShippingOpt_CloseUp();
  // The recorded dialogs add up over the test, so exactly one also means that refilling the list
  // raised no warning. The assertion has to come before the first entry is read.
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_EQ(lwb::DialogService::instance().shown()[0].title, QStringLiteral("Invalid Weight"));
}

TEST_F(EditorFixture, CheckImageEmptiesOnlyALocalPathThatNamesNoFile) {
  const QString picture = homePath() + QStringLiteral("/real.jpg");
  QFile file(picture);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not really a picture");
  file.close();
  struct Case {
    QString name;
    int slot;
    bool refused;
  } cases[] = {
      {"", 0, false},
      {"   ", 1, false},
      {"http://pics.example/a.jpg", 2, false},
      {"HTTPS://pics.example/b.jpg", 3, false},
      {picture, 4, false},
      {homePath() + QStringLiteral("/missing.jpg"), 0, true},
      {homePath() + QStringLiteral("/"), 1, true},
      {"pics.example/http://c.jpg", 2, true},
  };
  show(addListing());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Emptied for each case, so the count below belongs to this case alone.
    lwb::DialogService::instance().clear();
    // The box is filled first because CheckImage receives the name and the slot separately, and a
    // refusal shows by the slot's box becoming empty. An accepted name stays as typed, blanks
    // included.
    editor.txtPicturePath[size_t(c.slot)]->setText(c.name);
    editor.CheckImage(c.name, c.slot);
    EXPECT_EQ(lwb::DialogService::instance().shown().size(), c.refused ? 1 : 0);
    EXPECT_EQ(editor.txtPicturePath[size_t(c.slot)]->text(), c.refused ? QString() : c.name);
    // The slot's view option is selected whether or not the picture was refused. No two
    // neighbouring cases use the same slot, so the selection has to move each time.
    EXPECT_TRUE(editor.optViewImage[size_t(c.slot)]->isChecked());
  }
  // Reads the dialog of the last case, a refused one; the list is cleared only at the start of a
  // case, so it is still there.
  EXPECT_EQ(lwb::DialogService::instance().shown()[0].title, QStringLiteral("Image not found"));
}

// The seller entering a path box (Tab, a click, its access key) checks its picture; the
// window coming back to the front (after another window or a menu) returns the focus to
// the box without a check, so a picture erased meanwhile is not reported missing.
TEST_F(EditorFixture, EnteringAPathBoxChecksItsPictureAndTheWindowComingBackDoesNot) {
  show(addListing());
  // No file is ever made at this path, so any check of it must raise the dialog and empty the box.
  // That makes the dialog a reliable sign that a check ran.
  const QString erased = homePath() + QStringLiteral("/erased.jpg");
  const struct {
    Qt::FocusReason reason;
    bool checked;
  } cases[] = {
      {Qt::TabFocusReason, true},          {Qt::BacktabFocusReason, true}, {Qt::MouseFocusReason, true},
      {Qt::ShortcutFocusReason, true},     {Qt::ActiveWindowFocusReason, false},
      {Qt::PopupFocusReason, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    lwb::DialogService::instance().clear();
    QLineEdit* box = editor.txtPicturePath[1];
    // Filled again for every case, because a check that fails empties the box.
    box->setText(erased);
    // A hand-made event carries exactly the reason under test and needs no active window.
    // sendEvent() delivers it before returning, so the result can be read on the next line.
    QFocusEvent in(QEvent::FocusIn, c.reason);
    QCoreApplication::sendEvent(box, &in);
    EXPECT_EQ(lwb::DialogService::instance().shown().size(), c.checked ? 1 : 0);
    EXPECT_EQ(box->text(), c.checked ? QString() : erased);
  }
}

// 617 is mapped and enabled, 618 is mapped but switched off and 619 has no row, and only the first
// shows the button. Text that is not a number must match nothing; the entry with quotes is to be
// compared as a plain value, not as part of the condition.
TEST_F(EditorFixture, TheCatalogueButtonFollowsTheFirstCategory) {
  lwb::Database& db = *State().AppDatabase;
  db.execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('617', '1'), ('618', '0')"));
  show(addListing());
  struct Case {
    QString number;
    bool shown;
  } cases[] = {{"617", true}, {"618", false}, {"619", false}, {"abc", false}, {"617' OR '1'='1", false}, {"", false}};
  for (const Case& c : cases) {
    editor.txtCategoryNumber->setText(c.number);
    EXPECT_EQ(!editor.cmdCatalogs->isHidden(), c.shown) << c.number.toStdString();
    EXPECT_EQ(editor.cmdCatalogs->isEnabled(), c.shown);
  }
}

// The columns are read back without a call to SaveRecord(), so the clearing must reach the row
// while the seller types, not at the next save.
TEST_F(EditorFixture, TypingAFirstCategoryClearsItemSpecificsCatalogueAndVehicleColumns) {
  const qint64 id = addListing({{QStringLiteral("XMLBlob"), QStringLiteral("<SelectedAttributes/>")},
                                {QStringLiteral("XMLBlob2"), QStringLiteral("<SelectedAttributes/>")},
                                {QStringLiteral("AddItemXMLBlob"), QStringLiteral("<Attributes/>")},
                                {QStringLiteral("AddItemXMLBlob2"), QStringLiteral("<Attributes/>")},
                                {QStringLiteral("XMLData"),
                                 QStringLiteral("<HVSW><CatalogSelectedAtts>x</CatalogSelectedAtts><ProdID>99</ProdID>"
                                                "<Other>kept</Other></HVSW>")},
                                {QStringLiteral("StockPhoto"), true},
                                {QStringLiteral("Aux1Text20"), QStringLiteral("Mustang")},
                                {QStringLiteral("Aux4Text20"), QStringLiteral("Red")},
                                {QStringLiteral("Aux1Num"), 1967},
                                {QStringLiteral("Aux3Boolean"), true}});
  // A second listing with the same kind of content proves that only the listing being shown is
  // cleared.
  const qint64 other = addListing({{QStringLiteral("XMLBlob"), QStringLiteral("<SelectedAttributes/>")}});
  show(id);
  // Key clicks make the line edit report an edit by the user, which setText() does not do. A
  // single character is enough to start the clearing.
  QTest::keyClicks(editor.txtCategoryNumber, QStringLiteral("5"));
  for (const char* column : {"XMLBlob", "XMLBlob2", "AddItemXMLBlob", "AddItemXMLBlob2", "Aux4Text20"})
    EXPECT_EQ(field(id, QString::fromLatin1(column)), QString()) << column;
  // Only the catalogue elements are cut out of this column; the rest of the document stays, here
  // the element Other.
  EXPECT_EQ(field(id, QStringLiteral("XMLData")), QStringLiteral("<HVSW><Other>kept</Other></HVSW>"));
  EXPECT_EQ(field(id, QStringLiteral("StockPhoto")), true);
  // The vehicle columns do not share one cleared value: this text becomes "N/A", Aux4Text20 above
  // becomes empty, the number becomes 0 and the flag becomes false.
  EXPECT_EQ(field(id, QStringLiteral("Aux1Text20")), QStringLiteral("N/A"));
  EXPECT_EQ(field(id, QStringLiteral("Aux1Num")), 0.0);
  EXPECT_EQ(field(id, QStringLiteral("Aux3Boolean")), false);
  EXPECT_EQ(field(other, QStringLiteral("XMLBlob")), QStringLiteral("<SelectedAttributes/>"));
  // Setting the box by code (reading a listing) clears nothing.
  setField(id, QStringLiteral("XMLBlob"), QStringLiteral("<SelectedAttributes/>"));
  show(id);
  EXPECT_EQ(field(id, QStringLiteral("XMLBlob")), QStringLiteral("<SelectedAttributes/>"));
}

// The editor first shows an older listing with a title, an item number and a cost, so that any
// value FillNewListing() failed to replace would turn up in the new row.
TEST_F(EditorFixture, ANewListingStartsWithTheSellersDefaults) {
  const qint64 previous = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Old")},
                                      {QStringLiteral("KivoID"), QStringLiteral("999")},
                                      {QStringLiteral("Cost"), 5.0}});
  show(previous);
  const qint64 id = addListing();
  // From here the editor works on the new row, although its boxes still hold the old listing's
  // values until the defaults are filled in. The argument 12 becomes the number in the new title.
  editor.txtID->setText(QString::number(id));
  editor.FillNewListing(12);
  struct Shown {
    QString control, text;
  } shown[] = {
      {"txtShortDescription", "Untitled listing - 12"}, {"txtMinBid", "1.00"},
      {"txtReserve", "0.00"},                           {"txtQuantity", "1"},
      {"txtSnapbuyPrice", "0.00"},                      {"cboImageLocation", "Bottom"},
      {"cboCounterStyle", "No hit counter"},            {"cboCharities", "None"},
      {"SSDBListingType", "Auction"},                   {"cboAuctionLength", "7 days"},
      {"txtStoreCat", "1"},                             {"SSDBComboShippingOpt", "US Postal Service Priority Mail"},
      {"SSDBComboPackageSize", "Letter"},               {"cboShipping", "Not Offered"},
      {"cboInsOpt", "Optional"},                        {"cboStatus", "Current"},
      {"SSDBComboKPStatus", "Pending"},                 {"txtKivoID", ""},
      {"txtLastPrice", "0"},                            {"txtCategory2", " "},
      {"txtFundraEmail", ""},                           {"cboIpixOptions", "None"},
  };
  for (const Shown& s : shown) {
    // The controls are looked up by object name and are spread over three pages, so the search
    // goes on to the next page while nothing is found.
    QWidget* w = editor.detailsPage->findChild<QWidget*>(s.control);
    if (!w) w = editor.shippingCostsPage->findChild<QWidget*>(s.control);
    if (!w) w = editor.charitiesPage->findChild<QWidget*>(s.control);
    ASSERT_NE(w, nullptr) << s.control.toStdString();
    QString text;
    // The two-column combo is itself a QComboBox, so it has to be tried before the general case;
    // its text() is the shown value even when the list does not offer it.
    if (auto* box = qobject_cast<QLineEdit*>(w)) text = box->text();
    else if (auto* twoColumns = qobject_cast<lwb::TwoColumnCombo*>(w)) text = twoColumns->text();
    else text = qobject_cast<QComboBox*>(w)->currentText();
    EXPECT_EQ(text, s.text) << s.control.toStdString();
  }
  EXPECT_EQ(editor.SSDBComboSFCategories->currentIndex(), 0);
  EXPECT_TRUE(editor.optProvideNow->isChecked());   // FlatRate "0": calculated rate
  EXPECT_FALSE(editor.chkImmediatePay->isEnabled());   // no category allows it
  // Saved, the new row holds the editor's values; the previous listing is untouched.
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")), QStringLiteral("Untitled listing - 12"));
  EXPECT_EQ(field(id, QStringLiteral("CounterStyle")), QStringLiteral("No hit counter"));
  // The previous listing cost 5.00 and had the item number 999; neither may carry over.
  EXPECT_EQ(field(id, QStringLiteral("Cost")), 0.0);
  EXPECT_EQ(field(id, QStringLiteral("KivoID")), QString());
  EXPECT_EQ(field(id, QStringLiteral("KPStatusID")), 10);
  // This column receives the text that the box cboShipping shows above, not the "Optional" of
  // cboInsOpt.
  EXPECT_EQ(field(id, QStringLiteral("InsuranceOption")), QStringLiteral("Not Offered"));
  EXPECT_EQ(field(previous, QStringLiteral("ShortDescription")), QStringLiteral("Old"));
}

// The amounts of the settings, stored with a point or (older settings files) in the
// locale's text, come into a new listing in the locale's form, and it saves with them.  A
// stored text that de_DE's and en_US's ways read as two amounts ("1,250": 1.25 or 1250)
// comes in as none: its box stays empty, the listing saves without it, and the seller is
// told once for each setting, naming it and its tab, not at every new listing.
TEST_F(EditorFixture, ANewListingTakesStoredAmountsOfEitherFormOrNone) {
  // The default locale belongs to the whole process. The guard puts the C locale back however the
  // test ends, so that later tests are not run in one of the locales tried here.
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  const struct {
    const char* key;
    QLineEdit* box;
    const char* column;
  } amounts[] = {
      {"DefaultMinimumBid", editor.txtMinBid, "MinBid"},        {"DefaultReserveBid", editor.txtReserve, "Reserve"},
      {"DefShipCost", editor.txtShippingCost, "ShippingCost"},  {"DefAddlShipCost", editor.txtIPShippingXFee, "IPShippingXFee"},
      {"DefInsCost", editor.txtInsuranceCost, "InsuranceCost"}, {"HandlingFee", editor.txtPackHandlingFee, "HandlingFee"},
  };
  const struct {
    const char* locale;
    const char* stored;
    const char* shown;   // empty: refused
  } cases[] = {
      {"de_DE", "1.00", "1,00"}, {"de_DE", "1,00", "1,00"}, {"fr_FR", "1.00", "1,00"},
      {"fr_FR", "1,00", "1,00"}, {"en_US", "1.00", "1.00"}, {"fr_FR", "1", "1,00"},
      {"en_US", "1,250", ""},    {"en_IN", "1,250", ""},    {"de_DE", "1,250", ""},
      {"de_DE", "1.250", ""},    {"en_US", "1.250", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.stored);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    // Each setting is told about once per run of the program. Without this reset the second
    // refused case would find its settings already told and show no dialog.
    lwb::ForgetToldSettings();   // as at a new start of the program
    lwb::DialogService::instance().clear();
    // All six settings get the same text, so one expected text serves every box, and each accepted
    // form must be saved as 1.0.
    for (const auto& a : amounts) lwb::SaveSetting(State().SettingsAppName, "Options", a.key, c.stored);
    const qint64 id = addListing();
    show(id);
    editor.FillNewListing(1);
    for (const auto& a : amounts) EXPECT_EQ(a.box->text(), c.shown) << a.key;
    editor.SaveRecord();
    const bool refused = QByteArray(c.shown).isEmpty();
    // A refused amount leaves the column null, not 0, so it can be told apart from an amount of
    // zero.
    for (const auto& a : amounts) EXPECT_EQ(field(id, a.column), refused ? QVariant() : QVariant(1.0)) << a.column;
    QStringList told;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) told << d.text;
    // Each setting has its own dialog, so a refused text gives six of them. The loop below then
    // makes sure that every key is named in exactly one.
    EXPECT_EQ(told.size(), refused ? qsizetype(std::size(amounts)) : 0) << told.join('\n').toStdString();
    if (refused)
      for (const auto& a : amounts) {
        const QString setting = QStringLiteral("The setting Options/%1: \"%2\" is not an amount.").arg(a.key, c.stored);
        EXPECT_EQ(told.filter(setting).size(), 1) << a.key;
      }
    // The next new listing tells nothing again.
    lwb::DialogService::instance().clear();
    // The same stored texts are read a second time, without the reset, so a refused setting must
    // now stay silent.
    editor.FillNewListing(2);
    EXPECT_TRUE(lwb::DialogService::instance().shown().empty());
  }
}

// No setting comes into a new listing as another number: with every setting holding a text
// that an older settings folder of another locale may hold, the new listing saves (no box
// holds a text that its reader refuses), its amounts and whole numbers as the numbers the
// text stands for in every locale, and as nothing where two locales read two numbers.
TEST_F(EditorFixture, NoSettingComesIntoANewListingAsAnotherNumber) {
  const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
  const char* const amounts[] = {"MinBid", "Reserve", "ShippingCost", "IPShippingXFee", "InsuranceCost", "HandlingFee"};
  const char* const wholeNumbers[] = {"WeightLbs", "WeightOz", "CategoryNumber", "StoreCategory"};
  const QStringList keys = lwbtest::OptionsKeys();
  // Guards the test itself: with an empty or short list of keys the loops would pass without
  // having tried the settings.
  ASSERT_GT(keys.size(), 100);
  for (const lwbtest::StoredNumberProbe& probe : lwbtest::StoredNumberProbes()) {
    SCOPED_TRACE(std::string(probe.locale) + " " + probe.text);
    QLocale::setDefault(QLocale(QString::fromLatin1(probe.locale)));
    // Every key gets the probe's text, those that are not numbers too, because any of them could
    // put something into a box that the save refuses.
    for (const QString& key : keys) lwb::SaveSetting(State().SettingsAppName, "Options", key, QString::fromLatin1(probe.text));
    const qint64 id = addListing();
    show(id);
    editor.FillNewListing(1);
    // A failed save is reported and the next probe still runs. The column checks are skipped for
    // it, since that row was not written.
    try {
      editor.SaveRecord();
    } catch (const lwb::DbError& e) {
      ADD_FAILURE() << "not saved: " << e.message().toStdString();
      continue;
    }
    for (const char* column : amounts) {
      const QVariant saved = field(id, column);
      // A probe without an amount stands for a text that must come in as nothing, so the column
      // has to be null. Otherwise the saved number must equal the probe's exactly.
      EXPECT_TRUE(probe.amount ? saved.toDouble() == *probe.amount : saved.isNull())
          << column << " " << saved.toString().toStdString();
    }
    for (const char* column : wholeNumbers) {
      const QVariant saved = field(id, column);
      EXPECT_TRUE(probe.whole ? saved.toDouble() == *probe.whole : saved.isNull())
          << column << " " << saved.toString().toStdString();
    }
  }
}

// A new listing takes each default as the settings hold it, also an amount of more
// decimals than its box shows; a default the listing's field cannot take (a negative
// amount, a number or text larger than the field) is left out, its field as a new row has
// it, and one box names each such setting and the tab where it is entered.  The listing
// saves.  What the seller types into a box is what it holds.
TEST_F(EditorFixture, ANewListingTakesTheDefaultsAsStoredAndLeavesOutThoseItCannotTake) {
  // Sixty characters are over the limit of 50 for the group and the duration. For the address the
  // text is used twice and 13 characters follow, so 60 + 60 + 13 = 133, over its limit of 80.
  const QString longText(60, u'x');
  const struct {
    const char* key;
    QString stored;
    const char* column;
    QVariant saved;
    const char* leftOut;   // the refusal named, for a default left out
  } cases[] = {
      {"DefShipCost", "0.125", "ShippingCost", 0.125, nullptr},
      {"DefInsCost", "12.3456", "InsuranceCost", 12.3456, nullptr},
      {"HandlingFee", QStringLiteral("\u22121,25"), "HandlingFee", 0.0,
       "The setting Options/HandlingFee: \"-1.25\" is a negative amount, which the marketplace does not take.  "
       "Please enter the packaging and handling fee again on the \"Shipping Defaults\" tab of the Options window "
       "(File/Options)."},
      {"DefAddlShipCost", "-3", "IPShippingXFee", 0.0, "The setting Options/DefAddlShipCost: \"-3.00\" is a negative amount"},
      {"WeightLbs", "-2", "WeightLbs", 0, "The setting Options/WeightLbs: \"-2\" is a negative number."},
      {"DefCategory", "9999999999", "CategoryNumber", 0,
       "The setting Options/DefCategory: 9999999999 is beyond what the field holds"},
      {"DefGroup", longText, "Group", "", "The setting Options/DefGroup: at most 50 characters fit here; this one has 60."},
      {"DefaultAuctionLength", longText, "AuctionLength", "7",
       "The setting Options/DefaultAuctionLength: at most 50 characters fit here; this one has 60.  Please enter the "
       "duration again on the \"Input Defaults\" tab"},
      {"FundraEmail", longText + longText + QStringLiteral("@shop.example"), "FundraEmail", "",
       "The setting Options/FundraEmail: at most 80 characters fit here; this one has 133."},
  };
  const QString app = State().SettingsAppName;
  // The address default is used only when this setting is on, so without this line the too long
  // address would never be tried.
  lwb::SaveSetting(app, "Options", "FundraAccepted", "1");
  for (const auto& c : cases) lwb::SaveSetting(app, "Options", c.key, c.stored);
  const qint64 id = addListing();
  show(id);
  // Cleared after the listing is shown, so that only what FillNewListing() reports is counted.
  lwb::DialogService::instance().clear();
  editor.FillNewListing(1);
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  // Seven of the nine defaults are refused, yet there must be one dialog naming them all, not one
  // for each.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, QStringLiteral("Defaults Left Out"));
  EXPECT_TRUE(shown[0].text.startsWith(u"The new listing was made without these defaults, which a listing cannot take:"))
      << shown[0].text.toStdString();
  // The boxes round to two decimals, 0.125 to "0.13" and 12.3456 to "12.35", but the loop below
  // expects the full amounts in the row. The save therefore cannot simply read back an untouched
  // box.
  EXPECT_EQ(editor.txtShippingCost->text(), QStringLiteral("0.13"));
  EXPECT_EQ(editor.txtInsuranceCost->text(), QStringLiteral("12.35"));
  editor.SaveRecord();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(field(id, c.column), c.saved);
    if (c.leftOut) {
      // The message quotes amounts with two decimals, so a stored "-3" appears as "-3.00", while
      // the whole number "-2" appears as it is.
      EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8(c.leftOut))) << shown[0].text.toStdString();
    } else {
      EXPECT_FALSE(shown[0].text.contains(QStringLiteral("Options/%1:").arg(c.key))) << shown[0].text.toStdString();
    }
  }
  EXPECT_EQ(field(id, QStringLiteral("ShortDescription")), QStringLiteral("Untitled listing - 1"));

  // Typed over, the box holds what the seller typed.
  editor.txtShippingCost->setFocus();
  // Selected first so that the typing replaces "0.13" instead of adding to it. After an edit the
  // box counts, and the stored 0.125 must no longer be saved.
  editor.txtShippingCost->selectAll();
  QTest::keyClicks(editor.txtShippingCost, QStringLiteral("0.5"));
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("ShippingCost")), 0.5);
}

// A new listing made over a full store of settings (a value of its own for every key of the
// settings dialog) holds each default as the store holds it, the amounts of more decimals
// than their boxes show too: the box shows the amount rounded, the listing keeps the
// amount the seller stored, not the rounded one.
TEST_F(EditorFixture, ANewListingOverAFullStoreHoldsEachAmountAsStored) {
  // Each line holds four fields separated by tabs, passed on in order as application, section, key
  // and value. Comment lines and lines with fewer fields are skipped.
  for (const QString& line : QString::fromUtf8(lwbtest::fileBytes(fixturePath("options/full-store.tsv"))).split(u'\n')) {
    const QStringList f = line.split(u'\t');
    if (f.size() >= 4 && !line.startsWith(u'#')) lwb::SaveSetting(f[0], f[1], f[2], f[3]);
  }
  const struct {
    const char* key;
    const char* stored;   // nullptr: as the full store holds it
    const char* column;
    QVariant saved;
  } cases[] = {
      {"DefaultMinimumBid", "5.1255", "MinBid", 5.1255},
      {"DefaultReserveBid", "25.0049", "Reserve", 25.0049},
      {"DefShipCost", "4.1275", "ShippingCost", 4.1275},
      {"DefInsCost", "1.2575", "InsuranceCost", 1.2575},
      {"DefAddlShipCost", "2.0001", "IPShippingXFee", 2.0001},
      {"HandlingFee", "1.5049", "HandlingFee", 1.5049},
      {"WeightLbs", nullptr, "WeightLbs", 2},
      {"WeightOz", nullptr, "WeightOz", 3},
      {"DefCategory", nullptr, "CategoryNumber", 1234},
      {"DefGroup", nullptr, "Group", "Spring"},
  };
  // Has to run after the file is loaded, or the file's own values would replace these amounts. A
  // null entry keeps what the store holds.
  for (const auto& c : cases)
    if (c.stored) lwb::SaveSetting(State().SettingsAppName, "Options", c.key, c.stored);
  const qint64 id = addListing();
  show(id);
  lwb::DialogService::instance().clear();
  editor.FillNewListing(1);
  QStringList told;
  for (const lwb::ShownDialog& box : lwb::DialogService::instance().shown()) told << box.title + ": " + box.text;
  // Compares the dialogs' texts and not just their number, so a failure prints what was told.
  EXPECT_EQ(told, QStringList());
  // The stored 1.2575 shows as 1.26, while the row is expected to keep 1.2575.
  EXPECT_EQ(editor.txtInsuranceCost->text(), QStringLiteral("1.26"));
  editor.SaveRecord();
  for (const auto& c : cases)
    EXPECT_EQ(field(id, c.column), c.saved) << c.key << ": the new listing does not hold the default as stored";
}

// No default keeps a new listing from being saved: with every setting of the Options
// window holding a value that no listing takes (a negative number, a number or a text
// larger than any field), the new listing saves, with the title the program gives it.
TEST_F(EditorFixture, NoDefaultKeepsANewListingFromBeingSaved) {
  const QStringList keys = lwbtest::OptionsKeys();
  ASSERT_GT(keys.size(), 100);
  // The first value is negative, written with the typographic minus sign U+2212. The second is 300
  // nines, too long as a text and too large as a number.
  for (const QString& value : {QStringLiteral("\u22127"), QString(300, u'9')}) {
    SCOPED_TRACE(value.left(5).toStdString());
    for (const QString& key : keys) lwb::SaveSetting(State().SettingsAppName, "Options", key, value);
    const qint64 id = addListing();
    show(id);
    editor.FillNewListing(1);
    // Catching the error here lets the second value be tried even when the first one fails.
    try {
      editor.SaveRecord();
    } catch (const lwb::DbError& e) {
      ADD_FAILURE() << "a default kept the new listing from being saved: " << e.message().toStdString();
    }
    EXPECT_EQ(field(id, QStringLiteral("ShortDescription")), QStringLiteral("Untitled listing - 1"));
  }
}

// The signs beside the price boxes, and the insurance note's amount, are the current
// currency's, also when it changes while the editor is open.
TEST_F(EditorFixture, PriceBoxesShowTheCurrentCurrencysSign) {
  const QLabel* signs[] = {editor.lblCurrSymbol[2], editor.lblCurrSymbol[3], editor.lblCurrSymbol[4],
                           editor.lblCurrSymbol[5], editor.lblCurrSymbol[7], editor.Label9,
                           editor.Label15,          editor.Label17,          editor.lblDetails[54]};
  // Nothing is shown or filled in again between the two currencies, so the labels must follow the
  // change by themselves. The loop ends with "1", which leaves the dollar in use.
  for (const auto& [currency, sign] : {std::pair{"3", "\u00A3"}, std::pair{"1", "$"}}) {
    lwb::UseCurrency(currency);
    for (const QLabel* label : signs) EXPECT_EQ(label->text(), sign) << label->objectName().toStdString();
    EXPECT_EQ(editor.lblDetails[7]->text(),
              "Calculated based on the final item price. UPS includes free insurance up to " + QString::fromUtf8(sign) + "100.");
  }
}

TEST_F(EditorFixture, NewListingTypeDurationFundraAndImmediatePayDefaults) {
  const QString app = State().SettingsAppName;
  auto set = [&](const char* key, const char* value) {
    lwb::SaveSetting(app, QStringLiteral("Options"), QString::fromLatin1(key), QString::fromLatin1(value));
  };
  // A default length the type does not offer gives way to the type's own: "3" for a store item
  // becomes the GTC entry. A type code without an entry of its own, here 4, comes in as an auction
  // and keeps its valid 10 days.
  struct Case {
    const char* type;
    const char* length;
    QString shownType, duration;
  } cases[] = {
      {"7", "3", "Store Item", "GTC - Good 'Til Cancelled - ($0.05 fee/30 days)"},
      {"9", "1", "Fixed Price", "1 day"},
      {"1", "1", "Auction", "1 day"},
      {"4", "10", "Auction", "10 days"},
  };
  show(addListing());
  for (const Case& c : cases) {
    set("ListingTypeDefault", c.type);
    set("DefaultAuctionLength", c.length);
    editor.FillNewListing(1);
    EXPECT_EQ(editor.SSDBListingType->currentText(), c.shownType);
    EXPECT_EQ(editor.cboAuctionLength->currentText(), c.duration);
  }
  set("FundraAccepted", "0");
  set("FundraEmail", "pay@seller.example");
  set("ImmediatePay", "1");
  set("DefBold", "oops");   // not a number: the box stays as it was
  // Checked beforehand, since an unreadable default must leave the box alone; starting from an
  // unchecked box, the test could not tell that from a default of "off".
  editor.chkBold->setChecked(true);
  editor.FillNewListing(1);
  EXPECT_EQ(editor.txtFundraEmail->text(), QString());
  EXPECT_TRUE(editor.chkBold->isChecked());
  // Immediate payment as the first category allows it (a new listing has no second).
  editor.categoryAutoPayEnabled = [](const QString& number) { return number.trimmed() == u"10"; };
  struct Pay {
    const char* category;
    bool allowed;
  } pays[] = {{"10", true}, {"11", false}, {"10", true}};
  // The category goes from allowed to not allowed and back, so the box must be enabled and checked
  // again after having been switched off. It is checked because ImmediatePay was set to "1" above.
  for (const Pay& p : pays) {
    set("DefCategory", p.category);
    editor.FillNewListing(1);
    EXPECT_EQ(editor.chkImmediatePay->isEnabled(), p.allowed) << p.category;
    EXPECT_EQ(editor.chkImmediatePay->isChecked(), p.allowed) << p.category;
  }
  set("FundraAccepted", "1");
  // The address was stored all along; only the accepted flag has changed since the box was
  // expected to be empty.
  editor.FillNewListing(1);
  EXPECT_EQ(editor.txtFundraEmail->text(), QStringLiteral("pay@seller.example"));
}

// Each click must leave one request in the list, in the order of the clicks. The numbers in the
// texts are the buttons' indexes, so a button wired to the wrong index would show.
TEST_F(EditorFixture, OtherWindowsAreAskedForByTheEditorsButtons) {
  show(addListing());
  editor.Command1->click();
  editor.cmdMore[1]->click();
  editor.cmdFind[2]->click();
  editor.cmdCharities->click();
  EXPECT_EQ(windows, (QStringList{"frmOptions(ZipEdit, 16)", "cmdMore_Click(1)", "cmdFind_Click(2)",
                                  "cmdCharities_Click"}));
}

TEST_F(EditorFixture, TheDescriptionOpensFullScreenAndComesBack) {
  show(addListing({{QStringLiteral("Description"), QStringLiteral("Short")}}));
  // Queued before the double click, because the code after it runs only once the big form has been
  // closed. The timer fires when events are processed, reads the text that was handed over,
  // changes it and presses Done.
  QTimer::singleShot(0, [] {
    lwb::frmBigInput& big = lwb::Form<lwb::frmBigInput>();
    EXPECT_EQ(big.txtBigInput->toPlainText(), QStringLiteral("Short"));
    big.txtBigInput->setPlainText(QStringLiteral("A much longer description"));
    big.cmdDone->click();
  });
  // A text edit receives its mouse events on the viewport, so the double click has to be sent
  // there and not to the widget.
  QTest::mouseDClick(editor.txtDescription->viewport(), Qt::LeftButton);
  EXPECT_EQ(editor.txtDescription->toPlainText(), QStringLiteral("A much longer description"));
}

TEST_F(EditorFixture, SpellCheckingEndsWithItsMessage) {
  show(addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Title")}}));
  // The closing message must come even when no word could be checked, so the command never ends
  // without an answer to the seller.
  editor.mnuActionsCheckSpelling_Click();   // no speller set up: nothing to ask
  const auto& shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].text, QStringLiteral("Spell check complete."));
  EXPECT_EQ(shown[0].title, QStringLiteral("Completed"));
}

}  // namespace
}  // namespace lwbtest

// Reading a listing into the editor and saving it back: every field's round trip, the
// rules of single columns, saving only what changed to the listing shown, refused values,
// and the plain snapshot.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <optional>

#include "core/numbers.h"
#include "core/state.h"
#include "core/twocolumncombo.h"
#include "editor/editorsnapshot.h"
#include "editor_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

using lwb::ListingEditor;
using lwb::State;

using Setter = std::function<void(ListingEditor&)>;

Setter text(QLineEdit* ListingEditor::*box, const QString& value) {
  return [box, value](ListingEditor& e) { (e.*box)->setText(value); };
}
Setter tick(QCheckBox* ListingEditor::*box) {
  return [box](ListingEditor& e) { (e.*box)->setChecked(true); };
}
template <class Combo>
Setter choose(Combo* ListingEditor::*combo, const QString& entry) {
  return [combo, entry](ListingEditor& e) { (e.*combo)->setCurrentIndex((e.*combo)->findText(entry)); };
}

// The state of every control, to compare before a save and after reading the row again.
QStringList controlStates(const ListingEditor& e) {
  QStringList states;
  for (QObject* child : e.detailsPage->findChildren<QObject*>() + e.shippingCostsPage->findChildren<QObject*>() +
                            e.charitiesPage->findChildren<QObject*>()) {
    const QString name = child->objectName();
    if (auto* box = qobject_cast<QLineEdit*>(child); box && !name.isEmpty() && name != u"txtID")
      states << name + u'=' + box->text();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(child))
      states << name + u'=' + memo->toPlainText();
    else if (auto* check = qobject_cast<QAbstractButton*>(child); check && check->isCheckable())
      states << name + u'=' + (check->isChecked() ? u'1' : u'0');
    else if (auto* twoColumns = qobject_cast<lwb::TwoColumnCombo*>(child))
      states << name + u'=' + twoColumns->text();
    else if (auto* combo = qobject_cast<QComboBox*>(child))
      states << name + u'=' + combo->currentText();
  }
  return states;
}

QString typeName(const QVariant& v) { return v.isNull() ? QStringLiteral("null") : QString::fromLatin1(v.typeName()); }

TEST_F(EditorFixture, EveryFieldGoesToItsColumnWithItsTypeAndComesBackAsTyped) {
  struct Case {
    const char* column;
    Setter set;
    QVariant stored;
  };
  const QDateTime when(QDate(2025, 6, 1), QTime(9, 30));
  const Case cases[] = {
      {"ShortDescription", text(&ListingEditor::txtShortDescription, "Silver coin, 1921"), "Silver coin, 1921"},
      {"Description",
       [](ListingEditor& e) { e.txtDescription->setPlainText(QStringLiteral("Line one\nLine 'two' | three")); },
       "Line one\nLine 'two' | three"},
      {"ThemeName", choose(&ListingEditor::cboThemes, "Classic"), "Classic"},
      {"Category", text(&ListingEditor::txtCategory, "Coins:US:Dollars"), "Coins:US:Dollars"},
      {"CategoryNumber", text(&ListingEditor::txtCategoryNumber, "11116"), 11116},
      {"Category2", text(&ListingEditor::txtCategory2, "Coins:World"), "Coins:World"},
      {"CategoryNumber2", text(&ListingEditor::txtCategoryNumber2, "256"), 256.0},
      {"CounterStyle", choose(&ListingEditor::cboCounterStyle, "Hidden"), "Hidden"},
      {"ListingType", choose(&ListingEditor::SSDBListingType, "Fixed Price"), 9},
      {"Quantity", text(&ListingEditor::txtQuantity, "4"), 4},
      {"AuctionLength",
       [](ListingEditor& e) {
         e.cboAuctionLength->setCurrentIndex(e.cboAuctionLength->findData(QStringLiteral("10")));
         e.cboAuctionLength_Click();
       },
       "10"},
      {"MinBid", text(&ListingEditor::txtMinBid, "1.50"), 1.5},
      {"Reserve", text(&ListingEditor::txtReserve, "20.00"), 20.0},
      {"SnapbuyPrice", text(&ListingEditor::txtSnapbuyPrice, "35.25"), 35.25},
      {"StoreCategory", text(&ListingEditor::txtStoreCat, "3"), 3},
      {"Private", tick(&ListingEditor::chkPrivate), true},
      {"PayCondition", tick(&ListingEditor::chkPayCondition), true},
      {"FlatRate", [](ListingEditor& e) { e.optProvideNow->setChecked(true); }, false},
      {"ShippingCost", text(&ListingEditor::txtShippingCost, "4.00"), 4.0},
      {"IPShippingXFee", text(&ListingEditor::txtIPShippingXFee, "1.00"), 1.0},
      {"InsuranceCost", text(&ListingEditor::txtInsuranceCost, "2.10"), 2.1},
      {"InsuranceOption",
       [](ListingEditor& e) {
         choose(&ListingEditor::cboInsOpt, "Required")(e);
         choose(&ListingEditor::cboShipping, "Required")(e);
       },
       "Required"},
      {"ShippingDiscount", tick(&ListingEditor::chkShippingDiscount), true},
      {"WeightLbs", text(&ListingEditor::txtWeightLbs, "2"), 2},
      {"WeightOz", text(&ListingEditor::txtWeightOz, "7"), 7},
      {"PackageSize", choose(&ListingEditor::SSDBComboPackageSize, "Large Envelope"), 2},
      {"ShippingMethod", [](ListingEditor& e) { e.SSDBComboShippingOpt->setText(QStringLiteral("UPS Ground")); }, 3},
      {"OddShaped", tick(&ListingEditor::chkOddShaped), true},
      {"HandlingFee", text(&ListingEditor::txtPackHandlingFee, "1.25"), 1.25},
      {"FundraAccepted", tick(&ListingEditor::chkFundraAccepted), true},
      {"FundraEmail", text(&ListingEditor::txtFundraEmail, "pay@seller.example"), "pay@seller.example"},
      {"ImmediatePay", tick(&ListingEditor::chkImmediatePay), true},
      {"SubTitle", text(&ListingEditor::txtSubtitle, "Uncirculated"), "Uncirculated"},
      {"Bold", tick(&ListingEditor::chkBold), true},
      {"Hilite", tick(&ListingEditor::chkHilite), true},
      {"FeaturedCategory", tick(&ListingEditor::chkFeaturedCategory), true},
      {"Featured", tick(&ListingEditor::chkFeatured), true},
      {"IncludeGallery", tick(&ListingEditor::chkIncludeGallery), true},
      {"FeaturedGallery", tick(&ListingEditor::chkFeaturedGallery), true},
      {"GiftServices", tick(&ListingEditor::chkGiftServices), true},
      {"GiftWrap", tick(&ListingEditor::chkGiftWrap), true},
      {"ExpressShip", tick(&ListingEditor::chkExpressShip), true},
      {"ShipToRecipient", tick(&ListingEditor::chkShipToRecipient), true},
      {"GiftIcon", [](ListingEditor& e) { e.cboGiftIcon->setCurrentIndex(4); }, 4},
      {"ImageLocation", choose(&ListingEditor::cboImageLocation, "Top Center"), "Top Center"},
      {"IpixOptions", [](ListingEditor& e) { e.cboIpixOptions->setCurrentIndex(2); }, 2},
      {"GalleryIndex", [](ListingEditor& e) { e.optGalleryPicture_Click(3); }, 3},
      {"ScheduleDate", text(&ListingEditor::txtScheduleDate, "2025-06-01 09:30:00"), when},
      {"KivoID", text(&ListingEditor::txtKivoID, "110012345678"), "110012345678"},
      {"LastPrice", text(&ListingEditor::txtLastPrice, "12.50"), 12.5},
      {"DateAuctionStarted", text(&ListingEditor::txtDateAuctionStarted, "2025-06-01 09:30:00"), when},
      {"DateAuctionEnds", text(&ListingEditor::txtDateAuctionEnds, "2025-06-01 09:30:00"), when},
      {"LastChecked", text(&ListingEditor::txtLastChecked, "2025-06-01 09:30:00"), when},
      {"CurrentBidder", text(&ListingEditor::txtCurrentBidder, "bidder7"), "bidder7"},
      {"Group", text(&ListingEditor::txtGroup, "Spring"), "Spring"},
      {"Active", [](ListingEditor& e) { e.cboStatus->setCurrentIndex(1); }, false},
      {"Cost", text(&ListingEditor::txtCost, "3.00"), 3.0},
      {"KPStatusID",
       [](ListingEditor& e) {
         e.txtKPStatus->setText(QStringLiteral("30"));
         e.ShowCheckoutStatus();
       },
       30},
      {"Charity", [](ListingEditor& e) { e.cboCharities->setCurrentIndex(e.cboCharities->findData(2)); }, 2},
      {"Picture1Path", [](ListingEditor& e) { e.txtPicturePath[0]->setText(QStringLiteral("/pictures/a b.jpg")); },
       "/pictures/a b.jpg"},
      {"Picture6Path", [](ListingEditor& e) { e.txtPicturePath[5]->setText(QStringLiteral("http://host/f.jpg")); },
       "http://host/f.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const QString column = QString::fromLatin1(c.column);
    const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Listing")},
                                  {QStringLiteral("Active"), true}});
    show(id);
    c.set(editor);
    const QStringList shown = controlStates(editor);
    editor.SaveRecord();
    const QVariant stored = field(id, column);
    EXPECT_EQ(typeName(stored), typeName(c.stored));
    EXPECT_EQ(stored, c.stored) << stored.toString().toStdString();
    show(id);
    const QStringList read = controlStates(editor);
    for (int i = 0; i < read.size() && i < shown.size(); ++i) EXPECT_EQ(read[i], shown[i]);
    EXPECT_EQ(read.size(), shown.size());
  }
}

TEST_F(EditorFixture, ARowOfNullsShowsEmptyControlsAndSavesNothing) {
  const qint64 id = addListing();
  QStringList sets;
  for (const lwb::FieldInfo& f : State().AppDatabase->fields(QStringLiteral("Items")))
    if (!f.counter) sets << u'"' + f.name + QStringLiteral("\" = NULL");
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ") + sets.join(u',') + QStringLiteral(" WHERE ID = ?"),
                               {id});
  show(id);
  EXPECT_EQ(editor.txtID->text(), QString::number(id));
  for (QLineEdit* box : {editor.txtShortDescription, editor.txtMinBid, editor.txtReserve, editor.txtQuantity,
                         editor.txtDateAuctionEnds, editor.txtKivoID, editor.txtCategoryNumber, editor.txtScheduleDate})
    EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
  EXPECT_EQ(editor.cboThemes->currentIndex(), -1);
  EXPECT_EQ(editor.SSDBListingType->currentText(), QStringLiteral("Auction"));
  EXPECT_TRUE(editor.optFlatRate->isChecked());
  editor.SaveRecord();
  for (const char* column : {"ShortDescription", "MinBid", "Quantity", "Picture4Path"})
    EXPECT_TRUE(field(id, QString::fromLatin1(column)).isNull()) << column;
  // A Null written to a Yes/No field stored its default, which the save leaves.
  EXPECT_EQ(field(id, QStringLiteral("Active")), true);
  EXPECT_EQ(field(id, QStringLiteral("FlatRate")), true);
}

// A number field that an older file or a hand-edited database holds as a text shows as
// the number the stored reader reads, in the form the box's reader reads back.  One the
// stored reader refuses never reaches its box, where the typed reader would take it for
// another number ("1,250" typed under en_US is 1250): the box stays empty, the seller is
// told once, naming the listing and the box, and the stored text stays until the seller
// types a number into the box.
TEST_F(EditorFixture, ANumberStoredAsTextShowsAsItsNumberOrNotAtAll) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* locale;
    QLineEdit* box;
    const char* column;
    const char* stored;
    const char* shown;
    const char* told;   // after "Listing <id>, "; nullptr: nothing told
    const char* typed;  // then typed into the box
    double saved;
  } cases[] = {
      {"en_US", editor.txtIPShippingXFee, "IPShippingXFee", "1,250", "", "Additional Shipping: \"1,250\" is not an amount.",
       "1.25", 1.25},
      {"de_DE", editor.txtShippingCost, "ShippingCost", "4,95", "4,95", nullptr, "5", 5},
      {"en_US", editor.txtShippingCost, "ShippingCost", "4,95", "4.95", nullptr, "5", 5},
      {"de_DE", editor.txtCategoryNumber2, "CategoryNumber2", "2,5", "", "Category #2 number: \"2,5\" is not a whole number.",
       "20082", 20082},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.column);
    QLocale::setDefault(QLocale(c.locale));
    lwb::DialogService::instance().clear();
    const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Lamp")},
                                  {QLatin1String(c.column), QLatin1String(c.stored)}});
    show(id);
    EXPECT_EQ(c.box->text(), QLatin1String(c.shown));
    QStringList told;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) told << d.text;
    if (c.told) {
      ASSERT_EQ(told.size(), 1);
      EXPECT_TRUE(told[0].startsWith(QStringLiteral("Listing %1, %2").arg(id).arg(QLatin1String(c.told)))) << told[0].toStdString();
    } else {
      EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    }
    // Another edit saved, and the listing read again: the stored text stays, told once.
    TypeInto(editor.txtShortDescription, QStringLiteral("Brass lamp"));
    editor.SaveRecord();
    show(id);
    EXPECT_EQ(field(id, QLatin1String(c.column)).toString(), QLatin1String(c.stored));
    EXPECT_EQ(lwb::DialogService::instance().shown().size(), told.size());
    TypeInto(c.box, QLatin1String(c.typed));
    editor.SaveRecord();
    EXPECT_EQ(field(id, QLatin1String(c.column)).toDouble(), c.saved);
  }
}

TEST_F(EditorFixture, SavingWritesOnlyChangedColumnsOfTheListingShown) {
  const qint64 shown = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Shown")},
                                   {QStringLiteral("Cost"), 1.0}});
  const qint64 other = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Other")}});
  show(shown);
  // Another window changes columns of the shown listing behind the editor.
  setField(shown, QStringLiteral("Cost"), 9.0);
  setField(shown, QStringLiteral("TransNotes"), QStringLiteral("Paid by check"));
  editor.txtShortDescription->setText(QStringLiteral("Edited"));
  // The recordset moves on without the editor reading the row.
  State().ItemsRecordset->setBookmark(other);
  editor.SaveRecord();
  EXPECT_EQ(field(shown, QStringLiteral("ShortDescription")), QStringLiteral("Edited"));
  EXPECT_EQ(field(shown, QStringLiteral("Cost")), 9.0);
  EXPECT_EQ(field(shown, QStringLiteral("TransNotes")), QStringLiteral("Paid by check"));
  EXPECT_EQ(field(other, QStringLiteral("ShortDescription")), QStringLiteral("Other"));
}

TEST_F(EditorFixture, ColumnRulesForDatesBidderLastPriceAndEmptyPictureSlots) {
  const qint64 id = addListing({{QStringLiteral("DateAuctionEnds"), QStringLiteral("2025-01-02 03:04:05")},
                                {QStringLiteral("CurrentBidder"), QStringLiteral("bidder1")},
                                {QStringLiteral("LastPrice"), 7.5},
                                {QStringLiteral("Picture2Path"), QStringLiteral("/p/two.jpg")},
                                {QStringLiteral("Picture5Path"), QStringLiteral("/p/five.jpg")}});
  show(id);
  editor.txtDateAuctionEnds->clear();
  editor.txtCurrentBidder->clear();
  editor.txtLastPrice->clear();
  editor.txtPicturePath[1]->clear();
  editor.txtPicturePath[4]->clear();
  EXPECT_EQ(editor.txtPicturePath[4]->text(), QStringLiteral(" "));   // slots 4 to 6 hold a blank
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("DateAuctionEnds")).toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(field(id, QStringLiteral("CurrentBidder")), QStringLiteral("bidder1"));
  EXPECT_EQ(field(id, QStringLiteral("LastPrice")), 0.0);
  EXPECT_EQ(field(id, QStringLiteral("Picture2Path")), QString());
  EXPECT_EQ(field(id, QStringLiteral("Picture5Path")), QStringLiteral(" "));
  // Insurance: the flat-rate list offers "Included", calculated shipping shows "Optional"
  // for it and stores what it shows once the seller picks the calculated rate.
  setField(id, QStringLiteral("InsuranceOption"), QStringLiteral("Included"));
  show(id);
  EXPECT_EQ(editor.cboInsOpt->currentText(), QStringLiteral("Included"));
  EXPECT_EQ(editor.cboShipping->currentText(), QStringLiteral("Optional"));
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("InsuranceOption")), QStringLiteral("Included"));
  editor.optProvideNow->setChecked(true);
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("InsuranceOption")), QStringLiteral("Optional"));
  EXPECT_EQ(field(id, QStringLiteral("FlatRate")), false);
  // A path typed with blanks around it is stored without them.
  editor.txtPicturePath[5]->setText(QStringLiteral("  /p/six with blank.jpg "));
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("Picture6Path")), QStringLiteral("/p/six with blank.jpg"));
}

TEST_F(EditorFixture, AValueItsColumnCannotTakeNamesTheFieldAndLosesNothing) {
  struct Case {
    QLineEdit* ListingEditor::*box;
    QString typed;
    lwb::DbErrorKind kind;
    QString named;
  } cases[] = {
      {&ListingEditor::txtShortDescription, QString(300, u'x'), lwb::DbErrorKind::FieldTooSmall, "Title"},
      {&ListingEditor::txtMinBid, "abc", lwb::DbErrorKind::TypeMismatch, "Minimum Bid"},
      {&ListingEditor::txtQuantity, "100000", lwb::DbErrorKind::FieldTooSmall, "Qty"},
      {&ListingEditor::txtCategoryNumber, "12a", lwb::DbErrorKind::TypeMismatch, "Category #1 number"},
      {&ListingEditor::txtScheduleDate, "2025-13-45", lwb::DbErrorKind::TypeMismatch, "Scheduled Date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named.toStdString());
    const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Before")},
                                  {QStringLiteral("MinBid"), 1.0},
                                  {QStringLiteral("Quantity"), 1}});
    show(id);
    editor.txtSubtitle->setText(QStringLiteral("Typed too"));
    (editor.*c.box)->setText(c.typed);
    try {
      editor.SaveRecord();
      ADD_FAILURE() << "saved";
    } catch (const lwb::DbError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_TRUE(e.message().startsWith(c.named + u':')) << e.message().toStdString();
    }
    // Nothing is written, and the editor keeps every edit for the seller to mend.
    EXPECT_EQ(field(id, QStringLiteral("ShortDescription")), QStringLiteral("Before"));
    EXPECT_TRUE(field(id, QStringLiteral("SubTitle")).isNull());
    EXPECT_EQ((editor.*c.box)->text(), c.typed);
    EXPECT_EQ(editor.txtSubtitle->text(), QStringLiteral("Typed too"));
  }
}

TEST_F(EditorFixture, TextBoxesTakeNoMoreThanTheirColumnAndAmountBoxesEveryKey) {
  show(addListing());
  QLineEdit* title = editor.txtShortDescription;
  title->clear();
  title->setFocus();
  title->insert(QString(100, u'a'));
  title->insert(QStringLiteral("b"));   // as the seller types: refused past the field's size
  EXPECT_EQ(title->text().size(), 100);
  // An amount box keeps every key: the save refuses a text that is no amount.
  editor.txtMinBid->clear();
  editor.txtMinBid->insert(QStringLiteral("x"));
  EXPECT_EQ(editor.txtMinBid->text(), QStringLiteral("x"));

  // A paste that fits goes in whole; one that would take the title past its column's size
  // is refused whole, with a word naming the box and its size, and the title stays.
  const auto paste = [](QLineEdit* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    box->paste();
    QCoreApplication::processEvents();   // the refusal shows once the paste is over
  };
  lwb::DialogService::instance().clear();
  title->clear();
  paste(title, QString(150, u'p'));
  EXPECT_EQ(title->text(), QString());
  title->setText(QString(95, u'a'));
  title->setCursorPosition(10);
  paste(title, QStringLiteral("0123456789"));
  EXPECT_EQ(title->text(), QString(95, u'a'));
  EXPECT_EQ(title->cursorPosition(), 10);
  QStringList shown;
  for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) shown << d.text.section(u',', 0, 0);
  EXPECT_EQ(shown, QStringList(2, QStringLiteral("Title: the box takes at most 100 characters")));
  paste(title, QStringLiteral("01234"));
  EXPECT_EQ(title->text(), QString(10, u'a') + QStringLiteral("01234") + QString(85, u'a'));
  EXPECT_EQ(title->cursorPosition(), 15);
  title->selectAll();
  paste(title, QStringLiteral("Brass lamp"));   // a paste over a selection replaces it
  EXPECT_EQ(title->text(), QStringLiteral("Brass lamp"));
  editor.txtMinBid->clear();
  paste(editor.txtMinBid, QStringLiteral("$12.50"));
  EXPECT_EQ(editor.txtMinBid->text(), QStringLiteral("$12.50"));
}

// A paste into a whole-number box that holds a character the box does not take is
// refused whole, with the word the box's reader gives the text it would make: no
// character left out turns it into another number.  The box and the row keep their
// number; a paste of a number goes in and is saved.
TEST_F(EditorFixture, APasteANumberBoxDoesNotTakeIsRefusedWholeWithAWord) {
  const QString kWhole = QStringLiteral("Invalid Number: %1: \"%2\" is not a whole number.  Whole numbers are written "
                                        "like 12.");
  const struct {
    const char* column;
    QLineEdit* box;
    QString pasted;
    double saved;
    const char* name;   // in the refusal; none: taken
  } cases[] = {
      {"WeightLbs", editor.txtWeightLbs, QStringLiteral("1\u00BD"), 5, "Package weight (lbs.)"},
      {"Quantity", editor.txtQuantity, QStringLiteral("1e3"), 5, "Qty"},
      {"Quantity", editor.txtQuantity, QStringLiteral("2x3"), 5, "Qty"},
      {"Quantity", editor.txtQuantity, QStringLiteral("23"), 23, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.pasted.toStdString());
    const QString column = QString::fromLatin1(c.column);
    const qint64 id = addListing({{column, 5}});
    show(id);
    lwb::DialogService::instance().clear();
    c.box->selectAll();
    QGuiApplication::clipboard()->setText(c.pasted);
    QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();   // the refusal shows once the paste is over
    QStringList shown;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) shown << d.title + ": " + d.text;
    EXPECT_EQ(shown, c.name ? QStringList{kWhole.arg(QLatin1String(c.name), c.pasted)} : QStringList());
    EXPECT_EQ(c.box->text(), c.name ? QStringLiteral("5") : c.pasted);
    editor.SaveRecord();
    EXPECT_EQ(field(id, column).toDouble(), c.saved) << "the row holds another number than the seller's";
  }
}

// A price typed or pasted as sellers of the locale write one stays whole in its box: it
// is saved as the locale reads it, or refused at saving as no amount, never cut to
// another amount.
TEST_F(EditorFixture, APriceTypedOrPastedIsSavedWholeOrRefused) {
  struct Case {
    const char* locale;
    bool pasted;   // into Snapbuy; else typed into Minimum Bid
    QString text;
    std::optional<double> saved;   // nothing: refused as no amount
  } cases[] = {
      // A plain space where the locale groups with U+202F or U+00A0.
      {"fr_FR", false, "1 234,56", 1234.56},
      {"fr_FR", true, "2 500,00", 2500},
      {"sv_SE", false, "1 234,56", 1234.56},
      {"fr_FR", true, QStringLiteral("1\u202F234,56"), 1234.56},
      {"de_DE", false, "1.234,56", 1234.56},
      // The point of a numeric keypad where the locale groups with a blank; where the point
      // groups digits it is no decimal sign, nor is a space where the locale groups otherwise.
      {"fr_FR", true, "12.50", 12.5},
      {"fr_FR", false, "12.50", 12.5},
      {"de_DE", true, "12.50", std::nullopt},
      {"en_US", false, "1 234.56", std::nullopt},
      // A long paste is refused in words that quote a readable part of it.
      {"en_US", true, QString(20000, u'1') + QString(20000, u','), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + (c.pasted ? " pasted " : " typed ") + c.text.toStdString());
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    const qint64 id = addListing({{QStringLiteral("MinBid"), 1.0}, {QStringLiteral("SnapbuyPrice"), 3.0}});
    show(id);
    QLineEdit* box = c.pasted ? editor.txtSnapbuyPrice : editor.txtMinBid;
    const QString column = c.pasted ? QStringLiteral("SnapbuyPrice") : QStringLiteral("MinBid");
    const QVariant before = field(id, column);
    box->selectAll();
    if (c.pasted) {
      QGuiApplication::clipboard()->setText(c.text);
      box->paste();
    } else {
      QTest::keyClicks(box, c.text);
    }
    EXPECT_EQ(box->text(), c.text);
    if (c.saved) {
      editor.SaveRecord();
      EXPECT_DOUBLE_EQ(field(id, column).toDouble(), *c.saved);
      continue;
    }
    try {
      editor.SaveRecord();
      ADD_FAILURE() << "saved as " << field(id, column).toString().toStdString();
    } catch (const lwb::DbError& e) {
      EXPECT_EQ(e.kind(), lwb::DbErrorKind::TypeMismatch);
      EXPECT_TRUE(e.message().contains(lwb::QuotedText(c.text) + QStringLiteral(" is not an amount.")))
          << e.message().toStdString();
      EXPECT_LT(e.message().size(), 200) << e.message().toStdString();
    }
    EXPECT_EQ(field(id, column), before);
  }
}

// The texts of the one table of typed amounts in the editor's price boxes: each is saved
// as the amount the table gives, or the save is refused naming the box, as in every other
// box that takes an amount.
TEST_F(EditorFixture, PricesAreReadByTheOneTableOfTypedAmounts) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct { QLineEdit* box; const char* column; const char* name; } boxes[] = {
      {editor.txtMinBid, "MinBid", "Minimum Bid"}, {editor.txtReserve, "Reserve", "Reserve Price"}};
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      const qint64 id = addListing({{QStringLiteral("MinBid"), 1.0}, {QStringLiteral("Reserve"), 2.0}});
      show(id);
      const QVariant before = field(id, b.column);
      TypeInto(b.box, c.text);
      EXPECT_EQ(b.box->text(), c.text);
      try {
        editor.SaveRecord();
        EXPECT_TRUE(c.amount) << "saved as " << field(id, b.column).toString().toStdString();
        if (c.amount) {
          EXPECT_DOUBLE_EQ(field(id, b.column).toDouble(), *c.amount);
        }
      } catch (const lwb::DbError& e) {
        EXPECT_FALSE(c.amount);
        EXPECT_TRUE(e.message().startsWith(c.refusalIn(b.name))) << e.message().toStdString();
        EXPECT_EQ(field(id, b.column), before);
      }
    }
  }
}

// The texts of the one table of typed whole numbers, and those with group separators, in
// the editor's number boxes: each is saved as the number the table gives, or the save is
// refused naming the box; never rounded (1.5 is not 2) nor read without its separator
// (0.500 is not 500).
TEST_F(EditorFixture, NumberBoxesAreReadByTheOneTableOfWholeNumbers) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct { QLineEdit* box; const char* column; const char* name; } boxes[] = {
      {editor.txtQuantity, "Quantity", "Qty"},
      {editor.txtWeightLbs, "WeightLbs", "Package weight (lbs.)"},
      {editor.txtWeightOz, "WeightOz", "Package weight (oz.)"},
      {editor.txtCategoryNumber, "CategoryNumber", "Category #1 number"},
      {editor.txtCategoryNumber2, "CategoryNumber2", "Category #2 number"}};
  std::vector<lwbtest::TypedWholeNumberCase> cases = lwbtest::TypedWholeNumberCases();
  for (const lwbtest::TypedWholeNumberCase& c : lwbtest::GroupedWholeNumberCases()) cases.push_back(c);
  for (const lwbtest::TypedWholeNumberCase& c : cases) {
    QLocale::setDefault(QLocale(c.locale));
    for (const auto& b : boxes) {
      SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\" in " + b.name);
      const qint64 id = addListing({{QStringLiteral("Quantity"), 3}, {QStringLiteral("WeightLbs"), 3},
                                    {QStringLiteral("WeightOz"), 3}, {QStringLiteral("CategoryNumber"), 3},
                                    {QStringLiteral("CategoryNumber2"), 3}});
      show(id);
      TypeInto(b.box, c.text);
      EXPECT_EQ(b.box->text(), c.shown);
      try {
        editor.SaveRecord();
        EXPECT_TRUE(c.number) << "saved as " << field(id, b.column).toString().toStdString();
        if (c.number) {
          EXPECT_EQ(field(id, b.column).toDouble(), *c.number);
        }
      } catch (const lwb::DbError& e) {
        EXPECT_FALSE(c.number);
        EXPECT_TRUE(e.message().startsWith(c.refusalIn(b.name))) << e.message().toStdString();
        EXPECT_EQ(field(id, b.column).toDouble(), 3);
      }
    }
  }
}

TEST_F(EditorFixture, TheSnapshotCarriesTheEditorsValuesAndGoesBackThroughSave) {
  const qint64 id = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Lamp")},
                                {QStringLiteral("Reserve"), QVariant()},
                                {QStringLiteral("MinBid"), 5.0},
                                {QStringLiteral("CategoryNumber"), 177},
                                {QStringLiteral("Picture1Path"), QStringLiteral("/p/lamp.jpg")},
                                {QStringLiteral("Picture1IPIXPath"), QStringLiteral("https://pics.example/1")},
                                {QStringLiteral("ImageLocation"), QStringLiteral("Left")},
                                {QStringLiteral("AuctionLength"), QStringLiteral("365")},
                                {QStringLiteral("ListingType"), 7},
                                {QStringLiteral("ShippingMethod"), 7}});
  show(id);
  editor.txtDescription->setPlainText(QStringLiteral("Brass lamp"));
  lwb::EditorSnapshot s = editor.Snapshot();
  EXPECT_EQ(s.id, id);
  EXPECT_EQ(s.title, QStringLiteral("Lamp"));
  EXPECT_EQ(s.description, QStringLiteral("Brass lamp"));
  EXPECT_FALSE(s.reserve.has_value());
  EXPECT_EQ(s.minBid, 5.0);
  EXPECT_EQ(s.categoryNumber, 177);
  EXPECT_EQ(s.pictures[0], QStringLiteral("/p/lamp.jpg"));
  EXPECT_EQ(s.pictureServiceUrls[0], QStringLiteral("https://pics.example/1"));
  EXPECT_EQ(s.imageLocation, QStringLiteral("Left"));
  EXPECT_EQ(s.auctionLength, QStringLiteral("365"));
  EXPECT_EQ(s.listingType, 7);

  // What follow-up writes into the editor goes into the row with the next save.
  s.kivoId = QStringLiteral("4455");
  s.lastPrice = 8.25;
  s.dateEnds = QDateTime(QDate(2025, 3, 1), QTime(20, 0));
  s.reserve = 30.0;
  editor.ApplySnapshot(s);
  editor.SaveRecord();
  EXPECT_EQ(field(id, QStringLiteral("KivoID")), QStringLiteral("4455"));
  EXPECT_EQ(field(id, QStringLiteral("LastPrice")), 8.25);
  EXPECT_EQ(field(id, QStringLiteral("Reserve")), 30.0);
  EXPECT_EQ(field(id, QStringLiteral("Description")), QStringLiteral("Brass lamp"));
  EXPECT_EQ(field(id, QStringLiteral("DateAuctionEnds")).toDateTime(), s.dateEnds);

  // The same snapshot, read from the row without the editor.
  const lwb::EditorSnapshot row = lwb::ReadListingSnapshot(id);
  EXPECT_EQ(lwb::SnapshotColumns(row), lwb::SnapshotColumns(editor.Snapshot()));
  EXPECT_EQ(lwb::ReadListingSnapshot(id + 100).id, 0);
}

// The snapshot read from the row (what the listing's description is built from) takes a
// number field as the stored reader reads it (de_DE): a reserve an older file wrote as
// "0,00" is no reserve, which the description says; an empty cost and a text that holds no
// amount are none, never 0.
TEST_F(EditorFixture, TheSnapshotReadsTheListingsNumbersAsStored) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale("de_DE"));
  const qint64 id = addListing({{QStringLiteral("Reserve"), QStringLiteral("0,00")},
                                {QStringLiteral("MinBid"), QStringLiteral("12,50")},
                                {QStringLiteral("ShippingCost"), QVariant()},
                                {QStringLiteral("IPShippingXFee"), QStringLiteral("1,250")}});
  const lwb::EditorSnapshot s = lwb::ReadListingSnapshot(id);
  EXPECT_EQ(s.reserve, 0.0);
  EXPECT_EQ(s.minBid, 12.5);
  EXPECT_EQ(s.shippingCost, std::nullopt);
  EXPECT_EQ(s.additionalShippingCost, std::nullopt);
}

}  // namespace
}  // namespace lwbtest

// The after-sale window on its own row of the program's database: what a close writes
// and what it leaves alone, the date and price rules, the commands that follow the
// buyer and e-mail boxes, the shipping address, the feedback page and missing rows.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include "aftersale_fixture.h"
#include "core/forms.h"
#include "core/money.h"
#include "core/state.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"
#include "support/program_database.h"
#include "support/url_catcher.h"

namespace lwbtest {
namespace {

using lwb::frmEndingAuction;
using W = lwb::frmEndingAuction;

const QDateTime kCleared(QDate(2026, 3, 2), QTime(10, 30, 0));

class AfterSaleWindowTest : public AfterSaleTest {
 protected:
  // The window shown and active, so that leaving a box moves the focus.
  frmEndingAuction& activeWindow(qint64 id) {
    frmEndingAuction& w = showWindow(id);
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return w;
  }
  // Types into a box, then moves on to the name box.
  static void typeAndLeave(frmEndingAuction& w, int box, const QString& keys) {
    QLineEdit* edit = w.txtFields[size_t(box)];
    edit->setFocus();
    edit->selectAll();
    if (keys.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
    else QTest::keyClicks(edit, keys);
    w.txtFields[W::kName]->setFocus();
  }
};

// The window keeps no place of its own: it opens in the middle of the screen, whole on it.
TEST_F(AfterSaleWindowTest, TheWindowOpensInTheMiddleOfTheScreen) {
  frmEndingAuction& w = showWindow(addListing({{"BuyerName", "Anna Example"}}));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect room = w.screen()->availableGeometry();
  EXPECT_TRUE(room.contains(w.frameGeometry()));
  EXPECT_LE((w.frameGeometry().center() - room.center()).manhattanLength(), 2);
}

TEST_F(AfterSaleWindowTest, ClosingWritesOnlyTheBoxesChangedAndNullsEmptiedDates) {
  const qint64 id = addListing({{"BuyerName", "Ann"},
                                {"BuyerEmail", "ann@example.com"},
                                {"TrackingNumber", "T-1"},
                                {"SalePrice", 10.0},
                                {"DatePaymentClrd", kCleared},
                                {"DateBuyerResponded", kCleared}});
  frmEndingAuction& w = showWindow(id);
  EXPECT_EQ(w.boxText(W::kPaymentClrd), lwb::GeneralDateText(kCleared));
  w.setBoxText(W::kName, QStringLiteral("Ann Buyer"));
  w.setBoxText(W::kPaymentClrd, QString());
  w.setBoxText(W::kResponded, QStringLiteral("no date at all"));   // dropped silently at the close
  // The box holds the time of the click, to the second.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  w.cmdNow2_Click();
  // The editor changes two columns meanwhile.
  lwb::AppDb().execute(QStringLiteral("UPDATE Items SET BuyerEmail = 'new@example.com', TrackingNumber = 'T-2' WHERE ID = ?"),
                       {id});
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Close")));
  EXPECT_TRUE(w.isHidden());
  EXPECT_EQ(field(id, "BuyerName").toString(), QStringLiteral("Ann Buyer"));
  EXPECT_EQ(field(id, "BuyerEmail").toString(), QStringLiteral("new@example.com"));
  EXPECT_EQ(field(id, "TrackingNumber").toString(), QStringLiteral("T-2"));
  EXPECT_TRUE(field(id, "DatePaymentClrd").isNull());
  EXPECT_TRUE(field(id, "DateBuyerResponded").isNull());
  const QDateTime received = field(id, "DatePaymentRecd").toDateTime();
  EXPECT_GE(received, before);
  EXPECT_LE(received, QDateTime::currentDateTime());
  EXPECT_EQ(field(id, "SalePrice").toDouble(), 10.0);
}

TEST_F(AfterSaleWindowTest, ADateThatIsNoneIsRefusedWhenTheSellerLeavesTheBox) {
  const qint64 id = addListing({{"DatePaymentClrd", kCleared}});
  frmEndingAuction& w = activeWindow(id);
  typeAndLeave(w, W::kPaymentClrd, QStringLiteral("31/31/2004"));
  EXPECT_EQ(boxes(), QStringList{QStringLiteral("Invalid date: 31/31/2004 is not a valid date.  Please re-enter.")});
  EXPECT_EQ(w.boxText(W::kPaymentClrd), QString());
  EXPECT_TRUE(w.txtFields[W::kPaymentClrd]->hasFocus());
  // A date in the general form and an empty box pass without a word.
  clearBoxes();
  typeAndLeave(w, W::kPaymentClrd, lwb::GeneralDateText(kCleared));
  typeAndLeave(w, W::kResponded, QString());
  EXPECT_TRUE(boxes().isEmpty());
  w.close();
  EXPECT_EQ(field(id, "DatePaymentClrd").toDateTime(), kCleared);
}

TEST_F(AfterSaleWindowTest, ThePriceIsWrittenAsMoneyAndAnEmptiedOneAsZero) {
  struct Case {
    const char* name;
    QString keys;
    QString shown;   // after leaving the box
    double stored;   // after the close
  };
  const Case cases[] = {
      {"one decimal", "12.5", "12.50", 12.5},
      {"emptied", "", "0.00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 id = addListing({{"SalePrice", 99.0}});
    frmEndingAuction& w = activeWindow(id);
    typeAndLeave(w, W::kPrice, c.keys);
    EXPECT_EQ(w.boxText(W::kPrice), c.shown);
    w.close();
    EXPECT_EQ(field(id, "SalePrice").toDouble(), c.stored);
  }
  // An empty price that was never touched is stored as 0 at the close.
  const qint64 id = addListing();
  EXPECT_TRUE(field(id, "SalePrice").isNull());
  showWindow(id).close();
  EXPECT_EQ(field(id, "SalePrice").toDouble(), 0.0);
}

// The texts of the one table of typed amounts in the sell price: leaving the box shows
// the amount the table gives, in the locale's form, and the close stores it; a text the
// table refuses is refused naming the box and stays to be mended (a close that the seller
// lets go keeps the price stored before).
TEST_F(AfterSaleWindowTest, ThePriceIsReadByTheOneTableOfTypedAmounts) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  for (const lwbtest::TypedAmountCase& c : lwbtest::TypedAmountCases()) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    const qint64 id = addListing({{"SalePrice", 99.0}});
    frmEndingAuction& w = showWindow(id);
    lwb::DialogService::instance().clear();
    TypeInto(w.txtFields[W::kPrice], c.text);
    EXPECT_EQ(w.txtFields[W::kPrice]->text(), c.text);
    w.txtFields_LostFocus(W::kPrice);
    if (c.amount) {
      EXPECT_EQ(boxes(), QStringList());
      EXPECT_EQ(w.boxText(W::kPrice), lwb::MoneyText(*c.amount));
    } else {
      ASSERT_EQ(boxes().size(), 1);
      EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: " + c.refusalIn("Sell Price"))) << boxes()[0].toStdString();
      EXPECT_EQ(w.txtFields[W::kPrice]->text(), c.text);
      lwb::DialogService::instance().queueAnswer(lwb::vbNo);
    }
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(id, "SalePrice").toDouble(), c.amount.value_or(99));
  }
}

// A price that is no amount, still in its box when the window is closed by its close box
// or Alt+F4 (the box never left): the seller is asked, and either goes back to the box
// with the text as typed, or closes and keeps the price stored before; the other boxes'
// edits are written all the same.  Moving to another listing meanwhile keeps the stored
// price too, and says so.
TEST_F(AfterSaleWindowTest, AClosedWindowAsksWhatToDoWithAPriceThatIsNoAmount) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct { const char* locale; QString typed; } cases[] = {
      {"de_DE", "12.50"}, {"de_DE", "3,456"}, {"en_US", "12,50"}, {"fr_FR", "1 2"}, {"fr_FR", "0,001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.typed.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    const qint64 id = addListing({{"SalePrice", 99.0}});
    frmEndingAuction& w = activeWindow(id);
    w.txtFields[W::kPrice]->setFocus();
    TypeInto(w.txtFields[W::kPrice], c.typed);
    w.setBoxText(W::kName, QStringLiteral("Anna Buyer"));
    clearBoxes();
    w.windowHandle()->close();   // as the close box and Alt+F4 do
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Invalid Amount: Sell Price: \"" + c.typed + "\"")) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].contains("keeps the price stored before, " + lwb::MoneyText(99) + ".")) << boxes()[0].toStdString();
    // The first answer, Yes: back to the box.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtFields[W::kPrice]->text(), c.typed);
    EXPECT_TRUE(w.txtFields[W::kPrice]->hasFocus());
    EXPECT_EQ(field(id, "SalePrice").toDouble(), 99.0);
    lwb::DialogService::instance().queueAnswer(lwb::vbNo);
    w.windowHandle()->close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(field(id, "SalePrice").toDouble(), 99.0);
    EXPECT_EQ(field(id, "BuyerName").toString(), "Anna Buyer");
  }

  const qint64 first = addListing({{"SalePrice", 25.0}});
  const qint64 second = addListing({{"SalePrice", 7.5}});
  frmEndingAuction& w = showWindow(first);
  w.setBoxText(W::kPrice, QStringLiteral("0,001"));
  clearBoxes();
  lwb::State().CurrentItemID = qint32(second);
  w.Form_Activate();
  EXPECT_EQ(boxes(), QStringList{"Invalid Amount: Sell Price: \"0,001\" has more than 2 decimals.\n\nThe price "
                                 "stored before, " + lwb::MoneyText(25) + ", was kept."});
  EXPECT_EQ(field(first, "SalePrice").toDouble(), 25.0);
  EXPECT_EQ(w.boxText(W::kPrice), lwb::MoneyText(7.5));
}

// The sign before the sell price is the current currency's, as in the notes built from it.
TEST_F(AfterSaleWindowTest, ThePriceShowsTheCurrentCurrencysSign) {
  lwb::UseCurrency("3");
  frmEndingAuction& w = showWindow(addListing({{"SalePrice", 1500.5}}));
  EXPECT_EQ(w.lblDollar->text(), "\u00A3");
  lwb::UseCurrency("1");
  EXPECT_EQ(w.lblDollar->text(), "$");
}

TEST_F(AfterSaleWindowTest, TheBuyerBoxRulesTheFeedbackButtonsAndTheEmailBoxTheNotes) {
  struct Case {
    const char* buyer;
    const char* email;
    bool feedbackButtons;
    bool notes;   // the note entries, their buttons and the two feedback menu items
  };
  const Case cases[] = {
      {"", "", false, false}, {"---", "  ", true, false}, {" ", "ann@example.com", false, true}, {"ann99", "ann@example.com", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.buyer) + "|" + c.email);
    frmEndingAuction& w = showWindow(addListing({{"BuyerKivoID", c.buyer}, {"BuyerEmail", c.email}}));
    for (const char* key : {"FeedbackLeave", "FeedbackView"})
      EXPECT_EQ(w.Toolbar1Button(QString::fromLatin1(key))->isEnabled(), c.feedbackButtons) << key;
    for (QAction* item : {w.mnuNotifyWinner, w.mnuPaymentReceived, w.mnuItemShipped, w.mnuFeedbackLeave, w.mnuFeedbackView})
      EXPECT_EQ(item->isEnabled(), c.notes) << item->text().toStdString();
    for (const char* key : {"NotifyWinner", "PaymentReceived", "ItemShipped"})
      EXPECT_EQ(w.Toolbar1Button(QString::fromLatin1(key))->isEnabled(), c.notes) << key;
    w.close();
  }
  // Typing in the box changes them at once; the reserve note is never offered.
  frmEndingAuction& w = showWindow(addListing());
  QTest::keyClicks(w.txtFields[W::kBuyer], QStringLiteral("bob"));
  EXPECT_TRUE(w.Toolbar1Button(QStringLiteral("FeedbackLeave"))->isEnabled());
  EXPECT_FALSE(w.mnuDidntMakeReserve->isVisible());
  EXPECT_FALSE(w.Toolbar1Button(QStringLiteral("DidntMakeReserve"))->isVisible());
}

TEST_F(AfterSaleWindowTest, TheShippingAddressGoesToTheClipboardWithoutEmptyStreetLines) {
  frmEndingAuction& w = showWindow(addListing({{"BuyerName", "Ann Buyer"},
                                               {"BuyerStreet1", "1 Main St"},
                                               {"BuyerStreet2", " "},
                                               {"BuyerStreet3", "Apt 3"},
                                               {"BuyerCity", "Springfield"},
                                               {"BuyerState", "IL"},
                                               {"BuyerZip", "62701"}}));
  w.mnuFileCopyShipping->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ann Buyer\r\n1 Main St\r\nApt 3\r\nSpringfield, IL 62701\r\n"));
}

TEST_F(AfterSaleWindowTest, TheFeedbackPageOpensOnlyAsAWebAddressWithTheBuyerEncoded) {
  UrlCatcher opened(QStringLiteral("https"));
  lwb::State().KivoViewFeedbackUrl = QStringLiteral("https://feedback.kivo.example/view?user=");
  frmEndingAuction& w = showWindow(addListing({{"BuyerKivoID", " ann b&c#1 "}}));
  w.Toolbar1Button(QStringLiteral("FeedbackView"))->trigger();
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0].toString(QUrl::FullyEncoded),
            QStringLiteral("https://feedback.kivo.example/view?user=ann%20b%26c%231"));
  UrlCatcher files(QStringLiteral("file"));
  lwb::State().KivoViewFeedbackUrl = QStringLiteral("file:///home/seller/");
  w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("FeedbackView")));
  EXPECT_TRUE(files.urls.isEmpty());
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains(QStringLiteral("is not a web address"))) << boxes()[0].toStdString();
}

TEST_F(AfterSaleWindowTest, NoRowWithTheIdShowsNothingAndNoEditLandsElsewhere) {
  const qint64 first = addListing({{"BuyerName", "First"}});
  lwb::State().CurrentItemID = 999;
  frmEndingAuction& w = lwb::Form<frmEndingAuction>();
  w.ShowWindow();
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.listingId(), 0);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].contains(QStringLiteral("no listing with the ID 999"))) << boxes()[0].toStdString();
  w.setBoxText(W::kName, QStringLiteral("Typed"));
  w.close();
  EXPECT_EQ(field(first, "BuyerName").toString(), QStringLiteral("First"));
  EXPECT_EQ(field(first, "SalePrice"), QVariant());
}

TEST_F(AfterSaleWindowTest, ActivationFollowsTheEditorAndWritesTheEditsFirst) {
  const qint64 first = addListing({{"BuyerName", "First"}, {"SalePrice", 5.0}});
  const qint64 second = addListing({{"BuyerName", "Second"}, {"SalePrice", 7.5}});
  frmEndingAuction& w = showWindow(first);
  w.setBoxText(W::kName, QStringLiteral("First buyer"));
  w.setBoxText(W::kPaymentClrd, QStringLiteral("not a date"));
  lwb::State().CurrentItemID = qint32(second);
  w.Form_Activate();
  EXPECT_EQ(field(first, "BuyerName").toString(), QStringLiteral("First buyer"));
  EXPECT_TRUE(field(first, "DatePaymentClrd").isNull());
  EXPECT_EQ(w.listingId(), second);
  EXPECT_EQ(w.boxText(W::kName), QStringLiteral("Second"));
  EXPECT_EQ(w.boxText(W::kPrice), QStringLiteral("7.50"));
  // The editor's listing deleted meanwhile: the window says so and holds nothing.
  w.setBoxText(W::kCity, QStringLiteral("Typed"));
  lwb::AppDb().execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {second});
  const qint64 third = addListing({{"BuyerName", "Third"}});
  lwb::State().CurrentItemID = qint32(third + 1);
  w.Form_Activate();
  EXPECT_EQ(w.listingId(), 0);
  EXPECT_FALSE(w.isVisible());
  w.close();
  EXPECT_EQ(field(third, "BuyerCity"), QVariant());
}

// A database that does not take the boxes (a read-only database file): moving to the
// editor's next listing says so once and stays on the listing with what was typed, an
// emptied date included; closing asks whether to close without them, and No keeps the
// window.  Once the database takes them, the move stores them all.
TEST_F(AfterSaleWindowTest, BoxesTheDatabaseRefusesStayOnTheirListingAndTheSellerIsTold) {
  const qint64 first = addListing({{"BuyerName", "First"}, {"DatePaymentClrd", kCleared}});
  const qint64 second = addListing({{"BuyerName", "Second"}});
  frmEndingAuction& w = showWindow(first);
  w.setBoxText(W::kName, QStringLiteral("First buyer"));
  w.setBoxText(W::kPaymentClrd, QString());
  const QString notSaved = QStringLiteral("\n\nThe after-sale details of listing %1 could not be saved.  They stay in "
                                          "the after-sale window as you typed them.")
                               .arg(first);
  {
    const ReadOnlyDatabase readOnly;
    lwb::State().CurrentItemID = qint32(second);
    w.Form_Activate();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Error #  3043 was generated by Database\n")))
        << shown()[0].text.toStdString();
    EXPECT_TRUE(shown()[0].text.endsWith(notSaved)) << shown()[0].text.toStdString();
    EXPECT_EQ(w.listingId(), first);
    EXPECT_EQ(w.boxText(W::kName), QStringLiteral("First buyer"));
    EXPECT_EQ(w.boxText(W::kPaymentClrd), QString());
    // Told once: the next activation, the database still refusing, says nothing more.
    w.Form_Activate();
    EXPECT_EQ(shown().size(), 1);
    clearBoxes();
    lwb::DialogService::instance().queueAnswer(lwb::vbNo);
    w.close();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].text.endsWith(QStringLiteral("\n\nThe after-sale details of listing %1 could not be saved.  "
                                                        "Close the window without them?\n\nYes: close without these "
                                                        "changes.\nNo: go back to the window, as you typed them.")
                                             .arg(first)))
        << shown()[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(field(first, "BuyerName").toString(), QStringLiteral("First"));
    EXPECT_EQ(field(first, "DatePaymentClrd").toDateTime(), kCleared);
  }
  clearBoxes();
  w.Form_Activate();
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(field(first, "BuyerName").toString(), QStringLiteral("First buyer"));
  EXPECT_TRUE(field(first, "DatePaymentClrd").isNull());
  EXPECT_EQ(w.listingId(), second);
  EXPECT_EQ(w.boxText(W::kName), QStringLiteral("Second"));
}

// A sell price that an older file holds as a text shows as the amount the stored reader
// reads (de_DE); one it refuses never reaches the box, where it would read as another
// amount: the box is empty and the seller is told once, naming the listing and the box.
TEST_F(AfterSaleWindowTest, APriceStoredAsTextShowsAsItsAmountOrNotAtAll) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QLocale::setDefault(QLocale("de_DE"));
  const struct {
    const char* stored;
    const char* shown;
    const char* told;   // after "Listing <id>, "; nullptr: nothing
  } cases[] = {{"20,50", "20,50", nullptr}, {"1,250", "", "Sell Price: \"1,250\" is not an amount."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    clearBoxes();
    const qint64 id = addListing({{"SalePrice", QLatin1String(c.stored)}});
    frmEndingAuction& w = showWindow(id);
    EXPECT_EQ(w.boxText(W::kPrice), QLatin1String(c.shown));
    if (c.told) {
      ASSERT_EQ(shown().size(), 1);
      EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Listing %1, %2").arg(id).arg(QLatin1String(c.told))))
          << shown()[0].text.toStdString();
    } else {
      EXPECT_TRUE(shown().isEmpty()) << boxes().join(u'|').toStdString();
    }
    w.close();
  }
}

// A sell price the reader refuses ("1,250" reads as no amount in either locale) leaves
// its box empty, and the row keeps it as it stands until the seller types a price there:
// neither the window's default for an empty box (when the box is left, when the window
// closes, when it moves to the editor's next listing) nor any other write turns it into 0.
// What the seller types replaces it, an emptied box included; the other boxes' edits are
// written all the same.
TEST_F(AfterSaleWindowTest, APriceTheReaderRefusesStaysInTheRowUntilTheSellerTypesOne) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  enum class Leave { Close, CloseBox, Move };
  const struct {
    const char* locale;
    const char* keys;     // typed into the price box; "": the box entered and left; nullptr: not entered
    const char* put;      // put into the price box by the window, not typed; nullptr: nothing
    Leave leave;
    const char* shown;    // the price box afterwards
    const char* stored;   // SalePrice afterwards
  } cases[] = {
      {"de_DE", nullptr, nullptr, Leave::Close, "", "1,250"},
      {"en_US", nullptr, nullptr, Leave::CloseBox, "", "1,250"},
      {"en_US", "", nullptr, Leave::Close, "", "1,250"},
      {"de_DE", "", nullptr, Leave::Move, "", "1,250"},
      {"en_US", nullptr, "0", Leave::Close, "0", "1,250"},   // as a command of the window might
      {"de_DE", "12,5", nullptr, Leave::Close, "12,50", "12.5"},
      {"en_US", "12.5", nullptr, Leave::Move, "12.50", "12.5"},
      {"en_US", "7\b", nullptr, Leave::Close, "0.00", "0"},   // typed, then emptied
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " keys " + (c.keys ? c.keys : "(none)") + " put " + (c.put ? c.put : "(none)"));
    QLocale::setDefault(QLocale(c.locale));
    const qint64 id = addListing({{"SalePrice", "1,250"}, {"BuyerName", "Ann"}});
    const qint64 next = addListing({{"SalePrice", 7.5}});
    frmEndingAuction& w = activeWindow(id);
    ASSERT_EQ(boxes().size(), 1) << "the seller was not told why the price box is empty";
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("Listing %1, Sell Price: \"1,250\" is not an amount.").arg(id)))
        << boxes()[0].toStdString();
    EXPECT_EQ(w.boxText(W::kPrice), QString());
    clearBoxes();
    QTest::keyClicks(w.txtFields[W::kName], QStringLiteral(" Buyer"));
    if (c.put) w.setBoxText(W::kPrice, QLatin1String(c.put));
    if (c.keys) {
      QLineEdit* price = w.txtFields[W::kPrice];
      price->setFocus();
      QTest::keyClicks(price, QString::fromLatin1(c.keys));
      w.txtFields[W::kName]->setFocus();
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    }
    EXPECT_EQ(w.boxText(W::kPrice), QLatin1String(c.shown));
    switch (c.leave) {
      case Leave::Close: w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("Close"))); break;
      case Leave::CloseBox: w.windowHandle()->close(); break;
      case Leave::Move:
        lwb::State().CurrentItemID = qint32(next);
        w.Form_Activate();
        EXPECT_EQ(w.listingId(), next);
        w.close();
        break;
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
    EXPECT_EQ(field(id, "SalePrice").toString(), QString::fromLatin1(c.stored)) << "the row's sell price was turned into another";
    EXPECT_EQ(field(id, "BuyerName").toString(), "Ann Buyer") << "the seller's other edit was not written";
    EXPECT_EQ(field(next, "SalePrice").toDouble(), 7.5);
  }
}

TEST_F(AfterSaleWindowTest, NullsInEveryColumnShowAsEmptyBoxes) {
  const qint64 id = addListing();
  const QStringList columns = {"BuyerKivoID", "BuyerEmail", "BuyerName", "BuyerStreet1", "BuyerStreet2", "BuyerStreet3",
                               "BuyerCity", "BuyerState", "BuyerZip", "BuyerPhone", "SalePrice", "DateBuyerContacted",
                               "DateBuyerResponded", "DatePaymentRecd", "DatePaymentClrd", "DateItemShipped",
                               "TrackingNumber", "TransNotes", "FeedbackComplete", "TransactionID", "KivoID"};
  for (const QString& column : columns)
    lwb::AppDb().execute(QStringLiteral("UPDATE Items SET %1 = NULL WHERE ID = ?").arg(column), {id});
  frmEndingAuction& w = showWindow(id);
  for (int box : {W::kBuyer, W::kEmail, W::kName, W::kStreet1, W::kCity, W::kZip, W::kPrice, W::kContacted,
                  W::kShipped, W::kTracking, W::kNotes})
    EXPECT_EQ(w.boxText(box), QString()) << box;
  EXPECT_EQ(w.stateText(), QString());
  EXPECT_FALSE(w.chkFeedbackComplete->isChecked());
  EXPECT_TRUE(w.dbcomboStates->findText(QStringLiteral("NA")) >= 0);
  w.mnuFileCopyShipping->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n,  \r\n"));
  w.close();
  for (const QString& column : columns)
    if (column != u"SalePrice" && column != u"FeedbackComplete") {
      EXPECT_TRUE(field(id, column).isNull()) << column.toStdString();
    }
  EXPECT_EQ(field(id, "SalePrice").toDouble(), 0.0);
  EXPECT_EQ(field(id, "FeedbackComplete"), false);   // a Yes/No field stores its default for a Null
}

}  // namespace
}  // namespace lwbtest

// Resending checkout details to the seller on the fake marketplace: the prompt, the
// listings it goes for, and the status of those that went through.
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <map>
#include <string>

#include "core/forms.h"
#include "core/numbers.h"
#include "core/resendmsg.h"
#include "core/state.h"
#include "followup/resend.h"
#include "followup_fixture.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

class ResendTest : public FollowupTest {
 protected:
  // A sold listing at that status, with its sale on the marketplace.
  qint64 soldListing(const std::string& item, int status) {
    FakeSale s;
    s.id = "T-" + item;
    onMarket(item).sales = {s};
    return addLocal(QString::fromStdString(item), {{"KPStatusID", status},
                                                   {"TransactionID", QString::fromStdString(s.id)},
                                                   {"ShippingCost", 5.0},
                                                   {"PayCondition", true}});
  }
  // How the seller leaves the prompt.
  enum class Leave { Ok, Cancel, Escape, CloseBox };
  // The prompt answered with this message, left as the seller chose, once it shows.
  QPointer<QTimer> answerPrompt(const QString& message, Leave how = Leave::Ok) {
    return whenModalShows([=](QWidget* modal) {
      auto* prompt = qobject_cast<lwb::frmGetResendMsg*>(modal);
      ASSERT_NE(prompt, nullptr);
      prompt->txtBuyerMsg->setPlainText(message);
      switch (how) {
        case Leave::Ok: prompt->cmdOK->click(); break;
        case Leave::Cancel: prompt->cmdCancel->click(); break;
        case Leave::Escape: QTest::keyClick(prompt, Qt::Key_Escape); break;
        case Leave::CloseBox: prompt->close(); break;
      }
    });
  }
};

TEST_F(ResendTest, EachChosenListingGoesAndTotalRequestedBecomesTotalSent) {
  const qint64 refused = soldListing("110000000001", 30);
  const qint64 requested = soldListing("110000000002", 30);
  const qint64 noContact = soldListing("110000000003", 20);
  mainWindow->selected = {refused, requested, noContact};
  market->failNext("ReviseCheckoutTransactionDetails", FakeMarketplace::Answer::error(10031, 1));
  answerPrompt(QStringLiteral("  Corrected shipping  "));
  lwb::ResendCheckoutDetails();
  EXPECT_EQ(modalsAnswered, 1);
  EXPECT_EQ(market->calls("ReviseCheckoutTransactionDetails").size(), 3u);
  // The message goes with each of them (the refused one is not recorded by the seller).
  const auto revisions = seller.revisions();
  ASSERT_EQ(revisions.size(), 2u);
  for (const auto& revision : revisions) {
    EXPECT_EQ(revision.at("SendEmailToBuyer"), "1");
    EXPECT_EQ(revision.at("MessageToBuyer"), "Corrected shipping");
    EXPECT_EQ(revision.at("ShippingHandlingCosts"), "5.00");
  }
  EXPECT_EQ(text(requested, "KPStatusID"), "40");
  EXPECT_EQ(text(requested, "DateBuyerContacted"), now().toString("yyyy-MM-dd HH:mm:ss"));
  EXPECT_EQ(text(refused, "KPStatusID"), "30");
  EXPECT_EQ(text(refused, "DateBuyerContacted"), "");
  EXPECT_EQ(text(noContact, "KPStatusID"), "20");
  EXPECT_EQ(text(noContact, "DateBuyerContacted"), "");
  const QStringList shown = boxes();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains("refreshing the buyer checkout details for item: 110000000001"));
  EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
  EXPECT_TRUE(mainWindow->window.isEnabled());
}

TEST_F(ResendTest, WithoutASelectionTheCurrentRowGoesWithoutMessage) {
  soldListing("110000000001", 40);
  const qint64 current = soldListing("110000000002", 40);
  mainWindow->current = current;
  answerPrompt(QString());
  lwb::ResendCheckoutDetails();
  ASSERT_EQ(seller.revisions().size(), 1u);
  EXPECT_EQ(seller.revisions()[0].at("ItemId"), "110000000002");
  EXPECT_EQ(seller.revisions()[0].count("SendEmailToBuyer"), 0u);
  EXPECT_EQ(seller.revisions()[0].count("MessageToBuyer"), 0u);
  EXPECT_EQ(mainWindow->selected, QList<qint64>{current});
  EXPECT_EQ(text(current, "KPStatusID"), "40");
}

// The costs a listing holds go as it holds them, in either locale: an empty one sends no
// element, a text an older file stored in a locale's form goes as the amount it is; a
// listing with a cost that holds no amount sends nothing, and the seller is told which
// listing and which box.  The listings after it still go.
TEST_F(ResendTest, TheCostsGoAsTheListingHoldsThem) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* item;   // after the locale's first digits
    QVariant shipping, additional;
    const char* shippingSent;     // nullptr: no element
    const char* additionalSent;   // nullptr: no element
    const char* refusal;          // after "Listing <id>, "; nullptr: sent
  } cases[] = {
      {"00000001", "12,50", "1,5", "12.50", "1.50", nullptr},
      {"00000002", QVariant(), QVariant(), nullptr, nullptr, nullptr},
      {"00000003", 5.0, "1,250", nullptr, nullptr, "Additional Shipping: \"1,250\" is not an amount."},
      {"00000004", "12.50.", 1.0, nullptr, nullptr, "Shipping, Handling: \"12.50.\" is not an amount."},
  };
  for (const auto& [locale, digits] : {std::pair{"de_DE", "1100"}, std::pair{"en_US", "2200"}}) {
    SCOPED_TRACE(locale);
    QLocale::setDefault(QLocale(locale));
    lwb::DialogService::instance().clear();
    QList<qint64> ids;
    for (const auto& c : cases) {
      ids << soldListing(std::string(digits) + c.item, 40);
      lwb::State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShippingCost = ?, IPShippingXFee = ? WHERE ID = ?"),
                                        {c.shipping, c.additional, ids.last()});
    }
    mainWindow->selected = ids;
    answerPrompt(QString());
    lwb::ResendCheckoutDetails();
    const auto revisions = seller.revisions();
    const QStringList told = boxes();
    for (size_t i = 0; i < std::size(cases); ++i) {
      const auto& c = cases[i];
      const std::string item = std::string(digits) + c.item;
      SCOPED_TRACE(item);
      const auto revision = std::find_if(revisions.cbegin(), revisions.cend(), [&](const auto& r) { return r.at("ItemId") == item; });
      if (c.refusal) {
        EXPECT_EQ(revision, revisions.cend()) << "the listing's details went to the buyer";
        const QString start = QStringLiteral("Listing %1, %2").arg(ids[qsizetype(i)]).arg(QLatin1String(c.refusal));
        EXPECT_EQ(told.filter(start).size(), 1) << told.join(u'|').toStdString();
        continue;
      }
      ASSERT_NE(revision, revisions.cend());
      for (const auto& [element, sent] : {std::pair{"ShippingHandlingCosts", c.shippingSent}, std::pair{"AdditionalShippingCosts", c.additionalSent}}) {
        if (sent) {
          EXPECT_EQ(revision->count(element) ? revision->at(element) : "(none)", sent) << element;
        } else {
          EXPECT_EQ(revision->count(element), 0u) << element << " sent as " << revision->at(element);
        }
      }
    }
    EXPECT_EQ(told.size(), 2) << told.join(u'|').toStdString();
  }
}

// Cancel, Escape and the close box each send nothing: no details, no message.
TEST_F(ResendTest, CancelEscapeAndTheCloseBoxSendNothing) {
  for (const auto& [how, name] : {std::pair{Leave::Cancel, "Cancel"}, std::pair{Leave::Escape, "Escape"},
                                  std::pair{Leave::CloseBox, "close box"}}) {
    SCOPED_TRACE(name);
    const qint64 id = soldListing("110000000001", 30);
    mainWindow->selected = {id};
    answerPrompt(QStringLiteral("Not this time"), how);
    lwb::ResendCheckoutDetails();
    EXPECT_EQ(modalsAnswered, 1);
    modalsAnswered = 0;
    EXPECT_TRUE(market->calls().empty()) << "the checkout details went to the buyer after " << name;
    EXPECT_EQ(text(id, "KPStatusID"), "30");
    EXPECT_EQ(Last(mainWindow->statusTexts), "Done.");
    EXPECT_TRUE(mainWindow->window.isEnabled());
  }
}

// The details count as sent when the call ends with error 0, whatever else the answer
// holds (an answer with nothing more included): the listing becomes "Total Sent".  Only
// an answer about another listing is refused; an item number with blanks, a tab or
// leading zeros is this listing's.
TEST_F(ResendTest, OnlyTheErrorNumberAndTheListingNamedDecide) {
  const struct {
    const char* answer;
    bool sent;
  } cases[] = {
      {"<Kivo/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Kivo><KivoTime>2026-03-12 15:00:00</KivoTime></Kivo>", true},
      {"<Kivo><ItemId> 0110000000001\t</ItemId></Kivo>", true},
      {"<Kivo><ReviseCheckoutTransactionDetailsResult>Success</ReviseCheckoutTransactionDetailsResult>"
       "<ItemId>110000000002</ItemId></Kivo>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    lwb::DialogService::instance().clear();
    const qint64 id = soldListing("110000000001", 30);
    mainWindow->selected = {id};
    market->failNext("ReviseCheckoutTransactionDetails", FakeMarketplace::Answer::xml(c.answer));
    answerPrompt(QString());
    lwb::ResendCheckoutDetails();
    EXPECT_EQ(text(id, "KPStatusID"), c.sent ? "40" : "30");
    EXPECT_EQ(text(id, "DateBuyerContacted"), c.sent ? now().toString("yyyy-MM-dd HH:mm:ss") : "");
    ASSERT_EQ(boxes().size(), c.sent ? 0 : 1);
    if (!c.sent) {
      EXPECT_TRUE(boxes()[0].contains("The answer about the listing 110000000001 is about the listing 110000000002."))
          << boxes()[0].toStdString();
    }
  }
}

// The sales tax percentage a seller types into the settings dialog's box, key by key, goes
// to the marketplace whole: not cut at the decimal separator of the seller's locale, nor
// taken for 75 or 8875.  A box the seller clears is no sales tax, as submission takes it:
// the details go with none.
TEST_F(ResendTest, TheTypedSalesTaxPercentageGoesWhole) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* locale;
    const char* typed;
    const char* sent;
  } cases[] = {
      {"de_DE", "7,5", "7.5"}, {"de_DE", "8,875", "8.875"}, {"fr_FR", "7,25", "7.25"},
      {"fr_FR", "7.5", "7.5"}, {"en_US", "7.5", "7.5"},     {"en_US", "6", "6"},
      {"en_US", "", nullptr},
  };
  setOption(QStringLiteral("SalesTaxState"), QStringLiteral("CA"));
  int item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.show();
    options.SSTab1->setCurrentIndex(6);
    options.txtSalesTaxPerc->setFocus();
    TypeInto(options.txtSalesTaxPerc, QString::fromLatin1(c.typed));
    options.cmdOK->click();
    ASSERT_FALSE(lwb::IsLoaded<lwb::frmOptions>()) << boxes().join(u'|').toStdString();
    mainWindow->selected = {soldListing("12000000000" + std::to_string(++item), 40)};
    answerPrompt(QString());
    const size_t before = seller.revisions().size();
    lwb::ResendCheckoutDetails();
    ASSERT_EQ(seller.revisions().size(), before + 1) << boxes().join(u'|').toStdString();
    const std::map<std::string, std::string> revision = seller.revisions().back();
    if (c.sent) {
      EXPECT_EQ(revision.at("SalesTaxPercent"), c.sent);
    } else {
      EXPECT_EQ(revision.count("SalesTaxPercent"), 0u) << revision.at("SalesTaxPercent");
      EXPECT_EQ(revision.at("SalesTaxState"), "null");
    }
    EXPECT_EQ(boxes(), QStringList());
  }
}

// A sales tax percentage that an earlier settings dialog stored in the locale's text
// ("7,5") goes as the percentage it is in every locale, never the 7 in front of its comma;
// an empty one is no sales tax.  "8,875" is 8.875 written under de_DE or 8875 under
// en_US: it is refused in every locale, naming the setting and the tab that holds its
// box, and nothing is sent; the settings dialog shows nothing of the text in that box and
// tells why, naming the setting.
TEST_F(ResendTest, AStoredSalesTaxPercentageGoesAsThePercentageItIsOrNotAtAll) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const struct {
    const char* stored;
    const char* locale;
    const char* sent;   // nothing: refused
  } cases[] = {
      {"7,5", "fr_FR", "7.5"},       {"7,5", "de_DE", "7.5"},   {"8,875", "de_DE", nullptr},
      {"8.875", "en_US", "8.875"},   {"7,5", "en_US", "7.5"},   {"8,875", "en_US", nullptr},
      {"8,875", "en_IN", nullptr},   {"", "en_US", "none"},     {" ", "de_DE", "none"},
  };
  setOption(QStringLiteral("SalesTaxState"), QStringLiteral("CA"));
  // What a revision sent as the percentage ("none" when it sent none).
  const auto percentSent = [](const std::map<std::string, std::string>& revision) {
    const auto sent = revision.find("SalesTaxPercent");
    return sent == revision.end() ? std::string("none") : sent->second;
  };
  int item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " under " + c.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
    setOption(QStringLiteral("SalesTaxPercent"), QString::fromLatin1(c.stored));
    lwb::DialogService::instance().clear();
    const size_t calls = market->calls("ReviseCheckoutTransactionDetails").size();
    const int asked = modalsAnswered;
    mainWindow->selected = {soldListing("13000000000" + std::to_string(++item), 40)};
    // The prompt for a message is answered with OK wherever it shows: what goes out then
    // is read at the marketplace.
    QPointer<QTimer> prompt = answerPrompt(QString());
    lwb::ResendCheckoutDetails();
    delete prompt;   // no prompt showed
    if (c.sent) {
      ASSERT_EQ(market->calls("ReviseCheckoutTransactionDetails").size(), calls + 1);
      EXPECT_EQ(percentSent(seller.revisions().back()), c.sent);
      if (std::string(c.sent) == "none") {
        EXPECT_EQ(seller.revisions().back().at("SalesTaxState"), "null");
      }
      continue;
    }
    EXPECT_EQ(market->calls("ReviseCheckoutTransactionDetails").size(), calls)
        << "the details went with the percentage " << percentSent(Last(seller.revisions()));
    EXPECT_EQ(modalsAnswered, asked) << "a message was asked for";
    EXPECT_EQ(boxes().size(), 1) << "the refusal was not told";
    if (boxes().size() != 1) continue;
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("The setting Options/SalesTaxPercent: \"%1\" is not a percentage.")
                                          .arg(QString::fromLatin1(c.stored))))
        << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].endsWith(QStringLiteral("Please enter the sales tax percentage again on the \"Shipping Terms\" "
                                                   "tab of the Options window (File/Options).  No checkout details were "
                                                   "sent.")))
        << boxes()[0].toStdString();

    // The box on that tab shows nothing of the stored text, for its reader never to take
    // it as another percentage, and the dialog says why.
    lwb::DialogService::instance().clear();
    lwb::ForgetToldSettings();
    lwb::frmOptions& options = lwb::Form<lwb::frmOptions>();
    options.show();
    EXPECT_EQ(options.txtSalesTaxPerc->text(), QString());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].contains(QStringLiteral("The setting Options/SalesTaxPercent: \"%1\" is not a percentage.")
                                          .arg(QString::fromLatin1(c.stored))))
        << boxes()[0].toStdString();
    options.cmdCancel->click();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmOptions>());
  }
  for (const auto& revision : seller.revisions()) EXPECT_NE(percentSent(revision), "8875");
}

// A call that ends in the client's own message, without an answer, sent nothing: the
// listing stays "Total Requested".
TEST_F(ResendTest, NoAnswerIsNoResend) {
  const qint64 id = soldListing("110000000001", 30);
  mainWindow->selected = {id};
  lwb::State().ApiToken.clear();
  market->failNext("GetToken", FakeMarketplace::Answer::xml("<Kivo><GetTokenResult/></Kivo>"));
  answerPrompt(QString());
  lwb::ResendCheckoutDetails();
  EXPECT_TRUE(market->calls("ReviseCheckoutTransactionDetails").empty());
  EXPECT_EQ(text(id, "KPStatusID"), "30");
  EXPECT_EQ(text(id, "DateBuyerContacted"), "");
}

}  // namespace
}  // namespace lwbtest

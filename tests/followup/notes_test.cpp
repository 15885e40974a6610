// The four buyer notes: their texts, the checks before one is composed, the note window
// they fill, and the item-shipped note's hand-over to the cleanup.
#include <QCheckBox>
#include <QLocale>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "aftersale_fixture.h"
#include "core/state.h"
#include "followup/aftersaleneighbours.h"
#include "followup/frmcleanup.h"
#include "followup/frmnote.h"
#include "followup/notes.h"
#include "options/frmoptions.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

using lwb::frmEndingAuction;
using lwb::frmNote;
using W = lwb::frmEndingAuction;

// SetUp copies these two values into the shared state, so a note built directly from kListing and
// one opened through the windows name the same listing.
const lwb::NoteListing kListing{QStringLiteral("4711"), QStringLiteral("Brass lamp")};

// The closing "\r\n" ends the last line too, so an empty string at the end of a list stands for
// one more blank line: {"a", ""} becomes "a\r\n\r\n".
QString lines(const QStringList& list) { return list.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

// Gives each test a current listing and mail server settings that pass the checks, so a test only
// sets what it wants to see fail.
class NotesTest : public AfterSaleTest {
 protected:
  void SetUp() override {
    AfterSaleTest::SetUp();
    lwb::SharedState& s = lwb::State();
    s.CurrentKivoID = kListing.itemNumber;
    s.CurrentShortDescription = kListing.title;
    s.SmtpHost = QStringLiteral("mail.example.com");
    s.SmtpPort = QStringLiteral("25");
    // "0" is the setting under which the note window asks for a host and a port; with "-1" it
    // loads without them, as the last test shows.
    putOpt(QStringLiteral("UseMAPI"), QStringLiteral("0"));
  }
  // A check that fails by ASSERT leaves a test early, so a settings dialog may still be open here.
  // IsLoaded is asked first because Form() hands out a window even when none was loaded.
  void TearDown() override {
    if (lwb::IsLoaded<lwb::frmOptions>()) delete &lwb::Form<lwb::frmOptions>();
    AfterSaleTest::TearDown();
  }
};

// Calls the text builder directly, without a window. Insurance enters the total only when it is
// "Required"; a cost that is not stated leaves the bare sign in its own line and in the total.
TEST_F(NotesTest, TheWinnerNoteAddsUpWhatTheBuyerPays) {
  struct Case {
    const char* name;
    // The bid is given twice, as the text of the box and as a number; std::nullopt stands for a
    // cost that is not stated, which differs from a cost of 0.
    lwb::WinnerFigures figures;
    QStringList tail;   // the lines after "Description:"
  };
  const QStringList head = {"Congratulations ann@example.com, ", "",
                            "You were the high bidder on my following Kivo listing.", "", "   Kivo Listing No.: 4711",
                            "   Description: Brass lamp"};
  // With a bid of 10 and shipping of 5, required insurance of 2 gives 17.00. Optional insurance
  // leaves the total at 15.00 and names 17.00 in a sentence of its own, which is dropped when the
  // insurance costs 0. An "Included" cost of 3 is neither listed nor added, so 12.50 stays 12.50.
  const Case cases[] = {
      {"insurance required",
       {"10.00", 10, 5, 2, "Required"},
       {"   Your bid: $10.00", "   Shipping: $5.00", "   Insurance: $2.00", "   Total: $17.00", ""}},
      {"insurance offered",
       {"10.00", 10, 5, 2, "Optional"},
       {"   Your bid: $10.00", "   Shipping: $5.00", "   Total: $15.00", "",
        "If you would like it insured, please add an additional $2.00 for a total of $17.00.", ""}},
      {"insurance offered at no cost",
       {"10.00", 10, 5, 0, "Optional"},
       {"   Your bid: $10.00", "   Shipping: $5.00", "   Total: $15.00", ""}},
      {"insurance included; no shipping cost",
       {"12.50", 12.5, 0, 3, "Included"},
       {"   Your bid: $12.50", "   Shipping: $0.00", "   Total: $12.50", ""}},
      {"no shipping cost stated",
       {"12.50", 12.5, std::nullopt, 3, "Included"},
       {"   Your bid: $12.50", "   Shipping: $", "   Total: $", ""}},
      {"required insurance without its cost",
       {"10.00", 10, 5, std::nullopt, "Required"},
       {"   Your bid: $10.00", "   Shipping: $5.00", "   Insurance: $", "   Total: $", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lwb::WinnerNoteBody(kListing, QStringLiteral("ann@example.com"), c.figures), lines(head + c.tail));
  }
  // The seller's own texts follow, blank ones left out.
  lwb::SharedState& s = lwb::State();
  s.NoteTaxText = QStringLiteral("Illinois buyers add 6% tax.");
  s.NotePayText = QStringLiteral("Please send check or money order to:");
  s.NoteAddressLine0 = QStringLiteral("Sam Seller");
  // An address line of blanks counts as empty and leaves no gap, while the leading blank of the
  // next line is kept in the note.
  s.NoteAddressLine1 = QStringLiteral("   ");
  s.NoteAddressLine2 = QStringLiteral(" 2 Elm St");
  s.NoteClosing = QStringLiteral("Thanks!");
  s.NoteSignature = QStringLiteral("Sam");
  // "Not Offered" yields no insurance line. The seller's texts come in a fixed order, tax,
  // payment, address, closing, signature, with one blank line between the groups.
  EXPECT_EQ(lwb::WinnerNoteBody(kListing, QStringLiteral("ann@example.com"), {"1.00", 1, 0, 0, "Not Offered"}),
            lines(head + QStringList{"   Your bid: $1.00", "   Shipping: $0.00", "   Total: $1.00", "",
                                     "Illinois buyers add 6% tax.", "", "Please send check or money order to:", "",
                                     "Sam Seller", " 2 Elm St", "", "Thanks!", "", "Sam"}));
  // A sign that is a text stands apart from every amount, as in the grid and its CSV.
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  // The guard above has to exist before this call, since it takes its copy of the default locale
  // when it is made; the default is process-wide and would otherwise reach later tests.
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  s.CurrencySymbol = QStringLiteral("CDN");
  // NoteAddressLine1 may keep its blanks, because a blank line is left out anyway.
  s.NoteTaxText = s.NotePayText = s.NoteAddressLine0 = s.NoteAddressLine2 = s.NoteClosing = s.NoteSignature = QString();
  // The sums follow the locale's decimal comma: 42.5 + 5.5 gives 48,00, and the optional 2 brings
  // it to 50,00. The bid's text is already written with a comma.
  EXPECT_EQ(lwb::WinnerNoteBody(kListing, QStringLiteral("ann@example.com"), {"42,50", 42.5, 5.5, 2, "Optional"}),
            lines(head + QStringList{"   Your bid: CDN 42,50", "   Shipping: CDN 5,50", "   Total: CDN 48,00", "",
                                     "If you would like it insured, please add an additional CDN 2,00 for a total of "
                                     "CDN 50,00.",
                                     ""}));
  // The guard restores the locale only, so the sign in the shared state is put back by hand.
  s.CurrencySymbol = QStringLiteral("$");
  EXPECT_EQ(lwb::WinnerNoteSubject(QStringLiteral("4711")),
            QStringLiteral("Confirmation of winning bid from seller of Kivo listing 4711."));
}

// Covers the reserve, payment and shipped notes. The first two end with the signature; the shipped
// note is checked with the signature empty.
TEST_F(NotesTest, TheOtherNotesSayWhatTheirStepIs) {
  lwb::State().NoteSignature = QStringLiteral("Sam");
  EXPECT_EQ(lwb::ReserveNoteBody(kListing, QStringLiteral("ann@example.com")),
            lines({"Dear ann@example.com,", "", "You were high bidder on the following: ", "", "   Kivo Listing No.: 4711",
                   "   Description: Brass lamp", "", "but it failed to reach the reserve price.", "",
                   "I'm very sorry, but I cannot sell the item below my reserve price.", "", "", "Sam"}));
  // With no buyer address the payment note starts straight with its first sentence, without a
  // greeting.
  EXPECT_EQ(lwb::PaymentNoteBody(kListing, QString()),
            lines({"Payment has been received for the following: ", "", "   Kivo Listing No.: 4711",
                   "   Description: Brass lamp", "", "", "", "Sam"}));
  lwb::State().NoteSignature.clear();
  const QStringList shippedHead = {"The following: ", "", "   Kivo Listing No.: 4711", "   Description: Brass lamp", "",
                                   "has been shipped to...", ""};
  struct Case {
    const char* name;
    lwb::ShippingAddress address;
    QStringList to;
  };
  // Empty address parts take no line of their own, and a city of blanks counts as empty. The state
  // "NA" is not printed, so Leeds stands alone. An address with nothing in it still leaves one
  // empty line between the head and the closing sentence.
  const Case cases[] = {
      {"everything", {"ann@example.com", "Ann", "1 Main St", "", "Apt 3", "Springfield", "IL", "62701"},
       {"   ann@example.com", "   Ann", "   1 Main St", "   Apt 3", "   Springfield, IL 62701"}},
      {"no city", {"", "Ann", "", "", "", " ", "CA", "90210"}, {"   Ann", ", CA 90210"}},
      {"no state", {"", "", "", "", "", "Leeds", "NA", ""}, {"   Leeds"}},
      {"nothing", {}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lwb::ShippedNoteBody(kListing, c.address),
              lines(shippedHead + c.to + QStringList{"", "you should receive it shortly."}));
  }
  EXPECT_EQ(lwb::ShippedNoteSubject(QStringLiteral("4711")), QStringLiteral("Item 4711 has been shipped."));
  EXPECT_EQ(lwb::ReserveNoteSubject(QStringLiteral("4711")),
            QStringLiteral("Failed to make reserve notification from seller of Kivo listing 4711."));
  EXPECT_EQ(lwb::PaymentNoteSubject(QStringLiteral("4711")),
            QStringLiteral("Payment received notification from seller of Kivo listing 4711."));
}

// Runs each command with one thing missing and expects a single message and no note window. The
// checks on the listing's own fields move the focus to the box to fill in; those on the mail
// server open the settings dialog instead.
TEST_F(NotesTest, ChecksStopANoteBeforeTheNoteWindow) {
  const QString missing = QStringLiteral("Missing Information: ");
  struct Case {
    const char* name;
    QVariantMap row;
    QString useMapi, host, port;
    void (frmEndingAuction::*command)();
    QString box;            // the message
    int focus;              // the box that gets the focus; -1: none
    // Tells how far the command got: the field checks stop it before the note type is set, the
    // mail server checks only afterwards.
    QString noteType;       // afterwards
    int optionsPage;        // the settings dialog shown on that page; -1: not shown
  };
  const QString hostText = QStringLiteral(
      "No Remote SMTP Host specified. Please provide this on the \"Mail Server\" tab of the Options window (File/Options).");
  const QString portText = QStringLiteral(
      "No Remote SMTP Port specified. Please provide this on the \"Mail Server\" tab of the Options window (File/Options).");
  const QString emailText =
      QStringLiteral("An email address is required before generating a note template. Please supply.");
  const QString priceText =
      QStringLiteral("A non zero sale price is required before generating a note template. Please supply.");
  // Holds the address and the price the winner note asks for, so the cases that use it get past
  // those two checks; it has no payment cleared date, which stops the shipped note.
  const QVariantMap sold = {{"BuyerEmail", "ann@example.com"}, {"SalePrice", 10.0}};
  // The order of the checks shows here: the case without a cleared payment has no host or port
  // either, yet only the date is reported. A host of blanks and a port of " 0 " count as missing.
  // The reserve command asks for the host even with "-1".
  const Case cases[] = {
      {"winner: e-mail of blanks", {{"BuyerEmail", "   "}, {"SalePrice", 10.0}}, "0", "h", "25",
       &W::mnuNotifyWinner_Click, emailText, W::kEmail, "", -1},
      {"winner: no price", {{"BuyerEmail", "a@b.c"}}, "0", "h", "25", &W::mnuNotifyWinner_Click, priceText, W::kPrice, "", -1},
      {"winner: price 0.00", {{"BuyerEmail", "a@b.c"}, {"SalePrice", 0.0}}, "0", "h", "25", &W::mnuNotifyWinner_Click,
       priceText, W::kPrice, "", -1},
      {"winner: no host", sold, "0", " ", "25", &W::mnuNotifyWinner_Click, hostText, -1, "WinningConfirmation", 0},
      {"payment: port 0", sold, "0", "h", " 0 ", &W::mnuPaymentReceived_Click, portText, -1, "PaymentReceived", 0},
      {"reserve: no host under the mail client too", sold, "-1", "", "25", &W::mnuDidntMakeReserve_Click, hostText, -1,
       "DidntMakeReserve", 0},
      {"shipped: payment not cleared", sold, "0", "", "", &W::mnuItemShipped_Click,
       QStringLiteral("The date payment cleared field must be filled in before shipping."), W::kPaymentClrd, "", -1},
      {"shipped: no host, the mail server page",
       {{"BuyerEmail", "a@b.c"}, {"DatePaymentClrd", QDateTime::currentDateTime()}}, "0", "", "25",
       &W::mnuItemShipped_Click, hostText, -1, "ItemShipped", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearBoxes();
    lwb::SharedState& s = lwb::State();
    // A case that reaches the mail server check leaves its note type behind, and the next one may
    // expect an empty one.
    s.NoteType.clear();
    s.SmtpHost = c.host;
    s.SmtpPort = c.port;
    putOpt(QStringLiteral("UseMAPI"), c.useMapi);
    frmEndingAuction& w = showWindow(addListing(c.row));
    w.activateWindow();
    (w.*c.command)();
    // Comparing the whole list also proves that no second message followed the first.
    EXPECT_EQ(boxes(), QStringList{missing + c.box});
    EXPECT_EQ(shown().value(0).style, lwb::vbExclamation);
    if (c.focus >= 0) {
      EXPECT_EQ(w.focusWidget(), w.txtFields[size_t(c.focus)]);
    }
    EXPECT_EQ(s.NoteType, c.noteType);
    EXPECT_FALSE(lwb::IsLoaded<frmNote>());
    // IsLoaded has to come first: asking Form() for the dialog when it is not loaded would bring
    // one into being and spoil the check.
    EXPECT_EQ(lwb::IsLoaded<lwb::frmOptions>() && lwb::Form<lwb::frmOptions>().isVisible(), c.optionsPage >= 0);
    // Page 0 is not compared; for those cases only the dialog being visible is checked.
    if (c.optionsPage > 0) {
      EXPECT_EQ(lwb::Form<lwb::frmOptions>().SSTab1->currentIndex(), c.optionsPage);
    }
    // Removed after each case, so that a dialog left from this one cannot pass for the next one's.
    if (lwb::IsLoaded<lwb::frmOptions>()) delete &lwb::Form<lwb::frmOptions>();
    w.close();
  }
}

// Entries typed into the window but not yet saved must reach both the table and the note when the
// command runs.
TEST_F(NotesTest, TheWinnerNoteStoresTheEntriesAndFillsTheNoteWindow) {
  lwb::SharedState& s = lwb::State();
  s.NoteCcAddress = QStringLiteral("books@example.com");
  putOpt(QStringLiteral("FromAddress"), QStringLiteral("sam@example.com"));
  putOpt(QStringLiteral("SendFrom"), QStringLiteral("replies@example.com"));
  const qint64 id = addListing({{"BuyerEmail", "ann@example.com"},
                                {"ShippingCost", 4.0},
                                {"InsuranceCost", 1.5},
                                {"InsuranceOption", "Required"},
                                {"DatePaymentRecd", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
  frmEndingAuction& w = showWindow(id);
  // The row has no sale price, so the price in the note and in the table can only come from this
  // box. The emptied date below tests the opposite: a stored value has to become null.
  w.setBoxText(W::kPrice, QStringLiteral("20.5"));
  w.setBoxText(W::kPaymentRecd, QString());
  QStringList seen;
  // Registered before the command is triggered, because the note opens and is closed again within
  // that call; the values are copied out since the window is gone afterwards.
  whenShown<frmNote>([&](frmNote& note) {
    seen << note.windowTitle() << note.txtFrom->text() << note.txtReplyTo->text() << note.txtTo->text()
         << note.txtCarbon->text() << note.txtSubject->text() << note.rtbNote->toPlainText();
    EXPECT_FALSE(note.txtDate->text().isEmpty());
    note.mnuFileExit_Click();
  });
  w.mnuNotifyWinner->trigger();
  // Stops the test if the note never opened; seen[6] below would otherwise read past the end of
  // the list.
  ASSERT_EQ(seen.size(), 7);
  EXPECT_EQ(seen.mid(0, 6), (QStringList{"High Bidder Notification", "sam@example.com", "replies@example.com",
                                         "ann@example.com", "books@example.com",
                                         "Confirmation of winning bid from seller of Kivo listing 4711."}));
  // The window's text has plain "\n" line ends, unlike the builders' "\r\n". The total is 20.50 +
  // 4.00 + 1.50 = 26.00.
  EXPECT_TRUE(seen[6].contains(QStringLiteral("   Your bid: $20.50\n   Shipping: $4.00\n   Insurance: $1.50\n   Total: $26.00\n")))
      << seen[6].toStdString();
  // The row was stored before the note, sent or not.
  EXPECT_EQ(field(id, "SalePrice").toDouble(), 20.5);
  EXPECT_TRUE(field(id, "DatePaymentRecd").isNull());
  EXPECT_EQ(w.boxText(W::kPrice), QStringLiteral("20.50"));
  EXPECT_EQ(s.NoteType, QStringLiteral("WinningConfirmation"));
  EXPECT_TRUE(boxes().isEmpty());
}

// The buyer is never told an amount the listing does not hold: a shipping cost left empty
// shows the currency's sign alone, in its line and in the total; one that holds a text
// that is no amount writes no note, and the seller is told which listing and which box.
TEST_F(NotesTest, TheWinnerNoteTellsOnlyTheAmountsTheListingHolds) {
  const struct {
    QVariant shipping;
    const char* lines;     // in the note; nullptr: no note
    const char* refusal;   // after "Listing <id>, "
  } cases[] = {
      {QVariant(), "   Your bid: $20.50\n   Shipping: $\n   Total: $\n", nullptr},
      {"1,250", nullptr, "Shipping, Handling: \"1,250\" is not an amount."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shipping.toString().toStdString());
    clearBoxes();
    const qint64 id = addListing({{"BuyerEmail", "ann@example.com"}, {"ShippingCost", c.shipping}});
    frmEndingAuction& w = showWindow(id);
    w.setBoxText(W::kPrice, QStringLiteral("20.5"));
    QString note;
    // Kept apart from the text, so that a note that opened empty is not taken for no note at all.
    bool noteShown = false;
    whenShown<frmNote>([&](frmNote& window) {
      noteShown = true;
      note = window.rtbNote->toPlainText();
      window.mnuFileExit_Click();
    });
    w.mnuNotifyWinner->trigger();
    if (c.lines) {
      EXPECT_TRUE(note.contains(QLatin1String(c.lines))) << note.toStdString();
      continue;
    }
    EXPECT_FALSE(noteShown) << note.toStdString();
    // Filtered by the listing's id and the refusal, so other messages do not disturb the count;
    // exactly one must match.
    const QStringList told = boxes().filter(QStringLiteral("Listing %1, %2").arg(id).arg(QLatin1String(c.refusal)));
    EXPECT_EQ(told.size(), 1) << boxes().join(u'|').toStdString();
    // The refusal leaves the stored text as it was, neither cleared nor turned into a number.
    EXPECT_EQ(field(id, "ShippingCost").toString(), QLatin1String("1,250"));
  }
}

// Follows the chain from the toolbar button to the note and on to the cleanup, once with archiving
// and once without, and counts how often the record is read again.
TEST_F(NotesTest, TheShippedNoteHandsOverToTheCleanupWhichMayArchiveTheListing) {
  int reads = 0;
  // The lambda refers to the local counter, so it must be taken out again before the test returns,
  // as the last statement does.
  lwb::AfterSaleWindows().readRecord = [&reads] { ++reads; };
  putOpt(QStringLiteral("UseIPIX"), QStringLiteral("True"));
  for (const bool archive : {true, false}) {
    SCOPED_TRACE(archive ? "archived" : "kept open");
    reads = 0;
    // The cleared payment date is required, or the command would stop at its check and never open
    // the note.
    const qint64 id = addListing({{"Active", true},
                                  {"BuyerEmail", "ann@example.com"},
                                  {"DatePaymentClrd", QDateTime::currentDateTime()}});
    frmEndingAuction& w = showWindow(id);
    QString body;
    // The handler for the cleanup is set up inside the one for the note, before the note closes,
    // because the cleanup follows that closing within the same button click.
    whenShown<frmNote>([&](frmNote& note) {
      body = note.rtbNote->toPlainText();
      // Closed without sending: the cleanup still follows.
      whenShown<lwb::frmCleanup>([archive](lwb::frmCleanup& cleanup) {
        cleanup.chkArchive->setChecked(archive);
        // The other two choices are switched off, so that archiving is the one thing that differs
        // between the two rounds.
        cleanup.chkEraseHDImgs->setChecked(false);
        cleanup.chkLeaveFeedback->setChecked(false);
        cleanup.cmdOK_Click();
      });
      note.close();
    });
    w.Toolbar1_ButtonClick(w.Toolbar1Button(QStringLiteral("ItemShipped")));
    EXPECT_TRUE(body.startsWith(QStringLiteral("The following: \n"))) << body.toStdString();
    // Archiving makes the listing inactive: with archive true, Active turns from true to false;
    // otherwise it stays true. The record is read again once in both rounds.
    EXPECT_EQ(field(id, "Active").toBool(), !archive);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(lwb::State().ArchiveListing, archive);
    w.close();
  }
  lwb::AfterSaleWindows().readRecord = nullptr;
}

// Calls Form_Load directly, without a command that would check the mail server first, so the
// window's own check is what is tested.
TEST_F(NotesTest, TheNoteWindowChecksTheMailServerOnlyForTheMailServer) {
  struct Case {
    QString useMapi, host, port;
    bool loads;
  };
  const Case cases[] = {{"0", "", "25", false}, {"0", "h", "0", false}, {"0", "h", " ", false}, {"-1", "", "", true},
                        {"0", "h", "587", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.useMapi + u'|' + c.host + u'|' + c.port).toStdString());
    clearBoxes();
    putOpt(QStringLiteral("UseMAPI"), c.useMapi);
    lwb::State().SmtpHost = c.host;
    lwb::State().SmtpPort = c.port;
    // Form() creates the window here. When Form_Load returns false the window is already unloaded,
    // so the reference must not be used after that; when it returns true the test deletes the
    // window itself.
    frmNote& note = lwb::Form<frmNote>();
    EXPECT_EQ(note.Form_Load(), c.loads);
    EXPECT_EQ(boxes().size(), c.loads ? 0 : 1);
    if (!c.loads) {
      EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("Missing Information: No Remote SMTP")));
    }
    EXPECT_EQ(lwb::IsLoaded<lwb::frmOptions>(), !c.loads);
    if (c.loads) {
      // No command has chosen a kind of note here, so the window carries its general title instead
      // of one such as "High Bidder Notification".
      EXPECT_EQ(note.windowTitle(), QStringLiteral("Automatic Note"));
      note.tlbMain_ButtonClick(3);   // the separator's place: nothing
      EXPECT_TRUE(lwb::IsLoaded<frmNote>());
      delete &note;
    } else {
      EXPECT_FALSE(lwb::IsLoaded<frmNote>());
      delete &lwb::Form<lwb::frmOptions>();
    }
  }
}

}  // namespace
}  // namespace lwbtest

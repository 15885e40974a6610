// Submitting one listing against the fake marketplace: each kind of answer and what it
// leaves in the listing, the activity log and on screen; reminders, the picture service's
// failure, relisting and the catalogue product.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include "core/reminder.h"
#include "core/state.h"
#include "platform/db.h"
#include "submission/catalogue.h"
#include "submission/fees.h"
#include "submission/startauction.h"
#include "submission_fixture.h"

namespace lwbtest {
namespace {

using Answer = FakeMarketplace::Answer;

struct AnswerCase {
  const char* name;
  Answer answer;
  bool failed;
  QString kivoId;           // the listing's item number afterwards
  bool box;                 // a report box was shown
  QString logged;           // part of the activity log ("" : nothing logged)
  bool specificsCleared = false;
  QString otherHolds{};     // another listing already holds this item number
};

std::vector<AnswerCase> AnswerCases() {
  const std::string listed = FakeMarketplace::listedXml("110012345678", "2026-03-01 17:00:00", "2026-03-08 17:00:00");
  return {
      {"Listed", Answer::xml(listed), false, "110012345678", false, ""},
      {"ListedWithCategories",
       Answer::xml(FakeMarketplace::listedXml("110012345679", "2026-03-01 17:00:00", "2026-03-08 17:00:00", "1500", "1600")),
       false, "110012345679", false, ""},
      {"ItemSpecificsLow", Answer::error(5000, 1), true, "", false, "Item Specifics required for this item have changed", true},
      {"ItemSpecificsHigh", Answer::error(5999, 1), true, "", false, "Error #: 5999", true},
      {"BelowItemSpecifics", Answer::error(4999, 1), true, "", true, "Result: Your listing was not submitted."},
      {"AboveItemSpecifics", Answer::error(6000, 1), true, "", true, "Error #: 6000"},
      {"DuplicateAdopted", Answer::xml(FakeMarketplace::duplicateXml("110077")), false, "110077", false, ""},
      {"DuplicateHeldElsewhere", Answer::xml(FakeMarketplace::duplicateXml("110078")), true, "", true, "Error #: 488", false,
       "110078"},
      {"WarningReported",
       Answer::xml(FakeMarketplace::withItemXml(319, 2, "<Id>110012345680</Id><StartTime>2026-03-01 17:00:00</StartTime>"
                                                        "<EndTime>2026-03-08 17:00:00</EndTime>")),
       false, "110012345680", true, "Error #: 319"},
      {"OtherWarningIsSuccess",
       Answer::xml(FakeMarketplace::withItemXml(21917, 2, "<Id>110012345681</Id><StartTime>2026-03-01 17:00:00</StartTime>"
                                                          "<EndTime>2026-03-08 17:00:00</EndTime>")),
       false, "110012345681", false, ""},
      {"SeverityNotANumber",
       Answer::xml("<Kivo><Errors><Error><Code>21</Code><SeverityCode>high</SeverityCode></Error></Errors><Item><Id>110012345682"
                   "</Id><StartTime>2026-03-01 17:00:00</StartTime><EndTime>2026-03-08 17:00:00</EndTime></Item></Kivo>"),
       false, "110012345682", false, ""},
      {"EmptyBody", Answer::empty(), true, "", true, "Error #: 1"},
      {"NotXml", Answer::notXml(), true, "", true, "Error #: 1"},
      // Without the item number nothing proves the listing was taken: nothing is stored.
      {"NoItem", Answer::xml("<Kivo><Timestamp>2026-03-01</Timestamp></Kivo>"), true, "", true, "holds no item number"},
      {"EmptyAnswer", Answer::xml("<Kivo></Kivo>"), true, "", true, "holds no item number"},
      {"BlankItemNumber",
       Answer::xml("<Kivo><Item><Id> </Id><StartTime>2026-03-01 17:00:00</StartTime><EndTime>2026-03-08 17:00:00</EndTime>"
                   "</Item></Kivo>"),
       true, "", true, "holds no item number"},
  };
}

class AnswerTable : public SubmissionTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTable, Outcomes) {
  const AnswerCase& c = GetParam();
  market().failNext("AddItem", c.answer);
  if (!c.otherHolds.isEmpty()) addListing({{"KivoID", c.otherHolds}, {"ShortDescription", "Other"}});
  const qint64 id = addAuction({{"XMLBlob", "<SelectedAttributes/>"}, {"AddItemXMLBlob", "<AttributeSet id=\"1\"/>"},
                                {"CategoryNumber2", 0}});
  bool failed = false;
  lwb::StartAuction(id, false, failed, false);
  EXPECT_EQ(failed, c.failed);
  EXPECT_EQ(field(id, "KivoID").toString(), c.kivoId);
  EXPECT_EQ(!shownBoxes().isEmpty(), c.box) << boxes().join(u'\n').toStdString();
  if (c.logged.isEmpty()) EXPECT_EQ(logText(), "");
  else EXPECT_TRUE(logText().contains(c.logged)) << logText().toStdString();
  EXPECT_EQ(field(id, "AddItemXMLBlob").toString(), c.specificsCleared ? "" : "<AttributeSet id=\"1\"/>");
  if (c.specificsCleared) {
    EXPECT_EQ(field(id, "XMLBlob").toString(), "");
    EXPECT_EQ(field(id, "AddItemXMLBlob2").toString(), " ");
  }
  EXPECT_EQ(market().calls("AddItem").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(StartAuction, AnswerTable, ::testing::ValuesIn(AnswerCases()),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(SubmissionTest, ASubmissionWritesTheAnswerIntoTheListing) {
  market().answer("AddItem", FakeMarketplace::listedXml("110012345678", "2026-03-01 17:00:00", "2026-03-08 17:30:05", "1500"));
  const qint64 id = addAuction({{"CategoryNumber2", 77}});
  bool failed = true;
  lwb::StartAuction(id, false, failed, false);
  EXPECT_FALSE(failed);
  const auto local = [](const char* gmt) {
    QDateTime when = QDateTime::fromString(QLatin1String(gmt), "yyyy-MM-dd HH:mm:ss");
    when.setTimeZone(QTimeZone::utc());
    return when.toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
  };
  EXPECT_EQ(field(id, "DateAuctionStarted").toDateTime().toString("yyyy-MM-dd HH:mm:ss"), local("2026-03-01 17:00:00"));
  EXPECT_EQ(field(id, "DateAuctionEnds").toDateTime().toString("yyyy-MM-dd HH:mm:ss"), local("2026-03-08 17:30:05"));
  EXPECT_EQ(field(id, "CategoryNumber").toInt(), 1500);
  EXPECT_EQ(field(id, "CategoryNumber2").toInt(), 77);   // the answer names no second category
  // The request went with the session token in place of the account.
  const FakeMarketplace::Call call = market().calls("AddItem").front();
  EXPECT_TRUE(call.hasElement("RequestToken"));
  EXPECT_FALSE(call.hasElement("RequestPassword"));
  EXPECT_EQ(call.header("X-KIVO-API-CALL-NAME"), "AddItem");
  EXPECT_EQ(call.header("X-KIVO-API-SITEID"), "0");
}

TEST_F(SubmissionTest, RunSilentKeepsReportsOutOfBoxes) {
  market().failNext("AddItem", Answer::error(6000, 1));
  const qint64 id = addAuction();
  bool failed = false;
  lwb::StartAuction(id, true, failed, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(shownBoxes().isEmpty());
  EXPECT_TRUE(logText().contains("Error #: 6000"));
}

TEST_F(SubmissionTest, ARelistTakesAFreshStatusAndPrice) {
  market().answer("RelistItem", FakeMarketplace::listedXml("110012345699"));
  const qint64 id = addAuction({{"KivoID", "110012345600"}, {"KPStatusID", 40}, {"MinBid", 12.5}, {"LastPrice", 30}});
  // An empty answer proves no relist: the listing stays as it was.
  market().failNext("RelistItem", Answer::xml("<Kivo/>"));
  bool failed = false;
  lwb::StartAuction(id, false, failed, true);
  EXPECT_TRUE(failed);
  EXPECT_EQ(field(id, "KivoID").toString(), "110012345600");
  EXPECT_EQ(field(id, "KPStatusID").toInt(), 40);
  EXPECT_EQ(field(id, "LastPrice").toDouble(), 30);
  failed = true;
  lwb::StartAuction(id, false, failed, true);
  EXPECT_FALSE(failed);
  ASSERT_EQ(market().calls("RelistItem").size(), 2u);
  EXPECT_EQ(market().calls("RelistItem").back().element("ItemId"), "110012345600");
  EXPECT_EQ(field(id, "KivoID").toString(), "110012345699");
  EXPECT_EQ(field(id, "KPStatusID").toInt(), 10);
  EXPECT_EQ(field(id, "LastPrice").toDouble(), 12.5);
}

TEST_F(SubmissionTest, NothingBuiltIsAFailure) {
  market();
  const qint64 id = addAuction({{"IncludeGallery", true}});   // a gallery picture that is not there
  bool failed = false;
  lwb::StartAuction(id, false, failed, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(market().calls("AddItem").empty());
  EXPECT_EQ(logText().count(" - "), 1);
  EXPECT_TRUE(logText().contains("was not submitted: no request could be built for it."));
}

TEST_F(SubmissionTest, ThePictureServiceFailureIsAlwaysShown) {
  market();
  const qint64 id = addAuction({{"Picture1Path", homePath() + "/missing.jpg"}});
  bool failed = false;
  lwb::StartAuction(id, true, failed, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(market().calls("AddItem").empty());
  EXPECT_TRUE(market().pictureUploads().empty());
  ASSERT_EQ(shownBoxes().size(), 1);
  EXPECT_EQ(shownBoxes().first().text,
            "At least one of your images could not be loaded to Kivo Picture Services.  Your auction will not be listed."
            "\n\nThis can be caused because your image does not exist on your hard drive, or if the upload to KPS failed.");
}

// A data folder that never downloaded the categories: the submission and the fee
// estimate say to refresh them, before a picture is uploaded or anything is sent.
TEST_F(SubmissionTest, WithoutCategoriesNothingIsUploadedOrSent) {
  market();
  const QString picture = homePath() + "/lamp.jpg";
  ASSERT_TRUE(QImage(60, 40, QImage::Format_RGB32).save(picture));
  const qint64 id = addAuction({{"Picture1Path", picture}});
  lwb::State().AppDatabase->execute("DROP TABLE IF EXISTS Categories");
  const QString refresh = "The categories have not been downloaded yet, so no listing can be submitted or priced.  "
                          "Please refresh your categories from the Category Refresh tab under \"File/Maintenance\" "
                          "on the menu.";
  bool failed = false;
  lwb::StartAuction(id, true, failed, false);
  EXPECT_TRUE(failed);
  bool error = false;
  EXPECT_FALSE(lwb::RequestListingFees(id, true, error, false));
  EXPECT_TRUE(error);
  EXPECT_TRUE(market().pictureUploads().empty());
  EXPECT_TRUE(market().calls("AddItem").empty());
  EXPECT_TRUE(market().calls("VerifyAddItem").empty());
  ASSERT_EQ(shownBoxes().size(), 2);
  for (const lwb::ShownDialog& box : shownBoxes()) EXPECT_EQ(box.text, refresh);
  EXPECT_TRUE(logText().contains(refresh));
}

TEST_F(SubmissionTest, TheCatalogueProductIsAddedWhenTheListingHasOne) {
  market().answer("AddItem", FakeMarketplace::listedXml("110012345678"));
  QList<qint64> converted;
  lwb::CatalogueProductConverter() = [&](const lwb::ApiRequest& request, qint64 id) {
    converted << id;
    return request;
  };
  const qint64 plain = addAuction({{"XMLData", "<HVSW><Other/></HVSW>"}});
  const qint64 broken = addAuction({{"XMLData", "<HVSW><ProdID>"}});
  const qint64 product = addAuction({{"XMLData", "<HVSW><ProdID>7</ProdID></HVSW>"}});
  for (qint64 id : {plain, broken, product}) {
    show(id);
    bool failed = true;
    lwb::StartAuction(id, false, failed, false);
    EXPECT_FALSE(failed);
  }
  EXPECT_EQ(converted, QList<qint64>{product});
}

// Answers a reminder when it shows, and records its texts.
struct ReminderAnswer {
  QString answer;   // "OK", "CANCEL" or "close"
  QStringList shown;
  void arm() {
    QTimer::singleShot(0, [this] {
      auto* reminder = qobject_cast<lwb::frmReminder*>(QApplication::activeModalWidget());
      if (!reminder) return arm();
      shown << reminder->windowTitle();
      if (answer == u"OK") reminder->cmdOK->click();
      else if (answer == u"CANCEL") reminder->cmdCancel->click();
      else reminder->close();
    });
  }
};

TEST_F(SubmissionTest, RemindersGoOnOnlyWithOk) {
  market().answer("AddItem", FakeMarketplace::listedXml("110012345678"));
  setOption("UseIPIX", "False");
  for (const char* answer : {"CANCEL", "close", "OK"}) {
    const qint64 id = addAuction();
    lwb::State().ReminderResult = "OK";   // an earlier reminder's answer decides nothing
    ReminderAnswer reminder{QString::fromLatin1(answer), {}};
    reminder.arm();
    bool failed = true;
    lwb::StartAuction(id, false, failed, false);
    EXPECT_FALSE(failed) << answer;
    EXPECT_EQ(reminder.shown, QStringList{"Are your images uploaded?"});
    EXPECT_EQ(field(id, "KivoID").toString().isEmpty(), QLatin1String(answer) != "OK") << answer;
  }
  EXPECT_EQ(market().calls("AddItem").size(), 1u);

  // "Do not show this reminder again" (ticked writes 0), and the slide show's reminder
  // comes only with the picture service.
  setOption("RemindUpload", "0");
  setOption("UseIPIX", "True");
  const qint64 slideShow = addAuction({{"IpixOptions", 1}});
  ReminderAnswer reminder{"OK", {}};
  reminder.arm();
  bool failed = true;
  lwb::StartAuction(slideShow, false, failed, false);
  EXPECT_EQ(reminder.shown, QStringList{"Slideshow has an associated fee"});
}

// With the seller's own pictures a listing's page shows each picture by its file name on
// the FTP host, which keeps one picture of each name: a listing whose picture has the name
// of another listing's other picture is not submitted (its page would show that one), and
// the box names the file, both listings and what to do.  A copy of the same bytes under
// another folder is the same picture.
TEST_F(SubmissionTest, AListingWhosePictureHasAnotherPicturesNameIsNotSubmitted) {
  market().answer("AddItem", FakeMarketplace::listedXml("110012345678"));
  setOption("UseIPIX", "False");
  setOption("RemindUpload", "0");
  const QString spring = makeFile("spring/IMG_0001.jpg", "spring's ruler");
  const QString summer = makeFile("summer/IMG_0001.jpg", "summer's lamp");
  const QString copy = makeFile("copies/IMG_0001.jpg", "spring's ruler");
  addAuction({{"ShortDescription", "Steel ruler"}, {"Picture1Path", spring}});
  const qint64 lamp = addAuction({{"ShortDescription", "Desk lamp"}, {"Picture2Path", summer}});
  bool failed = false;
  lwb::StartAuction(lamp, false, failed, false);
  EXPECT_TRUE(failed);
  EXPECT_TRUE(market().calls("AddItem").empty()) << "the lamp's page went up showing the ruler's picture";
  EXPECT_EQ(field(lamp, "KivoID").toString(), "");
  const QStringList shown = boxes();
  ASSERT_EQ(shown.size(), 1);
  for (const QString& part : {summer, spring, QStringLiteral("(\"Desk lamp\")"), QStringLiteral("(\"Steel ruler\")"),
                              QStringLiteral("Rename one of the files")})
    EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << " not in: " << shown[0].toStdString();
  EXPECT_TRUE(logText().contains("was not submitted")) << logText().toStdString();

  // The seller renames the lamp's picture: the lamp goes, and so does a listing with a copy
  // of the ruler's picture.
  const QString renamed = makeFile("summer/IMG_0001-lamp.jpg", "summer's lamp");
  lwb::State().AppDatabase->execute(QStringLiteral("UPDATE Items SET Picture2Path = ? WHERE ID = ?"), {renamed, lamp});
  const qint64 sameBytes = addAuction({{"ShortDescription", "Second ruler"}, {"Picture1Path", copy}});
  for (const qint64 id : {lamp, sameBytes}) {
    failed = true;
    lwb::StartAuction(id, false, failed, false);
    EXPECT_FALSE(failed) << id;
  }
  EXPECT_EQ(market().calls("AddItem").size(), 2u);
  EXPECT_EQ(boxes().size(), 1);
}

// A listing whose page shows the host's copy of a name by its web address in the seller's
// picture folder (in a picture slot, as a listing brought back from the marketplace has
// it, or in its description) uses that copy: a listing whose own picture has the name is
// not submitted, for its upload would replace what the other's page shows.  An address of
// another host names no copy there.
TEST_F(SubmissionTest, AListingWhosePictureHasTheNameOfACopyAnotherShowsByItsAddressIsNotSubmitted) {
  market().answer("AddItem", FakeMarketplace::listedXml("110012345678"));
  setOption("UseIPIX", "False");
  setOption("RemindUpload", "0");
  lwb::State().ImageBaseUrl = QStringLiteral("https://pics.shop.example/img");
  const QString summer = makeFile("summer/IMG_0001.jpg", "summer's lamp");
  const struct {
    const char* where;
    QVariantMap ruler;   // the other listing's fields
    bool submitted;
  } cases[] = {
      {"a picture slot", {{"Picture1Path", "https://pics.shop.example/img/IMG_0001.jpg"}}, false},
      {"the description", {{"Description", "<img src='http://pics.shop.example/img/IMG_0001.jpg'>"}}, false},
      {"another host's address", {{"Picture1Path", "https://cdn.elsewhere.example/img/IMG_0001.jpg"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    lwb::State().AppDatabase->execute(QStringLiteral("DELETE FROM Items"));
    lwb::DialogService::instance().clear();
    const qsizetype calls = market().calls("AddItem").size();
    QVariantMap ruler = c.ruler;
    ruler.insert(QStringLiteral("ShortDescription"), QStringLiteral("Steel ruler"));
    const qint64 other = addAuction(ruler);
    const qint64 lamp = addAuction({{"ShortDescription", "Desk lamp"}, {"Picture2Path", summer}});
    bool failed = !c.submitted;
    lwb::StartAuction(lamp, false, failed, false);
    EXPECT_EQ(failed, !c.submitted);
    EXPECT_EQ(market().calls("AddItem").size(), calls + (c.submitted ? 1 : 0));
    if (c.submitted) continue;
    EXPECT_EQ(shownBoxes().size(), 1);
    EXPECT_EQ(shownBoxes().value(0).text,
              QStringLiteral("The listing with the ID %1 was not submitted. Another picture has "
                                                  "the same file name as a picture of this listing: on the FTP host "
                                                  "one picture of each name is kept, and the listing's page would "
                                                  "show the other one.\n\nIMG_0001.jpg:\n%2, used by:\n    listing "
                                                  "%1 (\"Desk lamp\")\n\nhttps://pics.shop.example/img/IMG_0001.jpg, "
                                                  "used by:\n    listing %3 (\"Steel ruler\")\n\nRename one of the "
                                                  "files of each name on this computer, choose the renamed file again "
                                                  "in its listing or theme, upload the pictures and submit the "
                                                  "listing again.")
                  .arg(lamp)
                  .arg(summer)
                  .arg(other));
  }
}

}  // namespace
}  // namespace lwbtest

// The picture-service upload against the fake marketplace's picture service: which
// pictures go, the addresses stored per slot, the service's failures and the Super Size
// rule.
#include <array>

#include "platform/db.h"
#include "submission/pictureservice.h"
#include "submission_fixture.h"
#include "support/test_server.h"

namespace lwbtest {
namespace {

// A slot: "" nothing stored, "blank" one blank, "web" a web address, "missing" a local
// path without a file, otherwise "name WxH" a picture made for the test.
struct PictureCase {
  const char* name;
  std::array<const char*, 6> paths;
  int option = 0;   // IpixOptions
  std::string answer = "";   // the service's answer; "" its ordinary one
  int result = 0;
  int count = 0;
  std::vector<std::string> sent;   // file names sent, in order
  std::array<const char*, 6> stored = {};   // Picture?IPIXPath afterwards; null: unchanged
  const char* superSize = "0";
  int optionAfter = -1;   // IpixOptions afterwards; -1: unchanged
  bool superSizeBox = false;
};

// The service's own addresses for the first and second picture it is sent.
constexpr const char* kFirst = "https://pics.kivo.example/kps/1.jpg";
constexpr const char* kSecond = "https://pics.kivo.example/kps/2.jpg";

std::vector<PictureCase> PictureCases() {
  return {
      {"NothingLocal", {"web", "", "blank", "", "", ""}, 0, "", 0, 0, {}},
      {"MissingFileStopsAtOnce", {"a.jpg 40x30", "missing", "", "", "", ""}, 0, "", 1, 1, {}},
      {"LocalWebLocal",
       {"a.jpg 40x30", "web", "c.jpg 40x30", "", "", ""}, 0, "", 0, 2, {"a.jpg", "c.jpg"},
       {kFirst, " ", kSecond, " ", " ", " "}},
      {"WithoutTrailingSemicolon",
       {"a.jpg 40x30", "b.jpg 40x30", "", "", "", ""}, 0, FakeMarketplace::kpsXml("0", "https://k/1.jpg;https://k/2.jpg"),
       0, 2, {"a.jpg", "b.jpg"}, {"https://k/1.jpg", "https://k/2.jpg", " ", " ", " ", " "}},
      {"MoreAddressesThanFiles",
       {"", "b.jpg 40x30", "", "", "", ""}, 0, FakeMarketplace::kpsXml("0", "https://k/1.jpg;https://k/2.jpg;https://k/3.jpg;"),
       0, 1, {"b.jpg"}, {" ", "https://k/1.jpg", " ", " ", " ", " "}},
      {"FailingCode", {"a.jpg 40x30", "", "", "", "", ""}, 0, FakeMarketplace::kpsXml("17", "https://k/1.jpg;"), 1, 1,
       {"a.jpg"}},
      {"CodeNotANumber", {"a.jpg 40x30", "", "", "", "", ""}, 0, FakeMarketplace::kpsXml("ok", "https://k/1.jpg;"), 1, 1,
       {"a.jpg"}},
      {"NoAddresses", {"a.jpg 40x30", "", "", "", "", ""}, 0, FakeMarketplace::kpsXml("0", " "), 1, 1, {"a.jpg"}},
      {"AnswerNotXml", {"a.jpg 40x30", "", "", "", "", ""}, 0, "<KpsResult", 1, 1, {"a.jpg"}},
      {"SuperSizeAtTheLimit",
       {"a.jpg 400x300", "b.jpg 300x200", "", "", "", ""}, 2, "", 0, 2, {"a.jpg", "b.jpg"},
       {kFirst, kSecond, " ", " ", " ", " "}, "0", 0, true},
      {"SuperSizeJustAbove",
       {"a.jpg 401x300", "", "", "", "", ""}, 2, "", 0, 1, {"a.jpg"}, {kFirst, " ", " ", " ", " ", " "}, "1", 2},
      {"PicturePackTallPicture",
       {"a.jpg 400x301", "", "", "", "", ""}, 3, "", 0, 1, {"a.jpg"}, {kFirst, " ", " ", " ", " ", " "}, "1", 3},
      {"LargePictureWithoutSuperSize",
       {"a.jpg 800x600", "", "", "", "", ""}, 1, "", 0, 1, {"a.jpg"}, {kFirst, " ", " ", " ", " ", " "}, "0", 1},
  };
}

class PictureTable : public SubmissionTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTable, Upload) {
  const PictureCase& c = GetParam();
  if (!c.answer.empty()) {
    const std::string answer = c.answer;
    market().answerPictures([answer](const FakeMarketplace::PictureUpload&) { return answer; });
  }
  QVariantMap columns = {{"IpixOptions", c.option}};
  for (int n = 1; n <= 6; ++n) {
    const QString slot = QString::fromLatin1(c.paths[size_t(n - 1)]);
    const QString column = QStringLiteral("Picture%1Path").arg(n);
    columns.insert(QStringLiteral("Picture%1IPIXPath").arg(n), QStringLiteral("before"));
    if (slot.isEmpty()) continue;
    if (slot == u"blank") columns.insert(column, QStringLiteral(" "));
    else if (slot == u"web") columns.insert(column, QStringLiteral("HTTPS://pictures.example/seller/w.jpg"));
    else if (slot == u"missing") columns.insert(column, homePath() + QStringLiteral("/missing.jpg"));
    else {
      const QStringList parts = slot.split(u' ');
      const QStringList size = parts[1].split(u'x');
      columns.insert(column, makePicture(parts[0], size[0].toInt(), size[1].toInt()));
    }
  }
  market();
  const qint64 id = addAuction(columns);

  const lwb::PictureUpload upload = lwb::UploadPicturesToKPS(id);
  EXPECT_EQ(upload.result, c.result);
  EXPECT_EQ(upload.count, c.count);
  const auto uploads = market().pictureUploads();
  if (c.sent.empty()) {
    EXPECT_TRUE(uploads.empty());
  } else {
    ASSERT_EQ(uploads.size(), 1u);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : uploads[0].pictures) {
      names.push_back(name);
      EXPECT_FALSE(bytes.empty());
    }
    EXPECT_EQ(names, c.sent);
    EXPECT_EQ(uploads[0].userId, "seller-one");
    EXPECT_FALSE(uploads[0].token.empty());
    EXPECT_EQ(uploads[0].superSize, c.superSize);
  }
  for (int n = 1; n <= 6; ++n) {
    const char* stored = c.stored[size_t(n - 1)];
    EXPECT_EQ(field(id, QStringLiteral("Picture%1IPIXPath").arg(n)).toString(),
              stored ? QString::fromLatin1(stored) : QStringLiteral("before"))
        << n;
  }
  EXPECT_EQ(field(id, "IpixOptions").toInt(), c.optionAfter < 0 ? c.option : c.optionAfter);
  const bool box = !shownBoxes().isEmpty() && shownBoxes().first().text.startsWith(QStringLiteral("Supersize option unnecessary."));
  EXPECT_EQ(box, c.superSizeBox);
  // Each failure of the service is logged with its reason.
  if (c.result == 1 && !c.sent.empty()) {
    EXPECT_TRUE(logText().contains("Kivo Picture Services")) << logText().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(PictureService, PictureTable, ::testing::ValuesIn(PictureCases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// The marketplace's calls and its picture service go the way the downloads go: with the
// box that turns the proxy on ticked, through the desktop's proxy with the options' user
// name and password, counted there (the token's call and the pictures' upload, each on a
// connection of its own); with it not ticked, directly.  The pictures arrive either way.
TEST_F(SubmissionTest, TheMarketplaceAndItsPictureServiceGoThroughTheProxyTheSellerTurnedOn) {
  TunnellingProxy proxy("seller", "s3cret");
  const QByteArray connect = "CONNECT localhost:" + QByteArray::number(market().port()) + " ";
  for (const bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "the box ticked" : "the box not ticked");
    UseDesktopProxyAt(proxy.port(), lwb::State().SettingsAppName);
    setOption("UseProxy", ticked ? "1" : "0");
    setOption("ServerName", "seller");
    setOption("ServerPass", "s3cret");
    lwb::State().ApiToken.clear();
    const size_t before = proxy.heads().size();
    const size_t uploads = market().pictureUploads().size();
    const qint64 id = addAuction({{"Picture1Path", makePicture("a.jpg", 40, 30)}});
    EXPECT_EQ(lwb::UploadPicturesToKPS(id).result, 0) << boxes().join('\n').toStdString();
    EXPECT_EQ(market().pictureUploads().size(), uploads + 1) << "the pictures did not arrive";
    const std::vector<QByteArray> heads = proxy.heads();
    EXPECT_EQ(heads.size() - before, ticked ? 2u : 0u) << "at the proxy";
    for (size_t i = before; i < heads.size(); ++i) {
      EXPECT_TRUE(heads[i].startsWith(connect)) << heads[i].toStdString();
      EXPECT_TRUE(heads[i].contains("Proxy-Authorization: Basic " + QByteArray("seller:s3cret").toBase64()))
          << heads[i].toStdString();
    }
  }
}

}  // namespace
}  // namespace lwbtest

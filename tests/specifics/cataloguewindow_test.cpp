// The catalogue windows against the fake marketplace: the search with its product types,
// pages and errors, the result page, a single hit stored at once, OK without a product,
// Clear, the stored product's selling page, and "More Like This" with its family page.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include "core/state.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "specifics/definitions.h"
#include "specifics/frmcatalog.h"
#include "support/fake_marketplace.h"
#include "windows_fixture.h"

namespace lwbtest {
namespace {

using lwb::State;

#ifndef LWB_SANITIZE

const char* const kSearchPage =
    "<Kivo><ProductSearchPage><CharacteristicSets><CharacteristicSet id=\"1785\"><SearchAttributes>"
    "<Attribute id=\"1\"><Label>Title</Label></Attribute><Attribute id=\"2\"><Label>ISBN</Label></Attribute>"
    "</SearchAttributes></CharacteristicSet></CharacteristicSets></ProductSearchPage></Kivo>";

std::string product(const std::string& id, const std::string& title, const std::string& photo = "") {
  return "<Product id=\"" + id + "\" stockPhotoURL=\"" + photo + "\"><DetailsURL>https://shop.example/" + title +
         "</DetailsURL><Attributes><Attribute><Label>Title</Label><ValueList><Value><ValueLiteral>" + title +
         "</ValueLiteral></Value></ValueList></Attribute></Attributes></Product>";
}

std::string results(const std::string& families, int numProducts, int hasMore) {
  return "<Kivo><ProductSearchResults><SearchResponses><SearchResponse id=\"1\"><AttributeSet hasMore=\"" +
         std::to_string(hasMore) + "\" numProducts=\"" + std::to_string(numProducts) + "\">" + families +
         "</AttributeSet></SearchResponse></SearchResponses></ProductSearchResults></Kivo>";
}

// The selling page of a product: one text entry and enough others to read.
const char* const kSellingPage =
    "<Kivo><ProductSellingPages><Products><Product id=\"1\" productId=\"P9\"><Characteristics><CharacteristicsSet "
    "id=\"1785\"><CharacteristicsList><Initial><Attribute id=\"20\"><Label>Wood</Label></Attribute></Initial>"
    "</CharacteristicsList></CharacteristicsSet></Characteristics></Product></Products></ProductSellingPages></Kivo>";

const QString kStyle = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
    "<xsl:template match=\"/\"><html><body><form name=\"attrs\" method=\"post\" action=\"atts.html\">"
    "<input type=\"hidden\" name=\"vcsid\" value=\"1785\"/><input type=\"text\" id=\"t20\" name=\"attr_t1785_20\"/>"
    "<input type=\"text\" name=\"attr_t1785_21\"/><input type=\"text\" name=\"attr_t1785_22\"/>"
    "</form></body></html></xsl:template></xsl:stylesheet>");

class CatalogueWindowTest : public WindowsFixture {
 protected:
  void SetUp() override {
    WindowsFixture::SetUp();
    QString error;
    ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_HTMLQZV_CONTROL), &error)) << error.toStdString();
    market = std::make_unique<FakeMarketplace>();
    market->connectProgram();
    State().ApiUserId = QStringLiteral("seller-one");
    State().ApiPassword = QStringLiteral("Pw-7d41-secret");
    State().CurrentSiteId = QStringLiteral("0");
    addCategory(377, 0, QStringLiteral("Fiction"));
    lwb::Database& db = *State().AppDatabase;
    if (!db.tableExists(QStringLiteral("Domains"))) lwb::CreateDomainsTable();
    if (db.tableExists(QStringLiteral("DomainMappings"))) db.dropTable(QStringLiteral("DomainMappings"));
    db.execute(QStringLiteral("CREATE TABLE DomainMappings (CategoryID VARCHAR(20), CSID VARCHAR(20), CatEnabled VARCHAR(1))"));
    db.execute(QStringLiteral("INSERT INTO DomainMappings VALUES ('377', '1785', '1')"));
    db.execute(QStringLiteral("INSERT INTO Domains (Key, XMLBlob) VALUES ('GetAttributesCSMaster', ?)"),
               {QStringLiteral("<Kivo><Attributes><AttributeSet id=\"1785\"><DomainName>Books</DomainName></AttributeSet>"
                               "</Attributes></Kivo>")});
    db.execute(QStringLiteral("INSERT INTO Domains (Key, XMLBlob) VALUES ('GetAttributesXSLMaster', ?)"),
               {QStringLiteral("<Kivo><AttributesXSL><XslFile name=\"syi_attributes.xsl\">") +
                QString::fromLatin1(kStyle.toUtf8().toBase64()) + QStringLiteral("</XslFile></AttributesXSL></Kivo>")});
    market->answer("GetProductSearchPage", kSearchPage);
    market->answer("GetProductSellingPages", kSellingPage);
    market->on("GetProductSearchResults", [](const FakeMarketplace::Call& call) {
      const QString text = call.element("ValueLiteral");
      if (text == u"bad")
        return FakeMarketplace::Answer::xml(
            "<Kivo><Errors><Error><SeverityCode>2</SeverityCode><Code>55</Code><ShortMessage>No products match "
            "&lt;1&gt;.</ShortMessage></Error></Errors></Kivo>");
      if (text == u"single") return FakeMarketplace::Answer::xml(results("<ProductFamily productId=\"P9\"><ProductChildren>" + product("P9", "Only") + "</ProductChildren></ProductFamily>", 1, 0));
      return FakeMarketplace::Answer::xml(results(
          "<ProductFamily productId=\"P1\"><ProductChildren>" + product("P1", "Atlas", "https://pics.example/1.jpg") +
              product("P2", "Atlas II") + "</ProductChildren></ProductFamily>"
              "<ProductFamily productId=\"a&quot;b&lt;c\"><ProductChildren>" + product("a&quot;b&lt;c", "Quoted") +
              "</ProductChildren></ProductFamily>",
          3, 1));
    });
  }
  void TearDown() override {
    market.reset();
    WindowsFixture::TearDown();
  }

  // Opens the window on the listing, runs work in it and closes it by Cancel when it is
  // still open.
  void open(const std::function<void(lwb::frmCatalog&)>& work) {
    bool ran = false;
    whenModal([&](QWidget* window) {
      auto* catalogue = qobject_cast<lwb::frmCatalog*>(window);
      ASSERT_NE(catalogue, nullptr);
      ran = true;
      work(*catalogue);
      if (catalogue->isVisible()) QTest::mouseClick(catalogue->cmdCancel, Qt::LeftButton);
    });
    lwb::ChooseCatalogueProduct(*editor);
    EXPECT_TRUE(ran);
  }
  static QVariant js(QWidget* window, const QString& script) {
    auto* view = window->findChild<QWebEngineView*>(QStringLiteral("webMain"));
    if (!view) return {};
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
    for (int i = 0; i < 100 && !*result; ++i) QTest::qWait(50);
    return result->value_or(QVariant());
  }
  static bool waitFor(QWidget* window, const QString& condition) {
    for (int i = 0; i < 100; ++i) {
      if (js(window, condition).toBool()) return true;
      QTest::qWait(50);
    }
    return false;
  }
  static void search(lwb::frmCatalog& w, const QString& text) {
    w.txtSearch->setText(text);
    QTest::mouseClick(w.cmdGo, Qt::LeftButton);
  }
  static QList<lwb::ShownDialog> boxes() { return lwb::DialogService::instance().shown(); }
  QString file(const QString& name) const { return QDir(homePath()).filePath(name); }

  std::unique_ptr<FakeMarketplace> market;
};

TEST_F(CatalogueWindowTest, SearchPagesErrorsAndAResultPageThatShowsEveryIdSafely) {
  showListing({{"CategoryNumber", 377}});
  open([this](lwb::frmCatalog& w) {
    EXPECT_EQ(w.cboProductType->currentText(), "Books");
    EXPECT_EQ(w.lblProdDisplay->text(), "Books");
    EXPECT_EQ(w.cboSearchBy->count(), 2);
    search(w, QStringLiteral("bad"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes().first().text, "No products match 'bad'.");
    search(w, QStringLiteral("atlas"));
    EXPECT_EQ(w.lblStatus->text(), "Done...");
    EXPECT_TRUE(w.cmdNext->isEnabled());
    EXPECT_FALSE(w.cmdPrev->isEnabled());
    ASSERT_TRUE(waitFor(w.HTMLAtts1, "document.getElementsByName('rdb').length == 2"));
    EXPECT_EQ(js(w.HTMLAtts1, "document.getElementsByName('rdb')[1].getAttribute('prodid')").toString(), "a\"b<c");
    EXPECT_EQ(js(w.HTMLAtts1, "document.querySelectorAll('input[type=button]').length").toInt(), 1);
    QTest::mouseClick(w.cmdNext, Qt::LeftButton);
    EXPECT_TRUE(w.cmdPrev->isEnabled());
    EXPECT_EQ(w.pageNumber(), "1");
    // Typing goes back to the first page.
    QTest::keyClicks(w.txtSearch, "x");
    EXPECT_EQ(w.pageNumber(), "0");
    EXPECT_FALSE(w.cmdNext->isEnabled());
  });
  const auto calls = market->calls("GetProductSearchResults");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].element("PageNumber"), "0");
  EXPECT_EQ(calls[2].element("PageNumber"), "1");
  EXPECT_NE(calls[0].body.find("encoding=\"iso-8859-1\""), std::string::npos);
}

TEST_F(CatalogueWindowTest, OkWithoutAProductKeepsNoneButTheSwitchesAndTheEmptyBlock) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  open([this](lwb::frmCatalog& w) {
    search(w, QStringLiteral("atlas"));
    ASSERT_TRUE(waitFor(w.HTMLAtts1, "document.getElementsByName('rdb').length == 2"));
    w.chkStockPhoto->setChecked(true);
    w.chkUseStockAsGallery->setChecked(true);
    QTest::mouseClick(w.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
  });
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_EQ(boxes().first().text, "You must choose a catalog item.");
  EXPECT_EQ(field(id, "XMLData").toString(),
            "<HVSW><CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"1785\"/></SelectedAttributes>"
            "</CatalogSelectedAtts></HVSW>");
  EXPECT_TRUE(field(id, "StockPhoto").toBool());
  EXPECT_TRUE(field(id, "StockPhotoAsGallery").toBool());
}

TEST_F(CatalogueWindowTest, ASingleHitIsStoredAndTheStoredProductOpensOnItsPageUntilCleared) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  bool productWindow = false;
  open([&](lwb::frmCatalog& w) {
    whenModal([&](QWidget* window) {
      auto* page = qobject_cast<lwb::frmCatalog2*>(window);
      if (!page) return;
      productWindow = page->blnProductDetails;
      ASSERT_TRUE(waitFor(page->HTMLAtts1, "document.getElementById('t20') !== null"));
      js(page->HTMLAtts1, "document.getElementById('t20').value = 'Oak'; true");
      QTest::mouseClick(page->cmdOK, Qt::LeftButton);
    });
    search(w, QStringLiteral("single"));
    EXPECT_FALSE(w.isVisible());
  });
  EXPECT_TRUE(productWindow);
  const QString record = field(id, "XMLData").toString();
  EXPECT_TRUE(record.contains("<ProdID>P9</ProdID>")) << record.toStdString();
  EXPECT_TRUE(record.contains("<Name>Oak</Name>")) << record.toStdString();
  EXPECT_EQ(market->calls("GetProductSellingPages").back().body.find("productId='P9'") != std::string::npos, true);

  open([this](lwb::frmCatalog& w) {
    EXPECT_EQ(w.lblStatus->text(), "Done...");
    EXPECT_FALSE(w.cmdMore->isVisible());
    EXPECT_TRUE(waitFor(w.HTMLAtts1, "document.getElementById('t20') !== null"));
    QTest::mouseClick(w.cmdClear, Qt::LeftButton);
    EXPECT_TRUE(w.cmdMore->isVisible());
    EXPECT_FALSE(QFile::exists(file("atts.html")));
  });
  EXPECT_EQ(field(id, "XMLData").toString(), "<HVSW/>");
}

TEST_F(CatalogueWindowTest, MoreLikeThisShowsTheFamilyAndPutsTheResultPageBack) {
  showListing({{"CategoryNumber", 377}});
  bool familyShown = false;
  open([&](lwb::frmCatalog& w) {
    search(w, QStringLiteral("atlas"));
    ASSERT_TRUE(waitFor(w.HTMLAtts1, "document.getElementsByName('rdb').length == 2"));
    whenModal([&](QWidget* window) {
      auto* family = qobject_cast<lwb::frmCatalog2*>(window);
      if (!family) return;
      familyShown = waitFor(family->HTMLAtts1, "document.getElementsByName('rdb').length == 2");
      EXPECT_TRUE(QFile::exists(file("atts2.html")));
      QTest::mouseClick(family->cmdCancel, Qt::LeftButton);
    });
    js(w.HTMLAtts1, "document.querySelector('input[type=button]').click(); true");
    for (int i = 0; i < 100 && !familyShown; ++i) QTest::qWait(50);
    QTest::qWait(200);
  });
  EXPECT_TRUE(familyShown);
  EXPECT_TRUE(QFile::exists(file("atts.html")));
  EXPECT_FALSE(QFile::exists(file("atts2.html")));
  EXPECT_TRUE(fileBytes(file("atts.html")).contains("More Like This"));
}

#endif

}  // namespace
}  // namespace lwbtest

// The catalogue windows against the fake marketplace's product catalogue: the selling
// page request, the search with its product types, pages, errors and result page, OK
// with and without a product, a single hit stored at once, the stored product's page,
// Clear, the Item Specifics button and "More Like This" with its family page.  Each
// window is shown and closed by its own buttons.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include "core/state.h"
#include "marketplace/request.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/xml.h"
#include "specifics/catalogueproduct.h"
#include "specifics/definitions.h"
#include "specifics/frmattributes.h"
#include "specifics/frmcatalog.h"
#include "support/fake_marketplace.h"
#include "support/fake_products.h"
#include "support/program_database.h"
#include "windows_fixture.h"

static void initCatalogueResources() { Q_INIT_RESOURCE(catalogue); }

namespace lwbtest {
namespace {

using lwb::State;

// The result page and the family page make a link of a product's details address only
// when it is a web address: an address of another kind from the marketplace's data would
// run or open in the page.  The titles are shown either way.
TEST(CataloguePagesTest, OnlyWebAddressesBecomeLinks) {
  initCatalogueResources();
  const struct {
    const char* address;
    const char* link;   // the link made, or nullptr for none
  } cases[] = {
      {"https://products.example/1", "https://products.example/1"},
      {"HTTP://products.example/2", "HTTP://products.example/2"},
      {"  http://products.example/3 ", "http://products.example/3"},
      {"javascript:alert(document.cookie)", nullptr},
      {"  JavaScript:alert(1)", nullptr},
      {"JAVASCRIPT://products.example/%0aalert(1)", nullptr},
      {"data:text/html,<script>alert(1)</script>", nullptr},
      {"file:///etc/passwd", nullptr},
      {"http:alert(1)", nullptr},
      {"products.example/4", nullptr},
  };
  QString products;
  int n = 0;
  for (const auto& c : cases)
    products += QStringLiteral("<Product id=\"P%1\"><DetailsURL>%2</DetailsURL><Attributes><Attribute id=\"-1\">"
                               "<Label>Title</Label><ValueList><Value><ValueLiteral>Title %1</ValueLiteral></Value>"
                               "</ValueList></Attribute></Attributes></Product>")
                    .arg(++n)
                    .arg(QString::fromUtf8(c.address).toHtmlEscaped());
  // One family of every product for the family page; a family of each for the result page.
  QString families;
  for (int i = 1; i <= n; ++i)
    families += QStringLiteral("<ProductFamily productId=\"F%1\"><ProductChildren>").arg(i) +
                products.section(QStringLiteral("<Product "), i, i, QString::SectionIncludeLeadingSep) +
                QStringLiteral("</ProductChildren></ProductFamily>");
  const auto answer = [](const QString& inner) {
    lwb::XmlDocument doc;
    EXPECT_TRUE(doc.loadXml(QStringLiteral("<Kivo><ProductSearchResults><SearchResponses><SearchResponse id=\"1\">"
                                           "<AttributeSet>") + inner +
                            QStringLiteral("</AttributeSet></SearchResponse></SearchResponses></ProductSearchResults></Kivo>")));
    return doc;
  };
  const auto page = [](const lwb::XmlDocument& doc, const QString& resource, const QString& prodid) {
    QFile file(QStringLiteral(":/specifics/catalogue/") + resource);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << resource.toStdString();
    lwb::XmlDocument style;
    EXPECT_TRUE(style.loadXml(QString::fromUtf8(file.readAll())));
    if (!prodid.isEmpty()) style.selectSingleNode(QStringLiteral("/*/*[local-name()='param'][@name='prodid']")).setText(prodid);
    QString error;
    const QString html = lwb::XmlDocument::transform(doc, style, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return html;
  };
  const QString familyPage = QStringLiteral("<ProductFamily productId=\"F\"><ProductChildren>") + products +
                             QStringLiteral("</ProductChildren></ProductFamily>");
  for (const QString& html : {page(answer(families), QStringLiteral("results.xsl"), QString()),
                              page(answer(familyPage), QStringLiteral("family.xsl"), QStringLiteral("F"))}) {
    QStringList links, expected;
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto m = href.globalMatch(html); m.hasNext();) links << m.next().captured(1);
    for (const auto& c : cases)
      if (c.link) expected << QString::fromUtf8(c.link);
    EXPECT_EQ(links, expected) << html.toStdString();
    for (int i = 1; i <= n; ++i) EXPECT_TRUE(html.contains(QStringLiteral("Title %1<").arg(i))) << i;
    EXPECT_FALSE(html.contains(QStringLiteral("javascript:"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("file:")));
  }
}

// The entry page of the test: the hidden set id, then one text input per attribute of
// the definitions' Characteristics (directly under the root, as an unwrapped selling
// page has them), each showing the value stored for it.
const QString kEntryPage = QStringLiteral(R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/"><html><body><form name="attrs" method="post" action="atts.html">
<xsl:for-each select="Kivo/Characteristics/CharacteristicsSet">
  <xsl:variable name="set" select="@id"/>
  <input type="hidden" name="vcsid" value="{$set}"/>
  <xsl:for-each select="CharacteristicsList/Initial/Attribute">
    <xsl:variable name="id" select="@id"/>
    <input type="text" id="t{$id}" name="attr_t{$set}_{$id}"
           value="{/Kivo/SelectedAttributes/AttributeSet/Attribute[@id=$id]/Value/Name}"/>
  </xsl:for-each>
</xsl:for-each>
</form></body></html></xsl:template></xsl:stylesheet>)");

const std::string kQuotedId = "a\"b<c'd";

class CatalogueTest : public WindowsFixture {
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
    addCategory(378, 0, QStringLiteral("Maps"));
    addCategory(379, 0, QStringLiteral("Stamps"));
    lwb::Database& db = *State().AppDatabase;
    if (!db.tableExists(QStringLiteral("Domains"))) lwb::CreateDomainsTable();
    if (db.tableExists(QStringLiteral("DomainMappings"))) db.dropTable(QStringLiteral("DomainMappings"));
    db.execute(QStringLiteral("CREATE TABLE DomainMappings (CategoryID VARCHAR(20), CSID VARCHAR(20), CatEnabled VARCHAR(1))"));
    // Books has search attributes, Stamps none; 378 has no mapping at all.
    db.execute(QStringLiteral("INSERT INTO DomainMappings VALUES ('377', '1785', '1'), ('379', '1790', '1')"));
    db.execute(QStringLiteral("INSERT INTO Domains (Key, XMLBlob) VALUES ('GetAttributesCSMaster', ?)"),
               {QStringLiteral("<Kivo><Attributes><AttributeSet id=\"1785\"><DomainName>Books</DomainName></AttributeSet>"
                               "<AttributeSet id=\"1790\"><DomainName>Stamps</DomainName></AttributeSet></Attributes></Kivo>")});
    db.execute(QStringLiteral("INSERT INTO Domains (Key, XMLBlob) VALUES ('GetAttributesXSLMaster', ?)"),
               {QStringLiteral("<Kivo><AttributesXSL><XslFile name=\"syi_attributes.xsl\">") +
                QString::fromLatin1(kEntryPage.toUtf8().toBase64()) + QStringLiteral("</XslFile></AttributesXSL></Kivo>")});
    products.searchAttributes["1785"] = {{"1", "Title"}, {"2", "ISBN"}};
    products.families = {
        {"1785", {{"P1", "Atlas", "https://pics.example/1.jpg"}, {"P2", "Atlas II", "https://pics.example/2.jpg"}}},
        {"1785", {{kQuotedId, "Quoted Atlas", ""}}},
        {"1785", {{"P3", "Atlas of Stars", "", false}}},
        {"1785", {{"P9", "Only Walnut", ""}}},
    };
    products.pageSize = 2;
    products.serve(*market);
  }
  void TearDown() override {
    settle();
    market.reset();
    WindowsFixture::TearDown();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The editor's catalogue button.
  lwb::frmCatalog* open() {
    lwb::frmCatalog* w = lwb::ChooseCatalogueProduct(*editor);
    EXPECT_TRUE(w && w->isVisible());
    return w;
  }
  // The search window is gone once it closed.
  static bool closed(const QPointer<lwb::frmCatalog>& w) {
    settle();
    return w.isNull();
  }
  // The product window the search window shows now, once it is there.
  static lwb::frmCatalog2* productWindow(lwb::frmCatalog& w) {
    lwb::frmCatalog2* found = nullptr;
    (void)QTest::qWaitFor([&] {
      found = w.findChild<lwb::frmCatalog2*>();
      return found && found->isVisible();
    }, 10000);
    return found && found->isVisible() ? found : nullptr;
  }
  static QVariant js(QWidget* control, const QString& script) {
    auto* view = control ? control->findChild<QWebEngineView*>(QStringLiteral("webMain")) : nullptr;
    if (!view) return {};
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
    (void)QTest::qWaitFor([&] { return result->has_value(); }, 5000);
    return result->value_or(QVariant());
  }
  static bool waitFor(QWidget* control, const QString& condition) {
    return QTest::qWaitFor([&] { return js(control, condition).toBool(); }, 10000);
  }
  static bool waitForRows(lwb::frmCatalog& w, int rows) {
    return waitFor(w.HTMLAtts1, QStringLiteral("document.getElementsByName('rdb').length == %1").arg(rows));
  }
  static void search(lwb::frmCatalog& w, const QString& text) {
    w.txtSearch->setText(text);
    QTest::mouseClick(w.cmdGo, Qt::LeftButton);
  }
  // A click on a check box's square.
  static void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }
  static void check(QWidget* control, int row) {
    js(control, QStringLiteral("document.getElementsByName('rdb')[%1].checked = true; true").arg(row));
  }
  static QStringList boxes() {
    QStringList texts;
    for (const lwb::ShownDialog& d : lwb::DialogService::instance().shown()) texts << d.text;
    return texts;
  }
  QString file(const QString& name) const { return QDir(homePath()).filePath(name); }
  static QString record(qint64 id) { return field(id, "XMLData").toString(); }

  std::unique_ptr<FakeMarketplace> market;
  FakeProducts products;
};

TEST_F(CatalogueTest, TheSellingPageRequestEscapesItsIdsAndTheAnswerIsUnwrapped) {
  products.families.push_back({"1785", {{"Q'5\"<", "Odd", ""}}});
  products.serve(*market);
  const std::optional<QString> page = lwb::ProductSellingPage(QStringLiteral("1785"), QStringLiteral("Q'5\"<"));
  ASSERT_TRUE(page);
  const FakeMarketplace::Call call = Last(market->calls("GetProductSellingPages"));
  EXPECT_EQ(call.body.rfind("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", 0), 0u) << call.body;
  lwb::XmlDocument sent, unwrapped;
  ASSERT_TRUE(sent.loadXml(QByteArray::fromStdString(call.body)));
  EXPECT_EQ(sent.selectSingleNode("request/Products/Product").attribute("productId"), "Q'5\"<");
  EXPECT_EQ(sent.selectSingleNode("request/Products/Product").attribute("characteristicSetId"), "1785");
  EXPECT_EQ(call.element("UseCase"), "SYI");
  EXPECT_EQ(call.element("DetailLevel"), "0");
  // The product's definition stands directly under the root, the rest of the answer kept.
  ASSERT_TRUE(unwrapped.loadXml(*page));
  EXPECT_EQ(unwrapped.selectNodes("Kivo/Characteristics/CharacteristicsSet[@id='1785']//Attribute").length(), 3);
  EXPECT_TRUE(unwrapped.selectSingleNode("//ProductSellingPages | //Product").isNull());
  EXPECT_EQ(unwrapped.selectSingleNode("Kivo/Timestamp").text(), "2026-12-14 01:00:00");

  // An unknown product: the failure is reported, there is no page.
  EXPECT_FALSE(lwb::ProductSellingPage(QStringLiteral("1785"), QStringLiteral("nope")));
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes().first().contains("getting catalog information.")) << boxes().first().toStdString();
  EXPECT_TRUE(boxes().first().contains("Try again later."));
}

#ifndef LWB_SANITIZE

TEST_F(CatalogueTest, SearchPagesErrorsAndAResultPageThatShowsEveryIdSafely) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->cboProductType->currentText(), "Books");
  EXPECT_EQ(w->lblProdDisplay->text(), "Books");
  EXPECT_EQ(w->cboSearchBy->count(), 2);
  EXPECT_EQ(w->cboSearchBy->currentText(), "Title");

  // An error element of the answer: its message, with the search text for "<1>".
  market->failNext("GetProductSearchResults", FakeMarketplace::Answer::error(55, 2, "No products match <1>."));
  search(*w, QStringLiteral("bad"));
  EXPECT_EQ(boxes(), QStringList{"No products match 'bad'."});

  // Three families match, two a page.
  search(*w, QStringLiteral("atlas"));
  EXPECT_EQ(w->lblStatus->text(), "Done...");
  EXPECT_TRUE(w->cmdNext->isEnabled());
  EXPECT_FALSE(w->cmdPrev->isEnabled());
  ASSERT_TRUE(waitForRows(*w, 2));
  QWidget* page = w->HTMLAtts1;
  EXPECT_EQ(js(page, "document.getElementsByName('rdb')[0].getAttribute('prodid')").toString(), "P1");
  EXPECT_EQ(js(page, "document.getElementsByName('rdb')[1].getAttribute('prodid')").toString(),
            QString::fromStdString(kQuotedId));
  EXPECT_EQ(js(page, "document.querySelectorAll('input[type=button]').length").toInt(), 1);   // a family of two
  EXPECT_EQ(js(page, "document.querySelector('img[prodid=P1]').getAttribute('src')").toString(),
            "https://pics.example/1.jpg");
  EXPECT_TRUE(js(page, "document.body.innerText.indexOf('No stock photo available') >= 0").toBool());
  EXPECT_EQ(js(page, "document.links[0].href + ' ' + document.links[0].target").toString(),
            "https://products.example/P1 _blank");

  QTest::mouseClick(w->cmdNext, Qt::LeftButton);
  EXPECT_EQ(w->pageNumber(), "1");
  EXPECT_TRUE(w->cmdPrev->isEnabled());
  EXPECT_FALSE(w->cmdNext->isEnabled());
  ASSERT_TRUE(waitForRows(*w, 1));
  // A product without the photo attribute has neither picture nor box.
  EXPECT_EQ(js(page, "document.querySelectorAll('td').length").toInt(), 3);
  // Another search attribute, like another text, starts from the first page.
  w->cboSearchBy->setFocus();
  QTest::keyClick(w->cboSearchBy, Qt::Key_Down);
  EXPECT_EQ(w->cboSearchBy->currentText(), "ISBN");
  EXPECT_EQ(w->pageNumber(), "0");
  EXPECT_FALSE(w->cmdPrev->isEnabled());
  QTest::mouseClick(w->cmdNext, Qt::LeftButton);   // disabled: nothing
  EXPECT_EQ(w->pageNumber(), "0");

  // The request goes in ISO-8859-1: what that set lacks as a character reference.
  search(*w, QString::fromUtf8("Caf\u00e9 \u20ac"));
  const auto calls = market->calls("GetProductSearchResults");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].element("PageNumber"), "0");
  EXPECT_EQ(calls[2].element("PageNumber"), "1");
  EXPECT_EQ(calls[3].element("ValueLiteral"), QString::fromUtf8("Caf\u00e9 \u20ac"));
  EXPECT_NE(calls[3].body.find("Caf\xe9 &#8364;"), std::string::npos) << calls[3].body;
  lwb::XmlDocument sent;
  ASSERT_TRUE(sent.loadXml(QByteArray::fromStdString(calls[3].body)));
  EXPECT_EQ(sent.selectSingleNode("//SearchRequest").attribute("characteristicSetId"), "1785");
  EXPECT_EQ(sent.selectSingleNode("//QueryAttributes/Attribute").attribute("id"), "2");
  EXPECT_EQ(sent.selectSingleNode("//Value").attribute("id"), "-3");

  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  EXPECT_EQ(record(id), "<HVSW></HVSW>");
}

TEST_F(CatalogueTest, ProductTypesComeFromTheCataloguesMappings) {
  // A category without a mapping: no type chosen, nothing to search by, Go sends nothing.
  showListing({{"CategoryNumber", 378}});
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->cboProductType->count(), 2);
  EXPECT_EQ(w->cboProductType->currentIndex(), -1);
  EXPECT_EQ(w->lblProdDisplay->text(), "");
  EXPECT_EQ(w->cboSearchBy->count(), 0);
  search(*w, QStringLiteral("atlas"));
  EXPECT_EQ(w->lblStatus->text(), "Done...");
  EXPECT_TRUE(market->calls("GetProductSearchResults").empty());
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_TRUE(closed(w));

  // The category as the seller typed it: blanks and a leading zero do not matter.
  showListing({{"CategoryNumber", 377}});
  editor->txtCategoryNumber->setText(QStringLiteral(" 0377"));
  w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lblProdDisplay->text(), "Books");
  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  EXPECT_TRUE(closed(w));

  // A product type without search attributes: the window does not show.
  showListing({{"CategoryNumber", 379}});
  EXPECT_EQ(lwb::ChooseCatalogueProduct(*editor), nullptr);
  settle();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_NE(Last(market->calls("GetProductSearchPage")).body.find("1790"), std::string::npos);
}

TEST_F(CatalogueTest, FailedOrEmptySearchesSayWhyAndWriteNothing) {
  const struct {
    const char* name;
    std::optional<FakeMarketplace::Answer> answer;
    QString box;   // what the message says, in part; empty: no message
  } cases[] = {
      {"marketplace error", FakeMarketplace::Answer::error(10007, 1, "Internal error"), "getting catalog information."},
      {"an answer that is not XML", FakeMarketplace::Answer::notXml(), "getting catalog information."},
      {"no product found", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DialogService::instance().clear();
    const qint64 id = showListing({{"CategoryNumber", 377}, {"StockPhoto", true}});
    QPointer<lwb::frmCatalog> w = open();
    ASSERT_TRUE(w);
    if (c.answer) market->failNext("GetProductSearchResults", *c.answer);
    search(*w, QStringLiteral("nothing like it"));
    EXPECT_EQ(w->lblStatus->text(), "Done...");
    if (c.box.isEmpty()) {
      EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
      EXPECT_TRUE(waitForRows(*w, 0));
      EXPECT_FALSE(w->cmdNext->isEnabled());
    } else {
      EXPECT_EQ(boxes().filter(c.box).size(), 1) << boxes().join('\n').toStdString();
    }
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(record(id), "<HVSW></HVSW>");
    EXPECT_TRUE(field(id, "StockPhoto").toBool());
  }
}

TEST_F(CatalogueTest, AWindowClosedWhileTheMarketplaceAnswersStoresNothing) {
  for (const char* call : {"GetProductSearchResults", "GetProductSellingPages"}) {
    SCOPED_TRACE(call);
    products.delayMs = {{call, 1500}};
    products.serve(*market);
    const qint64 id = showListing({{"CategoryNumber", 377}});
    QPointer<lwb::frmCatalog> w = open();
    ASSERT_TRUE(w);
    QTimer::singleShot(500, w, [w] { QTest::mouseClick(w->cmdCancel, Qt::LeftButton); });
    search(*w, QStringLiteral("walnut"));   // a single hit, stored at once when the window stays
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(record(id), "<HVSW></HVSW>");
  }
}

TEST_F(CatalogueTest, OkStoresTheCheckedProductOrNoneWithTheSwitches) {
  const struct {
    const char* name;
    int checked;   // row of the result page; -1 none
    QString stored;
    QStringList boxes;
  } cases[] = {
      {"nothing checked", -1,
       "<HVSW><CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"1785\"/></SelectedAttributes>"
       "</CatalogSelectedAtts></HVSW>",
       {"You must choose a catalog item."}},
      {"a product whose id has quotes and a bracket", 1,
       "<HVSW><ProdID>a\"b&lt;c'd</ProdID><CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"1785\"/>"
       "</SelectedAttributes></CatalogSelectedAtts></HVSW>",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lwb::DialogService::instance().clear();
    const qint64 id = showListing({{"CategoryNumber", 377}, {"PreWrittenSummary", true}});
    QPointer<lwb::frmCatalog> w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->chkPreWrittenSummary->isChecked());
    EXPECT_FALSE(w->chkUseStockAsGallery->isEnabled());
    // The gallery box follows the stock photo box, and stays clear when it comes back.
    tick(w->chkStockPhoto);
    EXPECT_TRUE(w->chkUseStockAsGallery->isEnabled());
    tick(w->chkUseStockAsGallery);
    tick(w->chkStockPhoto);
    EXPECT_FALSE(w->chkUseStockAsGallery->isChecked());
    EXPECT_FALSE(w->chkUseStockAsGallery->isEnabled());
    tick(w->chkStockPhoto);
    EXPECT_FALSE(w->chkUseStockAsGallery->isChecked());
    tick(w->chkUseStockAsGallery);
    tick(w->chkPreWrittenSummary);

    search(*w, QStringLiteral("atlas"));
    ASSERT_TRUE(waitForRows(*w, 2));
    if (c.checked >= 0) check(w->HTMLAtts1, c.checked);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(record(id), c.stored);
    EXPECT_TRUE(field(id, "StockPhoto").toBool());
    EXPECT_TRUE(field(id, "StockPhotoAsGallery").toBool());
    EXPECT_FALSE(field(id, "PreWrittenSummary").toBool());
  }
}

// Choices the boxes cannot show as stored (the gallery choice kept while the stock photo
// is off, a Yes stored as 1) stay as stored when OK is pressed without a change to them;
// the stock photo turned on writes the gallery box as it then shows.
TEST_F(CatalogueTest, OkWritesOnlyTheChoicesTheSellerChanged) {
  const qint64 id = showListing({{"CategoryNumber", 377}, {"StockPhotoAsGallery", true}});
  lwb::State().AppDatabase->execute("UPDATE Items SET PreWrittenSummary = 1 WHERE ID = ?", {id});
  const auto stored = [id](const char* column) {
    return lwb::State().AppDatabase->scalar(QStringLiteral("SELECT quote(%1) FROM Items WHERE ID = ?").arg(QLatin1String(column)), {id}).toString();
  };
  const QString gallery = stored("StockPhotoAsGallery");
  ASSERT_NE(gallery, "0");
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->chkUseStockAsGallery->isChecked());
  EXPECT_TRUE(w->chkPreWrittenSummary->isChecked());
  QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  EXPECT_EQ(stored("StockPhotoAsGallery"), gallery);
  EXPECT_EQ(stored("PreWrittenSummary"), "1");
  w = open();
  ASSERT_TRUE(w);
  tick(w->chkStockPhoto);
  QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  EXPECT_TRUE(field(id, "StockPhoto").toBool());
  EXPECT_FALSE(field(id, "StockPhotoAsGallery").toBool());
  EXPECT_EQ(stored("PreWrittenSummary"), "1");
}

// A database that does not take the choice (a read-only database file): OK says so and
// keeps the window with the product checked and the switches set; OK again, once the
// database takes it, stores them and closes.
TEST_F(CatalogueTest, OkTheDatabaseRefusesKeepsTheWindowWithTheChoice) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  const QString recordBefore = record(id);
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  tick(w->chkStockPhoto);
  search(*w, QStringLiteral("atlas"));
  ASSERT_TRUE(waitForRows(*w, 2));
  check(w->HTMLAtts1, 0);
  lwb::DialogService::instance().clear();
  {
    const ReadOnlyDatabase readOnly;
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    settle();
  }
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes()[0].startsWith("Error #  3043 was generated by Database\n")) << boxes()[0].toStdString();
  EXPECT_TRUE(boxes()[0].endsWith(QStringLiteral("\n\nThe catalog choices of listing %1 could not be saved.  The "
                                                 "catalog window keeps them.")
                                      .arg(id)))
      << boxes()[0].toStdString();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_TRUE(w->chkStockPhoto->isChecked());
  EXPECT_EQ(record(id), recordBefore);
  EXPECT_FALSE(field(id, "StockPhoto").toBool());
  QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  EXPECT_TRUE(record(id).contains("<ProdID>P1</ProdID>")) << record(id).toStdString();
  EXPECT_TRUE(field(id, "StockPhoto").toBool());
}

TEST_F(CatalogueTest, ASingleHitIsStoredAfterItsPageAndOpensOnItUntilCleared) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  search(*w, QStringLiteral("walnut"));
  lwb::frmCatalog2* product = productWindow(*w);
  ASSERT_NE(product, nullptr);
  EXPECT_TRUE(product->blnProductDetails);
  EXPECT_FALSE(w->cmdMore->isEnabled());
  // The empty block is stored before the seller enters anything.
  EXPECT_EQ(record(id), "<HVSW><CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"1785\"/>"
                        "</SelectedAttributes></CatalogSelectedAtts></HVSW>");
  ASSERT_TRUE(waitFor(product->HTMLAtts1, "document.getElementById('t20') !== null"));
  js(product->HTMLAtts1, "document.getElementById('t20').value = \"Oak's <best>\"; true");
  QTest::mouseClick(product->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  const FakeMarketplace::Call pageCall = Last(market->calls("GetProductSellingPages"));
  lwb::XmlDocument sent;
  ASSERT_TRUE(sent.loadXml(QByteArray::fromStdString(pageCall.body)));
  EXPECT_EQ(sent.selectSingleNode("//Product").attribute("productId"), "P9");
  EXPECT_EQ(sent.selectSingleNode("//Product").attribute("characteristicSetId"), "1785");
  lwb::XmlDocument stored;
  ASSERT_TRUE(stored.loadXml(record(id)));
  EXPECT_EQ(stored.selectSingleNode("HVSW/ProdID").text(), "P9");
  EXPECT_EQ(stored.selectSingleNode("HVSW/CatalogSelectedAtts/SelectedAttributes/AttributeSet[@id='1785']"
                                    "/Attribute[@id='20']/Value/Name").text(),
            "Oak's <best>");

  // The listing request carries the product and what was entered for it.
  lwb::ApiRequest listing(lwb::ApiRequest::Layout::Listing);
  listing.add("Title", "Walnut box").endLine();
  listing.add(lwb::MarkupElement("Attributes", "<Attributes><AttributeSet id=\"9\"/></Attributes>")).endLine();
  lwb::XmlDocument request;
  ASSERT_TRUE(request.loadXml(lwb::AddCatalogueProduct(listing, id).text()));
  EXPECT_EQ(request.selectSingleNode("request/ProductInfo").attribute("id"), "P9");
  EXPECT_EQ(request.selectNodes("request/Attributes").length(), 1);
  EXPECT_EQ(request.selectSingleNode("request/Attributes/AttributeSet").attribute("id"), "1785");
  EXPECT_EQ(request.selectSingleNode("request/Attributes//ValueLiteral").text(), "Oak's <best>");

  // Opened again: the product's page with its values; OK keeps the values changed there.
  w = open();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->lblStatus->text(), "Done...");
  EXPECT_FALSE(w->cmdMore->isVisible());
  ASSERT_TRUE(waitFor(w->HTMLAtts1, "document.getElementById('t20') !== null"));
  EXPECT_EQ(js(w->HTMLAtts1, "document.getElementById('t20').value").toString(), "Oak's <best>");
  js(w->HTMLAtts1, "document.getElementById('t20').value = 'Teak'; true");
  QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  ASSERT_TRUE(stored.loadXml(record(id)));
  EXPECT_EQ(stored.selectSingleNode("HVSW/ProdID").text(), "P9");
  EXPECT_EQ(stored.selectSingleNode("//Attribute[@id='20']/Value/Name").text(), "Teak");

  // Clear takes the product and its values out at once; the switches stay.
  State().AppDatabase->execute("UPDATE Items SET StockPhoto = ? WHERE ID = ?", {true, id});
  w = open();
  ASSERT_TRUE(w);
  ASSERT_TRUE(waitFor(w->HTMLAtts1, "document.getElementById('t20') !== null"));
  QTest::mouseClick(w->cmdClear, Qt::LeftButton);
  EXPECT_TRUE(w->cmdMore->isVisible());
  EXPECT_FALSE(fileBytes(file("atts.html")).contains("attr_t"));   // the product's page is gone
  EXPECT_TRUE(waitFor(w->HTMLAtts1, "document.getElementById('t20') === null"));
  EXPECT_EQ(record(id), "<HVSW/>");
  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  EXPECT_EQ(record(id), "<HVSW/>");
  EXPECT_TRUE(field(id, "StockPhoto").toBool());
}

TEST_F(CatalogueTest, ItemSpecificsShowsTheCheckedProductOrHandsOverToTheCategorysPage) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  search(*w, QStringLiteral("atlas"));
  ASSERT_TRUE(waitForRows(*w, 2));

  // The selling page fails: the reason, no product window, the button back.
  market->failNext("GetProductSellingPages", FakeMarketplace::Answer::error(10007, 1, "Internal error"));
  check(w->HTMLAtts1, 0);
  QTest::mouseClick(w->cmdMore, Qt::LeftButton);
  ASSERT_EQ(boxes().size(), 1);
  EXPECT_TRUE(boxes().first().contains("getting catalog information."));
  EXPECT_EQ(w->findChild<lwb::frmCatalog2*>(), nullptr);
  EXPECT_TRUE(w->cmdMore->isEnabled());

  // The checked product's page; Cancel stores none of its entries, but the empty block
  // stored when the page opened stays.
  QTest::mouseClick(w->cmdMore, Qt::LeftButton);
  lwb::frmCatalog2* product = productWindow(*w);
  ASSERT_NE(product, nullptr);
  EXPECT_EQ(Last(market->calls("GetProductSellingPages")).element("Verb"), "GetProductSellingPages");
  ASSERT_TRUE(waitFor(product->HTMLAtts1, "document.getElementById('t20') !== null"));
  js(product->HTMLAtts1, "document.getElementById('t20').value = 'Pine'; true");
  QTest::mouseClick(product->cmdCancel, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->findChild<lwb::frmCatalog2*>(), nullptr);
  EXPECT_TRUE(w->cmdMore->isEnabled());
  EXPECT_TRUE(w->strSelectedNode.isEmpty());
  EXPECT_EQ(w->strProdID, "P1");
  EXPECT_EQ(record(id), "<HVSW><CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"1785\"/>"
                        "</SelectedAttributes></CatalogSelectedAtts></HVSW>");
  QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
  EXPECT_TRUE(closed(w));

  // Nothing checked and no product chosen: the item-specifics window of the listing's
  // category takes over, and the search window goes.
  w = open();
  ASSERT_TRUE(w);
  search(*w, QStringLiteral("atlas"));
  ASSERT_TRUE(waitForRows(*w, 2));
  bool handedOver = false;
  whenModalOf<lwb::frmAttributes>([&](lwb::frmAttributes& page) {
    handedOver = true;
    EXPECT_FALSE(w && w->isVisible());
    QTest::mouseClick(page.cmdCancel, Qt::LeftButton);
  });
  QTest::mouseClick(w->cmdMore, Qt::LeftButton);
  EXPECT_TRUE(handedOver);
  EXPECT_TRUE(closed(w));
  EXPECT_EQ(boxes().size(), 1) << boxes().join('\n').toStdString();   // the failed page's, earlier
}

TEST_F(CatalogueTest, MoreLikeThisChoosesFromTheFamilyAndPutsTheResultPageBack) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  QPointer<lwb::frmCatalog> w = open();
  ASSERT_TRUE(w);
  search(*w, QStringLiteral("atlas"));
  ASSERT_TRUE(waitForRows(*w, 2));
  js(w->HTMLAtts1, "document.querySelector('input[type=button]').click(); true");
  lwb::frmCatalog2* family = productWindow(*w);
  ASSERT_NE(family, nullptr);
  EXPECT_FALSE(family->blnProductDetails);
  EXPECT_TRUE(QFile::exists(file("atts2.html")));
  ASSERT_TRUE(waitFor(family->HTMLAtts1, "document.getElementsByName('rdb').length == 2"));
  EXPECT_EQ(js(family->HTMLAtts1, "document.getElementsByName('rdb')[1].getAttribute('prodid')").toString(), "P2");
  // OK without a choice says so and stays open.
  QTest::mouseClick(family->cmdOK, Qt::LeftButton);
  EXPECT_EQ(boxes(), QStringList{"You must choose a catalog item."});
  EXPECT_TRUE(family->isVisible());
  check(family->HTMLAtts1, 1);
  QTest::mouseClick(family->cmdOK, Qt::LeftButton);
  settle();
  EXPECT_EQ(w->findChild<lwb::frmCatalog2*>(), nullptr);
  EXPECT_EQ(w->strProdID, "P2");
  EXPECT_TRUE(fileBytes(file("atts.html")).contains("More Like This"));
  EXPECT_FALSE(QFile::exists(file("atts2.html")));

  QTest::mouseClick(w->cmdOK, Qt::LeftButton);
  EXPECT_TRUE(closed(w));
  lwb::XmlDocument stored;
  ASSERT_TRUE(stored.loadXml(record(id)));
  EXPECT_EQ(stored.selectSingleNode("HVSW/ProdID").text(), "P2");
}

#endif

}  // namespace
}  // namespace lwbtest

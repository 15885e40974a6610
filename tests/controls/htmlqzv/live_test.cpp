// The control loaded from its library as the program loads it, driven by its member
// numbers in the browser engine: what the seller does on the page reaches SaveData, a
// posted form is caught, and the page reaches no local file.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <memory>

#include "controls/htmlqzv/members.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "support/fixture.h"
#include "support/test_server.h"

namespace {

using namespace htmlqzv;

// Records the addresses handed to the desktop for a scheme.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  explicit UrlCatcher(const QString& scheme) : scheme_(scheme) { QDesktopServices::setUrlHandler(scheme_, this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(scheme_); }
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }

 private:
  QString scheme_;
};

// An item-specifics page for the set of the values: a choice, a text shown with the
// value entered before, a list, a button that posts the form, and two links.
const QString kAttributesStyle = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:variable name="set" select="Kivo/SelectedAttributes/AttributeSet/@id"/>
<xsl:template match="/"><html><head><xsl:copy-of select="Kivo/API.XSL.Overrides/Styles/Head/*"/></head><body>
<form name="attrs" method="post" action="atts.html">
<input type="hidden" name="vcsid" value="{$set}"/>
<input type="radio" id="r5" name="attr{$set}_10" value="5"/><input type="radio" id="r6" name="attr{$set}_10" value="6"/>
<input type="text" id="t20" name="attr_t{$set}_20" value="{Kivo/SelectedAttributes/AttributeSet/Attribute[@id=20]/Value/Name}"/>
<select id="s30" name="attr{$set}_30"><option value="">-</option><option value="7">Seven</option></select>
<input type="submit" id="post" value="Post"/>
</form>
<a id="local" href="file:///etc/hostname">local</a>
<a id="web" href="http://127.0.0.1:9/page.html">web</a>
<a id="help" href="#" onclick="return openHelpWindow('%1')">help</a>
<img id="remote" src="%2"/><img id="file" src="%3"/>
</body></html></xsl:template></xsl:stylesheet>)x";

// Rules of the set: the text may be at most five characters long.
const QString kDefinitions = R"x(<Kivo><Characteristics><CharacteristicsSet id="1234"><CharacteristicsList><Initial>
<Attribute id="20"><Label>Brand</Label><ValidationRules><Rule><Name>StringLengthRule</Name><Length>5</Length></Rule>
</ValidationRules></Attribute></Initial></CharacteristicsList></CharacteristicsSet></Characteristics></Kivo>)x";

const QString kValues = R"x(<SelectedAttributes><AttributeSet id="1234"></AttributeSet></SelectedAttributes>)x";

// A catalogue list: a family per product, and "More Like This" posting the form with its id.
const QString kCatalogueStyle = R"x(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html"/>
<xsl:template match="/"><html><body><form name="catlog" method="post" action="atts.html">
<xsl:for-each select="Kivo/Products/Product">
<input type="radio" name="fam" value="{@id}" prodid="{@id}"/>
<input type="button" id="more{@id}" value="More Like This"
  onclick="document.catlog.setAttribute('prodid', '{@id}'); document.catlog.submit();"/>
</xsl:for-each>
</form></body></html></xsl:template></xsl:stylesheet>)x";

// A picture of 1 by 1 pixels.
const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR4nGP4z8DwHwAFAAH/iZk9HQAAAABJRU5ErkJggg==");

class LiveTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
#ifdef LWB_SANITIZE
    GTEST_SKIP() << "the browser engine is not built for the sanitizers";
#endif
    LwbTest::SetUp();
    QString error;
    ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_HTMLQZV_CONTROL), &error)) << error.toStdString();
    window = std::make_unique<QWidget>();
    control = lwb::CreateControl(QString::fromLatin1(kIdentifier), window.get(), &error);
    ASSERT_TRUE(control) << error.toStdString();
    control->widget()->setGeometry(0, 0, 640, 480);
    window->resize(660, 500);
    window->show();
    view = control->widget()->findChild<QWebEngineView*>("webMain");
    ASSERT_TRUE(view);
    loads = std::make_unique<QSignalSpy>(view, &QWebEngineView::loadFinished);
  }
  void TearDown() override {
    loads.reset();
    window.reset();
    LwbTest::TearDown();
  }

  QVariant call(int member, const QVariantList& args = {}) { return control->invoke(member, args); }
  // Shows a page and waits until it has loaded.
  void display(const QString& xml, const QString& xsl, const QString& values) {
    call(kAttributesXML, {xml});
    call(kSelectedNode, {values});
    call(kAttributesXSL, {xsl});
    call(kProOrBasic, {int(Basic)});
    ASSERT_EQ(call(kDisplay).toString(), "");
    ASSERT_TRUE(waitForLoads(1));
  }
  bool waitForLoads(int count) {
    for (int i = 0; i < 200 && successfulLoads() < count; ++i) loads->wait(100);
    const bool reached = successfulLoads() == count;
    loads->clear();
    return reached;
  }
  int successfulLoads() const {
    int n = 0;
    for (const QList<QVariant>& load : *loads) n += load.value(0).toBool() ? 1 : 0;
    return n;
  }
  // Runs a script in the page and gives its result.
  QVariant js(const QString& script) {
    auto result = std::make_shared<std::optional<QVariant>>();
    view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
    for (int i = 0; i < 100 && !*result; ++i) QTest::qWait(50);
    EXPECT_TRUE(result->has_value()) << script.toStdString();
    return result->value_or(QVariant());
  }
  // Clicks the element as the seller does, with the mouse.
  void click(const QString& id) {
    const QVariantList centre = js("(function () { var r = document.getElementById('" + id +
                                   "').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                    .toList();
    ASSERT_EQ(centre.size(), 2) << id.toStdString();
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
                      QPoint(int(centre[0].toDouble()), int(centre[1].toDouble())));
  }
  // Lets the engine work for a while (nothing expected to come).
  static void settle() { QTest::qWait(1000); }

  // Nothing a test does reaches the desktop's browser.
  UrlCatcher web{"http"}, secureWeb{"https"}, file{"file"};
  std::unique_ptr<QWidget> window;
  lwb::HostedControl* control = nullptr;
  QWebEngineView* view = nullptr;
  std::unique_ptr<QSignalSpy> loads;
};

QString AttributesStyle(const QString& help = "about:blank", const QString& remote = "", const QString& file = "") {
  return kAttributesStyle.arg(help, remote, file);
}

TEST_F(LiveTest, WhatTheSellerEntersIsSavedAndChecked) {
  display(kDefinitions, AttributesStyle(), kValues);
  EXPECT_EQ(QUrl::fromLocalFile(QDir(lwb::ProgramDataFolder()).filePath("atts.html")), view->url());
  js("document.getElementById('r5').checked = true;"
     "document.getElementById('t20').value = 'R&B co';"
     "document.getElementById('s30').value = '7';");
  EXPECT_EQ(call(kSaveData, {true, true}).toString(), "");
  EXPECT_EQ(call(kSelectedNode).toString(),
            "<SelectedAttributes><AttributeSet id=\"1234\"><Attribute id=\"10\"><Value id=\"5\"/></Attribute>"
            "<Attribute id=\"20\"><Value><Name>R&amp;B co</Name></Value></Attribute>"
            "<Attribute id=\"30\"><Value id=\"7\"/></Attribute></AttributeSet></SelectedAttributes>");
  // Six characters break the rule; the entries are read all the same.
  EXPECT_TRUE(call(kValidationError).toBool());
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_EQ(lwb::DialogService::instance().shown().first().text, "Please enter no more than 5 character(s)");
  // The next reading starts clear.
  js("document.getElementById('t20').value = 'Sony';");
  EXPECT_EQ(call(kSaveData, {true, true}).toString(), "");
  EXPECT_FALSE(call(kValidationError).toBool());

  // A page without a form: an error, and the values stay.
  display(kDefinitions, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                        "<xsl:template match=\"/\"><html><body>none</body></html></xsl:template></xsl:stylesheet>", kValues);
  const QString before = call(kSelectedNode).toString();
  EXPECT_TRUE(call(kSaveData, {true, true}).toString().contains("no form"));
  EXPECT_EQ(call(kSelectedNode).toString(), before);
}

// Values the page cannot show (a choice its list and its buttons do not offer, an
// attribute it has no input for) stay as stored when the page is saved without a change;
// the entry the seller changes is read from the page.
TEST_F(LiveTest, WhatThePageCannotShowStaysAsStored) {
  const QString stored = "<SelectedAttributes><AttributeSet id=\"1234\"><Attribute id=\"10\"><Value id=\"8\"/></Attribute>"
                         "<Attribute id=\"20\"><Value><Name>Acme</Name></Value></Attribute>"
                         "<Attribute id=\"30\"><Value id=\"99\"/></Attribute>"
                         "<Attribute id=\"40\"><Value id=\"3\"/></Attribute></AttributeSet></SelectedAttributes>";
  display(kDefinitions, AttributesStyle(), stored);
  EXPECT_EQ(js("document.getElementById('s30').value").toString(), "");
  EXPECT_EQ(call(kSaveData, {true, true}).toString(), "");
  EXPECT_EQ(call(kSelectedNode).toString(), stored);
  js("document.getElementById('t20').value = 'Sony';");
  EXPECT_EQ(call(kSaveData, {true, true}).toString(), "");
  EXPECT_EQ(call(kSelectedNode).toString(), QString(stored).replace("Acme", "Sony"));
}

TEST_F(LiveTest, APostedFormIsDrawnAgainOnceWithTheEntries) {
  display(kDefinitions, AttributesStyle(), kValues);
  js("document.getElementById('t20').value = 'Blue';");
  click("post");
  ASSERT_TRUE(waitForLoads(1));
  EXPECT_EQ(js("document.getElementById('t20').value").toString(), "Blue");
  EXPECT_TRUE(call(kSelectedNode).toString().contains("<Name>Blue</Name>"));
  settle();
  EXPECT_EQ(successfulLoads(), 0);
  EXPECT_TRUE(web.opened.isEmpty());
  EXPECT_TRUE(file.opened.isEmpty());
}

TEST_F(LiveTest, ACatalogueListRaisesCatalogMoreForItsProduct) {
  QSignalSpy more(control->widget(), SIGNAL(CatalogMore()));
  display("<Kivo><Products><Product id=\"P1\"/><Product id=\"P'2\"/></Products></Kivo>", kCatalogueStyle, "catalogs:");
  click("moreP1");
  ASSERT_TRUE(more.wait(10000));
  settle();
  EXPECT_EQ(more.count(), 1);
  EXPECT_EQ(call(kProdID).toString(), "P1");
  EXPECT_EQ(successfulLoads(), 0);   // the list is not drawn again

  // The family chosen is what SaveData reads.
  js("document.getElementsByName('fam')[1].checked = true;");
  EXPECT_EQ(call(kSaveData, {true, true}).toString(), "");
  EXPECT_EQ(call(kProdID).toString(), "P'2");
  EXPECT_EQ(call(kSelectedNode).toString(), "");
}

TEST_F(LiveTest, LinksOpenWebPagesOnlyAndThePageReadsNoLocalFile) {
  lwbtest::TestHttpServer server;
  server.on("GET", "/pic.png", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(kPicture.constData(), kPicture.size(), "image/png");
  });
  const QString localPicture = QDir(lwb::ProgramDataFolder()).filePath("pic.png");
  QFile picture(localPicture);
  ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
  picture.write(kPicture);
  picture.close();
  display(kDefinitions, AttributesStyle("file:///etc/hostname", server.url("/pic.png"), QUrl::fromLocalFile(localPicture).toString()),
          kValues);
  const QUrl page = view->url();

  click("local");
  click("help");
  settle();
  EXPECT_TRUE(file.opened.isEmpty());
  EXPECT_EQ(view->url(), page);
  EXPECT_EQ(successfulLoads(), 0);

  click("web");
  for (int i = 0; i < 100 && web.opened.isEmpty(); ++i) QTest::qWait(50);
  EXPECT_EQ(web.opened, QList<QUrl>{QUrl("http://127.0.0.1:9/page.html")});
  EXPECT_EQ(view->url(), page);

  // Pictures from the web show; a local one does not, nor can the page's script read it.
  for (int i = 0; i < 100 && !js("document.getElementById('remote').complete").toBool(); ++i) QTest::qWait(50);
  EXPECT_EQ(js("document.getElementById('remote').naturalWidth").toInt(), 1);
  EXPECT_EQ(js("document.getElementById('file').naturalWidth").toInt(), 0);
  js("window.readBack = 'pending'; try { var x = new XMLHttpRequest();"
     "x.onload = function () { window.readBack = 'read'; }; x.onerror = function () { window.readBack = 'refused'; };"
     "x.open('GET', '" + QUrl::fromLocalFile(localPicture).toString() + "'); x.send(); }"
     "catch (e) { window.readBack = 'refused'; }");
  for (int i = 0; i < 100 && js("window.readBack").toString() == "pending"; ++i) QTest::qWait(50);
  EXPECT_EQ(js("window.readBack").toString(), "refused");
}

TEST_F(LiveTest, TheBrowserSitsInsideAMarginAndShowsNoContextMenu) {
  EXPECT_EQ(view->geometry(), QRect(2, 2, 636, 476));
  // Too small for the margins: only moved.
  control->widget()->resize(4, 3);
  EXPECT_EQ(view->geometry(), QRect(2, 2, 636, 476));
  control->widget()->resize(300, 200);
  EXPECT_EQ(view->geometry(), QRect(2, 2, 296, 196));

  display(kDefinitions, AttributesStyle(), kValues);
  QTest::mouseClick(view->focusProxy(), Qt::RightButton, {}, QPoint(100, 100));
  settle();
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<QMenu*>(w) && w->isVisible());
}

TEST_F(LiveTest, TheHelpScriptOpensWebPagesInASmallWindow) {
  display(kDefinitions, AttributesStyle("http://127.0.0.1:9/help.html"), kValues);
  const auto windows = [this] {
    QList<QWidget*> shown;
    for (QWidget* w : control->widget()->findChildren<QWidget*>())
      if (w->isWindow() && w->isVisible()) shown << w;
    return shown;
  };
  click("help");
  for (int i = 0; i < 100 && windows().isEmpty(); ++i) QTest::qWait(50);
  ASSERT_EQ(windows().size(), 1);
  EXPECT_EQ(windows().first()->size(), QSize(410, 465));
  EXPECT_EQ(view->url().fileName(), "atts.html");
  windows().first()->close();
}

}  // namespace

#include "live_test.moc"

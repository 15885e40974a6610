// A listing tied to a catalogue product: what its listing request carries, compared as
// parsed documents.
#include "core/state.h"
#include "marketplace/request.h"
#include "platform/db.h"
#include "platform/xml.h"
#include "specifics/catalogueproduct.h"
#include "support/program_database.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

// Runs AddCatalogueProduct on a fixed listing request and checks the request that comes back. Each
// case stores a listing with its own catalogue record and three switches, passes its id with a
// fresh request from listingRequest(), and compares the result with an expected document built
// from kHead, the case's own tail and the closing tag. Both sides go through tree(), so they are
// compared as reparsed XML rather than as raw text. The last check uses an id with no listing and
// compares the raw text instead.
class CatalogueProductTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    OpenUpgradedProgramDatabase(homePath());
  }
};

// The listing's own request: account, title, its gallery elements and item specifics.
lwb::ApiRequest listingRequest() {
  lwb::ApiRequest r(lwb::ApiRequest::Layout::Listing);
  r.addCData("RequestUserId", "seller").endLine();
  r.addCData("RequestPassword", "pw").endLine();
  r.add("Title", "Road atlas").endLine();
  // These three gallery elements survive in every case but the one with both the stock photo and
  // the gallery switch on. There the address and the featured flag go, and a single Gallery
  // element follows ProductInfo.
  r.add("GalleryURL", "https://pics.example/a.jpg").endLine();
  r.add("Gallery", "1").endLine();
  r.add("GalleryFeatured", "1").endLine();
  // Set 1 stands for the listing's own item specifics. A readable record drops it, even one with a
  // product and no specifics; set 77 takes its place when the record has specifics. It stays when
  // the record cannot be parsed.
  r.add(lwb::MarkupElement("Attributes", "<Attributes><AttributeSet id=\"1\"/></Attributes>")).endLine();
  return r;
}

// The request element's children as text, for comparison.
QString tree(const QString& request) {
  lwb::XmlDocument doc;
  // A parse failure comes back as marked text, so the comparison fails showing the broken request
  // instead of an empty string.
  if (!doc.loadXml(request)) return QStringLiteral("not XML: ") + request;
  // Line breaks are removed everywhere, inside values too, so the breaks added by endLine() do not
  // count, and a difference only in line breaks goes unnoticed.
  return doc.documentElement().xml().remove(u'\r').remove(u'\n');
}

// The request element is left open here; the loop appends the case's tail and the closing tag.
const char* const kHead =
    "<request><RequestUserId><![CDATA[seller]]></RequestUserId><RequestPassword><![CDATA[pw]]></RequestPassword>"
    "<Title>Road atlas</Title>";
const char* const kGallery =
    "<GalleryURL>https://pics.example/a.jpg</GalleryURL><Gallery>1</Gallery><GalleryFeatured>1</GalleryFeatured>";

// Attribute 10 is expected in the request, with its Name turned into a ValueLiteral and value id 5
// kept. Attribute 11, whose value has no id and carries a DisplayName, is expected to be left out.
const QString kSpecifics = QStringLiteral(
    "<CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"77\">"
    "<Attribute id=\"10\"><Value id=\"5\"><Name>Hardcover</Name></Value></Attribute>"
    "<Attribute id=\"11\"><Value><Name>Imported</Name><DisplayName><![CDATA[From the marketplace]]></DisplayName></Value></Attribute>"
    "</AttributeSet></SelectedAttributes></CatalogSelectedAtts>");

// The gallery switch alone sets UseStockPhotoURLAsGallery to 1 but leaves the listing's gallery
// elements in place. The broken record has all switches on, which shows that they add nothing when
// the record cannot be read.
TEST_F(CatalogueProductTest, TheRequestCarriesTheProductItsSwitchesAndItsItemSpecifics) {
  const struct {
    const char* name;
    QString record;
    bool stockPhoto, asGallery, preWritten;
    QString expected;   // after the head
  } cases[] = {
      {"product, all switches off", "<HVSW><ProdID>P-1</ProdID></HVSW>", false, false, false,
       QString::fromLatin1(kGallery) +
           "<ProductInfo id=\"P-1\"><IncludeStockPhotoURL>0</IncludeStockPhotoURL><IncludePrefilledItemInformation>0"
           "</IncludePrefilledItemInformation><UseStockPhotoURLAsGallery>0</UseStockPhotoURLAsGallery></ProductInfo>"},
      {"stock photo as gallery", "<HVSW><ProdID>P-1</ProdID></HVSW>", true, true, true,
       "<ProductInfo id=\"P-1\"><IncludeStockPhotoURL>1</IncludeStockPhotoURL><IncludePrefilledItemInformation>1"
       "</IncludePrefilledItemInformation><UseStockPhotoURLAsGallery>1</UseStockPhotoURLAsGallery></ProductInfo>"
       "<Gallery>1</Gallery>"},
      {"as gallery without the stock photo", "<HVSW><ProdID>P-1</ProdID></HVSW>", false, true, false,
       QString::fromLatin1(kGallery) +
           "<ProductInfo id=\"P-1\"><IncludeStockPhotoURL>0</IncludeStockPhotoURL><IncludePrefilledItemInformation>0"
           "</IncludePrefilledItemInformation><UseStockPhotoURLAsGallery>1</UseStockPhotoURLAsGallery></ProductInfo>"},
      {"item specifics, the imported ones left out", "<HVSW>" + kSpecifics + "<ProdID>P-2</ProdID></HVSW>", false, false,
       false,
       QString::fromLatin1(kGallery) +
           "<ProductInfo id=\"P-2\"><IncludeStockPhotoURL>0</IncludeStockPhotoURL><IncludePrefilledItemInformation>0"
           "</IncludePrefilledItemInformation><UseStockPhotoURLAsGallery>0</UseStockPhotoURLAsGallery></ProductInfo>"
           "<Attributes><AttributeSet id=\"77\"><Attribute id=\"10\"><ValueList><Value id=\"5\"><ValueLiteral><![CDATA[Hardcover]]></ValueLiteral></Value></ValueList>"
           "</Attribute></AttributeSet></Attributes>"},
      {"a product id with a quote and a bracket", "<HVSW><ProdID>a\"b&lt;c</ProdID></HVSW>", false, false, false,
       QString::fromLatin1(kGallery) +
           "<ProductInfo id=\"a&quot;b&lt;c\"><IncludeStockPhotoURL>0</IncludeStockPhotoURL><IncludePrefilledItemInformation>0"
           "</IncludePrefilledItemInformation><UseStockPhotoURLAsGallery>0</UseStockPhotoURLAsGallery></ProductInfo>"},
      {"item specifics without a product", "<HVSW>" + kSpecifics + "</HVSW>", false, false, false,
       QString::fromLatin1(kGallery) +
           "<Attributes><AttributeSet id=\"77\"><Attribute id=\"10\"><ValueList><Value id=\"5\"><ValueLiteral><![CDATA[Hardcover]]></ValueLiteral></Value></ValueList>"
           "</Attribute></AttributeSet></Attributes>"},
      {"a record that is not XML", "<HVSW><ProdID>P-1</HVSW>", true, true, true,
       QString::fromLatin1(kGallery) + "<Attributes><AttributeSet id=\"1\"/></Attributes>"},
  };
  for (const auto& c : cases) {
    const qint64 id = AddListing({{"XMLData", c.record},
                                  {"StockPhoto", c.stockPhoto},
                                  {"StockPhotoAsGallery", c.asGallery},
                                  {"PreWrittenSummary", c.preWritten}});
    const lwb::ApiRequest result = lwb::AddCatalogueProduct(listingRequest(), id);
    // The expected text is parsed as well, so both sides are written out by the same serializer
    // and escaping style cannot cause a mismatch.
    EXPECT_EQ(tree(result.text()), tree(QString::fromLatin1(kHead) + c.expected + "</request>")) << c.name;
  }
  // A listing that is not there: the request as it was.
  EXPECT_EQ(lwb::AddCatalogueProduct(listingRequest(), 9999).text(), listingRequest().text());
}

}  // namespace
}  // namespace lwbtest

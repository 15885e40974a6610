/*
 * Answers the product catalogue calls of a fake marketplace from plain data. serve() registers one
 * handler for each of three calls; a handler reads the ids it needs from the request's attributes,
 * looks them up in its own copy of the data and joins the answer together as a string. Text from
 * the data or the request goes through an escaping helper on its way into the XML. The handlers
 * share no state that changes, so the same request gets the same answer each time.
 */
#include "support/fake_products.h"

#include <QString>
#include <algorithm>

#include "platform/xml.h"

namespace lwbtest {

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// Text for an attribute value in double quotes.
std::string quoted(const std::string& text) {
  // FakeMarketplace::escaped() leaves double quotes alone, so they are replaced here. Going
  // character by character keeps the ampersand of the inserted entity from being escaped a second
  // time.
  std::string out;
  for (char c : text) {
    if (c == '"') out += "&quot;";
    else out += FakeMarketplace::escaped(std::string(1, c));
  }
  return out;
}

// An attribute of the request's first element of that name.
QString requestAttribute(const FakeMarketplace::Call& call, const QString& element, const QString& name) {
  // A body that does not parse gives an empty value, not an error, so the handlers then look up an
  // empty id.
  lwb::XmlDocument doc;
  if (!doc.loadXml(QByteArray::fromStdString(call.body))) return {};
  return doc.selectSingleNode(QStringLiteral("//") + element).attribute(name);
}

std::string productXml(const FakeProduct& p) {
  std::string xml = "<Product id=\"" + quoted(p.id) + "\"";
  // An empty URL still writes the attribute with an empty value; only withStockPhoto = false
  // leaves it out, so a test can have either case.
  if (p.withStockPhoto) xml += " stockPhotoURL=\"" + quoted(p.stockPhotoUrl) + "\"";
  return xml + "><DetailsURL>https://products.example/" + FakeMarketplace::escaped(p.id) +
         "</DetailsURL><Attributes><Attribute id=\"-1\"><Label>Title</Label><ValueList><Value><ValueLiteral>" +
         FakeMarketplace::escaped(p.title) + "</ValueLiteral></Value></ValueList></Attribute></Attributes></Product>";
}

// An empty text is contained in every title, so a search without a ValueLiteral finds each family
// of the set that has a product.
bool contains(const std::string& title, const QString& text) {
  return QString::fromStdString(title).contains(text, Qt::CaseInsensitive);
}

}  // namespace

void FakeProducts::serve(FakeMarketplace& market) const {
  using Answer = FakeMarketplace::Answer;
  // The lambdas capture this copy by value, so the object serve() was called on need not outlive
  // the market.
  const FakeProducts data = *this;
  market.on("GetProductSearchPage", [data](const FakeMarketplace::Call& call) {
    const std::string csid = requestAttribute(call, QStringLiteral("CharacteristicSet"), QStringLiteral("id")).toStdString();
    std::string xml = kDeclaration + "<Kivo><ProductSearchPage><CharacteristicSets><CharacteristicSet id=\"" +
                      quoted(csid) + "\">";
    // A set entered with an empty list still gets a SearchAttributes element, an empty one; a set
    // with no entry gets none.
    if (const auto found = data.searchAttributes.find(csid); found != data.searchAttributes.end()) {
      xml += "<SearchAttributes>";
      for (const auto& [id, label] : found->second)
        xml += "<Attribute id=\"" + quoted(id) + "\"><Label>" + FakeMarketplace::escaped(label) + "</Label></Attribute>";
      xml += "</SearchAttributes>";
    }
    return Answer::xml(xml + "</CharacteristicSet></CharacteristicSets></ProductSearchPage></Kivo>");
  });
  market.on("GetProductSearchResults", [data](const FakeMarketplace::Call& call) {
    const std::string csid =
        requestAttribute(call, QStringLiteral("SearchRequest"), QStringLiteral("characteristicSetId")).toStdString();
    const QString text = call.element(QStringLiteral("ValueLiteral"));
    std::vector<const FakeFamily*> found;
    size_t products = 0;
    for (const FakeFamily& f : data.families) {
      if (f.csid != csid) continue;
      // One match takes in the whole family, and the break keeps it from being listed twice:
      // searching "II" among "Road atlas" and "Road atlas II" finds one family and counts two
      // products.
      for (const FakeProduct& p : f.products)
        if (contains(p.title, text)) {
          found.push_back(&f);
          products += f.products.size();
          break;
        }
    }
    // A missing or unreadable page number becomes 0, and a negative one is raised to 0 before the
    // cast, which would otherwise turn it into a huge index.
    const size_t page = size_t(std::max(0, call.element(QStringLiteral("PageNumber")).toInt()));
    const size_t first = page * size_t(data.pageSize);
    // With five families and a pageSize of 2, page 1 starts at index 2 and 4 < 5 sets hasMore;
    // page 2 starts at 4, shows the last family and clears it. A page past the end is an empty
    // set, not an error.
    const bool hasMore = first + size_t(data.pageSize) < found.size();
    std::string xml = kDeclaration +
                      "<Kivo><ProductSearchResults><SearchResponses><SearchResponse id=\"1\"><AttributeSet id=\"" +
                      quoted(csid) + "\" hasMore=\"" + (hasMore ? "1" : "0") + "\" numProducts=\"" +
                      std::to_string(products) + "\">";
    for (size_t i = first; i < found.size() && i < first + size_t(data.pageSize); ++i) {
      const std::string familyId = found[i]->products.empty() ? std::string() : found[i]->products.front().id;
      xml += "<ProductFamily productId=\"" + quoted(familyId) + "\"><ProductChildren>";
      for (const FakeProduct& p : found[i]->products) xml += productXml(p);
      xml += "</ProductChildren></ProductFamily>";
    }
    return Answer::xml(xml + "</AttributeSet></SearchResponse></SearchResponses></ProductSearchResults></Kivo>");
  });
  market.on("GetProductSellingPages", [data](const FakeMarketplace::Call& call) {
    const QString csid = requestAttribute(call, QStringLiteral("Product"), QStringLiteral("characteristicSetId"));
    const std::string id = requestAttribute(call, QStringLiteral("Product"), QStringLiteral("productId")).toStdString();
    // The product is looked up by id alone, in the families of all sets; the set id in the answer
    // is the one the request named. With duplicate ids the first product wins.
    for (const FakeFamily& f : data.families)
      for (const FakeProduct& p : f.products) {
        if (p.id != id) continue;
        std::string xml = kDeclaration + "<Kivo><Timestamp>2026-12-14 01:00:00</Timestamp><ProductSellingPages>"
                                         "<Products><Product id=\"1\" productId=\"" + quoted(p.id) +
                          "\"><Characteristics><CharacteristicsSet id=\"" + quoted(csid.toStdString()) +
                          "\"><CharacteristicsList><Initial>";
        for (const auto& [attribute, label] : p.attributes)
          xml += "<Attribute id=\"" + quoted(attribute) + "\"><Type>1</Type><Label>" + FakeMarketplace::escaped(label) +
                 "</Label></Attribute>";
        return Answer::xml(xml + "</Initial></CharacteristicsList></CharacteristicsSet></Characteristics></Product>"
                                 "</Products></ProductSellingPages></Kivo>");
      }
    return Answer::error(35, 1, "The product was not found.", "No catalog product has this id.");
  });
}

}  // namespace lwbtest

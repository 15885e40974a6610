/*
 * Builds the XML answers of four catalogue calls and registers a handler for each with a
 * FakeMarketplace. A handler reads the request's DetailLevel: "0" gets only the stamp or version,
 * any other value gets the data. Names, ids, stamps and versions are escaped here, while the
 * definitions and mapping documents go out exactly as the test set them.
 */
#include "support/fake_catalogue.h"

#include <QByteArray>

namespace lwbtest {

namespace {

std::string escaped(const std::string& text) { return FakeMarketplace::escaped(text); }

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

std::string versionAnswer(const std::string& version) {
  return kDeclaration + "<Kivo><Version>" + escaped(version) + "</Version></Kivo>";
}

std::string styleSheetAnswer(const std::string& version, const std::string* styleSheet) {
  // Base64 keeps the style sheet's own markup out of the answer's XML. A null pointer gives the
  // same entry with its version but no content.
  const std::string content =
      styleSheet ? QByteArray::fromStdString(*styleSheet).toBase64().toStdString() : std::string();
  return kDeclaration + "<Kivo><AttributesXSL><XslFile name=\"syi_attributes.xsl\" version=\"" +
         escaped(version) + "\">" + content + "</XslFile></AttributesXSL></Kivo>";
}

}  // namespace

std::string FakeCatalogue::categoriesAnswer(const std::vector<FakeCategory>& categories, const std::string& stamp) {
  std::string xml = kDeclaration + "<Kivo><Categories><UpdateGMTTime>" + escaped(stamp) + "</UpdateGMTTime>";
  for (const FakeCategory& c : categories) {
    xml += "<Category><CategoryId>" + escaped(c.id) + "</CategoryId><CategoryParentId>" + escaped(c.parentId) +
           "</CategoryParentId><CategoryName>" + escaped(c.name) + "</CategoryName>";
    // A left-out element and an empty one are different cases: an empty autoPay with withAutoPay
    // set still writes the element.
    if (c.withAutoPay) xml += "<AutoPayEnabled>" + escaped(c.autoPay) + "</AutoPayEnabled>";
    xml += "</Category>";
  }
  return xml + "</Categories></Kivo>";
}

void FakeCatalogue::serve(FakeMarketplace& market) const {
  using Answer = FakeMarketplace::Answer;
  // The handlers run later, when the test may have changed or destroyed this object, so each
  // lambda keeps its own copy.
  const FakeCatalogue data = *this;
  auto level = [](const FakeMarketplace::Call& call) { return call.element(QStringLiteral("DetailLevel")); };
  market.on("GetCategories", [data, level](const FakeMarketplace::Call& call) {
    if (level(call) == u"0")
      return Answer::xml(kDeclaration + "<Kivo><Categories><UpdateGMTTime>" + escaped(data.stamp) +
                         "</UpdateGMTTime></Categories></Kivo>");
    // A site that is not in the map gets a valid answer with no categories, not an error.
    const auto site = data.sites.find(call.element(QStringLiteral("SiteId")).toStdString());
    return Answer::xml(categoriesAnswer(site == data.sites.end() ? std::vector<FakeCategory>() : site->second,
                                        data.stamp));
  });
  market.on("GetAttributesCS", [data, level](const FakeMarketplace::Call& call) {
    if (level(call) == u"0") return Answer::xml(versionAnswer(data.definitionsVersion));
    // Only the presence of Version counts; its value is not compared with definitionsVersion.
    return Answer::xml(call.hasElement(QStringLiteral("Version")) ? data.definitionsChanges : data.definitions);
  });
  market.on("GetAttributesXSL", [data, level](const FakeMarketplace::Call& call) {
    return Answer::xml(styleSheetAnswer(data.styleSheetVersion, level(call) == u"0" ? nullptr : &data.styleSheet));
  });
  market.on("GetCategory2CS", [data, level](const FakeMarketplace::Call& call) {
    if (level(call) == u"0") return Answer::xml(versionAnswer(data.mappingVersion));
    return Answer::xml(call.hasElement(QStringLiteral("Version")) ? data.mappingChanges : data.mapping);
  });
}

}  // namespace lwbtest

#pragma once
// The category and item-specifics calls of a fake marketplace, answered from data the
// test sets:
//   GetCategories      DetailLevel 1: the tree of the request's site; 0: the stamp only
//   GetAttributesCS    0: the version; 1: the full document, or with <Version> the changes
//   GetAttributesXSL   0: the style sheet's entry; 1: the entry with the style sheet
//   GetCategory2CS     0: the version; 1: the full mapping, or with <Version> the changes
// serve() takes a copy of the data: change it and serve again to answer differently.
//
//   FakeCatalogue catalogue;
//   catalogue.sites["0"] = {{"267", "267", "Books"}, {"377", "267", "Fiction"}};
//   catalogue.serve(market);
#include <map>
#include <string>
#include <vector>

#include "support/fake_marketplace.h"

namespace lwbtest {

struct FakeCategory {
  std::string id;
  std::string parentId;
  std::string name;
  std::string autoPay = "true";   // the AutoPayEnabled text
  bool withAutoPay = true;         // false: no AutoPayEnabled element
};

struct FakeCatalogue {
  std::map<std::string, std::vector<FakeCategory>> sites;   // site number -> categories
  std::string stamp = "2024-05-01 10:00:00";

  std::string definitionsVersion = "D1";   // the version of a check
  std::string definitions;                 // the full answer
  std::string definitionsChanges;          // the answer to an update

  std::string styleSheetVersion = "S1";
  std::string styleSheet = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>";

  std::string mappingVersion = "M1";
  std::string mapping;                     // the full answer
  std::string mappingChanges;              // the answer to an update

  void serve(FakeMarketplace& market) const;

  // A GetCategories answer of these categories.
  static std::string categoriesAnswer(const std::vector<FakeCategory>& categories, const std::string& stamp);
};

}  // namespace lwbtest

#pragma once
// The product catalogue's calls of a fake marketplace, answered from data the test sets:
//   GetProductSearchPage     the search attributes of the characteristics set asked for
//                            (a set without any: an answer without SearchAttributes)
//   GetProductSearchResults  the families of the set asked for that hold a product whose
//                            title contains the search text (any case), pageSize families
//                            a page from PageNumber 0; numProducts counts the products of
//                            every family found, hasMore says whether pages follow
//   GetProductSellingPages   the selling page of the product asked for: its attributes
//                            as an item-specifics definition (Characteristics/
//                            CharacteristicsSet/CharacteristicsList/Initial/Attribute);
//                            an unknown product is error 35
// serve() takes a copy of the data: change it and serve again to answer differently.
//
//   FakeProducts products;
//   products.searchAttributes["1785"] = {{"1", "Title"}, {"2", "ISBN"}};
//   products.families = {{"1785", {{"P1", "Road atlas"}, {"P2", "Road atlas II"}}}};
//   products.serve(market);
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/fake_marketplace.h"

namespace lwbtest {

struct FakeProduct {
  std::string id;
  std::string title;
  std::string stockPhotoUrl;   // the attribute stockPhotoURL, empty
  bool withStockPhoto = true;   // false: no attribute stockPhotoURL
  // The product's item specifics: attribute id, label.
  std::vector<std::pair<std::string, std::string>> attributes = {{"20", "Wood"}, {"21", "Finish"}, {"22", "Colour"}};
};

// A family of products, known by its first product's id (its productId).
struct FakeFamily {
  std::string csid;
  std::vector<FakeProduct> products;
};

struct FakeProducts {
  // Characteristics set -> its search attributes (id, label), in order.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> searchAttributes;
  std::vector<FakeFamily> families;
  int pageSize = 100;

  void serve(FakeMarketplace& market) const;
};

}  // namespace lwbtest

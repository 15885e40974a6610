#pragma once
// The listing request builder's state, shared by its three source files: the frame and
// listing fields with the pictures (requestbuilder.cpp), and shipping, payment, checkout,
// the category kinds and the item specifics (requestbuilder_terms.cpp).
#include <QString>
#include <optional>

#include "core/money.h"
#include "marketplace/request.h"
#include "submission/listingrow.h"
#include "submission/requestbuilder.h"

namespace lwb {
namespace requestbuilder {

// A value that cannot go into the request: the build is refused after its message.
struct Failure {
  int number;
  QString description;
};

// Category kinds (Categories.AttributeIndex).
enum Kind : int { OtherVehicle = -1, NoKind = 0, RealEstate = 1, Motorcycles = 2, Cars = 3, Parts = 4 };

// A setting under the settings name.
QString Setting(const QString& section, const QString& key, const QString& def);
// A number as the request writes it: "." as decimal separator, up to 15 significant
// digits, no exponent for the sizes listings hold.
QString NumberText(double value);

class Builder {
 public:
  explicit Builder(const ListingRequestInput& input) : in_(input) {}
  std::optional<ApiRequest> build();

  // Value forms of the row's columns.
  QString text(const QString& column) const { return row_.text(column); }
  QString numberText(const QString& column) const;   // Null: a failure
  double number(const QString& column) const;        // Null or no number: a failure
  // An amount the seller may leave empty: nothing for Null; a text that is no amount is a
  // failure.
  std::optional<double> money(const QString& column) const;
  // A price the listing needs: Null is a failure too.
  QString priceText(const QString& column) const;
  QString flag(const QString& column) const;         // "1"/"0"; Null: a failure
  QString yesNo(const QString& column) const;        // "1"/"0"; Null: "0"
  bool isTrue(const QString& column) const { return row_.flag(column); }
  // A setting read as a number (its text must be one), and as "0" or "1".
  double settingNumber(const QString& section, const QString& key, const QString& def) const;
  QString settingFlag(const QString& section, const QString& key, const QString& def) const;

  // Appending: an element followed by CR LF, or without a line end.
  void line(const XmlElement& element) { request_.add(element).endLine(); }
  void line(const QString& name, const QString& value) { line(TextElement(name, value)); }
  void run(const QString& name, const QString& value) { request_.add(TextElement(name, value)); }
  void cdataLine(const QString& name, const QString& value) { line(CDataElement(name, value)); }
  // The amount of the column, when the listing has one (an empty box sends no element).
  void moneyLine(const QString& name, const QString& column) {
    if (const std::optional<double> amount = money(column)) line(name, PlainMoneyText(*amount));
  }

  // A page that goes up names each of the seller's own pictures by its file name on the
  // FTP host: each must be one the answer of its question leaves; a failure otherwise.
  void ownPicturesAsked() const;
  // Stretches, in request order.
  bool prepare();
  void envelope();
  void listingFields();
  bool pictures();
  void shippingAndCheckout();
  void kindFields();
  void deposit();   // a vehicle's deposit
  bool itemSpecifics();

  // Writes one column of the listing (now, in every mode).
  void write(const QString& column, const QVariant& value);

  const ListingRequestInput& in_;
  ListingRow row_;
  ApiRequest request_{ApiRequest::Layout::Listing};
  int kind_ = NoKind;
  bool storeListing_ = false;
  bool fixedPrice_ = false;
  bool vehicleSite_ = false;
  bool fundraAllowed_ = false;
  bool storeFlag_ = false;
  bool pictureService_ = true;
  QString description_;
  QString pictureText_;
};

}  // namespace requestbuilder
}  // namespace lwb

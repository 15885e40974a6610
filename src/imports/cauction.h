#pragma once
// One listing of a Batchwell collection file.  A record reads itself from the open
// collection file in the layout the file's header names (versions 1 to 4, the oldest
// layout without a version, the version-2 variant with two UTF-16 texts), or from one
// tab-delimited line, applying a few fix-ups on the way; it writes itself in the
// version-4 layout.
//
// Every member has a getter and a setter of the same name:
//   record.strOneLineDesc("Bike");  QString title = record.strOneLineDesc();
// Amounts (curMinBid...) are fixed-point counts of ten-thousandths, as in the file.
#include <QString>

class QIODevice;

namespace lwb {

// An amount in ten-thousandths of the currency unit.
using Money = qint64;

// type, name, value of a new record.
#define LWB_AUCTION_MEMBERS(X)                                      \
  X(qint32, iCategory, 0)                                           \
  X(QString, variantNarrDesc, QString())                            \
  X(QString, strOneLineDesc, QString())                             \
  X(QString, strPictureURL, QString())                              \
  X(Money, curMinBid, 0)                                            \
  X(qint16, iQuantity, 0)                                           \
  X(qint16, iPostDur, 0)                                            \
  X(Money, curReservePrice, 0)                                      \
  X(bool, boolBold, false)                                          \
  X(bool, boolCategoryFeatured, false)                              \
  X(bool, boolFeatured, false)                                      \
  X(QString, strLocation, QString())                                \
  X(bool, boolPrivate, false)                                       \
  X(QString, strZip, QString())                                     \
  X(QString, strCountry, QString())                                 \
  X(QString, strPaymentMethods, QString())                          \
  X(QString, strShippingMethods, QString())                         \
  X(qint16, iCombo1, -1)                                            \
  X(qint16, iCombo2, -1)                                            \
  X(qint16, iCombo3, -1)                                            \
  X(qint16, iCombo4, -1)                                            \
  X(qint16, iWillShipInternationally, 0)                            \
  X(qint16, iIcon, -1)                                              \
  X(qint16, iInGallery, 0)                                          \
  X(QString, strGalleryPhoto, QString())                            \
  X(QString, strLAPic5, QString())                                  \
  X(QString, strLAPic4, QString())                                  \
  X(QString, strLAPic3, QString())                                  \
  X(QString, strLAPic2, QString())                                  \
  X(QString, strLASellerNum, QString())                             \
  X(QString, strLABatchNum, QString())                              \
  X(QString, strLALotNum, QString())                                \
  X(QString, strLALowEstimate, QString())                           \
  X(QString, strLAHighEstimate, QString())                          \
  X(QString, strLAIsLAItem, QString())                              \
  X(QString, strLASellerID, QString())                              \
  X(QString, strLAShippingRegions, QString())                       \
  X(QString, strPaymarqIPShip, QString())                           \
  X(QString, strPaymarqIPAddl, QString())                           \
  X(QString, strPaymarqIPSalesTax, QString())                       \
  X(QString, strPaymarqIPStateTax, QString())                       \
  X(QString, strPaymarqIPReturn, QString())                         \
  X(QString, strIPCheckBoxes, QString())                            \
  X(QString, strCat2, QString())                                    \
  X(QString, strGiftIcon, QString())                                \
  X(QString, strSNP, QStringLiteral("0"))                           \
  X(QString, strCurrency, QString())                                \
  X(qint16, iUserDefinedCat, 0)                                     \
  X(qint16, iShippingInsurance, 0)                                  \
  X(Money, curInsuranceValue, 0)                                    \
  X(qint16, iItemType, 3)                                           \
  X(QString, strPaymentConditions, QStringLiteral("n"))             \
  X(QString, strIsPremier, QString())                               \
  X(QString, strCAAutos, QString(40, QChar(0xA7)))                  \
  X(QString, strAllowBuyerToEdit, QStringLiteral("n"))              \
  X(QString, strIncludeSHInCalc, QStringLiteral("n"))

class CAuction {
 public:
#define LWB_AUCTION_ACCESSORS(type, name, initial)        \
  type name() const { return m_##name; }                  \
  void name(type vData) { m_##name = std::move(vData); }
  LWB_AUCTION_MEMBERS(LWB_AUCTION_ACCESSORS)
#undef LWB_AUCTION_ACCESSORS

  // Reads one record at the file's position in the layout of version iFileVersionNum
  // (1 to 4) and leaves the position after it.  False, reading nothing, for another
  // version; false when the read fails (a negative count, a count past the end of the
  // file, a file ending inside the record, a tagged value that is not text): the
  // members read before keep their values.  Tabs are removed from the title and the
  // description, letter payment codes become numbers, a postal code that is no number
  // becomes "0", an empty Snapbuy price "0".
  bool FileRead(QIODevice& file, qint16 iFileVersionNum = 0);
  // The same for the oldest layout (files without a version).
  bool FileReadOld(QIODevice& file);
  // The version-2 variant whose gallery picture and description are UTF-16 byte runs
  // and whose category has 4 bytes.  False, reading nothing, for another version.
  bool FileReadDBC(QIODevice& file, qint16 iFileVersionNum = 0);
  // Fills the record from one tab-delimited line (33 fields and an optional tail of
  // three).  Text fields are appended to the members; false, reading nothing, for a line
  // of another number of fields or with a number field that is empty, no number or out of
  // range.  No fix-ups run.
  bool FileReadTabDelimLive(const QString& varLine);
  // Writes the record at the file's position in the version-4 layout.  False when a
  // tagged text is longer than 65,535 characters (nothing written) or writing fails.
  bool FileWrite(QIODevice& file) const;
  // Takes every member of the other record except the twelve LA members.
  void AuctionCopy(const CAuction& auctionParam);

 private:
  enum class Layout { Oldest, V1, V2, V3, V4, Dbc };
  bool read(QIODevice& file, Layout layout);
  void ConvertPaymentCodes();
  void FixZipCode();

#define LWB_AUCTION_FIELD(type, name, initial) type m_##name = initial;
  LWB_AUCTION_MEMBERS(LWB_AUCTION_FIELD)
#undef LWB_AUCTION_FIELD
};

}  // namespace lwb

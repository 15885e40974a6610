/*
 * Loads a collection file into a list of records, or streams its records to a callback, and
 * manages the list by position or key. Both ways of loading go through read(), which runs
 * readAll() once for the current form and, if that fails, again for the old one. A sink decides
 * whether a record is kept or only shown, and startOver undoes the first pass. Entries own their
 * records, and append() is the one place that adds to the list.
 */
#include "imports/cauctioncollection.h"

#include <QIODevice>
#include <QTimeZone>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "imports/batchwellreader.h"

namespace lwb {

namespace {

const QDate kOleEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

}  // namespace

// The whole part counts days from the epoch and the rest is the time of day: 2.5 is 1 January
// 1900, 12:00. The limit on the value also keeps the conversions to qint64 below in range.
QDateTime OleDateToDateTime(double value) {
  // A day count beyond any real date (or no number at all) is no date.
  if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
  // The fraction is the time of day also before the epoch: -1.25 is 29 December 1899,
  // 06:00.
  const double days = std::trunc(value);
  // The rest of a negative value is negative too, but the time still runs forward from midnight,
  // hence the absolute value.
  const auto ms = qint64(std::llround(std::fabs(value - days) * double(kMsPerDay)));
  return QDateTime(kOleEpoch.addDays(qint64(days)), QTime(0, 0)).addMSecs(ms);
}

// This date stands until a header has been read or SetLastUploaded is called.
CAuctionCollection::CAuctionCollection() : lastUploaded_(QDate(1980, 1, 1), QTime(0, 0)) {}

void CAuctionCollection::SetLastUploaded(const QDateTime& dateLastUploadedParam) {
  lastUploaded_ = dateLastUploadedParam;
}

QDateTime CAuctionCollection::GetLastUploaded() const { return lastUploaded_; }

// Records are appended without a key, so they can be reached by position only. Starting over
// empties the whole list, including records that were there before the call.
bool CAuctionCollection::OpenCollection(QIODevice& file, QString* strProgramVerParam,
                                        QString* strCategoryVerParam, QString* strUserName,
                                        QString* strPassword, QDateTime* datePostTime) {
  QString* outputs[4] = {strProgramVerParam, strCategoryVerParam, strUserName, strPassword};
  return read(
      file, outputs, datePostTime,
      [this](qint32, std::unique_ptr<CAuction> record) { append(std::move(record), QString()); },
      [this] { records_.clear(); });
}

// The record is destroyed when the callback returns, so `take` must copy what it wants to keep and
// not hold the reference. The null outputs make readAll skip the header texts.
bool CAuctionCollection::ReadCollection(QIODevice& file,
                                        const std::function<void(qint32, const CAuction&)>& take,
                                        const std::function<void()>& startOver) {
  QString* outputs[4] = {};
  return read(
      file, outputs, nullptr,
      [&take](qint32 position, std::unique_ptr<CAuction> record) { take(position, *record); }, startOver);
}

bool CAuctionCollection::read(QIODevice& file, QString* outputs[4], QDateTime* postTime,
                              const RecordSink& sink, const std::function<void()>& startOver) {
  // A failure anywhere in the first pass leads to the second, even after many good records. The
  // outputs and the last-uploaded date are then overwritten by what the second pass reads.
  if (readAll(file, true, outputs, postTime, sink)) return true;
  // Not a current file: start over as an old one, from the first byte.
  startOver();
  // The first pass has moved the position, so a device that cannot seek back gets no second try.
  // By then startOver has already run.
  if (!file.seek(0)) return false;
  return readAll(file, false, outputs, postTime, sink);
}

bool CAuctionCollection::readAll(QIODevice& file, bool current, QString* outputs[4],
                                 QDateTime* postTime, const RecordSink& sink) {
  qint32 count = 0;
  qint16 version = 0;
  try {
    BatchwellReader in(file);
    for (int i = 0; i < 4; ++i) {
      // Each text is read even when nobody wants it, because reading is what moves the position to
      // the next field.
      const QString text = in.counted();
      if (outputs[i]) *outputs[i] = text;
    }
    const double posted = in.number<double>();
    if (postTime) *postTime = OleDateToDateTime(posted);
    // Set for ReadCollection as well, since both loaders come through here, and it stays set if a
    // record fails later.
    lastUploaded_ = OleDateToDateTime(in.number<double>());
    count = in.number<qint32>();
    // An old file has no such field. Read as a current one, it gives the first two bytes of its
    // first record, iCombo1, as the version; a value of -1, for example, makes FileRead refuse at
    // once.
    if (current) version = in.number<qint16>();
  } catch (const BatchwellReadFailure&) {
    return false;
  }
  // A negative count is no count of records: the file is not a collection.
  if (count < 0) return false;
  // Records are handed on as they are read: a count larger than the file holds costs
  // nothing before the first record that cannot be read.
  for (qint32 k = 1; k <= count; ++k) {
    // A new record for each turn keeps values of the previous one out and lets the sink take
    // ownership.
    auto record = std::make_unique<CAuction>();
    // The failing record is not handed on, but those before it already have been. An unknown
    // version shows up here, so with a count of 0 it is not noticed.
    if (!(current ? record->FileRead(file, version) : record->FileReadOld(file))) return false;
    sink(k, std::move(record));
  }
  return true;
}

CAuction& CAuctionCollection::append(std::unique_ptr<CAuction> record, const QString& key) {
  // Empty keys may repeat; others must be unique. The search comes before the insertion, so a
  // refused key leaves the list as it was.
  if (!key.isEmpty())
    for (const Entry& e : records_)
      if (e.key == key) throw std::invalid_argument("The key is already in the collection.");
  records_.push_back({key, std::move(record)});
  // The list holds pointers, so this reference survives later growth; it ends when the record is
  // removed or the list is cleared.
  return *records_.back().record;
}

// Many neighbouring parameters share a type, so swapped arguments still compile; boolFeatured
// comes before boolCategoryFeatured here. The values are stored as given, without the fix-ups of
// reading, and the LA members stay empty.
CAuction& CAuctionCollection::Add(
    qint16 iWillShipInternationally, qint16 iIcon, qint16 iInGallery, const QString& strGalleryPhoto,
    qint16 iCombo1, qint16 iCombo2, qint16 iCombo3, qint16 iCombo4, qint32 iCategory,
    const QString& variantNarrDesc, const QString& strOneLineDesc, const QString& strPictureURL,
    Money curMinBid, qint16 iQuantity, qint16 iPostDur, Money curReservePrice, bool boolBold,
    bool boolFeatured, bool boolCategoryFeatured, const QString& strLocation, bool boolPrivate,
    const QString& strZip, const QString& strPaymentMethods, const QString& strShippingMethods,
    const QString& strCountry, const QString& strPaymarqIPShip, const QString& strPaymarqIPAddl,
    const QString& strPaymarqIPSalesTax, const QString& strPaymarqIPStateTax,
    const QString& strPaymarqIPReturn, const QString& strIPCheckBoxes, const QString& strCat2,
    const QString& strGiftIcon, const QString& strSNP, const QString& strCurrency,
    qint16 iUserDefinedCat, qint16 iShippingInsurance, Money curInsuranceValue, qint16 iItemType,
    const QString& strPaymentConditions, const QString& strIsPremier, const QString& strCAAutos,
    const QString& strAllowBuyerToEdit, const QString& strIncludeSHInCalc, const QString& sKey) {
  auto r = std::make_unique<CAuction>();
  r->iWillShipInternationally(iWillShipInternationally);
  r->iIcon(iIcon);
  r->iInGallery(iInGallery);
  r->strGalleryPhoto(strGalleryPhoto);
  r->iCombo1(iCombo1);
  r->iCombo2(iCombo2);
  r->iCombo3(iCombo3);
  r->iCombo4(iCombo4);
  r->iCategory(iCategory);
  r->variantNarrDesc(variantNarrDesc);
  r->strOneLineDesc(strOneLineDesc);
  r->strPictureURL(strPictureURL);
  r->curMinBid(curMinBid);
  r->iQuantity(iQuantity);
  r->iPostDur(iPostDur);
  r->curReservePrice(curReservePrice);
  r->boolBold(boolBold);
  r->boolFeatured(boolFeatured);
  r->boolCategoryFeatured(boolCategoryFeatured);
  r->strLocation(strLocation);
  r->boolPrivate(boolPrivate);
  r->strZip(strZip);
  r->strPaymentMethods(strPaymentMethods);
  r->strShippingMethods(strShippingMethods);
  r->strCountry(strCountry);
  r->strPaymarqIPShip(strPaymarqIPShip);
  r->strPaymarqIPAddl(strPaymarqIPAddl);
  r->strPaymarqIPSalesTax(strPaymarqIPSalesTax);
  r->strPaymarqIPStateTax(strPaymarqIPStateTax);
  r->strPaymarqIPReturn(strPaymarqIPReturn);
  r->strIPCheckBoxes(strIPCheckBoxes);
  r->strCat2(strCat2);
  r->strGiftIcon(strGiftIcon);
  r->strSNP(strSNP);
  r->strCurrency(strCurrency);
  r->iUserDefinedCat(iUserDefinedCat);
  r->iShippingInsurance(iShippingInsurance);
  r->curInsuranceValue(curInsuranceValue);
  r->iItemType(iItemType);
  r->strPaymentConditions(strPaymentConditions);
  r->strIsPremier(strIsPremier);
  r->strCAAutos(strCAAutos);
  r->strAllowBuyerToEdit(strAllowBuyerToEdit);
  r->strIncludeSHInCalc(strIncludeSHInCalc);
  return append(std::move(r), sKey);
}

void CAuctionCollection::AddAuction(const CAuction& auctionParam, const QString& sKey) {
  auto r = std::make_unique<CAuction>();
  // Copying into a new record leaves its LA members empty, whatever the source holds.
  r->AuctionCopy(auctionParam);
  append(std::move(r), sKey);
}

// The type of the variant decides: the text "2" is looked up as a key, the number 2 is the second
// record at index 1.
std::size_t CAuctionCollection::indexOf(const QVariant& vntIndexKey) const {
  if (vntIndexKey.typeId() == QMetaType::QString) {
    const QString key = vntIndexKey.toString();
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (!key.isEmpty() && records_[i].key == key) return i;
    // An empty text ends here too, although records without a key store an empty one.
    throw std::out_of_range("No record under that key.");
  }
  bool ok = false;
  const qlonglong position = vntIndexKey.toLongLong(&ok);
  if (!ok || position < 1 || position > qlonglong(records_.size()))
    throw std::out_of_range("No record at that position.");
  return std::size_t(position - 1);
}

// Gives the stored record itself, so changes made through the reference are changes to the list.
CAuction& CAuctionCollection::Item(const QVariant& vntIndexKey) {
  return *records_[indexOf(vntIndexKey)].record;
}

qint32 CAuctionCollection::Count() const { return qint32(records_.size()); }

// A missing record throws before anything is erased. Later records move up by one, so removing
// several by position should go from the last to the first.
void CAuctionCollection::Remove(const QVariant& vntIndexKey) {
  records_.erase(records_.begin() + std::ptrdiff_t(indexOf(vntIndexKey)));
}

}  // namespace lwb

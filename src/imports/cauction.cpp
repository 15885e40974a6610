/*
 * Converts one listing record between its members and the collection file's binary layouts, and
 * also fills one from a tab-delimited line. The binary readers only pick a Layout; read() then
 * takes the fields in file order straight into the members and runs the fix-ups on the way.
 * FileWrite goes the other way through Writer, in the order and widths that read() expects for
 * version 4. The order of the statements in both is the file format, so a field moved or resized
 * in one must be changed in the other.
 */
#include "imports/cauction.h"

#include <QIODevice>
#include <QtEndian>
#include <cmath>
#include <limits>

#include "core/helpers.h"
#include "core/state.h"
#include "imports/batchwellreader.h"
#include "imports/importcommon.h"
#include "platform/ansi.h"
#include "platform/db.h"

namespace lwb {

namespace {

// The first short write clears ok_, and put() then skips whatever follows. FileWrite can therefore
// send its fields unchecked and ask ok() once at the end.
class Writer {
 public:
  explicit Writer(QIODevice& file) : file_(file) {}
  template <class T>
  void number(T value) {
    // The buffer makes the bytes little-endian on every machine. The size of T is the field's
    // width in the file, which is why callers spell T out.
    char buf[sizeof(T)];
    qToLittleEndian<T>(value, buf);
    put(buf, sizeof(T));
  }
  // True is stored as -1 in two bytes, so both bytes are FF.
  void boolean(bool value) { number<qint16>(value ? -1 : 0); }
  void counted(const QString& text) {
    number<qint32>(qint32(text.size()));
    const QByteArray bytes = ToAnsi(text);
    put(bytes.constData(), bytes.size());
  }
  // The length is stored twice, in four bytes and again in two after the type. "Bike" takes 12
  // bytes: 4 for the count, 2 for the type, 2 for the second count and 4 characters.
  void tagged(const QString& text) {
    number<qint32>(qint32(text.size()));
    number<qint16>(kBatchwellTextType);
    number<quint16>(quint16(text.size()));
    const QByteArray bytes = ToAnsi(text);
    put(bytes.constData(), bytes.size());
  }
  bool ok() const { return ok_; }

 private:
  void put(const char* data, qint64 size) {
    if (ok_ && file_.write(data, size) != size) ok_ = false;
  }
  QIODevice& file_;
  bool ok_ = true;
};

// A vehicle top category above the category; a category the table cannot place (not in
// it, or no table at all) is under none of them.
bool underVehicleCategory(qint32 category) {
  for (auto test : {IsUnderCategory6001, IsUnderCategory6024, IsUnderCategory6038}) {
    // The catch sits inside the loop, so a failed lookup counts as a no for this one test and the
    // remaining tests still run.
    try {
      if (test(category)) return true;
    } catch (const DbError&) {
    }
  }
  return false;
}

// A whole number of the file within the range of its member, as a file's numbers are
// read: a fraction is no whole number ("1.5" is refused, never 2).
template <class T>
std::optional<T> wholeNumber(const QString& text) {
  const std::optional<double> n = ReadFileNumber(text, 0, true).value;
  // The range is checked before the cast, because converting a double outside T's range is
  // undefined. For qint16, 32767 passes and 32768 gives no value.
  if (!n || *n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max()) return std::nullopt;
  return T(*n);
}

// An amount of the file, to the four decimals of a money member; more are refused.
std::optional<Money> money(const QString& text) {
  const std::optional<double> n = ReadFileNumber(text, 4, true).value;
  if (!n) return std::nullopt;
  // Rounds because the product of a decimal fraction can land just beside the whole number: 12.34
  // must become 123400, not 123399.
  return Money(std::llround(*n * 10000));
}

}  // namespace

// The default version 0 matches no case, so a caller that leaves it out gets false and the file
// position does not move.
bool CAuction::FileRead(QIODevice& file, qint16 iFileVersionNum) {
  switch (iFileVersionNum) {
    case 1: return read(file, Layout::V1);
    case 2: return read(file, Layout::V2);
    case 3: return read(file, Layout::V3);
    case 4: return read(file, Layout::V4);
    default: return false;
  }
}

bool CAuction::FileReadOld(QIODevice& file) { return read(file, Layout::Oldest); }

bool CAuction::FileReadDBC(QIODevice& file, qint16 iFileVersionNum) {
  return iFileVersionNum == 2 && read(file, Layout::Dbc);
}

// The layouts differ in how texts are stored, in the width of the category and in where the record
// ends. A field read with the wrong width shifts everything after it.
bool CAuction::read(QIODevice& file, Layout layout) {
  // Version 3 and 4 hold the later texts as tagged values; the others as counted texts.
  const bool taggedTexts = layout == Layout::V3 || layout == Layout::V4;
  const bool dbc = layout == Layout::Dbc;
  BatchwellReader in(file);
  try {
    auto text = [&](bool tagged) { return tagged ? in.tagged() : in.counted(); };
    m_iCombo1 = in.number<qint16>();
    m_iCombo2 = in.number<qint16>();
    m_iCombo3 = in.number<qint16>();
    m_iCombo4 = in.number<qint16>();
    m_iWillShipInternationally = in.number<qint16>();
    m_iIcon = in.number<qint16>();
    m_iInGallery = in.number<qint16>();
    m_strGalleryPhoto = dbc ? in.byteRun() : in.counted();
    // Versions 1 to 3 store the category in two bytes, the other layouts in four.
    const bool shortCategory = layout == Layout::V1 || layout == Layout::V2 || layout == Layout::V3;
    m_iCategory = shortCategory ? qint32(in.number<qint16>()) : in.number<qint32>();
    m_variantNarrDesc = StripTabs(dbc ? in.byteRun() : in.tagged());
    m_strOneLineDesc = StripTabs(text(taggedTexts));
    m_strPictureURL = in.counted();
    m_curMinBid = in.number<qint64>();
    m_iQuantity = in.number<qint16>();
    m_strPaymentMethods = in.counted();
    // Must come after the category has been read, because the conversion may test m_iCategory.
    ConvertPaymentCodes();
    m_strShippingMethods = in.counted();
    m_iPostDur = in.number<qint16>();
    m_curReservePrice = in.number<qint64>();
    m_boolPrivate = in.boolean();
    m_boolBold = in.boolean();
    m_boolCategoryFeatured = in.boolean();
    m_boolFeatured = in.boolean();
    m_strLocation = text(taggedTexts);
    m_strZip = text(taggedTexts);
    FixZipCode();
    m_strCountry = in.counted();
    // The oldest layout ends with the country. The members below keep what they held, which in a
    // new record is their initial value.
    if (layout == Layout::Oldest) return true;

    m_strPaymarqIPShip = in.counted();
    m_strPaymarqIPAddl = in.counted();
    m_strPaymarqIPSalesTax = in.counted();
    m_strPaymarqIPStateTax = in.counted();
    m_strPaymarqIPReturn = in.counted();
    m_strIPCheckBoxes = in.counted();
    m_strCat2 = in.counted();
    m_strGiftIcon = in.counted();
    m_strSNP = in.counted();
    if (m_strSNP.isEmpty()) m_strSNP = QStringLiteral("0");
    m_strCurrency = in.counted();
    // Version 1 ends with the currency. The remaining members are set here, so a reused record
    // keeps nothing from its earlier content; the payment conditions become "y", although a new
    // record starts with "n".
    if (layout == Layout::V1) {
      m_iUserDefinedCat = 0;
      m_iShippingInsurance = 0;
      m_curInsuranceValue = 0;
      m_iItemType = 3;
      m_strPaymentConditions = QStringLiteral("y");
      m_strIsPremier.clear();
      m_strCAAutos = QString(40, QChar(0xA7));
      m_strAllowBuyerToEdit = QStringLiteral("n");
      m_strIncludeSHInCalc = QStringLiteral("n");
      return true;
    }

    m_iUserDefinedCat = in.number<qint16>();
    m_iShippingInsurance = in.number<qint16>();
    m_curInsuranceValue = in.number<qint64>();
    m_iItemType = in.number<qint16>();
    m_strPaymentConditions = in.counted();
    m_strIsPremier = text(taggedTexts);
    m_strCAAutos = text(taggedTexts);
    m_strAllowBuyerToEdit = text(taggedTexts);
    m_strIncludeSHInCalc = text(taggedTexts);
    if (m_strAllowBuyerToEdit.isEmpty()) m_strAllowBuyerToEdit = QStringLiteral("n");
    if (m_strIncludeSHInCalc.isEmpty()) m_strIncludeSHInCalc = QStringLiteral("n");
    return true;
  } catch (const BatchwellReadFailure&) {
    // Nothing is rolled back, so the record may be half filled; readAll drops such a record.
    return false;
  }
}

// Each letter becomes its place in the alphabet after a comma: "AC" gives ",1,3". The result
// contains a comma, so a second run leaves it alone. With BatchwellSecurePay set, a category under
// a vehicle top category keeps its letters; without it the category is not looked up.
void CAuction::ConvertPaymentCodes() {
  if (m_strPaymentMethods.isEmpty() || m_strPaymentMethods.contains(u',')) return;
  // The category only matters to a seller who takes the marketplace's own payments.
  if (State().BatchwellSecurePay && underVehicleCategory(m_iCategory)) return;
  QString numbers;
  for (const QChar c : std::as_const(m_strPaymentMethods))
    numbers += u',' + QString::number(int(AnsiCode(c)) - 64);
  m_strPaymentMethods = numbers;
}

// The number is only tested, not stored, so a code that passes keeps its spelling. "K1A 0B1"
// becomes "0".
void CAuction::FixZipCode() {
  if (!wholeNumber<qint32>(m_strZip)) m_strZip = QStringLiteral("0");
}

bool CAuction::FileReadTabDelimLive(const QString& varLine) {
  const QStringList fields = varLine.split(u'\t');
  // The line has its 33 fields, or those and the tail of three: a tab more or less (in a
  // text, or a spare one at the end) would take every field after it for the next one's.
  if (fields.size() != 33 && fields.size() != 36) return false;
  // Fields are numbered from 1. Numbers 34 to 36 exist only in a line with the tail, so they may
  // be asked for only after the size check below.
  auto field = [&](int number) { return fields[number - 1]; };
  // The category goes through here too, so in this format it must fit 16 bits although its member
  // has 32.
  auto whole = [&](int number) { return wholeNumber<qint16>(field(number)); };
  // Only the exact text "1" is true. Other text, even an empty field, is false and does not refuse
  // the line.
  auto flag = [&](int number) { return field(number) == u"1"; };
  // Every number is read before anything is taken: a line with one that is none leaves
  // the record as it was.
  const auto gallery = whole(4), category = whole(8), quantity = whole(11), duration = whole(12),
             international = whole(17), icon = whole(19);
  const auto minBid = money(field(9)), reserve = money(field(10));
  if (!gallery || !category || !minBid || !reserve || !quantity || !duration || !international || !icon)
    return false;

  // Texts are appended while numbers and flags are replaced, so a line is best read into a new
  // record; a second line would leave both titles joined.
  m_strOneLineDesc += field(1);
  m_variantNarrDesc += field(2);
  m_strPictureURL += field(3);
  m_strGalleryPhoto += field(5);
  m_iInGallery = *gallery;
  m_strLocation += field(6);
  m_strZip += field(7);
  m_iCategory = *category;
  m_curMinBid = *minBid;
  m_curReservePrice = *reserve;
  m_iQuantity = *quantity;
  m_iPostDur = *duration;
  m_boolPrivate = flag(13);
  m_boolBold = flag(14);
  m_boolCategoryFeatured = flag(15);
  m_boolFeatured = flag(16);
  m_iWillShipInternationally = *international;
  m_strLAShippingRegions += field(18);
  m_iIcon = *icon;
  m_strPaymentMethods += field(20);
  m_strShippingMethods += field(21);
  m_strCountry += field(22);
  m_strLASellerID += field(23);
  m_strLASellerNum += field(24);
  m_strLABatchNum += field(25);
  m_strLALotNum += field(26);
  m_strLALowEstimate += field(27);
  m_strLAHighEstimate += field(28);
  m_strLAIsLAItem += field(29);
  m_strLAPic2 += field(30);
  m_strLAPic3 += field(31);
  m_strLAPic4 += field(32);
  m_strLAPic5 += field(33);
  // The presence of the tail is enough to set the item type and the premier text, even when its
  // three fields are empty.
  if (fields.size() == 36) {
    if (!field(34).isEmpty()) m_strCat2 += field(34);
    if (!field(35).isEmpty()) m_strGiftIcon += field(35);
    if (!field(36).isEmpty()) m_strCurrency += field(36);
    m_iItemType = 0;
    m_strIsPremier = QStringLiteral("True");
  }
  return true;
}

bool CAuction::FileWrite(QIODevice& file) const {
  // These are the eight texts written with tagged(), whose second count has 16 bits: 65,536 would
  // be stored as 0. Checking them before the first write leaves the file untouched on refusal. A
  // further tagged text belongs in this list as well.
  for (const QString* text : {&m_variantNarrDesc, &m_strOneLineDesc, &m_strLocation, &m_strZip,
                              &m_strIsPremier, &m_strCAAutos, &m_strAllowBuyerToEdit,
                              &m_strIncludeSHInCalc})
    if (text->size() > std::numeric_limits<quint16>::max()) return false;
  Writer out(file);
  // The record carries no version of its own, so the file's header must say 4 for it to be read
  // back. The LA members are not part of the layout and are not written.
  out.number<qint16>(iCombo1());
  out.number<qint16>(iCombo2());
  out.number<qint16>(iCombo3());
  out.number<qint16>(iCombo4());
  out.number<qint16>(iWillShipInternationally());
  out.number<qint16>(iIcon());
  out.number<qint16>(iInGallery());
  out.counted(strGalleryPhoto());
  out.number<qint32>(iCategory());
  out.tagged(variantNarrDesc());
  out.tagged(strOneLineDesc());
  out.counted(strPictureURL());
  out.number<qint64>(curMinBid());
  out.number<qint16>(iQuantity());
  out.counted(strPaymentMethods());
  out.counted(strShippingMethods());
  out.number<qint16>(iPostDur());
  out.number<qint64>(curReservePrice());
  out.boolean(boolPrivate());
  out.boolean(boolBold());
  out.boolean(boolCategoryFeatured());
  out.boolean(boolFeatured());
  out.tagged(strLocation());
  out.tagged(strZip());
  out.counted(strCountry());
  out.counted(strPaymarqIPShip());
  out.counted(strPaymarqIPAddl());
  out.counted(strPaymarqIPSalesTax());
  out.counted(strPaymarqIPStateTax());
  out.counted(strPaymarqIPReturn());
  out.counted(strIPCheckBoxes());
  out.counted(strCat2());
  out.counted(strGiftIcon());
  out.counted(strSNP());
  out.counted(strCurrency());
  out.number<qint16>(iUserDefinedCat());
  out.number<qint16>(iShippingInsurance());
  out.number<qint64>(curInsuranceValue());
  out.number<qint16>(iItemType());
  out.counted(strPaymentConditions());
  out.tagged(strIsPremier());
  out.tagged(strCAAutos());
  out.tagged(strAllowBuyerToEdit());
  out.tagged(strIncludeSHInCalc());
  // False here can leave part of the record in the file.
  return out.ok();
}

// Copies the whole record, puts this record's own LA values over the copy and then takes the copy.
// A new entry in LWB_AUCTION_MEMBERS is thus copied without a change here, unless it is to be
// kept, when it needs an LWB_KEEP.
void CAuction::AuctionCopy(const CAuction& auctionParam) {
  // Everything but the twelve LA members, which keep their values.
  CAuction copy = auctionParam;
#define LWB_KEEP(name) copy.m_##name = m_##name;
  LWB_KEEP(strLAPic5) LWB_KEEP(strLAPic4) LWB_KEEP(strLAPic3) LWB_KEEP(strLAPic2)
  LWB_KEEP(strLASellerNum) LWB_KEEP(strLABatchNum) LWB_KEEP(strLALotNum)
  LWB_KEEP(strLALowEstimate) LWB_KEEP(strLAHighEstimate) LWB_KEEP(strLAIsLAItem)
  LWB_KEEP(strLASellerID) LWB_KEEP(strLAShippingRegions)
#undef LWB_KEEP
  *this = std::move(copy);
}

}  // namespace lwb

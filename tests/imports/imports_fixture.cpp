/*
 * Writes Batchwell collection files byte by byte and prepares the program state the import tests
 * run against. The small writers each return one encoded piece; RecordBytes strings them together
 * in a layout's field order, and CollectionBytes puts a header with the matching version number in
 * front. SetUp opens the database and fills the category tree through the shared State, which the
 * query helpers read afterwards, so they depend on it having run. TearDown takes back the
 * process-wide hooks before the base fixture ends.
 */
#include "imports/imports_fixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include "core/country.h"
#include "core/forms.h"
#include "core/state.h"
#include "imports/importhost.h"
#include "marketplace/apierror.h"
#include "platform/ansi.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "support/program_database.h"

namespace lwbtest {

namespace {

template <class T>
QByteArray le(T value) {
  // The bytes may start uninitialized because qToLittleEndian fills all sizeof(T) of them.
  QByteArray bytes(sizeof(T), Qt::Uninitialized);
  qToLittleEndian<T>(value, bytes.data());
  return bytes;
}

QByteArray byteRun(const QString& text) {
  // N, then N + 1 bytes: the UTF-16 code units and one odd byte.
  QByteArray units;
  for (const QChar c : text) units += le<quint16>(c.unicode());
  // The count leaves out the odd byte: "ab" becomes the count 4, then 61 00 62 00, then the 'x'.
  return le<qint32>(qint32(units.size())) + units + QByteArray(1, 'x');
}

}  // namespace

QByteArray Le16(qint16 value) { return le(value); }
QByteArray Le32(qint32 value) { return le(value); }
QByteArray Le64(qint64 value) { return le(value); }
// The count is in UTF-16 units but the body is ANSI, so the two agree only for text that ToAnsi
// turns into one byte per unit.
QByteArray Counted(const QString& text) { return le<qint32>(qint32(text.size())) + lwb::ToAnsi(text); }
QByteArray Tagged(const QString& text) {
  // The length goes out twice, first in 32 bits and then in 16: "ab" gives 02 00 00 00, 08 00, 02
  // 00 and the two letters.
  return le<qint32>(qint32(text.size())) + le<qint16>(8) + le<quint16>(quint16(text.size())) + lwb::ToAnsi(text);
}

QByteArray RecordBytes(const lwb::CAuction& r, BwLayout layout) {
  // Versions 3 and 4 tag only the texts written through text(); those that call Counted directly
  // look the same in each layout that has them.
  const bool tagged = layout == BwLayout::V3 || layout == BwLayout::V4;
  const bool dbc = layout == BwLayout::Dbc;
  auto text = [&](const QString& t) { return tagged ? Tagged(t) : Counted(t); };
  auto flag = [](bool b) { return le<qint16>(b ? -1 : 0); };
  QByteArray out;
  for (qint16 v : {r.iCombo1(), r.iCombo2(), r.iCombo3(), r.iCombo4(), r.iWillShipInternationally(),
                   r.iIcon(), r.iInGallery()})
    out += le(v);
  out += dbc ? byteRun(r.strGalleryPhoto()) : Counted(r.strGalleryPhoto());
  const bool shortCategory = layout == BwLayout::V1 || layout == BwLayout::V2 || layout == BwLayout::V3;
  // The 16-bit field holds categories up to 32767 only: 40000 would go out as 40 9C, which reads
  // back as -25536. Records with larger numbers need the oldest layout, V4 or Dbc.
  out += shortCategory ? le<qint16>(qint16(r.iCategory())) : le<qint32>(r.iCategory());
  // The description is tagged even in the layouts whose other texts are merely counted; only Dbc
  // differs.
  out += dbc ? byteRun(r.variantNarrDesc()) : Tagged(r.variantNarrDesc());
  out += text(r.strOneLineDesc());
  out += Counted(r.strPictureURL());
  out += le<qint64>(r.curMinBid());
  out += le(r.iQuantity());
  out += Counted(r.strPaymentMethods());
  out += Counted(r.strShippingMethods());
  out += le(r.iPostDur());
  out += le<qint64>(r.curReservePrice());
  out += flag(r.boolPrivate()) + flag(r.boolBold()) + flag(r.boolCategoryFeatured()) + flag(r.boolFeatured());
  out += text(r.strLocation());
  out += text(r.strZip());
  out += Counted(r.strCountry());
  // Layouts grow at the end: the oldest stops after the country, V1 after the ten texts that
  // follow, and the rest carry on to the last four texts.
  if (layout == BwLayout::Oldest) return out;
  for (const QString& t : {r.strPaymarqIPShip(), r.strPaymarqIPAddl(), r.strPaymarqIPSalesTax(),
                           r.strPaymarqIPStateTax(), r.strPaymarqIPReturn(), r.strIPCheckBoxes(),
                           r.strCat2(), r.strGiftIcon(), r.strSNP(), r.strCurrency()})
    out += Counted(t);
  if (layout == BwLayout::V1) return out;
  out += le(r.iUserDefinedCat()) + le(r.iShippingInsurance()) + le<qint64>(r.curInsuranceValue()) +
         le(r.iItemType());
  out += Counted(r.strPaymentConditions());
  for (const QString& t : {r.strIsPremier(), r.strCAAutos(), r.strAllowBuyerToEdit(), r.strIncludeSHInCalc()})
    out += text(t);
  return out;
}

QByteArray HeaderBytes(qint32 count, std::optional<qint16> version, double postTime, double lastUploaded) {
  QByteArray out = Counted(QStringLiteral("5.1.2")) + Counted(QStringLiteral("77")) +
                   Counted(QStringLiteral("seller")) + Counted(QStringLiteral("secret"));
  out += le<double>(postTime) + le<double>(lastUploaded) + le<qint32>(count);
  // Without a version nothing is written, not even a zero, so the first record follows the count
  // directly.
  if (version) out += le<qint16>(*version);
  return out;
}

QByteArray CollectionBytes(const QList<lwb::CAuction>& records, BwLayout layout) {
  std::optional<qint16> version;
  switch (layout) {
    case BwLayout::V1: version = 1; break;
    // V2 and Dbc share the number 2, so the header cannot tell them apart; only the record bytes
    // differ.
    case BwLayout::V2: case BwLayout::Dbc: version = 2; break;
    case BwLayout::V3: version = 3; break;
    case BwLayout::V4: version = 4; break;
    case BwLayout::Oldest: break;
  }
  QByteArray out = HeaderBytes(qint32(records.size()), version);
  for (const lwb::CAuction& r : records) out += RecordBytes(r, layout);
  return out;
}

void ImportsTest::SetUp() {
  LwbTest::SetUp();
  lwb::SharedState& s = lwb::State();
  s.SettingsAppName = QStringLiteral("Lotwise Basic");
  lwb::SetCountryBehavior();
  OpenUpgradedProgramDatabase(homePath());
  createCategories();
  ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_CATEGORY_CONTROL)));
  // Tests count the dialogs shown, so the list has to be empty when they begin.
  lwb::DialogService::instance().clear();
}

void ImportsTest::TearDown() {
  // The hooks may hold lambdas that captured this test object, which is about to be destroyed.
  lwb::ImportHost() = {};
  lwb::SetProgramCategoryNames(nullptr);
  lwb::Database::setFaultHook({});
  QCoreApplication::processEvents();
  LwbTest::TearDown();
}

void ImportsTest::createCategories() {
  lwb::Database& db = *lwb::State().AppDatabase;
  if (!db.tableExists(QStringLiteral("Categories")))
    db.execute(QStringLiteral("CREATE TABLE Categories (CatNumber DOUBLE, CatName VARCHAR(50), Parent DOUBLE)"));
  const QList<QVariantList> rows = {
      {6001, "Cars", 0},      {6002, "Parts", 6001}, {40000, "Brakes", 6002}, {6024, "Boats", 0},
      {6038, "Planes", 0},    {100, "Books", 0},     {101, "Fiction", 100},
  };
  for (const QVariantList& row : rows)
    db.execute(QStringLiteral("INSERT INTO Categories (CatNumber, CatName, Parent) VALUES (?, ?, ?)"), row);
}

QString ImportsTest::writeFile(const QString& name, const QByteArray& bytes) const {
  const QString path = homePath() + u'/' + name;
  QFile file(path);
  // A fatal ASSERT needs a void function, so a failed open is recorded here and the path is still
  // returned. The file is closed when it goes out of scope.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

QList<QVariantMap> ImportsTest::listings(const QStringList& fields) {
  QList<QVariantMap> out;
  auto rs = lwb::State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
  for (; !rs->EOF(); rs->MoveNext()) {
    QVariantMap row;
    for (const QString& f : fields) row.insert(f, rs->value(f));
    out << row;
  }
  return out;
}

int ImportsTest::listingCount() {
  return lwb::State().AppDatabase->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt();
}

QStringList ImportsTest::logLines() {
  // Skipping empty parts keeps the final line ending from adding an empty last entry.
  return QString::fromUtf8(fileBytes(lwb::LogFilePath())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

}  // namespace lwbtest

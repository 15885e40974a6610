// Batchwell listing records: every layout read back from bytes written by the layout
// tables, the version-4 writer, the fix-ups, the tab-delimited reader, hostile bytes.
#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <sys/resource.h>

#include "core/state.h"
#include "imports/cauction.h"
#include "imports/imports_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

using lwb::CAuction;

// A record with a value in every field of the binary layouts.
CAuction sample() {
  CAuction r;
  r.iCombo1(1); r.iCombo2(2); r.iCombo3(3); r.iCombo4(4);
  r.iWillShipInternationally(1);
  r.iIcon(0);
  r.iInGallery(2);
  r.strGalleryPhoto(QStringLiteral("gallery.jpg"));
  r.iCategory(101);
  r.variantNarrDesc(QStringLiteral("A fine\tbook, caf\u00E9 \u20AC"));
  r.strOneLineDesc(QStringLiteral("Bob's\tbook"));
  r.strPictureURL(QStringLiteral("C:\\Pics\\book.jpg"));
  r.curMinBid(125000);
  r.iQuantity(3);
  r.strPaymentMethods(QStringLiteral("ACF"));
  r.strShippingMethods(QStringLiteral("UPS\tGround"));
  r.iPostDur(7);
  r.curReservePrice(500000);
  r.boolPrivate(true); r.boolBold(true); r.boolCategoryFeatured(false); r.boolFeatured(true);
  r.strLocation(QStringLiteral("Boston"));
  r.strZip(QStringLiteral("02134"));
  r.strCountry(QStringLiteral("US"));
  r.strPaymarqIPShip(QStringLiteral("4.5"));
  r.strPaymarqIPAddl(QStringLiteral("1"));
  r.strPaymarqIPSalesTax(QStringLiteral("6"));
  r.strPaymarqIPStateTax(QStringLiteral("MA"));
  r.strPaymarqIPReturn(QStringLiteral("30 days"));
  r.strIPCheckBoxes(QStringLiteral("101"));
  r.strCat2(QStringLiteral("100"));
  r.strGiftIcon(QStringLiteral("2"));
  r.strSNP(QStringLiteral("12.50"));
  r.strCurrency(QStringLiteral("USD"));
  r.iUserDefinedCat(5);
  r.iShippingInsurance(3);
  r.curInsuranceValue(15000);
  r.iItemType(1);
  r.strPaymentConditions(QStringLiteral("y"));
  r.strIsPremier(QStringLiteral("p"));
  r.strCAAutos(QStringLiteral("auto"));
  r.strAllowBuyerToEdit(QStringLiteral("y"));
  r.strIncludeSHInCalc(QStringLiteral("y"));
  return r;
}

struct Read {
  bool ok;
  qint64 consumed;
  CAuction record;
};

Read readWith(const QByteArray& bytes, BwLayout layout, qint16 version) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  CAuction r;
  bool ok = false;
  switch (layout) {
    case BwLayout::Oldest: ok = r.FileReadOld(buffer); break;
    case BwLayout::Dbc: ok = r.FileReadDBC(buffer, version); break;
    default: ok = r.FileRead(buffer, version); break;
  }
  return {ok, buffer.pos(), r};
}

class BatchwellRecordTest : public ImportsTest {};

TEST_F(BatchwellRecordTest, Version4RoundTripAppliesOnlyTheReadSideSteps) {
  const CAuction written = sample();
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  ASSERT_TRUE(written.FileWrite(buffer));
  // The program's writer and the layout table agree byte for byte.
  EXPECT_EQ(buffer.data(), RecordBytes(written, BwLayout::V4));

  const Read back = readWith(buffer.data(), BwLayout::V4, 4);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.consumed, buffer.size());
  const CAuction& r = back.record;
  EXPECT_EQ(r.strOneLineDesc(), u"Bob'sbook");
  EXPECT_EQ(r.variantNarrDesc(), u"A finebook, caf\u00E9 \u20AC");
  EXPECT_EQ(r.strShippingMethods(), u"UPS\tGround");   // tabs stay outside title and description
  EXPECT_EQ(r.strPaymentMethods(), u",1,3,6");
  EXPECT_EQ(r.strZip(), u"02134");
  EXPECT_EQ(r.curMinBid(), 125000);
  EXPECT_EQ(r.curReservePrice(), 500000);
  EXPECT_EQ(r.curInsuranceValue(), 15000);
  EXPECT_EQ(r.iCategory(), 101);
  EXPECT_EQ(r.iInGallery(), 2);
  EXPECT_EQ(r.iIcon(), 0);
  EXPECT_TRUE(r.boolPrivate());
  EXPECT_FALSE(r.boolCategoryFeatured());
  EXPECT_EQ(r.strSNP(), u"12.50");
  EXPECT_EQ(r.strCAAutos(), u"auto");
  EXPECT_EQ(r.iShippingInsurance(), 3);
  EXPECT_EQ(r.strIncludeSHInCalc(), u"y");
}

TEST_F(BatchwellRecordTest, EachLayoutReadsItsFieldsAndKeepsTheRestAtTheirDefaults) {
  CAuction written = sample();
  written.strAllowBuyerToEdit(QString());   // the "n" rule of versions 2 to 4
  written.strSNP(QString());                // the "0" rule of versions 1 to 4
  struct Case {
    BwLayout layout;
    qint16 version;
    bool hasPayTexts;       // fields 26 to 35
    bool hasLaterFields;    // fields 36 to 44
    QString conditions;     // strPaymentConditions afterwards
  };
  const Case cases[] = {
      {BwLayout::Oldest, 0, false, false, QStringLiteral("n")},
      {BwLayout::V1, 1, true, false, QStringLiteral("y")},
      {BwLayout::V2, 2, true, true, QStringLiteral("y")},
      {BwLayout::V3, 3, true, true, QStringLiteral("y")},
      {BwLayout::V4, 4, true, true, QStringLiteral("y")},
      {BwLayout::Dbc, 2, true, true, QStringLiteral("y")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.layout));
    const QByteArray bytes = RecordBytes(written, c.layout) + QByteArray("trailing");
    const Read back = readWith(bytes, c.layout, c.version);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.consumed, bytes.size() - 8);   // nothing after the record is read
    const CAuction& r = back.record;
    EXPECT_EQ(r.strOneLineDesc(), u"Bob'sbook");
    EXPECT_EQ(r.variantNarrDesc(), u"A finebook, caf\u00E9 \u20AC");
    EXPECT_EQ(r.strGalleryPhoto(), u"gallery.jpg");
    EXPECT_EQ(r.strCountry(), u"US");
    EXPECT_EQ(r.strPaymentMethods(), u",1,3,6");
    EXPECT_EQ(r.strPaymentConditions(), c.conditions);
    EXPECT_EQ(r.strPaymarqIPShip(), c.hasPayTexts ? u"4.5" : u"");
    EXPECT_EQ(r.strCurrency(), c.hasPayTexts ? u"USD" : u"");
    EXPECT_EQ(r.strSNP(), u"0");
    EXPECT_EQ(r.iUserDefinedCat(), c.hasLaterFields ? 5 : 0);
    EXPECT_EQ(r.iItemType(), c.hasLaterFields ? 1 : 3);
    EXPECT_EQ(r.strCAAutos(), c.hasLaterFields ? QStringLiteral("auto") : QString(40, QChar(0xA7)));
    EXPECT_EQ(r.strAllowBuyerToEdit(), u"n");
    EXPECT_EQ(r.strIncludeSHInCalc(), c.hasLaterFields ? u"y" : u"n");
  }
}

TEST_F(BatchwellRecordTest, TheShortCategoryOfVersionsOneToThreeIsWidenedWithItsSign) {
  CAuction written = sample();
  written.strPaymentMethods(QString());
  const QByteArray v4 = RecordBytes(written, BwLayout::V4);
  // Field 9 follows 14 bytes of numbers and the gallery picture's counted text.
  const int at = 14 + 4 + 11;
  for (qint16 version : {1, 2, 3}) {
    QByteArray bytes = RecordBytes(written, version == 3 ? BwLayout::V3 : version == 2 ? BwLayout::V2 : BwLayout::V1);
    bytes[at] = char(0x40);
    bytes[at + 1] = char(0x9C);
    EXPECT_EQ(readWith(bytes, BwLayout::V1, version).record.iCategory(), -25536) << version;
  }
  written.iCategory(40000);
  EXPECT_EQ(readWith(RecordBytes(written, BwLayout::V4), BwLayout::V4, 4).record.iCategory(), 40000);
  EXPECT_EQ(v4.mid(at, 4), Le32(101));
}

TEST_F(BatchwellRecordTest, AnUnknownVersionReadsNoByte) {
  for (qint16 version : {0, 5, -1}) {
    const Read back = readWith(RecordBytes(sample(), BwLayout::V4), BwLayout::V4, version);
    EXPECT_FALSE(back.ok) << version;
    EXPECT_EQ(back.consumed, 0) << version;
  }
  for (qint16 version : {1, 3, 4}) {
    const Read back = readWith(RecordBytes(sample(), BwLayout::Dbc), BwLayout::Dbc, version);
    EXPECT_FALSE(back.ok) << version;
    EXPECT_EQ(back.consumed, 0) << version;
  }
  CAuction r;
  QBuffer empty;
  empty.open(QIODevice::ReadOnly);
  EXPECT_FALSE(r.FileRead(empty));   // the version left out is 0
}

TEST_F(BatchwellRecordTest, PaymentCodesBecomeNumbersUnlessTheSellerTakesSecurePayForAVehicle) {
  struct Case {
    QString methods;
    qint32 category;
    bool securePay;
    QString expected;
  };
  const Case cases[] = {
      {QStringLiteral("ACF"), 101, false, QStringLiteral(",1,3,6")},
      {QStringLiteral("ACF"), 101, true, QStringLiteral(",1,3,6")},
      {QStringLiteral("1,3"), 101, false, QStringLiteral("1,3")},
      {QString(), 101, false, QString()},
      {QStringLiteral("ACF"), 40000, true, QStringLiteral("ACF")},      // under 6001, two levels up
      {QStringLiteral("ACF"), 40000, false, QStringLiteral(",1,3,6")},
      {QStringLiteral("B"), 6024, true, QStringLiteral(",2")},           // a top is not under itself
      {QStringLiteral("ACF"), 777, true, QStringLiteral(",1,3,6")},       // not in the table
      {QStringLiteral("ACF"), 0, true, QStringLiteral(",1,3,6")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.methods.toStdString() + " " + std::to_string(c.category));
    lwb::State().BatchwellSecurePay = c.securePay;
    CAuction written = sample();
    written.strPaymentMethods(c.methods);
    written.iCategory(c.category);
    const Read back = readWith(RecordBytes(written, BwLayout::V4), BwLayout::V4, 4);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.record.strPaymentMethods(), c.expected);
  }
  // Without any category table the read goes on as for an unknown category.
  lwb::State().AppDatabase->dropTable(QStringLiteral("Categories"));
  CAuction written = sample();
  written.iCategory(40000);
  const Read back = readWith(RecordBytes(written, BwLayout::V4), BwLayout::V4, 4);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.record.strPaymentMethods(), u",1,3,6");
}

TEST_F(BatchwellRecordTest, APostalCodeThatIsNoWholeNumberBecomesZero) {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("02134"), QStringLiteral("02134")},
      {QStringLiteral(" -12 "), QStringLiteral(" -12 ")},
      {QStringLiteral("12.5"), QStringLiteral("0")},     // a fraction is no whole number, not 12
      {QStringLiteral("2147483647"), QStringLiteral("2147483647")},
      {QStringLiteral("2147483648"), QStringLiteral("0")},
      {QStringLiteral("N/A"), QStringLiteral("0")},
      {QStringLiteral("12345-6789"), QStringLiteral("0")},
      {QStringLiteral("1 234"), QStringLiteral("1 234")},   // one reading: 1234
      {QStringLiteral("1,234"), QStringLiteral("0")},       // 1.234 or 1234: two readings
      {QStringLiteral("1e5"), QStringLiteral("1e5")},       // 100000, as a stored number
      {QString(), QStringLiteral("0")},
  };
  for (const auto& [zip, expected] : cases) {
    CAuction written = sample();
    written.strZip(zip);
    EXPECT_EQ(readWith(RecordBytes(written, BwLayout::V2), BwLayout::V2, 2).record.strZip(), expected) << zip.toStdString();
  }
}

TEST_F(BatchwellRecordTest, HostileBytesFailTheReadWithoutAllocatingOrZeroFilling) {
  const QByteArray good = RecordBytes(sample(), BwLayout::V4);
  const int galleryCount = 14;   // the counted text after seven 2-byte numbers
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  QByteArray negative = good;
  negative.replace(galleryCount, 4, Le32(-1));
  QByteArray huge = good;
  huge.replace(galleryCount, 4, Le32(0x7FFFFFFF));
  QByteArray otherType = good;
  otherType.replace(14 + 4 + 11 + 4 + 4, 2, Le16(3));   // the description's type code
  const Case cases[] = {
      {"negative count", negative},
      {"count past the end", huge},
      {"cut record", good.left(good.size() - 1)},
      {"type code other than text", otherType},
      {"empty file", QByteArray()},
  };
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    const Read back = readWith(c.bytes, BwLayout::V4, 4);
    EXPECT_FALSE(back.ok) << c.name;
  }
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);   // kilobytes
}

TEST_F(BatchwellRecordTest, TheWriterRefusesATaggedTextLongerThanItsLengthField) {
  CAuction r = sample();
  r.variantNarrDesc(QString(65536, u'x'));
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  EXPECT_FALSE(r.FileWrite(buffer));
  EXPECT_EQ(buffer.size(), 0);
  r.variantNarrDesc(QString(65535, u'x'));
  ASSERT_TRUE(r.FileWrite(buffer));
  EXPECT_EQ(readWith(buffer.data(), BwLayout::V4, 4).record.variantNarrDesc().size(), 65535);
}

TEST_F(BatchwellRecordTest, AByteRunTextTakesOneByteMoreThanItsCountAndDropsTheOddByte) {
  CAuction written = sample();
  written.strGalleryPhoto(QStringLiteral("ab"));   // count 4: five bytes follow
  const QByteArray bytes = RecordBytes(written, BwLayout::Dbc);
  EXPECT_EQ(bytes.mid(14, 9), Le32(4) + QByteArray("a\0b\0x", 5));
  const Read back = readWith(bytes, BwLayout::Dbc, 2);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.record.strGalleryPhoto(), u"ab");
  EXPECT_EQ(back.record.iCategory(), 101);
}

TEST_F(BatchwellRecordTest, TabDelimitedLines) {
  QStringList fields = {QStringLiteral("Title"), QStringLiteral("Desc"), QStringLiteral("pic.jpg"),
                        QStringLiteral("1"), QStringLiteral("gal.jpg"), QStringLiteral("Boston"),
                        QStringLiteral("N/A"), QStringLiteral("-5"), QStringLiteral("12.3456"),
                        QStringLiteral(" 20 "), QStringLiteral("2"), QStringLiteral("7"),
                        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("-1"),
                        QStringLiteral("True"), QStringLiteral("1"), QStringLiteral("regions"),
                        QStringLiteral("0")};
  for (int i = 20; i <= 33; ++i) fields << QStringLiteral("f%1").arg(i);
  const QString line33 = fields.join(u'\t');

  CAuction r;
  ASSERT_TRUE(r.FileReadTabDelimLive(line33));
  EXPECT_EQ(r.strOneLineDesc(), u"Title");
  EXPECT_EQ(r.iInGallery(), 1);
  EXPECT_EQ(r.strZip(), u"N/A");        // no fix-ups
  EXPECT_EQ(r.iCategory(), -5);
  EXPECT_EQ(r.curMinBid(), 123456);     // four decimals
  EXPECT_EQ(r.curReservePrice(), 200000);
  EXPECT_TRUE(r.boolPrivate());
  EXPECT_FALSE(r.boolBold());
  EXPECT_FALSE(r.boolCategoryFeatured());
  EXPECT_FALSE(r.boolFeatured());
  EXPECT_EQ(r.strLAShippingRegions(), u"regions");
  EXPECT_EQ(r.strPaymentMethods(), u"f20");
  EXPECT_EQ(r.strLAPic5(), u"f33");
  EXPECT_EQ(r.strCat2(), u"");          // no tail
  EXPECT_EQ(r.iItemType(), 3);
  EXPECT_EQ(r.strIsPremier(), u"");

  CAuction tail;
  ASSERT_TRUE(tail.FileReadTabDelimLive(line33 + QStringLiteral("\t\tgift\tEUR")));
  EXPECT_EQ(tail.strCat2(), u"");       // an empty field 34 leaves it
  EXPECT_EQ(tail.strGiftIcon(), u"gift");
  EXPECT_EQ(tail.strCurrency(), u"EUR");
  EXPECT_EQ(tail.iItemType(), 0);
  EXPECT_EQ(tail.strIsPremier(), u"True");

  // Reading twice appends the texts.
  ASSERT_TRUE(r.FileReadTabDelimLive(line33));
  EXPECT_EQ(r.strOneLineDesc(), u"TitleTitle");

  const auto with = [&](int field, const QString& value) {
    QStringList changed = fields;
    changed[field - 1] = value;
    return changed.join(u'\t');
  };
  // A line with a number that is none is refused reading nothing: the texts before and
  // after the number stay as they were, never half a record taken.
  for (const QString& bad : {with(8, QStringLiteral("40000")), with(11, QString()), with(4, QStringLiteral("x")),
                             with(9, QStringLiteral("1,250")), with(19, QStringLiteral("?")),
                             fields.mid(0, 18).join(u'\t')}) {
    CAuction failed;
    failed.strOneLineDesc(QStringLiteral("Kept"));
    EXPECT_FALSE(failed.FileReadTabDelimLive(bad)) << bad.toStdString();
    EXPECT_EQ(failed.strOneLineDesc(), u"Kept") << bad.toStdString();
    EXPECT_EQ(failed.strLAShippingRegions(), u"") << bad.toStdString();
    EXPECT_EQ(failed.iInGallery(), 0) << bad.toStdString();
  }
  // A line of another number of fields is refused before anything is read: a spare tab at
  // its end would make a tail of it (an item of another type), a tab in a text would have
  // every later field read for the next one's, and a line cut short lacks its last texts.
  for (const QString& bad : {line33 + u'\t', line33 + QStringLiteral("\t\tgift\tEUR\t"),
                             with(20, QStringLiteral("a\tb")), fields.mid(0, 32).join(u'\t')}) {
    CAuction refused;
    EXPECT_FALSE(refused.FileReadTabDelimLive(bad)) << bad.toStdString();
    EXPECT_TRUE(refused.strOneLineDesc().isEmpty()) << bad.toStdString();
    EXPECT_EQ(refused.iItemType(), 3) << bad.toStdString();
  }
}

// The lines of a small tab-delimited file: each is read, or refused when a number of it is
// none of its field's kind, as a stored number is read, the same in every locale: a text
// that one way of writing numbers reads is that number ("1 234", "12,50"), one that two
// ways read as two numbers ("1,234") is refused.  A fraction where a whole number belongs
// is refused, never rounded ("1.5" items are not 2), as are decimals an amount does not
// keep.
TEST_F(BatchwellRecordTest, TheNumbersOfATabDelimitedFileAreReadAsEveryNumber) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  QFile file(fixturePath(QStringLiteral("imports/listings-tab.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
  lines.removeAll(QString());
  const struct { bool read; qint32 category = 0; lwb::Money minBid = 0; qint16 quantity = 0; qint16 duration = 0; } expected[] = {
      {true, 1234, 125000, 2, 7},   // "1 234" is a category number in groups of three
      {false},                      // quantity "1.5"
      {false},                      // duration "7.5"
      {false},                      // gallery "1,5"
      {false},                      // minimum bid "12.34565"
      {true, -5, 125000, 2, 7},
      {false},                      // category "40 000": beyond 16 bits
      {true, 1234, 125000, 2, 7},   // minimum bid "12,50"
      {false},                      // category "1,234": 1.234 or 1234
  };
  ASSERT_EQ(lines.size(), std::size(expected));
  for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
    QLocale::setDefault(QLocale(locale));
    for (size_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(locale + (": " + lines[i].section(u'\t', 0, 0).toStdString()));
      CAuction r;
      ASSERT_EQ(r.FileReadTabDelimLive(lines[i]), expected[i].read);
      if (!expected[i].read) continue;
      EXPECT_EQ(r.iCategory(), expected[i].category);
      EXPECT_EQ(r.curMinBid(), expected[i].minBid);
      EXPECT_EQ(r.iQuantity(), expected[i].quantity);
      EXPECT_EQ(r.iPostDur(), expected[i].duration);
    }
  }
}

}  // namespace
}  // namespace lwbtest

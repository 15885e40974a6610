// Batchwell collection files: the header, the current and the old form, the start over
// as an old file, and the list operations.
#include <QBuffer>
#include <cmath>

#include "imports/cauctioncollection.h"
#include "imports/imports_fixture.h"

namespace lwbtest {
namespace {

using lwb::CAuction;
using lwb::CAuctionCollection;

CAuction titled(const QString& title) {
  CAuction r;
  r.strOneLineDesc(title);
  r.strZip(QStringLiteral("12345"));
  return r;
}

struct Opened {
  bool ok;
  QStringList titles;
  QString programVersion;
  QDateTime posted;
  QDateTime lastUploaded;
};

Opened open(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  CAuctionCollection collection;
  Opened out;
  out.ok = collection.OpenCollection(buffer, &out.programVersion, nullptr, nullptr, nullptr, &out.posted);
  for (qint32 i = 1; i <= collection.Count(); ++i) out.titles << collection.Item(i).strOneLineDesc();
  out.lastUploaded = collection.GetLastUploaded();
  return out;
}

class BatchwellCollectionTest : public ImportsTest {};

TEST_F(BatchwellCollectionTest, CurrentAndOldFilesOfEveryLayout) {
  const QList<CAuction> records = {titled(QStringLiteral("one")), titled(QStringLiteral("two")),
                                   titled(QStringLiteral("three"))};
  for (BwLayout layout : {BwLayout::Oldest, BwLayout::V1, BwLayout::V2, BwLayout::V3, BwLayout::V4}) {
    const Opened o = open(CollectionBytes(records, layout) + QByteArray(40, '\xff'));
    EXPECT_TRUE(o.ok) << int(layout);
    EXPECT_EQ(o.titles, QStringList({"one", "two", "three"})) << int(layout);
    EXPECT_EQ(o.programVersion, u"5.1.2");
  }
}

TEST_F(BatchwellCollectionTest, HeaderValuesAndOleDates) {
  const Opened empty = open(HeaderBytes(0, 4, 38000.5, -1.25));
  EXPECT_TRUE(empty.ok);
  EXPECT_TRUE(empty.titles.isEmpty());
  EXPECT_EQ(empty.posted, QDateTime(QDate(2004, 1, 14), QTime(12, 0)));
  EXPECT_EQ(empty.lastUploaded, QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
  EXPECT_FALSE(lwb::OleDateToDateTime(std::nan("")).isValid());

  EXPECT_EQ(CAuctionCollection().GetLastUploaded(), QDateTime(QDate(1980, 1, 1), QTime(0, 0)));
}

TEST_F(BatchwellCollectionTest, AFailedCurrentReadStartsOverAsAnOldFile) {
  // In an old file the first record's first two bytes (iCombo1) stand where a current
  // file has its version: no version (0, 5, -1), or one whose layout then fails (4),
  // and the file is read again from its first byte as an old file, those two bytes
  // belonging to the first record.
  for (qint16 combo : {0, 5, -1, 4}) {
    CAuction first = titled(QStringLiteral("first"));
    first.iCombo1(combo);
    QBuffer buffer;
    buffer.setData(CollectionBytes({first, titled(QStringLiteral("second"))}, BwLayout::Oldest));
    buffer.open(QIODevice::ReadOnly);
    CAuctionCollection c;
    ASSERT_TRUE(c.OpenCollection(buffer)) << combo;
    ASSERT_EQ(c.Count(), 2) << combo;
    EXPECT_EQ(c.Item(1).iCombo1(), combo);
    EXPECT_EQ(c.Item(1).strOneLineDesc(), u"first");
    EXPECT_EQ(c.Item(2).strOneLineDesc(), u"second");
  }

  // A current file whose third record is cut: the records of the first pass are
  // discarded, and the old-file pass fails on the version's bytes.
  QByteArray cut = CollectionBytes({titled(QStringLiteral("one")), titled(QStringLiteral("two")),
                                    titled(QStringLiteral("three"))},
                                   BwLayout::V4);
  cut.chop(3);
  const Opened bad = open(cut);
  EXPECT_FALSE(bad.ok);
  EXPECT_FALSE(bad.titles.contains(QStringLiteral("one")));
}

TEST_F(BatchwellCollectionTest, HostileHeaders) {
  const QByteArray cases[] = {
      Le32(-1),                                   // negative text count
      Le32(0x7FFFFFFF) + QByteArray(10, 'x'),     // text count past the end
      HeaderBytes(0x7FFFFFFF, 4),                 // a record count far beyond the file
      HeaderBytes(-1, 4),                         // a negative record count
      QByteArray(),
  };
  for (const QByteArray& bytes : cases) EXPECT_FALSE(open(bytes).ok);
}

TEST_F(BatchwellCollectionTest, AddItemRemoveAndKeys) {
  CAuctionCollection c;
  CAuction source = titled(QStringLiteral("copied"));
  source.strLASellerID(QStringLiteral("LA"));
  c.AddAuction(source, QStringLiteral("k1"));
  CAuction& added = c.Add(0, -1, 1, {}, -1, -1, -1, -1, 101, QStringLiteral("desc"), QStringLiteral("added"), {},
                          100, 1, 7, 0, false, false, false, {}, false, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                          {}, {}, QStringLiteral("0"), {}, 0, 0, 0, 3, QStringLiteral("n"), {}, {},
                          QStringLiteral("n"), QStringLiteral("n"));
  EXPECT_EQ(added.iCategory(), 101);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.Item(QStringLiteral("k1")).strOneLineDesc(), u"copied");
  EXPECT_EQ(c.Item(QStringLiteral("k1")).strLASellerID(), u"");   // LA members are not copied
  EXPECT_EQ(c.Item(2).strOneLineDesc(), u"added");
  EXPECT_THROW(c.AddAuction(source, QStringLiteral("k1")), std::invalid_argument);
  EXPECT_THROW(c.Item(3), std::out_of_range);
  EXPECT_THROW(c.Item(QStringLiteral("nope")), std::out_of_range);
  c.Remove(1);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Item(1).strOneLineDesc(), u"added");
}

}  // namespace
}  // namespace lwbtest

#include <QFile>
#include <QHash>
#include <QStringList>

#include "core/strings.h"
#include "support/fixture.h"

namespace {

using StringsTest = lwbtest::LwbTest;

TEST_F(StringsTest, KnownAndUnknownNumbers) {
  EXPECT_EQ(lwb::LoadResString(879), "Lotwise Basic");
  EXPECT_EQ(lwb::LoadResString(10), "Error #");
  EXPECT_EQ(lwb::LoadResString(331), "FedEx Tracking");
  EXPECT_EQ(lwb::LoadResString(0), "");
  EXPECT_EQ(lwb::LoadResString(-1), "");
  EXPECT_EQ(lwb::LoadResString(999999), "");
}

// Texts the program words otherwise than the reference, each for the reason given.
const QHash<int, const char*> kWordedOtherwise = {
    {110, "the daily check's reminder names the Maintenance window's tab as the window shows it (text 134), not a "
          "tab the window does not have"},
    {176, "a restore keeps every safety copy under a name with its date and time, never one name a second "
          "restore would write over"},
};

// Every text of the program's table must read exactly as in the reference table of the
// program's texts (when that table is at hand), database file names aside.
TEST_F(StringsTest, TextsMatchTheReferenceTable) {
  const QString reference = sharedPath("strings/string-table.tsv");
  if (sharedFileMissing(reference)) GTEST_SKIP() << "reference table not available";
  QFile file(reference);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The reference also holds the set-up wizard's texts, numbered on their own: a number
  // may stand for more than one text there.
  QMultiHash<int, QString> expected;
  for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
    const QStringList cols = line.split('\t');
    if (cols.size() < 2) continue;
    QString text = cols[1];
    text.replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\");
    // The database file is lwbasic.db here: the texts that name it say so.  A text that
    // names the program names it by its own name.
    text.replace("lwbasic.mdb", "lwbasic.db").replace("ZU Zuzur", "Lotwise Basic");
    expected.insert(cols[0].toInt(), text);
    // A text that names a database file names it as the program keeps it (".db").
    if (text.contains(".mdb")) expected.insert(cols[0].toInt(), text.replace(".mdb", ".db"));
  }
  ASSERT_FALSE(lwb::LoadResString(879).isEmpty());   // registers the resource
  QFile ours(":/lwb/strings.tsv");
  ASSERT_TRUE(ours.open(QIODevice::ReadOnly)) << "string resource missing";
  int checked = 0;
  for (const QString& line : QString::fromUtf8(ours.readAll()).split('\n')) {
    if (line.isEmpty()) continue;
    const int number = line.left(line.indexOf('\t')).toInt();
    if (!expected.contains(number)) continue;   // a text the reference does not quote
    if (kWordedOtherwise.contains(number)) {
      EXPECT_FALSE(expected.values(number).contains(lwb::LoadResString(number)))
          << "text " << number << " reads as the reference again: " << kWordedOtherwise.value(number);
      continue;
    }
    EXPECT_TRUE(expected.values(number).contains(lwb::LoadResString(number)))
        << "text " << number << ": " << lwb::LoadResString(number).toStdString();
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace

namespace {

// The table files are merged line by line when branches meet: a number written twice
// would let one text hide the other.  Each file lists every number once, in order.
TEST_F(StringsTest, TableFilesListEachNumberOnceInOrder) {
  for (const char* relative : {"src/core/strings.tsv", "src/wizard/strings.tsv"}) {
    SCOPED_TRACE(relative);
    QFile file(lwbtest::sourceTreePath(relative));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int previous = -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
      if (line.isEmpty()) continue;
      const int number = line.left(line.indexOf('\t')).toInt();
      EXPECT_GT(number, previous) << line.constData();
      previous = number;
    }
  }
}

}  // namespace

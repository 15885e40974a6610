#pragma once
// A program folder with the listings database, a small category tree, and writers of
// Batchwell collection files in every layout the program reads.
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVariant>
#include <memory>
#include <optional>

#include "imports/cauction.h"
#include "imports/categorynames.h"
#include "support/fixture.h"

namespace lwbtest {

// Record layouts of a collection file: the oldest (no version), versions 1 to 4, and
// the version-2 variant with UTF-16 texts.
enum class BwLayout { Oldest, V1, V2, V3, V4, Dbc };

// Little-endian pieces of a collection file.
QByteArray Le16(qint16 value);
QByteArray Le32(qint32 value);
QByteArray Le64(qint64 value);
QByteArray Counted(const QString& text);
QByteArray Tagged(const QString& text);

// One record in a layout, written field by field from the layout tables (not through the
// program's writer).
QByteArray RecordBytes(const lwb::CAuction& record, BwLayout layout);
// A header: four texts, the post time and last-uploaded dates, the record count and, for
// a current file, the file version.
QByteArray HeaderBytes(qint32 count, std::optional<qint16> version, double postTime = 38000.5,
                       double lastUploaded = 38001.25);
// A whole file: header and records.
QByteArray CollectionBytes(const QList<lwb::CAuction>& records, BwLayout layout);

// The category picker's lookup, counting the lookups.
class CountedCategoryNames : public lwb::CategoryNameLookup {
 public:
  QString GetCategoryName(double number) override {
    ++lookups;
    return picker_->GetCategoryName(number);
  }
  int lookups = 0;

 private:
  std::unique_ptr<lwb::CategoryNameLookup> picker_ = lwb::MakePickerCategoryNames();
};

class ImportsTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The category tree: 6001 (Cars) > 6002 (Parts) > 40000 (Brakes); 100 (Books) > 101
  // (Fiction); 6024 and 6038 are tops without children.
  static void createCategories();
  // A file under the program folder with these bytes; its path.
  QString writeFile(const QString& name, const QByteArray& bytes) const;
  // Every row of Items as field -> value, by ID.
  static QList<QVariantMap> listings(const QStringList& fields);
  static int listingCount();
  static QStringList logLines();   // the activity log, line by line
};

}  // namespace lwbtest

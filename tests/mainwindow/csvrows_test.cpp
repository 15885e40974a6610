// The export's CSV lines: every field as the grid's cell text gives it, whatever the
// stored value, the field's type, the column's kind and the locale.
#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "core/state.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/mainwindow_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

using lwb::GridColumn;

GridColumn bound(const char* field, bool currency = false, bool checkBox = false) {
  GridColumn c;
  c.name = c.caption = c.dataField = QString::fromLatin1(field);
  c.currency = currency;
  c.checkBox = checkBox;
  return c;
}

// Stored values of one field, given to the listings in turn: those the field's rules let
// through are stored as the engine keeps them (a text in a number field stays a text).
struct FieldValues {
  const char* field;
  QVariantList values;
};

class CsvRowsTest : public MainWindowTest {
 protected:
  // The lines as the cell texts of the grid's model give them.
  static std::string expectedLines(const lwb::ListingsModel& model, const QList<int>& columns) {
    std::string out;
    for (int row = 0; row < model.rowCount(); ++row) {
      for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i) out += ',';
        lwb::AppendCsvField(out, model.cellText(row, columns[i]).toStdString());
      }
      out += "\r\n";
    }
    return out;
  }
};

TEST_F(CsvRowsTest, EveryFieldIsTheCellsText) {
  const QString quoted = QStringLiteral("A \"boxed\" set, \"\" with quotes");
  const std::vector<FieldValues> table = {
      {"ShortDescription", {"Plain title", quoted, QString::fromUtf8("\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb8" "de"), "", "  spaced  ",
                            12345, QVariant()}},
      {"Description", {QStringLiteral("<p>Line one\r\nline \"two\"</p>").repeated(40), QVariant()}},
      {"ListingType", {1, 7, 9, QVariant(), "7", "x", 2.5}},
      {"AuctionLength", {"7", "365", "GTC", QVariant(), 30}},
      {"StoreCategory", {1, 2, QVariant(), "abc", 3.0}},
      {"Charity", {4, QVariant(), 99}},
      {"KPStatusID", {10, 70, QVariant(), -1}},
      {"IpixOptions", {0, 1, 2, 3, 5, QVariant()}},
      {"FeedbackReceived", {0, 1, 2, 3, 7, QVariant()}},
      {"MinBid", {0.0, 1234.5, -2.0, 0.125, 2.5, 0.375, 1e20, 999999.995, "free", 7, QVariant(), -0.001,
                  123456789.129}},
      {"Quantity", {1, -5, Q_INT64_C(9223372036854775807), 2.5, "x", QVariant(), 0}},
      {"CategoryNumber", {12345.0, 100000.0, 0.5, 3, QVariant(), "abc", -1e-7}},
      {"Bold", {true, false, QVariant(), 1, 2.5, "yes", 0.0}},
      {"DateAuctionStarted", {"2024-01-01 08:00:00", "2024-03-05 00:00:00", "not a date", QVariant(), 20240101,
                              "2024-02-30 10:00:00", "2023-12-31T23:59:59.5"}},
  };
  lwb::Database& db = *lwb::State().AppDatabase;
  db.execute(QStringLiteral("INSERT INTO Charities (CharityID, CharityName) VALUES (4, 'Shelter')"));
  db.execute(QStringLiteral("INSERT OR REPLACE INTO SFCategories (SFCatID, SFCatName) VALUES (1, 'Books'), (2, 'Toys')"));
  // More listings than one read takes, in an order that is not the keys' own.
  constexpr int kListings = 1100;
  db.beginTrans();
  std::vector<qint64> keys;
  for (int i = 0; i < kListings; ++i) {
    const qint64 id = addListing();
    for (const FieldValues& f : table) {
      try {
        db.execute(QStringLiteral("UPDATE Items SET \"%1\" = ? WHERE ID = ?").arg(QString::fromLatin1(f.field)),
                   {f.values[i % f.values.size()], id});
      } catch (const lwb::DbError&) {
        // A value the field's own rules refuse cannot be stored, so is never read.
      }
    }
    keys.push_back(id);
  }
  // A title whose bytes are not UTF-8, as an older program may have stored it.
  db.execute(QStringLiteral("UPDATE Items SET ShortDescription = CAST(X'4142FF43' AS TEXT) WHERE ID = ?"),
             {keys[3]});
  db.commitTrans();
  std::reverse(keys.begin(), keys.begin() + 700);
  keys.push_back(keys.back() + 1000);   // a listing that is gone
  keys.push_back(keys.front());         // and one shown twice

  lwb::ListingsModel model;
  QList<GridColumn> columns = {bound("ID")};
  for (const FieldValues& f : table) columns << bound(f.field);
  columns << bound("MinBid", true) << bound("Quantity", true) << bound("ShortDescription", true)
          << bound("Bold", false, true) << bound("Quantity", false, true) << bound("MinBid", false, true)
          << bound("ShortDescription", false, true) << bound("NoSuchField");
  model.setColumns(columns);
  model.setKeys(std::make_shared<const std::vector<qint64>>(keys));
  QList<int> order;
  for (int c = int(columns.size()) - 1; c >= 0; --c) order << c;
  const QList<qint64> keyList(keys.begin(), keys.end());

  struct Format {
    QLocale locale;
    const char* symbol;
    bool wholeUnits;
  } formats[] = {
      {QLocale::c(), "$", false},
      {QLocale(QLocale::English, QLocale::UnitedStates), "$", false},
      {QLocale(QLocale::English, QLocale::UnitedStates), "\xc2\xa5", true},
      {QLocale(QLocale::German, QLocale::Germany), "EUR ", false},
      {QLocale(QLocale::English, QLocale::Canada), "CDN", false},   // written apart
      {QLocale(QLocale::Arabic, QLocale::Egypt), "$", false},   // other digits
  };
  for (const Format& f : formats) {
    SCOPED_TRACE(f.locale.name().toStdString() + (f.wholeUnits ? " whole units" : ""));
    QLocale::setDefault(f.locale);
    lwb::State().CurrencySymbol = QString::fromUtf8(f.symbol);
    lwb::State().WholeCurrencyUnits = f.wholeUnits;
    model.dropCache();
    lwb::ListingsModel::CsvRows rows(model, order, keyList);
    std::string lines;
    for (qsizetype i = 0; i < keyList.size(); ++i) rows.appendLine(i, lines);
    const std::string expected = expectedLines(model, order);
    // The first line that differs, for a readable failure.
    size_t from = 0;
    while (from < lines.size() && from < expected.size() && lines[from] == expected[from]) ++from;
    from = lines.rfind('\n', from) == std::string::npos ? 0 : lines.rfind('\n', from) + 1;
    EXPECT_EQ(lines.substr(from, 600), expected.substr(from, 600));
    EXPECT_EQ(lines.size(), expected.size());
  }
  QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace lwbtest

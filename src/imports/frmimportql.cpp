#include "imports/frmimportql.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "database/wait_cursor.h"
#include "imports/categorynames.h"
#include "imports/fleetlotahead.h"
#include "imports/fleetlotcsv.h"
#include "imports/importcommon.h"
#include "imports/importhost.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// The Fleetlot import keeps its settings under the base edition's name in every edition.
const QString kSettingsName = QStringLiteral("Lotwise Basic");
constexpr int kTypeMismatch = 13;
constexpr int kPaintEvery = 250;

const QString kUnreadable = QStringLiteral(
    "Error importing data from CSV file, import unsuccessful. Verify that the CSV file you are "
    "trying to import is correct.");

QString programFolder() {
  const QString folder = State().ProgramFolder;
  return folder.isEmpty() ? ProgramDataFolder() : folder;
}

// A failed comparison of texts that are no numbers.
struct Mismatch {
  QString description;
};

// A value of the file that the number rules cannot read: a failed value of its row.
struct UnreadableValue {
  QString description;
};

// The text without the blanks around it.
QStringView trimBlanks(QStringView text) {
  while (!text.isEmpty() && text.front() == u' ') text = text.sliced(1);
  while (!text.isEmpty() && text.back() == u' ') text.chop(1);
  return text;
}

// The readings of one kind of number by their texts.  A file's number cells repeat (flags,
// codes, prices) and a text reads the same each time, so each text is read once.
class Readings {
 public:
  explicit Readings(NumberRead (*read)(const QString&)) : read_(read) {}
  const NumberRead& of(QStringView text) {
    // A text of one character (a flag, a code) is found by that character.
    if (text.size() == 1 && size_t(text[0].unicode()) < std::size(oneCharacter_)) {
      std::optional<NumberRead>& reading = oneCharacter_[text[0].unicode()];
      if (!reading) reading = read_(text.toString());
      return *reading;
    }
    auto reading = readings_.constFind(text);
    if (reading == readings_.cend()) {
      Reading r{text.toString(), {}};
      r.read = read_(r.text);
      // The key is a view of the reading's own text, whose characters stay where they are.
      const QStringView key = r.text;
      reading = readings_.insert(key, std::move(r));
    }
    return reading->read;
  }

 private:
  struct Reading {
    QString text;
    NumberRead read;
  };
  NumberRead (*read_)(const QString&);
  std::optional<NumberRead> oneCharacter_[128];
  QHash<QStringView, Reading> readings_;
};

NumberRead wholeNumber(const QString& text) { return ReadFileNumber(text, 0, false); }
// Amounts keep the decimals of the currency.
NumberRead amountNumber(const QString& text) { return ReadFileNumber(text, State().WholeCurrencyUnits ? 0 : 2, false); }

// The fields of a new listing that the import writes, in the order of kFields.
enum Field {
  ListingType, SFFixedPrice, SnapbuyPrice, MinBid, ShortDescription, Description, CategoryNumber, Category,
  CategoryNumber2, Category2, Reserve, Bold, Featured, FeaturedCategory, Private, IncludeGallery, FeatureGallery,
  FeaturedGallery, Hilite, AuctionLength, kmGiftIconIndex, FundraAccepted, FundraEmail, IPShippingXFee,
  StoreCategory, PayCondition, InsuranceOption, InsuranceCost, DepositType, DepositAmount, ShippingCost,
  ShippingMethod, WeightLbs, WeightOz, HandlingFee, FlatRate, OddShaped, PackageSize, ImmediatePay, Aux1Boolean,
  Aux1Num, Aux1Text100, Aux2Text100, Aux3Text100,
};
const char* const kFields[] = {
    "ListingType", "SFFixedPrice", "SnapbuyPrice", "MinBid", "ShortDescription", "Description", "CategoryNumber",
    "Category", "CategoryNumber2", "Category2", "Reserve", "Bold", "Featured", "FeaturedCategory", "Private",
    "IncludeGallery", "FeatureGallery", "FeaturedGallery", "Hilite", "AuctionLength", "kmGiftIconIndex",
    "FundraAccepted", "FundraEmail", "IPShippingXFee", "StoreCategory", "PayCondition", "InsuranceOption",
    "InsuranceCost", "DepositType", "DepositAmount", "ShippingCost", "ShippingMethod", "WeightLbs", "WeightOz",
    "HandlingFee", "FlatRate", "OddShaped", "PackageSize", "ImmediatePay", "Aux1Boolean", "Aux1Num",
    "Aux1Text100", "Aux2Text100", "Aux3Text100"};
static_assert(std::size(kFields) == Aux3Text100 + 1);

// A recordset that adds rows to Items and holds the fields above, in their order.
std::unique_ptr<Recordset> newListings(Database& target) {
  QStringList fields;
  for (const char* name : kFields) fields << QLatin1String(name);
  return target.openRecordset(QStringLiteral("SELECT %1 FROM Items WHERE 1 = 0").arg(fields.join(u',')));
}

// A column of the file, looked up by its cleaned name at its first use, with the reading
// of its last number: a column's cells mostly repeat from line to line.
struct Column {
  explicit Column(const char* cleanName) : name(cleanName) {}
  const char* name;
  int at = -2;   // -1: the file lacks it; -2: not looked up yet
  QString text;
  NumberRead read;
};

// Writes the values of one listing line into the new row of the recordset, each step
// guarded on its own.
class RowWriter {
 public:
  RowWriter(Recordset& rs, const QHash<QString, int>& columns, CategoryNameLookup& names,
            QHash<double, QString>& nameCache)
      : rs_(rs), columns_(columns), names_(names), nameCache_(nameCache) {}

  // Logged values of the row that were not stored.
  int unstored = 0;
  // The listing's format is none the import knows, or its price could not be read: the
  // row is not to be stored.
  bool refused = false;

  void write(const FleetlotCsvReader::Row& row) {
    row_ = &row;
    unstored = 0;
    refused = false;
    // An empty Format, or none, leaves the listing the auction that a new row is; the
    // prices typed go where an auction's go.  A format the import does not know is not
    // guessed: the listing's prices go to other fields for each.
    const QStringView format = trimBlanks(cell(format_));
    const bool auction = format.isEmpty() || format == u"1" || format == u"2", store = format == u"7",
               fixed = format == u"9";
    if (!auction && !store && !fixed) {
      refused = true;
      log(row, titleOf(row), kTypeMismatch,
          QStringLiteral("The Format %1 is none of those the import knows: 1 or 2 (an auction), 7 (a store item), "
                         "9 (a fixed price); the listing was not imported, for where its prices go depends on it.")
              .arg(QuotedText(format.toString())));
      return;
    }

    step({&format_}, [&] {
      if (auction) set(ListingType, 1);
      else if (store) set(ListingType, 7);
      else if (fixed) set(ListingType, 9);
    });
    step({&format_}, [&] {
      if (store) set(SFFixedPrice, true);
    });
    step({&snpPrice_}, [&] {
      if (auction) setAmount(SnapbuyPrice, snpPrice_);
    });
    step({&startingPrice_}, [&] {
      if (auction) setPrice(MinBid);
    });
    step({&startingPrice_}, [&] {
      if (store || fixed) setPrice(SnapbuyPrice);
    });
    step({&snpPrice_}, [&] {
      if (store || fixed) setAmount(MinBid, snpPrice_);
    });
    // A missing or empty title is one blank.
    step({}, [&] {
      const QStringView title = cell(title_);
      set(ShortDescription, trimBlanks(title).isEmpty() ? QStringLiteral(" ") : title.toString());
    });
    // The description goes through text of the writer's own, whose memory serves row
    // after row: the recordset lets go of it once the row is stored.
    step({&description_}, [&] {
      const QStringView text = cell(description_);
      descriptionText_.resize(text.size());
      std::copy(text.begin(), text.end(), descriptionText_.begin());
      set(Description, descriptionText_);
    });
    numeric(category1_, CategoryNumber);
    step({}, [&] { setCategoryName(CategoryNumber, Category); });
    numeric(category2_, CategoryNumber2);
    step({}, [&] { setCategoryName(CategoryNumber2, Category2); });
    amount(reservePrice_, Reserve);
    flag(bold_, Bold);
    flag(homePageFeatured_, Featured);
    flag(brightline_, FeaturedCategory);
    flag(privateAuction_, Private);
    flag(gallery_, IncludeGallery);
    // The editor and the listing request read FeaturedGallery; FeatureGallery is kept
    // for older readers.
    flag(galleryFeatured_, FeatureGallery);
    flag(galleryFeatured_, FeaturedGallery);
    flag(highlight_, Hilite);
    step({&duration_}, [&] {
      const QStringView duration = cell(duration_);
      set(AuctionLength, trimBlanks(duration).isEmpty() ? QStringLiteral("7") : duration.toString());
    });
    step({&duration_}, [&] {
      if (store && compared(rs_.value(AuctionLength).toString()) < 30) set(AuctionLength, QStringLiteral("30"));
    });
    numeric(giftIcon_, kmGiftIconIndex);
    flag(acceptFundra_, FundraAccepted);
    step({&fundraEmailAddress_}, [&] { set(FundraEmail, cell(fundraEmailAddress_).toString()); });
    amount(additionalShipping_, IPShippingXFee);
    step({&storeCategory_}, [&] {
      set(StoreCategory, QVariant());
      const double category = wholeNumberOf(storeCategory_);
      set(StoreCategory, category == 0 ? 1.0 : category);
    });
    flag(specifyingShippingCosts_, PayCondition);
    step({&insuranceOption_}, [&] {
      static const char* const kOptions[] = {"Not Offered", "Optional", "Required", "Included"};
      const double code = wholeNumberOf(insuranceOption_);
      for (int i = 0; i < 4; ++i)
        if (code == i) set(InsuranceOption, QLatin1String(kOptions[i]));
    });
    amount(insuranceAmount_, InsuranceCost);
    numeric(depositType_, DepositType);
    amount(depositAmount_, DepositAmount);
    amount(shippingHandling_, ShippingCost);
    numeric(shippingService_, ShippingMethod);
    numeric(weightMajor_, WeightLbs);
    numeric(weightMinor_, WeightOz);
    amount(packagingHandlingCosts_, HandlingFee);
    flag(shippingType_, FlatRate);
    flag(shippingIrregular_, OddShaped);
    numeric(shippingPackage_, PackageSize);
    flag(autoPay_, ImmediatePay);
    // Vehicle year and codes, only for a row that names a year.
    if (!cell(year_).isEmpty()) {
      step({}, [&] { set(Aux1Boolean, true); });
      numeric(year_, Aux1Num);
      numeric(makeCode_, Aux1Text100);
      numeric(modelCode_, Aux2Text100);
      numeric(engineCode_, Aux3Text100);
    }
  }

  // The failure of one step, or of a whole record, logged with the lines it came from and
  // the listing's title where there is one.
  static void log(const FleetlotCsvReader::Row& row, const QString& title, int errorNumber,
                  const QString& description) {
    const QString lines = row.lastLineNumber > row.lineNumber
                              ? QStringLiteral("lines %1 to %2").arg(row.lineNumber).arg(row.lastLineNumber)
                              : QStringLiteral("line %1").arg(row.lineNumber);
    const QString titled = title.isEmpty() ? QString() : QStringLiteral(", titled ") + QuotedText(title);
    LogError(QStringLiteral("The following error occurred while trying to import the Fleetlot CSV "
                            "data for %1 of the file%2").arg(lines, titled) +
                 QStringLiteral("\r\nError #: ") + QString::number(errorNumber) +
                 QStringLiteral(" - ") + description,
             QStringLiteral("Items"));
  }

  // The title of the listing of a record the reader gave; that of a refused record comes
  // from the reader.
  QString titleOf(const FleetlotCsvReader::Row& row) {
    return row.error.isEmpty() ? trimBlanks(cell(title_)).toString() : row.title;
  }

 private:
  int at(Column& column) {
    if (column.at == -2) column.at = columns_.value(QLatin1String(column.name), -1);
    return column.at;
  }
  // The cell of a column; a null view when the file lacks the column.
  QStringView cell(Column& column) {
    const int i = at(column);
    return i < 0 ? QStringView() : row_->values[i];
  }
  // The reading of a cell's text as the column's kind of number.
  static const NumberRead& reading(Column& column, Readings& kind, QStringView text) {
    if (column.text != text) {
      column.read = kind.of(text);
      column.text = text.toString();
    }
    return column.read;
  }
  // The failed value of a column: what the reader says of its text.
  static UnreadableValue unreadable(const Column& column, const NumberRead& read) {
    return {QStringLiteral("Type mismatch: ") + read.refusal(QStringLiteral("the column ") + QLatin1String(column.name))};
  }
  // A cell as a whole number (a code, a category, a weight), read as a file's numbers
  // are: 0 when it is empty, blank or missing; a failed value when it is none.
  double wholeNumberOf(Column& column) {
    const QStringView text = trimBlanks(cell(column));
    if (text.isEmpty()) return 0;
    const NumberRead& read = reading(column, wholeNumbers_, text);
    if (!read.value) throw unreadable(column, read);
    return *read.value;
  }
  // A cell as a Yes/No value: "True" or "False" in any case, or a number (any but 0 is
  // Yes); an empty, blank or missing cell is No; a failed value when it is none of these.
  bool flagOf(Column& column) {
    const QStringView text = trimBlanks(cell(column));
    if (text.isEmpty() || (text.size() == 5 && text.compare(u"False", Qt::CaseInsensitive) == 0)) return false;
    if (text.size() == 4 && text.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    const NumberRead& read = reading(column, storedNumbers_, text);
    if (!read.value) throw unreadable(column, read);
    return *read.value != 0;
  }
  void set(Field field, const QVariant& value) { rs_.setValue(field, value); }
  // An amount, read as a file's numbers are, to the decimals of the currency (an empty or
  // missing cell is 0): one that is none leaves its field empty, never 0, and is a failed
  // value of the row, named by its column.
  void setAmount(Field field, Column& column) {
    const QStringView text = trimBlanks(cell(column));
    if (text.isEmpty()) {
      set(field, 0.0);
      return;
    }
    const NumberRead& amount = reading(column, amounts_, text);
    set(field, amount.value ? QVariant(*amount.value) : QVariant());
    if (!amount.value) throw unreadable(column, amount);
  }
  // The listing's price: a line whose price is none is not imported, for no listing to
  // go out without the price its seller wrote.
  void setPrice(Field field) {
    try {
      setAmount(field, startingPrice_);
    } catch (const UnreadableValue& failed) {
      refused = true;
      throw UnreadableValue{failed.description + QStringLiteral("  The line was not imported.")};
    }
  }

  // A step runs only when the file has all the columns it reads; a failure is logged and
  // the row goes on.
  template <class Run>
  void step(std::initializer_list<Column*> needs, const Run& run) {
    for (Column* column : needs)
      if (at(*column) < 0) return;
    try {
      run();
    } catch (const DbError& e) {
      if (!IsRowFailure(e)) throw;
      ++unstored;
      log(*row_, titleOf(*row_), e.number(), e.message());
    } catch (const Mismatch& m) {
      log(*row_, titleOf(*row_), kTypeMismatch, m.description);
    } catch (const UnreadableValue& a) {
      ++unstored;
      log(*row_, titleOf(*row_), kTypeMismatch, a.description);
    }
  }
  void flag(Column& column, Field field) {
    step({&column}, [&] { set(field, flagOf(column)); });
  }
  // A whole number; one that cannot be read or stored leaves its field empty, never 0.
  void numeric(Column& column, Field field) {
    step({&column}, [&] {
      try {
        set(field, wholeNumberOf(column));
      } catch (...) {
        set(field, QVariant());
        throw;
      }
    });
  }
  void amount(Column& column, Field field) {
    step({&column}, [&] { setAmount(field, column); });
  }
  // A text compared with a number, as a number; Mismatch when it is none.
  double compared(QStringView text) {
    const NumberRead& read = storedNumbers_.of(text);
    if (!read.value) throw Mismatch{QStringLiteral("Type mismatch: ") + read.why};
    return *read.value;
  }
  void setCategoryName(Field numberField, Field nameField) {
    const QVariant number = rs_.value(numberField);
    if (number.isNull()) return;
    // A category number is held as a whole number: read in place, not converted.
    const double key = number.typeId() == QMetaType::Int ? number.toInt() : number.toDouble();
    auto cached = nameCache_.constFind(key);
    if (cached == nameCache_.cend()) cached = nameCache_.insert(key, names_.GetCategoryName(key));
    set(nameField, *cached);
  }

  Recordset& rs_;
  const QHash<QString, int>& columns_;
  CategoryNameLookup& names_;
  QHash<double, QString>& nameCache_;
  const FleetlotCsvReader::Row* row_ = nullptr;
  QString descriptionText_;
  Column format_{"Format"}, startingPrice_{"StartingPrice"}, snpPrice_{"SNPPrice"}, title_{"Title"},
      description_{"Description"}, category1_{"Category1"}, category2_{"Category2"},
      reservePrice_{"ReservePrice"}, bold_{"Bold"}, homePageFeatured_{"HomePageFeatured"},
      brightline_{"Brightline"}, privateAuction_{"PrivateAuction"}, gallery_{"Gallery"},
      galleryFeatured_{"GalleryFeatured"}, highlight_{"Highlight"}, duration_{"Duration"}, giftIcon_{"GiftIcon"},
      acceptFundra_{"AcceptFundra"}, fundraEmailAddress_{"FundraEmailAddress"},
      additionalShipping_{"AdditionalShipping"}, storeCategory_{"StoreCategory"},
      specifyingShippingCosts_{"SpecifyingShippingCosts"}, insuranceOption_{"InsuranceOption"},
      insuranceAmount_{"InsuranceAmount"}, depositType_{"DepositType"}, depositAmount_{"DepositAmount"},
      shippingHandling_{"ShippingHandling"}, shippingService_{"ShippingService"}, weightMajor_{"WeightMajor"},
      weightMinor_{"WeightMinor"}, packagingHandlingCosts_{"PackagingHandlingCosts"},
      shippingType_{"ShippingType"}, shippingIrregular_{"ShippingIrregular"}, shippingPackage_{"ShippingPackage"},
      autoPay_{"AutoPay"}, year_{"Year"}, makeCode_{"MakeCode"}, modelCode_{"ModelCode"},
      engineCode_{"EngineCode"};
  Readings wholeNumbers_{wholeNumber};
  Readings amounts_{amountNumber};
  Readings storedNumbers_{ReadStoredNumber};
};

}  // namespace

FleetlotImportResult ImportFleetlotRows(FleetlotCsvReader& reader, Database& target,
                                        CategoryNameLookup& names) {
  FleetlotImportResult result;
  // A name the header holds twice is found at its first column.
  QHash<QString, int> columns;
  for (int i = int(reader.columns().size()) - 1; i >= 0; --i) columns.insert(reader.columns()[i], i);
  QHash<double, QString> nameCache;
  target.beginTrans();
  try {
    std::unique_ptr<Recordset> rs = newListings(target);
    RowWriter writer(*rs, columns, names, nameCache);
    FleetlotRowsAhead ahead(reader);
    qint64 lines = 0;
    while (const FleetlotCsvReader::Row* row = ahead.next()) {
      if (++lines % kPaintEvery == 0) KeepPainted();
      // A record refused counts once, whatever the lines it holds.
      if (!row->error.isEmpty()) {
        ++result.refused;
        writer.log(*row, row->title, kTypeMismatch, row->error);
        continue;
      }
      rs->AddNew();
      writer.write(*row);
      if (writer.refused) {
        rs->CancelUpdate();
        ++result.refused;
        continue;
      }
      try {
        rs->Update();
        ++result.stored;
        result.failedValues += writer.unstored;
      } catch (const DbError& e) {
        if (!IsRowFailure(e)) throw;
        rs->CancelUpdate();
        ++result.refused;
        writer.log(*row, writer.titleOf(*row), e.number(), e.message());
      }
    }
    rs->Close();
    if (reader.status() != FleetlotCsvReader::Status::Ok) {
      target.rollback();
      FleetlotImportResult failed;
      failed.outcome = FleetlotImportResult::ReadFailed;
      return failed;
    }
    target.commitTrans();
  } catch (const DbError& e) {
    target.rollback();
    FleetlotImportResult failed;
    failed.outcome = FleetlotImportResult::DatabaseFailed;
    failed.error = QStringLiteral("Error #: %1 - %2").arg(e.number()).arg(e.message());
    return failed;
  }
  result.blankRecords = reader.blankRecords();
  // A file that is not UTF-8 is read as Windows-1252 as a whole, a byte-order mark before
  // it left out; the log names the line of the byte that told it, so that a stray byte in
  // a UTF-8 file can be found.
  if (const qint64 line = reader.notUtf8Line(); line > 0)
    LogError(reader.byteOrderMark()
                 ? QStringLiteral("The Fleetlot CSV file starts with the mark of UTF-8 text, but line %1 holds a "
                                  "byte that is not UTF-8: the whole file was read as Windows-1252 text.")
                       .arg(line)
                 : QStringLiteral("Line %1 of the Fleetlot CSV file holds a byte that is not UTF-8: the whole "
                                  "file was read as Windows-1252 text.")
                       .arg(line),
             QStringLiteral("Items"));
  return result;
}

frmImportQL::frmImportQL(QWidget* parent)
    : QDialog(parent),
      lblOldDB(new QLabel(QStringLiteral("Enter name and location of the Fleetlot CSV file to import"), this)),
      txtOldDb(new QLineEdit(this)),
      cmdOldBrowse(new QPushButton(QStringLiteral("Browse"), this)),
      lblNewDB(new QLabel(QStringLiteral("Enter name and location of the Lotwise Basic destination database"), this)),
      txtNewDb(new QLineEdit(this)),
      cmdNewBrowse(new QPushButton(QStringLiteral("Browse"), this)),
      cmdHelp(new QPushButton(QStringLiteral("&Help"), this)),
      cmdImport(new QPushButton(QStringLiteral("Begin Import"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      StatusBar1(new QStatusBar(this)) {
  setObjectName(QStringLiteral("frmImportQL"));
  setWindowTitle(QStringLiteral("Import Fleetlot Items to Lotwise Basic"));
  setWindowIcon(ProgramIcon());
  cmdHelp->setToolTip(QStringLiteral("View Help for this window."));
  StatusBar1->setSizeGripEnabled(false);

  auto* fields = new QGridLayout;
  fields->addWidget(lblOldDB, 0, 0, 1, 2);
  fields->addWidget(txtOldDb, 1, 0);
  fields->addWidget(cmdOldBrowse, 1, 1);
  fields->addWidget(lblNewDB, 2, 0, 1, 2);
  fields->addWidget(txtNewDb, 3, 0);
  fields->addWidget(cmdNewBrowse, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdHelp);
  buttons->addStretch();
  buttons->addWidget(cmdImport);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->addWidget(StatusBar1);
  resize(520, sizeHint().height());
  setTabOrder(txtOldDb, cmdImport);
  setTabOrder(cmdImport, cmdOldBrowse);
  setTabOrder(cmdOldBrowse, txtNewDb);
  setTabOrder(txtNewDb, cmdNewBrowse);
  setTabOrder(cmdNewBrowse, cmdCancel);
  setTabOrder(cmdCancel, cmdHelp);

  connect(txtOldDb, &QLineEdit::textChanged, this, &frmImportQL::txtOldDb_Change);
  connect(txtNewDb, &QLineEdit::textChanged, this, &frmImportQL::txtNewDb_Change);
  connect(cmdOldBrowse, &QPushButton::clicked, this, &frmImportQL::cmdOldBrowse_Click);
  connect(cmdNewBrowse, &QPushButton::clicked, this, &frmImportQL::cmdNewBrowse_Click);
  connect(cmdImport, &QPushButton::clicked, this, &frmImportQL::cmdImport_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmImportQL::cmdCancel_Click);
  Form_Load();
}

void frmImportQL::Form_Load() {
  cmdImport->setEnabled(false);
  txtOldDb->setText(GetSetting(kSettingsName, QStringLiteral("Maint"), QStringLiteral("QLImportPath"),
                               QDir::homePath()));
  txtNewDb->setText(GetSetting(kSettingsName, QStringLiteral("SystemData"), QStringLiteral("AppPath"),
                               programFolder()) +
                    QStringLiteral("/lwbasic.db"));
}

void frmImportQL::Form_Unload() {
  SaveSetting(kSettingsName, QStringLiteral("Maint"), QStringLiteral("QLImportPath"), txtOldDb->text());
}

void frmImportQL::done(int result) {
  Form_Unload();
  QDialog::done(result);
  Unload<frmImportQL>();
}

void frmImportQL::txtOldDb_Change() {
  cmdImport->setEnabled(!TrimBlanks(txtOldDb->text()).isEmpty() && !TrimBlanks(txtNewDb->text()).isEmpty());
}

void frmImportQL::txtNewDb_Change() { txtOldDb_Change(); }

void frmImportQL::browse(QLineEdit* field, const QString& title, const QString& filter) {
  const QString start = TrimBlanks(field->text()).isEmpty() ? programFolder() : field->text();
  const QString path = DialogService::instance().openFileName(title, start, FileDialogFilter(filter), this);
  if (!path.isEmpty()) field->setText(path);
}

void frmImportQL::cmdOldBrowse_Click() {
  browse(txtOldDb, QStringLiteral("Select name of CSV to copy from."), QStringLiteral("Fleetlot Files|*.csv"));
}

void frmImportQL::cmdNewBrowse_Click() {
  browse(txtNewDb, QStringLiteral("Select name of database to copy to."), QStringLiteral("Database Files|*.db"));
}

void frmImportQL::cmdCancel_Click() {
  if (ImportHost().setImportFromQL) ImportHost().setImportFromQL(false);
  done(Rejected);
}

void frmImportQL::setBusy(bool busy) {
  cmdImport->setEnabled(!busy);
  cmdCancel->setEnabled(!busy);
  if (busy) {
    setCursor(Qt::WaitCursor);
    StatusBar1->showMessage(QStringLiteral("Starting Import..."));
  } else {
    unsetCursor();
  }
}

void frmImportQL::cmdImport_Click() {
  if (ImportHost().setImportFromQL) ImportHost().setImportFromQL(true);
  const QString csvPath = txtOldDb->text();
  const QString dbPath = txtNewDb->text();
  if (!QFileInfo(csvPath).isFile()) {
    MsgBox(QStringLiteral("QL CSV file to import not found, please select a database file and try again."),
           vbExclamation, QStringLiteral("File Not Found"), this);
    return;
  }
  if (!QFileInfo(dbPath).isFile()) {
    MsgBox(QStringLiteral("Lotwise Basic Database not found, please select a database file and try again."),
           vbExclamation, QStringLiteral("File Not Found"), this);
    return;
  }

  // The program's own file is written through its own connection; another through one
  // of its own for this import.
  Database* target = State().AppDatabase.get();
  std::unique_ptr<Database> other;
  const QString canonical = QFileInfo(dbPath).canonicalFilePath();
  if (!target || !target->isOpen() || QFileInfo(target->path()).canonicalFilePath() != canonical) {
    QString reason;
    try {
      other = Database::open(dbPath);
      if (!other->tableExists(QStringLiteral("Items"))) reason = QStringLiteral("It has no listings table.");
    } catch (const DbError& e) {
      reason = e.message();
    }
    if (!reason.isEmpty()) {
      MsgBox(QStringLiteral("%1 is not a Lotwise Basic database, please select a database file and try "
                            "again.\r\n\r\n%2")
                 .arg(QDir::toNativeSeparators(dbPath), reason),
             vbExclamation, QStringLiteral("Import Unsuccessful"), this);
      return;
    }
    target = other.get();
  }

  setBusy(true);
  FleetlotCsvReader reader;
  // The reader's reason, what it found and what to do, follows the box's own text.
  auto readFailed = [&] {
    MsgBox(kUnreadable + QStringLiteral("\r\n\r\n") + reader.refusal(), vbOKOnly, QStringLiteral("Error in import"),
           this);
    MsgBox(QStringLiteral("Unable to read Import CSV file."), vbCritical, QStringLiteral("Import unsuccesful"), this);
    setBusy(false);
    StatusBar1->clearMessage();
  };
  switch (reader.open(csvPath)) {
    case FleetlotCsvReader::Status::Ok:
      break;
    case FleetlotCsvReader::Status::Unreadable:
      readFailed();
      return;
    case FleetlotCsvReader::Status::BadHeader:
      MsgBox(QStringLiteral("Error loading CSV file.\r\n\r\n") + reader.refusal(), vbExclamation,
             QStringLiteral("CSV Load error"), this);
      setBusy(false);
      done(Rejected);
      MsgBox(QStringLiteral("Unable to read Import CSV file."), vbCritical, QStringLiteral("Import unsuccesful"));
      return;
  }

  FleetlotImportResult result;
  {
    WaitCursor hourglass;
    result = ImportFleetlotRows(reader, *target, ProgramCategoryNames());
  }
  other.reset();
  if (result.outcome == FleetlotImportResult::ReadFailed) {
    readFailed();
    return;
  }
  // Paragraphs that the box wraps to its width.
  const QString advice = QStringLiteral(
      "\r\n\r\nMake sure you have the latest versions of Fleetlot and Lotwise Basic, so that the QL import CSV "
      "file and the destination Basic database are up to date.\r\n\r\n"
      "If you are running the latest versions of both programs, please report the error number and "
      "description to Kivo customer support.  Also mention that this error occurred in the Basic Import "
      "Function.");
  if (result.outcome == FleetlotImportResult::DatabaseFailed) {
    setBusy(false);
    StatusBar1->showMessage(QStringLiteral("Error(s) in database import."));
    MsgBox(result.error + QStringLiteral("\r\nNo listings were imported.") + advice, vbExclamation,
           QStringLiteral("Import Unsuccessful"), this);
    return;
  }
  unsetCursor();
  const QString imported = result.stored == 1 ? QStringLiteral("1 Item was imported.")
                                              : QStringLiteral("%1 Items were imported.").arg(result.stored);
  const QString blank = result.blankRecords == 0   ? QString()
                        : result.blankRecords == 1 ? QStringLiteral("  1 blank row was left out.")
                                                   : QStringLiteral("  %1 blank rows were left out.").arg(result.blankRecords);
  if (result.refused == 0 && result.failedValues == 0) {
    StatusBar1->showMessage(QStringLiteral("Done."));
    MsgBox(imported + blank, vbOKOnly, QStringLiteral("Success"), this);
  } else {
    StatusBar1->showMessage(QStringLiteral("Error(s) in database import."));
    MsgBox(imported + QStringLiteral("  ") +
               NotImportedText({{result.refused, QStringLiteral("listing"), QStringLiteral("listings")},
                                {result.failedValues, QStringLiteral("value"), QStringLiteral("values")}}) +
               blank + advice,
           vbExclamation, QStringLiteral("Import Unsuccessful"), this);
  }
  done(Accepted);
}

}  // namespace lwb

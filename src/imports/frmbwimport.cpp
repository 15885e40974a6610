/*
 * Adds the records of a collection file to the Items table and runs the window that starts the
 * import. The window passes the opened file, the group and the image location setting to
 * ImportBatchwellCollection, which turns each record into a row through rowValues and the number
 * readers. Number texts that fail and rows the database refuses gather in lists of sentences,
 * logged only after the commit. The counts that come back decide which message the seller sees,
 * and the shared listings are then refreshed unless the database failed.
 */
#include "imports/frmbwimport.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>
#include <optional>

#include "core/buttonrow.h"
#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "core/strings.h"
#include "imports/cauctioncollection.h"
#include "imports/importcommon.h"
#include "imports/importhost.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {

namespace {

constexpr int kPaintEvery = 250;    // rows between two repaints of the windows

// The placeholders are filled by position: the 25 columns here and the 25 values in rowValues must
// stay in the same order, so change both together.
const QString kInsert = QStringLiteral(
    "INSERT INTO Items (ShortDescription, Description, Picture1Path, AuctionLength, "
    "CategoryNumber, CategoryNumber2, Bold, Featured, Private, IncludeGallery, FeaturedGallery, "
    "FeaturedCategory, Quantity, Reserve, MinBid, [Group], ImageLocation, StoreCategory, "
    "SnapbuyPrice, UUID, Hilite, ShippingCost, IPShippingXFee, InsuranceCost, InsuranceOption) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Text fields that rows may hold as Null are given an empty text after the import (and
// the charity number 0), as the listing editor expects; one pass over the table.
const QString kNullFixups = QStringLiteral(
    "UPDATE Items SET Aux4Text20 = coalesce(Aux4Text20, ''), Aux6Text20 = coalesce(Aux6Text20, ''), "
    "Aux7Text20 = coalesce(Aux7Text20, ''), Aux8Text20 = coalesce(Aux8Text20, ''), "
    "Aux9Text20 = coalesce(Aux9Text20, ''), Aux10Text20 = coalesce(Aux10Text20, ''), "
    "Aux11Text20 = coalesce(Aux11Text20, ''), Aux12Text20 = coalesce(Aux12Text20, ''), "
    "Aux1Text100 = coalesce(Aux1Text100, ''), Aux2Text100 = coalesce(Aux2Text100, ''), "
    "Aux3Text100 = coalesce(Aux3Text100, ''), Charity = coalesce(Charity, 0) "
    "WHERE Aux4Text20 IS NULL OR Aux6Text20 IS NULL OR Aux7Text20 IS NULL OR Aux8Text20 IS NULL "
    "OR Aux9Text20 IS NULL OR Aux10Text20 IS NULL OR Aux11Text20 IS NULL OR Aux12Text20 IS NULL "
    "OR Aux1Text100 IS NULL OR Aux2Text100 IS NULL OR Aux3Text100 IS NULL OR Charity IS NULL");

// A number text of the record, read as a file's numbers are; an empty text is 0.  A text
// that is none leaves its field empty, never another number, and why goes to `failed`.
std::optional<double> readNumber(const char* column, const QString& text, int decimals, QStringList& failed) {
  // An empty text returns here and so notes no failure; 0.0 is a number to the callers, unlike the
  // null returned for a text that cannot be read.
  if (text.isEmpty()) return 0.0;
  const NumberRead read = ReadFileNumber(text, decimals, true);
  if (!read.value)
    failed << QStringLiteral("its %1 was left empty: Type mismatch: ").arg(QLatin1String(column)) +
                  read.refusal(QLatin1String(column));
  return read.value;
}

// The same as a field's value: empty where there is no number.
QVariant numberOf(const char* column, const QString& text, int decimals, QStringList& failed) {
  const std::optional<double> number = readNumber(column, text, decimals, failed);
  return number ? QVariant(*number) : QVariant();
}

// Money counts ten-thousandths of a unit: 125000 becomes 12.5.
double amount(Money value) { return double(value) / 10000.0; }

QString insuranceText(qint16 code) {
  switch (code) {
    case 2: return QStringLiteral("Optional");
    case 3: return QStringLiteral("Required");
    case 4: return QStringLiteral("Included");
    default: return QStringLiteral("Not Offered");   // 0, 1 and codes the program does not know
  }
}

// The values of the record's row; the number texts that are none are left empty, each
// noted in `failed`.
QVariantList rowValues(const CAuction& r, const QString& group, const QString& imageLocation, QStringList& failed) {
  // Stays an invalid QVariant, the empty field, unless a number within the 32-bit range is read.
  // An empty text gives 0; "3000000000" reads as a number but is above 2147483647, so it is noted
  // and left out. A text that is no number was already noted by readNumber and gets no second
  // note.
  QVariant category2;
  if (const std::optional<double> number = readNumber("CategoryNumber2", r.strCat2(), 0, failed)) {
    if (*number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<qint32>::max())
      failed << QStringLiteral("its CategoryNumber2 was left empty: \"%1\" is beyond a category number.").arg(r.strCat2());
    else
      category2 = *number;
  }
  // A braced list is evaluated from left to right, so failures are noted in column order. The
  // gallery code fills two flags: 1 sets IncludeGallery and FeaturedGallery, 2 sets IncludeGallery
  // alone, 3 or more sets neither.
  return {
      r.strOneLineDesc(),
      r.variantNarrDesc(),
      PictureFileName(r.strPictureURL()),
      QString::number(r.iPostDur()),
      r.iCategory(),
      category2,
      r.boolBold(),
      r.boolFeatured(),
      r.boolPrivate(),
      r.iInGallery() < 3,
      r.iInGallery() == 1,
      r.boolCategoryFeatured(),
      int(r.iQuantity()),
      amount(r.curReservePrice()),
      amount(r.curMinBid()),
      group,
      imageLocation,
      int(r.iUserDefinedCat()),
      numberOf("SnapbuyPrice", r.strSNP(), kAnyDecimals, failed),
      NewGuidString(),
      r.iIcon() != 0,
      numberOf("ShippingCost", r.strPaymarqIPShip(), kAnyDecimals, failed),
      numberOf("IPShippingXFee", r.strPaymarqIPAddl(), kAnyDecimals, failed),
      amount(r.curInsuranceValue()),
      insuranceText(r.iShippingInsurance()),
  };
}

}  // namespace

// The folder is cut off first, then the text from the bar on: "C:\pics\a.jpg|b.jpg" becomes
// "a.jpg|b.jpg" and then "a.jpg". A name without a bar is returned whole.
QString PictureFileName(const QString& path) {
  const QString name = FileNameOf(path);
  const qsizetype bar = name.indexOf(u'|');
  return bar < 0 ? name : name.left(bar);
}

// Call it with no transaction open on db: the error path rolls back until the depth is zero, which
// would take a caller's transaction with it.
BatchwellImportResult ImportBatchwellCollection(Database& db, QIODevice& file,
                                                const QString& group,
                                                const QString& imageLocation) {
  BatchwellImportResult result;
  // Failures are logged once the file has read to its end: a first pass that ends in
  // starting over as an old file leaves nothing behind.
  QStringList failures;
  // The outer transaction spans the whole import, so the rows and the Null fixups are kept or
  // dropped together, however often the reading starts over.
  db.beginTrans();
  try {
    db.beginTrans();   // the rows of the pass under way
    CAuctionCollection collection;
    // The first callback stores one record; the second runs when the reading starts over and must
    // undo all that the first has done so far.
    result.readable = collection.ReadCollection(
        file,
        [&](qint32 k, const CAuction& record) {
          const auto named = [k] { return QStringLiteral("Record %1 of the collection ").arg(k); };
          QStringList failed;
          try {
            // rowValues fills `failed` before the insert runs. The notes are passed on only once
            // the row is stored, so a refused record counts as one failure, while a stored one
            // with two bad numbers counts as two.
            db.execute(kInsert, rowValues(record, group, imageLocation, failed));
            ++result.stored;
            for (const QString& value : std::as_const(failed))
              failures << named() + QStringLiteral("was imported, but ") + value;
          } catch (const DbError& e) {
            // Only a failure of this one row is survived; any other leaves the reading and reaches
            // the catch below, which rolls everything back.
            if (!IsRowFailure(e)) throw;
            failures << named() + QStringLiteral("was not imported: ") + e.message();
          }
          if (k % kPaintEvery == 0) KeepPainted();
        },
        [&] {
          // Drops the rows of the abandoned pass and opens a new inner transaction at once, so the
          // depth is two again and the paired commits or rollbacks below still match. The count
          // and the notes restart with it, or records would be counted twice.
          db.rollback();
          db.beginTrans();
          result.stored = 0;
          failures.clear();
        });
    if (!result.readable) {
      // One rollback for each beginTrans above. The empty result also drops the notes, so nothing
      // is logged for a file that is no collection.
      db.rollback();
      db.rollback();
      return {};
    }
    // Runs after the inserts because they leave these columns unnamed, and before the commits so
    // that its failure undoes the import too.
    db.execute(kNullFixups);
    db.commitTrans();
    db.commitTrans();
  } catch (...) {
    while (db.transactionDepth() > 0) db.rollback();
    // Passed on after the rollback so the caller can report it; the collected failures are lost
    // with the rows they describe.
    throw;
  }
  for (const QString& failure : std::as_const(failures)) LogError(failure, QStringLiteral("Items"));
  result.failures = int(failures.size());
  return result;
}

frmBWImport::frmBWImport(QWidget* parent)
    : QDialog(parent),
      lblBWImport(new QLabel(this)),
      lblCollection(new QLabel(this)),
      lblGroup(new QLabel(this)),
      txtCollection(new QLineEdit(this)),
      btnBrowse(new QPushButton(this)),
      txtGroup(new QLineEdit(this)),
      btnImport(new QPushButton(this)),
      btnCancel(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmBWImport"));
  lblBWImport->setWordWrap(true);
  // Stays off until txtCollection_Change finds a file name in the box.
  btnImport->setEnabled(false);
  btnImport->setDefault(true);

  auto* fields = new QGridLayout;
  fields->addWidget(lblCollection, 0, 0);
  fields->addWidget(txtCollection, 0, 1);
  fields->addWidget(btnBrowse, 0, 2);
  fields->addWidget(lblGroup, 1, 0);
  fields->addWidget(txtGroup, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblBWImport);
  layout->addLayout(fields);
  layout->addLayout(ButtonRow({btnImport, btnCancel}));
  resize(480, sizeHint().height());

  connect(txtCollection, &QLineEdit::textChanged, this, &frmBWImport::txtCollection_Change);
  connect(btnBrowse, &QPushButton::clicked, this, &frmBWImport::btnBrowse_Click);
  connect(btnImport, &QPushButton::clicked, this, &frmBWImport::btnImport_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmBWImport::btnCancel_Click);
  // The captions come before the height is fitted, since the wrapped label's height depends on its
  // text.
  SetImportCaptions();
  FitHeightToContents(*this);
}

void frmBWImport::SetImportCaptions() {
  setWindowTitle(LoadResString(708));
  setWindowIcon(ProgramIcon());
  lblBWImport->setText(LoadResString(705));
  lblCollection->setText(LoadResString(706));
  lblGroup->setText(LoadResString(707));
  btnImport->setText(LoadResString(709));
  btnCancel->setText(LoadResString(694));
  btnBrowse->setText(LoadResString(13));
  txtCollection->setToolTip(LoadResString(760));
}

void frmBWImport::txtCollection_Change() { btnImport->setEnabled(!txtCollection->text().isEmpty()); }

void frmBWImport::btnBrowse_Click() {
  const QString app = State().SettingsAppName;
  const QString folder = GetSetting(app, QStringLiteral("States"), QStringLiteral("BWDefFolder"));
  const QString path = DialogService::instance().openFileName(
      windowTitle(), folder, FileDialogFilter(LoadResString(698)), this);
  // A cancelled choice changes neither the boxes nor the remembered folder.
  if (path.isEmpty()) return;
  SaveSetting(app, QStringLiteral("States"), QStringLiteral("BWDefFolder"), FolderOf(path));
  txtCollection->setText(path);
  QString group = FileNameOf(path);
  // Cuts at the first dot, not the last: "spring.sale.dat" proposes the group "spring". The
  // proposal replaces whatever the group box held.
  const qsizetype dot = group.indexOf(u'.');
  if (dot >= 0) group.truncate(dot);
  txtGroup->setText(group);
  btnImport->setEnabled(true);
}

void frmBWImport::btnImport_Click() {
  const WindowAtWork atWork(*this);
  // The status window shows while the collection is read; it goes before any message.
  ShowStatusMessage(LoadResString(1518), 8);
  QFile file(txtCollection->text());
  if (!file.open(QIODevice::ReadOnly)) {
    CloseStatusMessage();
    // 53: no such file; 75: the file is there but cannot be read.
    ShowImportError({file.exists() ? 75 : 53,
                     QStringLiteral("The file %1 cannot be opened.").arg(txtCollection->text())},
                    this);
  } else {
    // Cleared only when the import throws a DbError; a file that is no collection still leads to a
    // refresh.
    bool refresh = true;
    try {
      // Thrown inside the try so that a missing database is reported by the same handler as a
      // failed import.
      if (!State().AppDatabase)
        throw DbError(DbErrorKind::ObjectInvalid, QStringLiteral("The database is not open."));
      const BatchwellImportResult result = ImportBatchwellCollection(
          *State().AppDatabase, file, txtGroup->text(),
          GetSetting(State().SettingsAppName, QStringLiteral("Options"),
                     QStringLiteral("DefaultImageLocation"), QStringLiteral("Left")));
      CloseStatusMessage();
      if (!result.readable) {
        MsgBox(LoadResString(702) + QStringLiteral("\r\n\r\n") + LoadResString(703), vbExclamation,
               LoadResString(704), this);
      } else {
        const QString imported =
            LoadResString(699) + u' ' + QString::number(result.stored) + u' ' + LoadResString(700);
        // The failures count values left empty as well as records left out, so stored and failures
        // need not add up to the number of records.
        if (result.failures == 0)
          MsgBox(imported, vbOKOnly, LoadResString(701), this);
        else
          MsgBox(imported + QStringLiteral("\r\n\r\n") +
                     NotImportedText({{result.failures, QStringLiteral("record or value"),
                                      QStringLiteral("records or values")}}),
                 vbExclamation, LoadResString(701), this);
      }
    } catch (const DbError& e) {
      // The throw skipped the close after the import, so the status window is closed here before
      // the error shows.
      CloseStatusMessage();
      ShowImportError({e.number(), e.message()}, this);
      // The import was rolled back, so there are no new listings to show.
      refresh = false;
    }
    file.close();
    if (refresh) {
      // Has its own handler because the import is already finished: a failed refresh is reported
      // without undoing it, and the window still unloads.
      try {
        RefreshSharedListings();
      } catch (const DbError& e) {
        ShowImportError({e.number(), e.message()}, this);
      }
    }
  }
  // Reached after success and after the errors handled above alike, so another try starts from a
  // newly opened window.
  Unload<frmBWImport>();
}

void frmBWImport::btnCancel_Click() { Unload<frmBWImport>(); }

// Does not call QDialog::reject itself; closing goes through the same Unload as the Cancel button.
void frmBWImport::reject() { Unload<frmBWImport>(); }

}  // namespace lwb

// The listing editor's fields: how each column of the listing row shows in its control,
// how the control's value goes back into the row, and the plain snapshot of them.
//
// Saving writes only the columns whose control changed since ReadRecord, so columns that
// other windows wrote behind the editor keep their values.  When txtID names another
// listing than the one read last (a new listing filled by code), every field is written.
// Reading the listing shown again leaves the controls changed since (a save that failed)
// as they are, for the next save.
// Rules of single columns:
//   DateAuctionStarted, DateAuctionEnds, LastChecked, CurrentBidder  only written when
//                                                                    their box is filled;
//   LastPrice            an empty box writes 0;
//   Picture4Path to 6    an empty slot writes one blank (the column takes no empty text);
//   InsuranceOption      from the flat-rate list with flat-rate shipping, else from the
//                        calculated-shipping list.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QValidator>
#include <cmath>

#include "core/codetables.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "editor/listingeditor.h"
#include "editor/listingeditor_binding.h"
#include "editor/picturethumbnail.h"
#include "platform/db.h"
#include "platform/typedinput.h"

namespace lwb {

namespace {

// Why a text is no date of a date box.
QString notADate(const QString& text) {
  return QStringLiteral("\"%1\" is not a date and time (yyyy-mm-dd hh:mm:ss).").arg(text);
}

// What a text box lets the seller type: characters of a number or a date (a text box,
// and an amount box as every amount box of the program, takes every key).  A paste that
// holds another character is refused whole, with the word the box's reader gives the text
// it would make, naming the box.  Whether the whole text reads as its type is checked when
// the listing is saved: the amount reader refuses, naming the box, a text that is no
// amount.  A text box takes at most its column's size (SetTextLimit, when the record is
// read).
//
// A number box takes every character that may be part of a number (NumberCharacter),
// wherever it is typed.
class FieldValidator : public TypedInputValidator {
 public:
  enum Kind { Text, Number, Date };
  FieldValidator(Kind kind, QLineEdit* box, const QString& caption)
      : TypedInputValidator(box, {}, refusal(kind, caption)), kind_(kind) {
    setRule([this](const QString& text, int at, QChar c) { return accepts(QString(text).insert(at, c), c); });
  }

 private:
  bool accepts(const QString& input, QChar typed) const {
    switch (kind_) {
      case Text:
        return true;
      case Number:
        return NumberCharacter(typed);
      case Date:
        return matches(input, QStringLiteral("^[\\d\\s:/\\-APMapmT]*$"));
    }
    return true;
  }
  static bool matches(const QString& input, const QString& pattern) {
    return QRegularExpression(pattern).match(input).hasMatch();
  }
  static PasteRefusal refusal(Kind kind, const QString& caption) {
    if (kind == Number)
      return {[caption](const QString& text) { return ReadTypedWholeNumber(text).refusal(caption); },
              QStringLiteral("Invalid Number")};
    return {[caption](const QString& text) { return caption + QStringLiteral(": ") + notADate(text); },
            QStringLiteral("Invalid Date")};
  }
  Kind kind_;
};

bool truth(const QString& column, const QVariant& v, bool def = false) {
  const std::optional<double> n = ReadListingNumber(column, v).value;
  return n ? *n != 0 : def;
}

[[noreturn]] void refuse(DbErrorKind kind, const char* caption, const QString& why) {
  throw DbError(kind, QStringLiteral("%1: %2  The listing was not saved.").arg(QLatin1String(caption), why));
}

// The column's declared field, from the shared database.
std::optional<FieldInfo> columnOf(const QString& field) {
  Database* db = State().AppDatabase.get();
  if (!db) return std::nullopt;
  return db->field(QStringLiteral("Items"), field);
}

}  // namespace

void ListingEditor::bindFields() {
  using B = Binding;
  bindings_ = {
      {QStringLiteral("ID"), txtID, B::Number, "Listing", B::ShowOnly},
      {QStringLiteral("ShortDescription"), txtShortDescription, B::Text, "Title"},
      {QStringLiteral("Description"), txtDescription, B::Memo, "Description"},
      {QStringLiteral("ThemeName"), cboThemes, B::ComboText, "Listing Template"},
      {QStringLiteral("Category"), txtCategory, B::Text, "Category #1"},
      {QStringLiteral("CategoryNumber"), txtCategoryNumber, B::Number, nullptr},
      {QStringLiteral("Category2"), txtCategory2, B::Text, "Category #2"},
      {QStringLiteral("CategoryNumber2"), txtCategoryNumber2, B::Number, nullptr},
      {QStringLiteral("CounterStyle"), cboCounterStyle, B::ComboText, "Counter Style"},
      {QStringLiteral("ListingType"), SSDBListingType, B::ComboData, nullptr},
      {QStringLiteral("Quantity"), txtQuantity, B::Number, nullptr},
      {QStringLiteral("AuctionLength"), txtAuctionLength, B::Text, "Duration"},
      {QStringLiteral("MinBid"), txtMinBid, B::Money, nullptr},
      {QStringLiteral("Reserve"), txtReserve, B::Money, nullptr},
      {QStringLiteral("SnapbuyPrice"), txtSnapbuyPrice, B::Money, nullptr},
      {QStringLiteral("StoreCategory"), txtStoreCat, B::Number, nullptr},
      {QStringLiteral("Private"), chkPrivate, B::Check, "Private"},
      {QStringLiteral("PayCondition"), chkPayCondition, B::Check, "Shipping rates"},
      {QStringLiteral("FlatRate"), optFlatRate, B::FlatRate, "Flat rate"},
      {QStringLiteral("ShippingCost"), txtShippingCost, B::Money, nullptr},
      {QStringLiteral("IPShippingXFee"), txtIPShippingXFee, B::Money, nullptr},
      {QStringLiteral("InsuranceCost"), txtInsuranceCost, B::Money, nullptr},
      {QStringLiteral("InsuranceOption"), cboInsOpt, B::Insurance, "Shipping insurance"},
      {QStringLiteral("ShippingDiscount"), chkShippingDiscount, B::Check, "Shipping Discount"},
      {QStringLiteral("WeightLbs"), txtWeightLbs, B::Number, nullptr},
      {QStringLiteral("WeightOz"), txtWeightOz, B::Number, nullptr},
      {QStringLiteral("PackageSize"), SSDBComboPackageSize, B::PackageName, nullptr},
      {QStringLiteral("ShippingMethod"), SSDBComboShippingOpt, B::ServiceName, nullptr},
      {QStringLiteral("OddShaped"), chkOddShaped, B::Check, "Irregular package"},
      {QStringLiteral("HandlingFee"), txtPackHandlingFee, B::Money, nullptr},
      {QStringLiteral("FundraAccepted"), chkFundraAccepted, B::Check, "Fundra Payments"},
      {QStringLiteral("FundraEmail"), txtFundraEmail, B::Text, "Fundra Email Address"},
      {QStringLiteral("ImmediatePay"), chkImmediatePay, B::Check, "Require Immediate Payment"},
      {QStringLiteral("SubTitle"), txtSubtitle, B::Text, "Item Subtitle"},
      {QStringLiteral("Bold"), chkBold, B::Check, "Bold"},
      {QStringLiteral("Hilite"), chkHilite, B::Check, "Highlight"},
      {QStringLiteral("FeaturedCategory"), chkFeaturedCategory, B::Check, "Brightline"},
      {QStringLiteral("Featured"), chkFeatured, B::Check, "Home Featured"},
      {QStringLiteral("IncludeGallery"), chkIncludeGallery, B::Check, "Gallery"},
      {QStringLiteral("FeaturedGallery"), chkFeaturedGallery, B::Check, "Featured Gallery"},
      {QStringLiteral("GiftServices"), chkGiftServices, B::Check, "Gift Services"},
      {QStringLiteral("GiftWrap"), chkGiftWrap, B::Check, "Gift Wrap"},
      {QStringLiteral("ExpressShip"), chkExpressShip, B::Check, "Express Shipping"},
      {QStringLiteral("ShipToRecipient"), chkShipToRecipient, B::Check, "Ship to Gift Recipient"},
      {QStringLiteral("GiftIcon"), cboGiftIcon, B::ComboIndex, nullptr},
      {QStringLiteral("ImageLocation"), cboImageLocation, B::ComboText, "Image Alignment"},
      {QStringLiteral("IpixOptions"), cboIpixOptions, B::ComboIndex, nullptr},
      {QStringLiteral("GalleryIndex"), txtGalleryIndex, B::Number, nullptr},
      {QStringLiteral("ScheduleDate"), txtScheduleDate, B::Date, "Scheduled Date"},
      {QStringLiteral("KivoID"), txtKivoID, B::Text, "Kivo Listing No."},
      {QStringLiteral("LastPrice"), txtLastPrice, B::Money, nullptr, B::ZeroWhenEmpty},
      {QStringLiteral("DateAuctionStarted"), txtDateAuctionStarted, B::Date, "Date Started", B::OnlyWhenFilled},
      {QStringLiteral("DateAuctionEnds"), txtDateAuctionEnds, B::Date, "Date Ends", B::OnlyWhenFilled},
      {QStringLiteral("LastChecked"), txtLastChecked, B::Date, "Last Checked", B::OnlyWhenFilled},
      {QStringLiteral("CurrentBidder"), txtCurrentBidder, B::Text, "Current Bidder", B::OnlyWhenFilled},
      {QStringLiteral("Group"), txtGroup, B::Text, "Group"},
      {QStringLiteral("Active"), cboStatus, B::Status, "Status"},
      {QStringLiteral("Cost"), txtCost, B::Money, nullptr},
      {QStringLiteral("KPStatusID"), txtKPStatus, B::Number, nullptr},
      {QStringLiteral("Charity"), cboCharities, B::ComboData, nullptr},
  };
  // A number field is named as every message about the listing names it (nullptr above).
  for (Binding& b : bindings_)
    if (const ListingNumberField* field = FindListingNumberField(b.field)) b.caption = field->box;
  static const char* const pictureCaptions[] = {"Picture 1", "Picture 2", "Picture 3",
                                                "Picture 4", "Picture 5", "Picture 6"};
  for (int i = 0; i < 6; ++i)
    bindings_.push_back({QStringLiteral("Picture%1Path").arg(i + 1), txtPicturePath[size_t(i)], B::Text,
                         pictureCaptions[i], i >= 3 ? B::BlankWhenEmpty : B::None});

  for (const Binding& b : bindings_) {
    auto* box = qobject_cast<QLineEdit*>(b.control);
    if (!box || (b.rules & B::ShowOnly)) continue;
    FieldValidator::Kind kind = FieldValidator::Text;   // an amount box too: every key
    if (b.kind == B::Date) kind = FieldValidator::Date;
    else if (b.kind == B::Number) kind = FieldValidator::Number;
    box->setValidator(new FieldValidator(kind, box, QLatin1String(b.caption)));
  }
}

void ListingEditor::showValue(const Binding& b, const QVariant& v) {
  switch (b.kind) {
    case Binding::Text:
      static_cast<QLineEdit*>(b.control)->setText(v.toString());
      break;
    case Binding::Memo:
      static_cast<QPlainTextEdit*>(b.control)->setPlainText(v.toString());
      break;
    case Binding::Number:
    case Binding::Money:
      ShowListingNumber(static_cast<QLineEdit*>(b.control), listingId(), b.field, v);
      break;
    case Binding::Date:
      static_cast<QLineEdit*>(b.control)->setText(v.isNull() ? QString() : StoredDateText(v.toDateTime()));
      break;
    case Binding::Check:
      static_cast<QCheckBox*>(b.control)->setChecked(truth(b.field, v));
      break;
    case Binding::FlatRate: {
      // A listing without the field ships at a flat rate, the column's default.
      const bool flat = truth(b.field, v, true);
      optFlatRate->setChecked(flat);
      optProvideNow->setChecked(!flat);
      break;
    }
    case Binding::ComboText: {
      // A value the list does not offer shows nothing rather than the previous listing's.
      auto* combo = static_cast<QComboBox*>(b.control);
      combo->setCurrentIndex(v.isNull() ? -1 : combo->findText(v.toString()));
      break;
    }
    case Binding::ComboIndex: {
      auto* combo = static_cast<QComboBox*>(b.control);
      const std::optional<double> n = ListingNumberToShow(listingId(), b.field, v);
      const int index = n ? int(std::lround(*n)) : -1;
      combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
      break;
    }
    case Binding::ComboData: {
      auto* combo = static_cast<QComboBox*>(b.control);
      const std::optional<double> n = ListingNumberToShow(listingId(), b.field, v);
      int at = n ? combo->findData(int(std::lround(*n))) : -1;
      // Any listing type but fixed price and store item counts as an auction.
      if (at < 0 && combo == SSDBListingType) at = 0;
      combo->setCurrentIndex(at);
      break;
    }
    case Binding::Status:
      cboStatus->setCurrentIndex(truth(b.field, v) ? 0 : 1);
      break;
    case Binding::ServiceName: {
      const int code = int(std::lround(ListingNumberToShow(listingId(), b.field, v).value_or(0)));
      // The box shows the listing's service even when the package size does not offer it.
      SSDBComboShippingOpt->showText(ShippingServiceName(code));
      break;
    }
    case Binding::PackageName: {
      const int code = int(std::lround(ListingNumberToShow(listingId(), b.field, v).value_or(0)));
      const QString name = PackageSizeName(code);
      SSDBComboPackageSize->setCurrentIndex(name.isEmpty() ? -1 : SSDBComboPackageSize->findText(name));
      break;
    }
    case Binding::Insurance: {
      const QString option = v.toString();
      cboInsOpt->setCurrentIndex(v.isNull() ? -1 : cboInsOpt->findText(option));
      // Calculated shipping offers no "Included": such a listing shows "Optional" there.
      cboShipping->setCurrentIndex(
          v.isNull() ? -1 : cboShipping->findText(option == u"Included" ? LoadResString(1409) : option));
      break;
    }
  }
}

QString ListingEditor::stateOf(const Binding& b) const {
  switch (b.kind) {
    case Binding::Text:
    case Binding::Number:
    case Binding::Money:
    case Binding::Date:
      return static_cast<QLineEdit*>(b.control)->text();
    case Binding::Memo:
      return static_cast<QPlainTextEdit*>(b.control)->toPlainText();
    case Binding::Check:
      return static_cast<QCheckBox*>(b.control)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Binding::FlatRate:
      return optFlatRate->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    case Binding::ComboText:
    case Binding::ComboIndex:
    case Binding::ComboData:
    case Binding::Status: {
      auto* combo = static_cast<QComboBox*>(b.control);
      return QString::number(combo->currentIndex()) + u'\t' + combo->currentText();
    }
    case Binding::ServiceName:
      return SSDBComboShippingOpt->text();
    case Binding::PackageName:
      return SSDBComboPackageSize->currentText();
    case Binding::Insurance:
      return (optFlatRate->isChecked() ? cboInsOpt : cboShipping)->currentText();
  }
  return {};
}

ListingEditor::FieldValue ListingEditor::fieldValue(const Binding& b) const {
  const std::optional<FieldInfo> column = columnOf(b.field);
  switch (b.kind) {
    case Binding::Text: {
      QString text = static_cast<QLineEdit*>(b.control)->text();
      if (b.rules & Binding::BlankWhenEmpty) {
        text = TrimBlanks(text);
        if (text.isEmpty()) text = QStringLiteral(" ");
      }
      const int limit = column && column->type == JetType::Text ? (column->size > 0 ? column->size : 255) : 0;
      if (limit > 0 && text.size() > limit)
        return {{}, DbErrorKind::FieldTooSmall,
                QStringLiteral("at most %1 characters fit here; this one has %2.").arg(limit).arg(text.size())};
      return text;
    }
    case Binding::Memo:
      return static_cast<QPlainTextEdit*>(b.control)->toPlainText();
    case Binding::Number: {
      // Every number box of the editor holds a whole number (a quantity, a weight, a
      // category or status number): the whole text or a refusal naming the box.
      const QString text = static_cast<QLineEdit*>(b.control)->text().trimmed();
      if (text.isEmpty()) return {};
      const NumberRead number = ReadTypedWholeNumber(text);
      if (!number.value) return {{}, DbErrorKind::TypeMismatch, number.why};
      // A default of the settings stands for its number as stored.
      const double whole = KeptSettingNumber(static_cast<QLineEdit*>(b.control)).value_or(*number.value);
      if (column && (column->type == JetType::Integer || column->type == JetType::Long)) {
        const double high = column->type == JetType::Integer ? 32767 : 2147483647.0;
        if (whole > high)
          return {{}, DbErrorKind::FieldTooSmall,
                  QStringLiteral("%1 is beyond what the field holds (0 to %2).").arg(text).arg(high)};
        return qint64(whole);
      }
      return whole;
    }
    case Binding::Money: {
      const QString text = static_cast<QLineEdit*>(b.control)->text().trimmed();
      if (text.isEmpty()) return b.rules & Binding::ZeroWhenEmpty ? QVariant(0.0) : QVariant();
      const NumberRead amount = ReadTypedAmount(text);
      if (!amount.value) return {{}, DbErrorKind::TypeMismatch, amount.why};
      // A default of the settings stands for its amount as stored, which the box may show
      // rounded.
      return KeptSettingNumber(static_cast<QLineEdit*>(b.control)).value_or(*amount.value);
    }
    case Binding::Date: {
      const QString text = static_cast<QLineEdit*>(b.control)->text().trimmed();
      if (text.isEmpty()) return {};
      const QDateTime when = ReadStoredDate(text);
      if (!when.isValid())
        return {{}, DbErrorKind::TypeMismatch, notADate(text)};
      return when;
    }
    case Binding::Check:
      return static_cast<QCheckBox*>(b.control)->isChecked();
    case Binding::FlatRate:
      return optFlatRate->isChecked();
    case Binding::ComboText:
      return static_cast<QComboBox*>(b.control)->currentText();
    case Binding::ComboIndex: {
      const int index = static_cast<QComboBox*>(b.control)->currentIndex();
      return index < 0 ? QVariant() : QVariant(index);
    }
    case Binding::ComboData:
      return static_cast<QComboBox*>(b.control)->currentData();
    case Binding::Status:
      return cboStatus->currentIndex() != 1;
    case Binding::ServiceName:
      return ShippingServiceCode(SSDBComboShippingOpt->text());
    case Binding::PackageName:
      return PackageSizeCode(SSDBComboPackageSize->currentText());
    case Binding::Insurance:
      return (optFlatRate->isChecked() ? cboInsOpt : cboShipping)->currentText();
  }
  return {};
}

QVariant ListingEditor::controlValue(const Binding& b) const {
  FieldValue value = fieldValue(b);
  if (value.refused) refuse(*value.refused, b.caption, value.why);
  return value.value;
}

void ListingEditor::ReadRecord() {
  Recordset* rs = State().ItemsRecordset.get();
  if (!rs) return;
  // Saving meanwhile (a page that hides turns the window's tabs) would mix two listings.
  const QScopedValueRollback<bool> busy(showing_, true);
  QHash<QString, QVariant> row;
  try {
    const QStringList names = rs->fieldNames();
    for (int i = 0; i < names.size(); ++i) row.insert(names[i].toLower(), rs->value(i));
  } catch (const DbError&) {
    return;   // no current row, or the recordset is closed: the controls stay as they were
  }
  // Text boxes take at most what their column holds.
  if (Database* db = State().AppDatabase.get()) {
    try {
      QHash<QString, int> sizes;
      for (const FieldInfo& f : db->fields(QStringLiteral("Items")))
        if (f.type == JetType::Text) sizes.insert(f.name.toLower(), f.size > 0 ? f.size : 255);
      for (const Binding& b : bindings_)
        if (b.kind == Binding::Text && !(b.rules & Binding::ShowOnly))
          if (auto* box = qobject_cast<QLineEdit*>(b.control))
            SetTextLimit(box, sizes.value(b.field.toLower()), QString::fromLatin1(b.caption));
    } catch (const DbError&) {
    }
  }
  // Read again, the listing shown keeps what was changed in it and not stored (a save that
  // failed, a command that reads the listing again without saving it): those controls stay
  // as they are, still changed for the next save; the others show what is stored now.
  QSet<QString> unsaved;
  if (txtID->text() == shownId_ && row.value(QStringLiteral("id")).toLongLong() == listingId())
    for (const Binding& b : bindings_)
      if (!(b.rules & Binding::ShowOnly) && stateOf(b) != shown_.value(b.field)) unsaved.insert(b.field);
  for (const Binding& b : bindings_) {
    const auto value = row.constFind(b.field.toLower());
    if (value != row.cend() && !unsaved.contains(b.field)) showValue(b, *value);
  }
  lblFeedback->setVisible(truth(QStringLiteral("FeedbackReceived"), row.value(QStringLiteral("feedbackreceived"))));
  chooseTheme();
  afterShow();
  shownId_ = txtID->text();
  for (const Binding& b : bindings_)
    if (!unsaved.contains(b.field)) shown_.insert(b.field, stateOf(b));
}

void ListingEditor::afterShow() {
  ShowStoreCategory();
  ShowCheckoutStatus();
  fillServiceList();
  (optFlatRate->isChecked() ? optFlatRate_Click() : optProvideNow_Click());
  chkPayCondition_Click();
  const std::optional<double> gallery = ReadTypedWholeNumber(txtGalleryIndex->text()).value;
  const int viewed = gallery && *gallery < 6 ? int(*gallery) : 0;
  optGalleryPicture[size_t(viewed)]->setChecked(gallery && *gallery == viewed);
  for (int i = 0; i < 6; ++i)
    ImageMan1[size_t(i)]->showFile(TrimBlanks(txtPicturePath[size_t(i)]->text()), clickImagePath, noImagePath);
  optViewImage[size_t(viewed)]->setChecked(true);
  optViewImage_Click(viewed);
  UpdatePictureControls();
  txtKivoID_Change();
  UpdatePreviewCommands();
  enableCommand(QStringLiteral("KRelist"), listingEnded());
  UpdateAdditionalAttributes();
  LockFieldsByListingState();
}

void ListingEditor::ChangeListEntries(QComboBox* list, const std::function<void(QComboBox& list)>& change) {
  const Binding* b = bindingOf(list);
  const bool asRead = b && stateOf(*b) == shown_.value(b->field);
  const QString chosen = list->currentText();
  change(*list);
  if (b && (asRead || list->currentText() != chosen)) shown_.insert(b->field, stateOf(*b));
}

void ListingEditor::ThemeDeleted(const QString& name) {
  // Theme names match without regard to case, as the database compares them.
  if (cboThemes->currentText().compare(name, Qt::CaseInsensitive) != 0) return;
  const Binding* b = bindingOf(cboThemes);
  const bool asRead = stateOf(*b) == shown_.value(b->field);
  const int standard = cboThemes->findText(QStringLiteral("Default"));
  cboThemes->setCurrentIndex(standard);
  // A list without "Default" (the designer themes) shows none, and the field keeps it.
  if (asRead || standard < 0) shown_.insert(b->field, stateOf(*b));
}

qint64 ListingEditor::listingId() const { return std::max<qint64>(ShownWholeNumber(txtID), 0); }

void ListingEditor::SaveRecord() { saveColumns(false); }

QStringList ListingEditor::SaveWhatCanBeSaved() { return saveColumns(true); }

QStringList ListingEditor::saveColumns(bool leaveOut) {
  const qint64 id = listingId();
  Database* db = State().AppDatabase.get();
  if (id <= 0 || !db || showing_) return {};
  // The controls show another listing than the one read last: all of them are its values.
  const bool everything = txtID->text() != shownId_;
  QStringList sets;
  QVariantList values;
  QStringList leftOut;
  QSet<QString> unsaved;
  for (const Binding& b : bindings_) {
    if (b.rules & Binding::ShowOnly) continue;
    if (!everything && stateOf(b) == shown_.value(b.field)) continue;
    const FieldValue value = fieldValue(b);
    if (value.refused) {
      if (!leaveOut) refuse(*value.refused, b.caption, value.why);
      leftOut << QLatin1String(b.caption) + QStringLiteral(": ") + value.why;
      unsaved.insert(b.field);
      continue;
    }
    if ((b.rules & Binding::OnlyWhenFilled) && TrimBlanks(value.value.toString()).isEmpty()) continue;
    sets << QLatin1Char('"') + b.field + QStringLiteral("\" = ?");
    values << value.value;
  }
  if (!sets.isEmpty()) {
    values << id;
    db->execute(QStringLiteral("UPDATE Items SET ") + sets.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE ID = ?"),
                values);
  }
  shownId_ = txtID->text();
  for (const Binding& b : bindings_)
    if (!unsaved.contains(b.field)) shown_.insert(b.field, stateOf(b));
  return leftOut;
}

const ListingEditor::Binding* ListingEditor::bindingOf(const QWidget* control) const {
  for (const Binding& b : bindings_)
    if (b.control == control) return &b;
  return nullptr;
}

EditorSnapshot ListingEditor::Snapshot() const {
  QVariantHash columns;
  for (const Binding& b : bindings_) {
    try {
      columns.insert(b.field, controlValue(b));
    } catch (const DbError&) {
      columns.insert(b.field, QVariant());   // a box that does not read as its type
    }
  }
  columns.insert(QStringLiteral("ID"), listingId());
  EditorSnapshot snapshot = SnapshotFromColumns(columns);
  snapshot.originZipCode = txtOrigZipCode->text();
  if (Database* db = State().AppDatabase.get()) {
    try {
      const QList<QVariantList> rows = db->query(
          QStringLiteral("SELECT Picture1IPIXPath, Picture2IPIXPath, Picture3IPIXPath, Picture4IPIXPath, "
                         "Picture5IPIXPath, Picture6IPIXPath FROM Items WHERE ID = ?"),
          {snapshot.id});
      for (int i = 0; !rows.isEmpty() && i < 6; ++i) snapshot.pictureServiceUrls[size_t(i)] = rows[0].value(i).toString();
    } catch (const DbError&) {
    }
  }
  return snapshot;
}

void ListingEditor::ApplySnapshot(const EditorSnapshot& snapshot) {
  const QScopedValueRollback<bool> busy(showing_, true);
  const QVariantHash columns = SnapshotColumns(snapshot);
  for (const Binding& b : bindings_)
    if (!(b.rules & Binding::ShowOnly)) showValue(b, columns.value(b.field));
  txtOrigZipCode->setText(snapshot.originZipCode);
  afterShow();
}

}  // namespace lwb

// The listing editor's rules: locks by the listing's state, the listing type's
// durations and prices, shipping, pictures, item specifics, the commands that follow the
// listing, a new listing's defaults and the spell check.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <functional>

#include "core/biginput.h"
#include "core/codetables.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/hunspellchecker.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "editor/listingeditor.h"
#include "editor/listingeditor_binding.h"
#include "editor/picturethumbnail.h"
#include "editor/listingrules.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/xml.h"

namespace lwb {

namespace {

// Reads one entry of the "Options" group for this application. `def` goes along as the fallback,
// so each caller below states its own default beside the key.
QString option(const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), QString::fromLatin1(key), def);
}

// A check-box or Boolean setting: a number (0 clear, any other ticked) or "True"/"False";
// nothing for any other text.
std::optional<bool> switchValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  // A text that reads as no number gives nullopt, not false, so a caller can leave its control as
  // it is instead of clearing it. "0" gives false; "1" and "-1" both give true.
  const std::optional<double> n = ReadStoredNumber(t).value;
  if (!n) return std::nullopt;
  return *n != 0;
}

// The whole number a box holds (ReadTypedWholeNumber); 0 for a text that is none.
double wholeNumber(const QLineEdit* box) { return ReadTypedWholeNumber(box->text()).value.value_or(0); }

}  // namespace

// An unreadable or blank text arrives as 0 from wholeNumber, so it ends as "no category" just as a
// typed 0 does. The range is tested while the number is still a double, before the cast:
// 2147483647 passes, 2147483648 gives nullopt.
std::optional<qint64> ListingEditor::categoryNumber(const QLineEdit* box) {
  const double n = wholeNumber(box);
  if (n <= 0 || n > 2147483647.0) return std::nullopt;
  return qint64(n);
}

// Only 7 and 9 are told apart; everything else counts as 1, the auction type. With no row
// selected, currentData() is an invalid variant whose toInt() is 0, so an empty box also follows
// the auction rules.
int ListingEditor::listingType() const {
  const int type = SSDBListingType->currentData().toInt();
  return type == 7 || type == 9 ? type : 1;
}

// Takes both an ID and a readable end date that has passed. A blank or unreadable date makes an
// invalid QDateTime and the answer is false, so a listing without a known end is not treated as
// ended.
bool ListingEditor::listingEnded() const {
  if (TrimBlanks(txtKivoID->text()).isEmpty()) return false;
  const QDateTime ends = ReadStoredDate(txtDateAuctionEnds->text());
  return ends.isValid() && ends < QDateTime::currentDateTime();
}

void ListingEditor::LockFieldsByListingState() {
  // One filled text among the three is enough to lock; blanks alone do not count. locked_ must be
  // set before ApplyListingTypeRules runs, because that method reads it.
  locked_ = !TrimBlanks(txtKivoID->text()).isEmpty() || !TrimBlanks(txtDateAuctionEnds->text()).isEmpty() ||
            !TrimBlanks(txtCurrentBidder->text()).isEmpty();
  for (QWidget* w : std::initializer_list<QWidget*>{
           txtShortDescription, txtSubtitle, txtCategoryNumber, txtCategoryNumber2, cmdCategory[0],
           cmdCategory[1], SSDBListingType, txtQuantity, cboAuctionLength, txtMinBid, txtReserve,
           txtSnapbuyPrice, chkPrivate, chkBold, chkHilite, chkFeaturedCategory, chkFeatured,
           chkIncludeGallery, chkFeaturedGallery})
    w->setEnabled(!locked_);
  // Has to come after the loop. The loop enables txtMinBid and txtReserve by the lock alone, and
  // this call switches them off again for types 7 and 9.
  ApplyListingTypeRules();
}

void ListingEditor::ApplyListingTypeRules() {
  const int type = listingType();
  const QString code = txtAuctionLength->text().trimmed();
  QStringList codes = DurationsOffered(type);
  // The duration the listing holds stays offered, so showing a listing changes nothing.
  if (!code.isEmpty() && !codes.contains(code)) codes << code;
  {
    // Clearing and refilling the list moves the current index several times. With signals blocked,
    // no listener takes those moves for a choice by the user and writes another duration into
    // txtAuctionLength.
    const QSignalBlocker quiet(cboAuctionLength);
    cboAuctionLength->clear();
    for (const QString& c : codes) cboAuctionLength->addItem(DurationCaption(c), c);
    // The row is found by its code, not its caption. When the code is empty and no row carries it,
    // findData gives -1 and the box shows no selection, rather than a first row that the listing
    // does not hold.
    cboAuctionLength->setCurrentIndex(cboAuctionLength->findData(code));
  }
  const bool auction = type == 1;
  // The colon is added to the second caption only, since + binds tighter than the conditional
  // operator; resource 1388 is shown as it stands.
  lblSnapbuy->setText(auction ? LoadResString(1388) : LoadResString(1014) + u':');
  chkFeaturedCategory->setText(auction ? LoadResString(1400) : LoadResString(648));
  // Fixed-price and store listings are priced in the Snapbuy box alone.
  txtMinBid->setEnabled(!locked_ && auction);
  // Both conditions are needed: an unlocked fixed-price listing keeps this box disabled, and so
  // does a locked auction.
  txtReserve->setEnabled(!locked_ && auction);
}

void ListingEditor::SSDBListingType_Click() {
  // A change of type replaces a duration that the new type does not offer: "365" held over from
  // type 7 becomes "7" if type 1 has no such duration. This must happen before
  // ApplyListingTypeRules, which would otherwise add the old code to the new list and keep it.
  const QStringList offered = DurationsOffered(listingType());
  if (!offered.contains(txtAuctionLength->text().trimmed()))
    txtAuctionLength->setText(listingType() == 7 ? QStringLiteral("365") : QStringLiteral("7"));
  ApplyListingTypeRules();
}

void ListingEditor::cboAuctionLength_Click() {
  // txtAuctionLength holds the duration's code and the combo box is only a view of it, so the
  // row's data is copied and not its caption.
  txtAuctionLength->setText(cboAuctionLength->currentData().toString());
}

void ListingEditor::SetUpSpeller() {
  // The checker is kept in the shared State, where mnuActionsCheckSpelling_Click picks it up.
  // Calling this again replaces the pointer there with a new checker.
  State().SpellChecker = std::make_shared<HunspellChecker>(
      QStringLiteral("/usr/share/hunspell/en_US"), State().ProgramFolder + QStringLiteral("/userdict.txt"));
}

void ListingEditor::ShowStoreCategory() {
  const std::optional<double> n = ReadTypedWholeNumber(txtStoreCat->text()).value;
  if (!n) return;
  // Store categories count from 1 and rows from 0, so 3 selects row 2. The number is capped before
  // the cast because converting a double too large for an int is undefined. 0 gives row -1, which
  // the next test drops, leaving the selection unchanged.
  const int row = int(std::min(*n, 2147483647.0)) - 1;
  if (row >= 0 && row < SSDBComboSFCategories->count()) SSDBComboSFCategories->setCurrentIndex(row);
}

void ListingEditor::ShowCheckoutStatus() {
  // Status numbers go up in tens, one row each: 10 is row 0, 20 is row 1, 30 is row 2. A text that
  // is no number, or a number with no row, leaves the selection as it was.
  const std::optional<double> n = ReadTypedWholeNumber(txtKPStatus->text()).value;
  if (!n) return;
  // Halves go to the even row, as 15 -> row 0 and 25 -> row 2.
  const int row = int(std::nearbyint(std::min(*n, 1e9) / 10 - 1));
  if (row >= 0 && row < SSDBComboKPStatus->count()) SSDBComboKPStatus->setCurrentIndex(row);
}

void ListingEditor::txtKivoID_Change() {
  const bool listed = !TrimBlanks(txtKivoID->text()).isEmpty();
  enableCommand(QStringLiteral("Ended"), listed);
  enableCommand(QStringLiteral("KList"), listed);
}

void ListingEditor::UpdatePreviewCommands() {
  // Both texts must be present before either preview command is enabled. They are not trimmed
  // here, so a single blank counts as filled.
  const bool filled = !txtShortDescription->text().isEmpty() && !txtDescription->toPlainText().isEmpty();
  enableCommand(QStringLiteral("Locally"), filled);
  enableCommand(QStringLiteral("Remotely"), filled);
}

// ---- shipping ------------------------------------------------------------------------

void ListingEditor::chkPayCondition_Click() {
  // With the box clear, both rate frames and the costs page are hidden. With it ticked,
  // optFlatRate picks exactly one of the two frames. setPageShown is an optional callback, so it
  // is tested before each call.
  const bool stated = chkPayCondition->isChecked();
  picFlatRate->setVisible(stated);
  fraFlatRate->setVisible(stated && optFlatRate->isChecked());
  fraCalcRate->setVisible(stated && !optFlatRate->isChecked());
  if (setPageShown) setPageShown(shippingCostsPage, stated && optProvideNow->isChecked());
  // Resending also needs a listing that has ended, so a change to the ID or the end date affects
  // this command only when this method runs again.
  enableCommand(QStringLiteral("ResendCheckout"), stated && listingEnded());
}

void ListingEditor::optFlatRate_Click() {
  // The frame appears only while chkPayCondition is ticked; otherwise choosing the option hides
  // the other frame and shows nothing. The costs page belongs to the other option and is hidden
  // either way.
  fraFlatRate->setVisible(chkPayCondition->isChecked());
  fraCalcRate->hide();
  if (setPageShown) setPageShown(shippingCostsPage, false);
}

void ListingEditor::optProvideNow_Click() {
  fraCalcRate->setVisible(chkPayCondition->isChecked());
  fraFlatRate->hide();
  if (setPageShown) setPageShown(shippingCostsPage, chkPayCondition->isChecked());
}

// The package size decides what is offered: its caption becomes a code, the code becomes a mask,
// and the mask selects the services to fill in. The size must therefore be set before this is
// called.
void ListingEditor::fillServiceList() {
  // The box keeps the service it shows, whether or not the new list offers it.
  const QString shown = SSDBComboShippingOpt->text();
  SSDBComboShippingOpt->RemoveAll();
  FillShippingServiceCombo(ShippingServiceMask(PackageSizeCode(SSDBComboPackageSize->currentText())),
                           *SSDBComboShippingOpt);
  SSDBComboShippingOpt->showText(shown);
}

void ListingEditor::SSDBComboPackageSize_CloseUp() { fillServiceList(); }

void ListingEditor::SSDBComboShippingOpt_CloseUp() {
  const int service = ShippingServiceCode(SSDBComboShippingOpt->text());
  // The check only advises: a warning is shown and the chosen service stays. Weight boxes that
  // hold no whole number count as 0.
  const auto warning = CheckCarrierService(service, PackageSizeCode(SSDBComboPackageSize->currentText()),
                                           int(wholeNumber(txtWeightLbs)), int(wholeNumber(txtWeightOz)));
  if (warning) MsgBox(warning->text, vbOKOnly, warning->title);
}

// ---- pictures ------------------------------------------------------------------------

void ListingEditor::optViewImage_Click(int index) {
  if (index < 0 || index > 5) return;
  const QString path = TrimBlanks(txtPicturePath[size_t(index)]->text());
  const QFileInfo file(path);
  // An empty path, one ending in a separator, or one that names no existing file clears the
  // preview instead of being handed to showFile.
  const bool shown = !path.isEmpty() && !path.endsWith(u'\\') && !path.endsWith(u'/') && file.isFile();
  if (!shown) {
    Image1->clearFile();
    return;
  }
  Image1->showFile(path, QString(), noImagePath);
}

void ListingEditor::optGalleryPicture_Click(int index) {
  if (index < 0 || index > 5) return;
  txtGalleryIndex->setText(QString::number(index));
  optGalleryPicture[size_t(index)]->setChecked(true);
  optViewImage[size_t(index)]->setChecked(true);
  // Called directly because setChecked never sends a clicked signal, and sends no toggled signal
  // when the button was already checked. Without this call the preview could keep showing an
  // earlier picture.
  optViewImage_Click(index);
}

void ListingEditor::txtPicturePath_Change(int index) {
  // Setting the text from the box's own change handler can bring the handler in again. The test
  // for exactly one blank ends that: an empty text becomes " ", and " " is left alone.
  QLineEdit* box = txtPicturePath[size_t(index)];
  // Slots 4 to 6 take no empty text: an empty box holds one blank.  (Blanks around a path
  // are taken off when it is saved, so a path with blanks can still be typed.)
  if (index > 2 && TrimBlanks(box->text()).isEmpty() && box->text() != u" ") box->setText(QStringLiteral(" "));
  ImageMan1[size_t(index)]->showFile(TrimBlanks(box->text()), clickImagePath, noImagePath);
  UpdatePictureControls();
}

void ListingEditor::CheckImage(const QString& imageName, int imageIndex) {
  if (imageIndex < 0 || imageIndex > 5) return;
  const QString name = TrimBlanks(imageName);
  // Web addresses are not looked up; only other names must be existing files. A name that fails is
  // reported and its box cleared before the slot is selected below, so the preview then finds an
  // empty path.
  if (!name.isEmpty() && !IsWebAddress(name)) {
    const bool noFile = name.endsWith(u'\\') || name.endsWith(u'/') || !QFileInfo(name).isFile();
    if (noFile) {
      MsgBox(name + QStringLiteral("\n\n") + LoadResString(804), vbOKOnly | vbExclamation, LoadResString(1501));
      txtPicturePath[size_t(imageIndex)]->clear();
    }
  }
  optViewImage[size_t(imageIndex)]->setChecked(true);
  optViewImage_Click(imageIndex);
}

void ListingEditor::UpdatePictureControls() {
  int pictures = 0;
  bool local = false;
  for (int i = 0; i < 6; ++i) {
    // Trimming makes the single blank kept in slots 4 to 6 count as empty. With one web address
    // and one file path, pictures is 2 and local is true; with web addresses alone, local stays
    // false and Upload is disabled while the Ipix options remain enabled.
    const QString path = TrimBlanks(txtPicturePath[size_t(i)]->text());
    const bool filled = !path.isEmpty();
    pictures += filled;
    local = local || (filled && !IsWebAddress(path));
    optViewImage[size_t(i)]->setEnabled(filled);
    optGalleryPicture[size_t(i)]->setEnabled(filled);
  }
  enableCommand(QStringLiteral("Upload"), local);
  cboIpixOptions->setEnabled(pictures > 0);
  lblIpixOptions->setEnabled(pictures > 0);
}

void ListingEditor::cmdDeletePic_Click(int index) {
  txtPicturePath[size_t(index)]->clear();
  // The cleared slot is saved at once. A database error ends here as a message instead of leaving
  // the click handler as an exception.
  try {
    SaveRecord();
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation);
  }
}

// ---- other windows -------------------------------------------------------------------

void ListingEditor::txtDescription_DblClick() {
  frmBigInput& big = Form<frmBigInput>();
  big.txtCalledFrom->setText(QStringLiteral("ItemsLongDescription"));
  big.txtBigInput->setPlainText(txtDescription->toPlainText());
  // The edited text comes back through State().BigInputText, not through the window's own box. It
  // is compared first because setPlainText resets the undo history and the cursor, which an
  // unchanged text should not cost.
  big.exec();
  if (State().BigInputText != txtDescription->toPlainText()) txtDescription->setPlainText(State().BigInputText);
}

void ListingEditor::Command1_Click() { requestWindow(QStringLiteral("frmOptions(ZipEdit, 16)")); }

void ListingEditor::cmdMore_Click(int index) {
  // Index 0 stays 0 and any other index is sent as 1, so the request carries one of just two
  // values.
  requestWindow(QStringLiteral("cmdMore_Click(%1)").arg(index == 0 ? 0 : 1));
}

void ListingEditor::cmdNow_Click() { txtScheduleDate->setText(StoredDateText(QDateTime::currentDateTime())); }

void ListingEditor::mnuActionsCheckSpelling_Click() {
  SpellChecker* checker = State().SpellChecker.get();
  SpellCheckText(txtShortDescription, checker);
  SpellCheckText(txtDescription, checker);
  MsgBox(LoadResString(254), vbOKOnly | vbInformation, LoadResString(255));
}

// ---- item specifics and catalogue ------------------------------------------------------

void ListingEditor::UpdateAdditionalAttributes() {
  // Starts as false, so a missing category number, no open database, a failed query or any value
  // but "1" all end with the button hidden and disabled.
  bool catalogue = false;
  if (const auto category = categoryNumber(txtCategoryNumber)) {
    if (Database* db = State().AppDatabase.get()) {
      try {
        catalogue = db->scalar(QStringLiteral("SELECT CatEnabled FROM DomainMappings WHERE CategoryID = ?"),
                               {QString::number(*category)})
                        .toString() == u"1";
      } catch (const DbError&) {
        // No DomainMappings table yet: no catalogue.
      }
    }
  }
  cmdCatalogs->setVisible(catalogue);
  cmdCatalogs->setEnabled(catalogue);
}

void ListingEditor::ClearAdditionalAttFields() {
  const qint64 id = listingId();
  Database* db = State().AppDatabase.get();
  if (id <= 0 || !db) return;
  // The blobs, the XML and the Aux fields change together or not at all. The transaction opens
  // outside the try block, so a failure to begin it is not followed by a rollback.
  db->beginTrans();
  try {
    db->execute(QStringLiteral("UPDATE Items SET XMLBlob = '', XMLBlob2 = '', AddItemXMLBlob = '', "
                               "AddItemXMLBlob2 = '' WHERE ID = ?"),
                {id});
    // The catalogue product goes; the catalogue's three switches stay.
    XmlDocument data;
    // XML that does not load is left as stored, and the remaining steps still run.
    if (data.loadXml(db->scalar(QStringLiteral("SELECT XMLData FROM Items WHERE ID = ?"), {id}).toString())) {
      bool removed = false;
      for (const char* path : {"/HVSW/CatalogSelectedAtts", "/HVSW/ProdID"})
        for (const XmlNode& node : data.selectNodes(QString::fromLatin1(path)))
          if (!node.parentNode().removeChild(node).isNull()) removed = true;
      // The row is written back only if a node was really taken out, so a listing without a
      // catalogue product keeps its XML text exactly as it was.
      if (removed)
        db->execute(QStringLiteral("UPDATE Items SET XMLData = ? WHERE ID = ?"), {data.documentElement().xml(), id});
    }
    // The vehicle and property attributes go back to what a new listing has.
    QStringList sets;
    QVariantList values;
    // The fields are found by their "Aux" prefix in the table's own definition, so a new column
    // with that prefix is reset without a change here. One that has no default gets empty text,
    // false or 0 by its type.
    for (const FieldInfo& f : db->fields(QStringLiteral("Items"))) {
      if (!f.name.startsWith(QLatin1String("Aux"), Qt::CaseInsensitive)) continue;
      QVariant value = f.defaultValue;
      if (value.isNull()) {
        if (f.type == JetType::Text || f.type == JetType::Memo) value = QString();
        else if (f.type == JetType::Boolean) value = false;
        else value = 0;
      }
      // A column name cannot be bound as a parameter, so it goes into the statement in quotes,
      // while its value is bound. Names and values must be added in the same order.
      sets << QLatin1Char('"') + f.name + QStringLiteral("\" = ?");
      values << value;
    }
    if (!sets.isEmpty()) {
      // The ID goes last because its placeholder stands in the WHERE clause, after the others: two
      // Aux fields make three values. Without any Aux field the statement is skipped, as an empty
      // SET list is not valid SQL.
      values << id;
      db->execute(QStringLiteral("UPDATE Items SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ID = ?"),
                  values);
    }
    db->commitTrans();
  } catch (...) {
    // The rollback comes before the rethrow, so the caller receives the original error with no
    // transaction left open.
    db->rollback();
    throw;
  }
}

// ---- a new listing -----------------------------------------------------------------------

void ListingEditor::FillNewListing(int listingCount) {
  // A default the listing's field cannot take (a negative amount, a text longer than the
  // field) is left out: its box shows what the new row holds, and the seller is told which
  // setting it is and where to enter it again.  The listing is made with the others.
  QStringList leftOut;
  // Tries a default in the box itself: the old text is kept, `show` puts the new one in, and the
  // box's binding tells whether its field would refuse it. A refusal restores the old text and
  // adds the reason to leftOut, which is reported at the end.
  const auto takeDefault = [&](QLineEdit* box, const char* key, const std::function<void()>& show) {
    const QString before = box->text();
    show();
    const Binding* b = bindingOf(box);
    const FieldValue value = b ? fieldValue(*b) : FieldValue();
    if (!value.refused) return;
    box->setText(before);
    leftOut << SettingRefusal(key, value.why);
  };
  const auto setText = [&](QLineEdit* box, const char* key, const QString& def) {
    takeDefault(box, key, [&] { box->setText(option(key, def)); });
  };
  // Numbers are stored in one form whatever the locale; the boxes show the locale's, and
  // nothing of a stored text that reads as no number or as two.  The listing takes the
  // number as stored, which the box may show rounded.
  const auto setNumber = [&](QLineEdit* box, const char* key, const QString& def, SettingNumber kind) {
    takeDefault(box, key, [&] { ShowNumberSetting(box, key, option(key, def), kind); });
  };
  const auto setAmount = [&](QLineEdit* box, const char* key, const QString& def) {
    setNumber(box, key, def, SettingNumber::Amount);
  };
  const auto setCheck = [](QCheckBox* box, const char* key, const QString& def) {
    if (const auto on = switchValue(option(key, def))) box->setChecked(*on);
  };
  const auto setComboText = [](QComboBox* combo, const QString& text) {
    // findText matches the whole text and its case. A stored choice that is no longer in the list
    // leaves the current row selected.
    const int at = combo->findText(text);
    if (at >= 0) combo->setCurrentIndex(at);
  };

  txtShortDescription->setText(LoadResString(1557) + QStringLiteral(" - ") + QString::number(listingCount));
  // Focus and selection let the seller replace the provisional title simply by typing.
  txtShortDescription->setFocus();
  txtShortDescription->selectAll();

  Image1->clearFile();
  setComboText(cboCounterStyle, option("DefaultCounter", QStringLiteral("No hit counter")));
  setComboText(cboCharities, QStringLiteral("None"));
  setAmount(txtMinBid, "DefaultMinimumBid", QStringLiteral("1"));
  setAmount(txtReserve, "DefaultReserveBid", QStringLiteral("0"));
  txtSnapbuyPrice->setText(MoneyText(0));
  setComboText(cboImageLocation, option("DefaultImageLocation", QStringLiteral("Bottom")));
  setCheck(chkShippingDiscount, "ShippingDiscount", QStringLiteral("0"));
  setCheck(chkBold, "DefBold", QStringLiteral("0"));
  setCheck(chkHilite, "DefHighlight", QStringLiteral("0"));
  setCheck(chkFeatured, "DefFeatured", QStringLiteral("0"));
  setCheck(chkFeaturedCategory, "DefCatFeatured", QStringLiteral("0"));
  setCheck(chkPrivate, "DefPrivate", QStringLiteral("0"));
  setCheck(chkIncludeGallery, "DefGallery", QStringLiteral("0"));
  setCheck(chkFeaturedGallery, "DefGalleryFeatured", QStringLiteral("0"));
  setCheck(chkGiftServices, "DefGiftServices", QStringLiteral("0"));
  setCheck(chkGiftWrap, "DefGiftWrap", QStringLiteral("0"));
  setCheck(chkExpressShip, "DefExpressShip", QStringLiteral("0"));
  setCheck(chkShipToRecipient, "DefShipToRecipient", QStringLiteral("0"));
  setAmount(txtShippingCost, "DefShipCost", QStringLiteral("0"));
  setAmount(txtInsuranceCost, "DefInsCost", QStringLiteral("0"));
  setText(txtGroup, "DefGroup", QString());
  setNumber(txtCategoryNumber, "DefCategory", QStringLiteral("0"), SettingNumber::WholeNumber);
  // One setting drives both buttons; an unreadable one leaves them as they are. Checking them in
  // code runs no click handler through the clicked signal, so the matching frames are set up
  // further down.
  if (const auto flat = switchValue(option("FlatRate", QStringLiteral("0")))) {
    optFlatRate->setChecked(*flat);
    optProvideNow->setChecked(!*flat);
  }
  setComboText(cboShipping, option("InsuranceOption", LoadResString(1408)));
  if (const std::optional<double> service = ReadStoredNumber(option("ShippingMethod", QStringLiteral("0"))).value)
    SSDBComboShippingOpt->setText(ShippingServiceName(int(*service)));
  setNumber(txtWeightLbs, "WeightLbs", QStringLiteral("0"), SettingNumber::WholeNumber);
  setNumber(txtWeightOz, "WeightOz", QStringLiteral("0"), SettingNumber::WholeNumber);
  if (const std::optional<double> size = ReadStoredNumber(option("PackageSize", QStringLiteral("1"))).value)
    SSDBComboPackageSize->setCurrentIndex(SSDBComboPackageSize->findText(PackageSizeName(int(*size))));
  // Runs after the service's name and the package size are set: the size determines the list, and
  // the name is the text that the refill keeps.
  fillServiceList();
  setCheck(chkOddShaped, "OddShaped", QStringLiteral("False"));
  setAmount(txtPackHandlingFee, "HandlingFee", QStringLiteral("0"));
  setText(txtSubtitle, "SubTitle", QString());
  txtDescription->clear();
  txtCategory->clear();
  txtCategory2->setText(QStringLiteral(" "));
  txtCategoryNumber2->setText(QStringLiteral("0"));
  txtQuantity->setText(QStringLiteral("1"));
  for (int i = 0; i < 6; ++i) {
    txtPicturePath[size_t(i)]->clear();
    // The thumbnail is reset explicitly because clearing a box that is already empty sends no
    // change signal.
    ImageMan1[size_t(i)]->showFile(QString(), clickImagePath, noImagePath);
  }
  txtScheduleDate->clear();
  cboIpixOptions->setCurrentIndex(0);
  txtKivoID->clear();
  setAmount(txtIPShippingXFee, "DefAddlShipCost", QStringLiteral("0"));
  // These are emptied before chkPayCondition_Click runs below, since that asks listingEnded, which
  // reads the ID and the end date.
  for (QLineEdit* box : {txtDateAuctionStarted, txtDateAuctionEnds, txtLastChecked, txtCurrentBidder}) box->clear();
  txtLastPrice->setText(QStringLiteral("0"));
  cboStatus->setCurrentIndex(cboStatus->findText(LoadResString(1441)));
  txtCost->setText(QStringLiteral("0"));
  // Comes after the paths are cleared, so selecting slot 0 also clears the preview.
  optGalleryPicture_Click(0);
  setCheck(chkFundraAccepted, "FundraAccepted", QStringLiteral("0"));
  if (chkFundraAccepted->isChecked()) setText(txtFundraEmail, "FundraEmail", QString());
  else txtFundraEmail->clear();

  // The category's path name.
  txtCategory->setText(categoryName ? categoryName(txtCategoryNumber->text()) : QString());

  // Listing type and duration.
  const QString type = option("ListingTypeDefault", QStringLiteral("1"));
  // The text is compared exactly: "7" and "9" are recognised, and anything else becomes an
  // auction. Type 7 then takes "365" and ignores DefaultAuctionLength.
  const int code = type == u"7" ? 7 : type == u"9" ? 9 : 1;
  const int row = SSDBListingType->findData(code);
  if (row >= 0) SSDBListingType->setCurrentIndex(row);
  if (code == 7) txtAuctionLength->setText(QStringLiteral("365"));
  else setText(txtAuctionLength, "DefaultAuctionLength", QStringLiteral("7"));
  // Needs both the type and the duration in place, as it builds the list from the one and selects
  // the row from the other.
  ApplyListingTypeRules();

  // Store category: the list's first row, then the row the number names.
  setNumber(txtStoreCat, "StoreCategory", QStringLiteral("1"), SettingNumber::WholeNumber);
  // ShowStoreCategory changes nothing for a number without a row, so this first row is what
  // remains for a setting such as 0.
  if (SSDBComboSFCategories->count() > 0) SSDBComboSFCategories->setCurrentIndex(0);
  ShowStoreCategory();

  setComboText(cboInsOpt, option("InsuranceOption", LoadResString(1409)));
  setCheck(chkPayCondition, "PayCondition", QStringLiteral("False"));
  (optFlatRate->isChecked() ? optFlatRate_Click() : optProvideNow_Click());
  // Covers what the option handlers do not touch, picFlatRate and the ResendCheckout command, and
  // so must follow the setting of the check box and the options.
  chkPayCondition_Click();
  setCheck(chkImmediatePay, "ImmediatePay", QStringLiteral("False"));

  // Immediate payment needs both categories to allow it (a second category of 0 or
  // blanks counts as none).
  const auto autoPay = [this](const QString& number) {
    // Without the callback no category counts as allowing it, so immediate payment ends up clear
    // and disabled.
    return categoryAutoPayEnabled && categoryAutoPayEnabled(number);
  };
  const QString second = TrimBlanks(txtCategoryNumber2->text());
  const bool allowed = autoPay(txtCategoryNumber->text()) &&
                       (second.isEmpty() || second == u"0" || autoPay(txtCategoryNumber2->text()));
  // The tick is removed as well as the box disabled; otherwise a default of True would stay ticked
  // where the seller could not clear it.
  if (!allowed) chkImmediatePay->setChecked(false);
  chkImmediatePay->setEnabled(allowed);

  // 10 stands for row 0 in ShowCheckoutStatus (10 / 10 - 1), so the number and the selected row
  // agree.
  txtKPStatus->setText(QStringLiteral("10"));
  if (SSDBComboKPStatus->count() > 0) SSDBComboKPStatus->setCurrentIndex(0);
  ShowCheckoutStatus();
  UpdatePictureControls();
  // Every value shown is the new listing's own, also one that looks like what the row held
  // (the carrier of a row's 0 shows as Priority Mail): the next save writes them all.
  shownId_.clear();
  // All refusals appear in one message, after every box is filled and shownId_ is cleared, so the
  // form is complete while the message is open.
  if (!leftOut.isEmpty())
    MsgBox(QStringLiteral("The new listing was made without these defaults, which a listing cannot take:\r\n\r\n") +
               leftOut.join(QStringLiteral("\r\n\r\n")),
           vbOKOnly | vbExclamation, QStringLiteral("Defaults Left Out"), txtShortDescription->window());
}

}  // namespace lwb

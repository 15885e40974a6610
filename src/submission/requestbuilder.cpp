// The listing request builder: preparation, envelope, verb, the listing's own fields and
// its pictures.  Shipping, checkout, the category kinds and the item specifics follow in
// requestbuilder_terms.cpp.
#include "submission/requestbuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/money.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/descriptionbuilder.h"
#include "description/frmadstudio.h"
#include "editor/editorsnapshot.h"
#include "editor/listingeditor.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "submission/picturefiles.h"
#include "submission/requestbuilder_internal.h"

namespace lwb {

namespace requestbuilder {

QString Setting(const QString& section, const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, section, key, def);
}

// Whole values go through qint64 and come out as plain digits, 3.0 as "3"; the 1e15 limit also
// keeps the cast within range. Other values use up to 15 significant digits without trailing
// zeros, so 19.95 gives "19.95".
QString NumberText(double value) {
  if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
  return QString::number(value, 'g', 15);
}

namespace {

const QString kNull = QStringLiteral("Invalid use of Null");

// The default is used twice: as the text of a setting that is not stored, and as the fallback
// handed to SettingToBool.
bool settingBool(const QString& section, const QString& key, bool def) {
  return SettingToBool(Setting(section, key, def ? QStringLiteral("True") : QStringLiteral("False")), def);
}

}  // namespace

QString Builder::numberText(const QString& column) const { return NumberText(number(column)); }

// The strict reading of a column: Null and text that is not a number each throw a Failure, which
// build() turns into a message and a refused request. Columns read through numberText and flag are
// therefore required ones.
double Builder::number(const QString& column) const {
  const QString& name = column;
  if (row_.isNull(name)) throw Failure{94, kNull + QStringLiteral(": the listing's field %1 is empty.").arg(name)};
  const std::optional<double> n = row_.number(name);
  if (!n)
    throw Failure{13, QStringLiteral("Type mismatch: the listing's field %1 holds \"%2\", which is not a number.")
                          .arg(name, row_.text(name))};
  return *n;
}

// Null counts as 0 here, but a text that is not a number still fails through number().
double Builder::money(const QString& column) const {
  return row_.isNull(column) ? 0.0 : number(column);
}

QString Builder::moneyText(const QString& column) const { return FormatMoneyForApi(MoneyText(money(column))); }

// Any number other than 0 gives "1", so a true value stored as -1 works as well as 1.
QString Builder::flag(const QString& column) const {
  return number(column) != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

QString Builder::yesNo(const QString& column) const {
  return isTrue(column) ? QStringLiteral("1") : QStringLiteral("0");
}

// The text must be a number once its blanks are trimmed: "2" gives "1" and "0" gives "0", while a
// word such as "True" throws. The default goes through the same test, so callers must pass a
// numeric one.
QString Builder::settingFlag(const QString& section, const QString& key, const QString& def) const {
  const QString text = Setting(section, key, def);
  bool ok = false;
  const double n = TrimBlanks(text).toDouble(&ok);
  if (!ok)
    throw Failure{13, QStringLiteral("Type mismatch: the setting %1/%2 holds \"%3\", which is not a number.")
                          .arg(section, key, text)};
  return n != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// Stores the value in the database first and then in row_, so later steps of the same build read
// the new value. build() does not undo it when a later step refuses the listing.
void Builder::write(const QString& column, const QVariant& value) {
  SetListingColumn(in_.listingId, column, value);
  row_.set(column, value);
}

// The steps append to one request_, so their order here is the element order. prepare() has to
// come first because it fills the kind, the flags and the description that later steps read. A
// Failure that leaves a step becomes a message and no request; other exceptions pass through to
// the caller. request_ is not reset between calls, so one Builder serves one build.
std::optional<ApiRequest> Builder::build() {
  try {
    row_ = ListingRow::read(in_.listingId);
    if (row_.isEmpty()) throw Failure{3021, QStringLiteral("No current record: the listing %1 is not there.").arg(in_.listingId)};
    if (!prepare()) return std::nullopt;
    envelope();
    listingFields();
    if (!pictures()) return std::nullopt;
    shippingAndCheckout();
    kindFields();
    if (!itemSpecifics()) return std::nullopt;
    return request_;
  } catch (const Failure& failure) {
    ShowErrorBox(failure.number, QStringLiteral("Lotwise Basic"), failure.description);
    return std::nullopt;
  }
}

bool Builder::prepare() {
  SharedState& s = State();
  // The category kind; a category the local table lacks is reported and built as one
  // without a kind.
  try {
    // Failures about the category are caught inside this step, so they cost the listing its kind
    // but do not stop the build here. A Null category number is still refused later, when
    // listingFields() reads it with numberText.
    const QVariant category = row_.value(QStringLiteral("CategoryNumber"));
    if (category.isNull()) throw Failure{94, kNull + QStringLiteral(": the listing has no category number.")};
    const QList<QVariantList> rows =
        AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {category});
    if (rows.isEmpty())
      throw Failure{3021, QStringLiteral("No current record: the category %1 is not in the category table.")
                              .arg(category.toString())};
    const QVariant index = rows.first().value(0);
    if (index.isNull()) throw Failure{94, kNull + QStringLiteral(": the category has no attribute index.")};
    // The index is rounded to the nearest whole number and compared with the Kind values, so 3
    // makes the listing a car and -1 another vehicle.
    kind_ = int(std::lround(index.toDouble()));
  } catch (const Failure& failure) {
    ShowErrorBox(failure.number, QStringLiteral("Lotwise Basic"), failure.description);
    kind_ = NoKind;
  }
  // This must happen before listingFields(), which reads Quantity both for the Type element and
  // for the Quantity element.
  if (kind_ == RealEstate) write("Quantity", 1);

  // row_.number gives an optional, so an empty ListingType simply compares unequal here; the
  // refusal for it comes in listingFields(), where number() throws.
  storeListing_ = row_.number(QStringLiteral("ListingType")) == 7.0 &&
                  Setting(QStringLiteral("Options"), QStringLiteral("UseStorefront"), QStringLiteral("0")) == u"1";
  fixedPrice_ = row_.number(QStringLiteral("ListingType")) == 9.0;
  storeFlag_ = settingBool(QStringLiteral("Options"), QStringLiteral("UseStorefront"), false);
  pictureService_ = settingBool(QStringLiteral("Options"), QStringLiteral("UseIPIX"), true);

  // One picture gains nothing from a slide show.
  if (pictureService_) {
    int pictures = 0;
    for (int n = 1; n <= 6; ++n)
      if (!row_.trimmed(QStringLiteral("Picture%1Path").arg(n)).isEmpty()) ++pictures;
    // The notice appears only when exactly one of the six slots is filled. The 0 written here is
    // what pictures() later sends as PhotoDisplayType.
    if (row_.number(QStringLiteral("IpixOptions")) == 1.0 && pictures == 1) {
      MsgBox(LoadResString(1460), vbOKOnly, LoadResString(1461));
      write("IpixOptions", 0);
    }
  }

  // Only a fee estimate can use the WebPreview form of the description, and only with both
  // settings on; AddItem and RelistItem requests get the Submission form.
  const bool designerPreview = in_.mode == VerifyAddItemMode &&
                               settingBool(QStringLiteral("Options"), QStringLiteral("UseQFTemplates"), false) &&
                               pictureService_;
  EditorSnapshot listing = ReadListingSnapshot(in_.listingId);
  description_ = CreateASListing(listing, in_.theme, designerPreview ? WebPreview : Submission, false, true);
  // A blank description ends the build without a message from this class.
  if (TrimBlanks(description_).isEmpty()) return false;
  // This is the starting value by site; listingFields() turns it on for vehicle kinds whatever the
  // current site is.
  fundraAllowed_ = s.CurrentSiteId == u"0" || s.CurrentSiteId == u"3";
  return true;
}

// Opens the request with the account, the protocol settings and the verb. The account name and
// password go out as CDATA, so characters such as "&" in them cannot be taken for markup.
void Builder::envelope() {
  SharedState& s = State();
  cdataLine(QStringLiteral("RequestUserId"), s.ApiUserId);
  cdataLine(QStringLiteral("RequestPassword"), s.ApiPassword);
  line(QStringLiteral("ErrorLevel"), QStringLiteral("1"));
  line(QStringLiteral("DetailLevel"), QStringLiteral("0"));
  line(QStringLiteral("Version"), QStringLiteral("2"));
  // The duration is sent here for a relist only. listingFields() sends it for the other modes and
  // skips it for a relist, so the element appears once in each request.
  const QString duration = in_.editorAuctionLength == u"365" ? QStringLiteral("GTC") : in_.editorAuctionLength;
  switch (in_.mode) {
    case RelistItemMode:
      line(QStringLiteral("Verb"), QStringLiteral("RelistItem"));
      line(QStringLiteral("ItemId"), in_.editorKivoId);
      line(QStringLiteral("Duration"), duration);
      // Every relist request goes out under a new UUID.
      write("UUID", NewGuidString());
      break;
    case AddItemMode:
      line(QStringLiteral("Verb"), QStringLiteral("AddItem"));
      break;
    case VerifyAddItemMode:
      line(QStringLiteral("Verb"), QStringLiteral("VerifyAddItem"));
      // The fee estimate for a relist takes the item number from the listing row, while the real
      // relist above takes it from the editor's box.
      if (in_.relist) {
        line(QStringLiteral("ItemId"), text("KivoID"));
        line(QStringLiteral("RelistLink"), QStringLiteral("1"));
      }
      break;
  }
}

// Needs the results of prepare(). Calls to line() end the text line and calls to run() do not, so
// swapping one for the other changes the layout of the request.
void Builder::listingFields() {
  SharedState& s = State();
  cdataLine(QStringLiteral("Title"), text("ShortDescription"));
  const double type = number("ListingType");
  // Types 0 and 1 are decided by the quantity: 5 pieces send "2" and a single piece sends "1".
  // Other types go out as their own number, so 9 sends "9".
  if (type == 0 || type == 1) run(QStringLiteral("Type"), number("Quantity") > 1 ? QStringLiteral("2") : QStringLiteral("1"));
  else run(QStringLiteral("Type"), NumberText(type));
  run(QStringLiteral("CategoryMappingAllowed"), QStringLiteral("1"));
  line(QStringLiteral("Category"), numberText("CategoryNumber"));
  if (kind_ == Motorcycles || kind_ == Cars || kind_ == OtherVehicle || kind_ == Parts) {
    // Vehicles go to the vehicle site, which has no second category.
    line(QStringLiteral("SiteId"), QStringLiteral("100"));
    // vehicleSite_ has to be settled before the subtitle test below, because a subtitle is sent
    // only off the vehicle site.
    vehicleSite_ = true;
    fundraAllowed_ = true;
  } else {
    // Read strictly: outside the vehicle kinds a Null second category refuses the request.
    line(QStringLiteral("Category2"), numberText("CategoryNumber2"));
    line(QStringLiteral("SiteId"), s.CurrentSiteId);
    vehicleSite_ = false;
  }
  if (!IsEmptyValue(row_.value(QStringLiteral("SubTitle"))) && !vehicleSite_)
    cdataLine(QStringLiteral("SubtitleText"), row_.trimmed(QStringLiteral("SubTitle")));
  cdataLine(QStringLiteral("Description"), TrimBlanks(description_));
  cdataLine(QStringLiteral("Location"), Setting(QStringLiteral("Options"), QStringLiteral("Location"), QString()));
  line(QStringLiteral("Quantity"), numberText("Quantity"));
  line(QStringLiteral("Currency"), s.CurrentCurrencyId);
  line(QStringLiteral("Country"),
       Setting(QStringLiteral("SystemData"), QStringLiteral("CountryCode"), QStringLiteral("US")).toLower());
  // With a Snapbuy price of 20 and a minimum bid of 5, a store listing sends 20 as MinimumBid and
  // zero as SnapbuyPrice, a fixed-price listing sends only MinimumBid 20, and the rest send
  // SnapbuyPrice 20 and then MinimumBid 5.
  if (storeListing_) {
    line(QStringLiteral("MinimumBid"), moneyText("SnapbuyPrice"));
    line(QStringLiteral("SnapbuyPrice"), FormatMoneyForApi(MoneyText(0)));
  } else if (fixedPrice_) {
    line(QStringLiteral("MinimumBid"), moneyText("SnapbuyPrice"));
  } else {
    line(QStringLiteral("SnapbuyPrice"), moneyText("SnapbuyPrice"));
    line(QStringLiteral("MinimumBid"), moneyText("MinBid"));
  }
  if (in_.mode != RelistItemMode)
    line(QStringLiteral("Duration"), in_.editorAuctionLength == u"365" ? QStringLiteral("GTC") : in_.editorAuctionLength);
  if (s.AllowReservePrice && !fixedPrice_) line(QStringLiteral("ReservePrice"), moneyText("Reserve"));
  static const QHash<QString, QString> counters = {
      {QStringLiteral("no hit counter"), QStringLiteral("0")},
      {QStringLiteral("tallyhit style"), QStringLiteral("1")},
      {QStringLiteral("green led on black"), QStringLiteral("2")},
      {QStringLiteral("hidden"), QStringLiteral("3")},
  };
  // The keys are lower case, so the column's text is lowered before the lookup: "Hidden" finds
  // "3". A style that is not in the table sends no Counter element and is not an error.
  const auto counter = counters.constFind(text("CounterStyle").toLower());
  if (counter != counters.cend()) run(QStringLiteral("Counter"), *counter);
  run(QStringLiteral("ApplyShippingDiscount"), flag("ShippingDiscount"));
  line(QStringLiteral("BoldTitle"), flag("Bold"));
  line(QStringLiteral("SuperFeatured"), flag("Featured"));
  line(QStringLiteral("Featured"), flag("FeaturedCategory"));
  const QString gallery = flag("IncludeGallery"), featuredGallery = flag("FeaturedGallery");
  // The featured gallery replaces the plain one: when both are chosen, Gallery goes out as "0" and
  // GalleryFeatured as "1".
  line(QStringLiteral("Gallery"), gallery == u"1" && featuredGallery == u"1" ? QStringLiteral("0") : gallery);
  line(QStringLiteral("GalleryFeatured"), featuredGallery);
  // GiftServices governs the other three. When it is off they go out as "0" without their columns
  // being read, so a Null in them does not refuse the listing.
  const bool gifts = flag("GiftServices") == u"1";
  const QString off = QStringLiteral("0");
  line(QStringLiteral("GiftIcon"), gifts ? flag("GiftServices") : off);
  line(QStringLiteral("GiftWrap"), gifts ? flag("GiftWrap") : off);
  line(QStringLiteral("GiftExpressShipping"), gifts ? flag("ExpressShip") : off);
  line(QStringLiteral("GiftShipToRecipient"), gifts ? flag("ShipToRecipient") : off);
  // An empty date, or one that does not convert, leaves the element out instead of refusing the
  // listing.
  const QDateTime scheduled = row_.value(QStringLiteral("ScheduleDate")).toDateTime();
  if (!row_.isNull(QStringLiteral("ScheduleDate")) && scheduled.isValid())
    line(QStringLiteral("ScheduleTime"), ToKivoTime(scheduled));
}

// Adds the "/" between host and file name only when the host lacks it, so the setting may be
// stored either way.
QString PlaceholderPicture(const QString& fileName) {
  QString host =
      GetSetting(MachineSettingsName(), QStringLiteral("Maker"), QStringLiteral("PictureHost"),
                 QStringLiteral("https://www.lotwise.example/images"));
  if (!host.endsWith(u'/')) host += u'/';
  return host + fileName;
}

// Works in three stages that share pictureText_: the gallery address, then the single picture for
// the listing, then the picture service's list, which replaces the single one if a slot counts.
// The order matters because each stage may overwrite what the one before it left.
bool Builder::pictures() {
  const QString carPicture = PlaceholderPicture(QStringLiteral("ghostedImage_240x181.jpg"));
  const QString motorcyclePicture = PlaceholderPicture(QStringLiteral("ghostedmotor_240x181.jpg"));
  const QString dummyPicture = GetSetting(State().SettingsAppName, QStringLiteral("SystemData"),
                                          QStringLiteral("DummyImageURL"), PlaceholderPicture(QStringLiteral("pba.gif")));
  if (in_.mode == VerifyAddItemMode) {
    // The fee estimate never stops for a gallery picture.
    line(QStringLiteral("GalleryURL"), PlaceholderPicture(QStringLiteral("pba.jpg")));
    pictureText_.clear();
  } else {
    // This bare prefix is what GalleryURL carries when no gallery is chosen and the listing is
    // neither a car nor a motorcycle.
    pictureText_ = QStringLiteral("http://");
    if (isTrue("IncludeGallery") || isTrue("FeaturedGallery") || kind_ == Motorcycles || kind_ == Cars) {
      const double index = number("GalleryIndex");
      // GalleryIndex counts from 0 and the columns from 1: index 2 reads slot 3, while index 6 is
      // refused with a message naming slot 7. Fractions are refused too.
      if (index != std::floor(index) || index < 0 || index > 5)
        throw Failure{3265, QStringLiteral("Item not found in this collection: there is no picture slot %1.")
                                .arg(NumberText(index + 1))};
      const int slot = int(index) + 1;
      pictureText_ = row_.text(pictureService_ ? QStringLiteral("Picture%1IPIXPath").arg(slot)
                                               : QStringLiteral("Picture%1Path").arg(slot));
      if (!IsWebAddress(pictureText_, Qt::CaseSensitive)) {
        if (!TrimBlanks(pictureText_).isEmpty()) {
          // The two parts are joined as they are, so the ImageLoc setting has to end with its own
          // separator.
          pictureText_ = Setting(QStringLiteral("Options"), QStringLiteral("ImageLoc"), QString()) + FileNameOf(pictureText_);
        } else if (kind_ == Cars) {
          pictureText_ = carPicture;
        } else if (kind_ == Motorcycles) {
          pictureText_ = motorcyclePicture;
        } else {
          // Only listings that are neither cars nor motorcycles get here, since those two fall
          // back to a placeholder. The box shown here is the whole explanation, because returning
          // false makes build() stop silently.
          MsgBox(LoadResString(1462) + u' ' + QString::number(slot) + u' ' + LoadResString(1463) +
                     QStringLiteral("\r\n") + LoadResString(1464) + QStringLiteral("\r\n\r\n") + LoadResString(1465),
                 vbOKOnly | vbInformation, LoadResString(1466));
          return false;
        }
      }
    }
    cdataLine(QStringLiteral("GalleryURL"), pictureText_);
  }

  // The picture text: the first slot's picture, or the flag picture.
  bool anyPicture = false;
  for (int n = 1; n <= 6; ++n)
    if (!row_.trimmed(QStringLiteral("Picture%1Path").arg(n)).isEmpty()) anyPicture = true;
  // Without any filled slot the gallery address must not linger as the listing's picture, so it is
  // cleared; cars and motorcycles then get their placeholder.
  if (!anyPicture) {
    pictureText_.clear();
    if (kind_ == Cars) pictureText_ = carPicture;
    else if (kind_ == Motorcycles) pictureText_ = motorcyclePicture;
  } else if (SettingToNumber(Setting(QStringLiteral("Options"), QStringLiteral("TBarImageIndex"), QStringLiteral("1")), 0) ==
             1) {
    const QString first = row_.trimmed(QStringLiteral("Picture1Path"));
    // Lowering the case serves only this test; the address itself is kept as it was typed.
    if (first.toLower().contains(QLatin1String("http://")) || first.toLower().contains(QLatin1String("https://"))) {
      pictureText_ = first;
    } else if (!first.isEmpty()) {
      QString base = State().ImageBaseUrl;
      if (!base.endsWith(u'/')) base += u'/';
      pictureText_ = base + UrlEscapePath(FileNameOf(first));
    }
  } else {
    // Any other TBarImageIndex takes the PICImageURL setting, or the dummy picture when that
    // setting is not stored.
    pictureText_ = Setting(QStringLiteral("Options"), QStringLiteral("PICImageURL"), dummyPicture);
  }

  if (!pictureService_) {
    line(QStringLiteral("PhotoDisplayType"), QStringLiteral("0"));
    return true;
  }
  // With the picture service, the addresses it gave the slots whose pictures are here
  // (the fee estimate names the dummy picture for each).
  QString list;
  int count = 0;
  for (int n = 1; n <= 6; ++n) {
    const QString path = row_.trimmed(QStringLiteral("Picture%1Path").arg(n));
    const QString address = row_.trimmed(QStringLiteral("Picture%1IPIXPath").arg(n));
    const PathState state = ProbePicturePath(path);
    // A slot whose file exists counts in a fee estimate as soon as it has a path, but otherwise
    // only once it has a service address. An Unusable path counts in every mode. For an estimate
    // with three existing files the list is the dummy picture three times, each followed by ";".
    const bool counts =
        state == PathState::Unusable ||
        ((in_.mode == VerifyAddItemMode ? !path.isEmpty() : !address.isEmpty()) && state == PathState::Exists);
    if (!counts) continue;
    ++count;
    list += (in_.mode == VerifyAddItemMode ? dummyPicture : address) + u';';
  }
  // When no slot counts, the single picture chosen above stays in place.
  if (count > 0) pictureText_ = list;
  line(QStringLiteral("PhotoDisplayType"), numberText("IpixOptions"));
  return true;
}

}  // namespace requestbuilder

ListingRequestInput EditorRequestInput(qint64 listingId, int photoCount, int mode, bool relist) {
  ListingRequestInput input;
  input.listingId = listingId;
  input.photoCount = photoCount;
  input.mode = mode;
  input.relist = relist;
  if (ListingEditor* editor = ListingEditor::instance()) {
    input.editorKivoId = editor->txtKivoID->text();
    input.editorAuctionLength = editor->txtAuctionLength->text();
    input.theme = editor->cboThemes->currentText();
  }
  // Covers both cases: no editor is open, or its theme box is blank.
  if (TrimBlanks(input.theme).isEmpty()) input.theme = Form<frmAdStudio>().cboThemes->currentText();
  return input;
}

std::optional<ApiRequest> BuildAddItemRequest(const ListingRequestInput& input) {
  // The Builder keeps a reference to input, not a copy; that holds here because it is gone before
  // the call returns.
  return requestbuilder::Builder(input).build();
}

}  // namespace lwb

/*
 * Turns grid layouts into JSON files and back, and supplies the columns the grid starts with.
 * Reading is strict: the root object is tested first, then columnOf tests each entry, and one
 * failure gives up the whole layout. Writing uses the same keys and words, so writer and reader
 * must change together. File paths are built from a checked name and the ProgramFolder of the
 * shared state, which has to be set before a path is asked for.
 */
#include "mainwindow/gridlayout.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>

#include "core/state.h"
#include "mainwindow/resources.h"
#include "platform/paths.h"

namespace lwb {

namespace {

// Both marks go into each written file and must match on reading, so raising kVersion alone makes
// ReadGridLayout refuse the files saved before.
const QString kFormat = QStringLiteral("Lotwise Basic grid layout");
constexpr int kVersion = 1;

// Left falls under default. The words are part of the file format, and alignOf has to know each of
// them.
const char* alignText(GridColumn::Align a) {
  switch (a) {
    case GridColumn::Align::Right: return "right";
    case GridColumn::Align::Center: return "center";
    default: return "left";
  }
}

// The inverse of alignText. Case counts, so "Left" gives nothing and columnOf then refuses the
// column.
std::optional<GridColumn::Align> alignOf(const QString& text) {
  if (text == u"left") return GridColumn::Align::Left;
  if (text == u"right") return GridColumn::Align::Right;
  if (text == u"center") return GridColumn::Align::Center;
  return std::nullopt;
}

// Builds a column from one entry of the "columns" array, or gives nothing if one of its eight keys
// is missing, has the wrong type or holds a value out of range. Extra keys pass unnoticed.
std::optional<GridColumn> columnOf(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const QJsonValue name = o.value(u"name"), caption = o.value(u"caption"), field = o.value(u"field"),
                   width = o.value(u"width"), visible = o.value(u"visible"),
                   alignment = o.value(u"alignment"), style = o.value(u"style"),
                   format = o.value(u"format");
  // A missing key yields an undefined QJsonValue, which fails these type tests, so absence needs
  // no test of its own. An empty caption or field is allowed, an empty name is not.
  if (!name.isString() || name.toString().isEmpty() || !caption.isString() || !field.isString() ||
      !width.isDouble() || !visible.isBool() || !alignment.isString() || !style.isString() ||
      !format.isString())
    return std::nullopt;
  const double twips = width.toDouble();
  const auto align = alignOf(alignment.toString());
  const QString styleText = style.toString(), formatText = format.toString();
  // The upper bound keeps the conversion to int below well inside its range. Both ends are valid:
  // 0 and 1000000 pass, -1 does not.
  if (!(twips >= 0 && twips <= 1e6) || !align || (styleText != u"text" && styleText != u"checkbox") ||
      (!formatText.isEmpty() && formatText != u"Currency"))
    return std::nullopt;
  GridColumn c;
  c.name = name.toString();
  c.caption = caption.toString();
  c.dataField = field.toString();
  // Fractions are cut off, not rounded: 1058.9 in a file becomes 1058.
  c.width = int(twips);
  c.visible = visible.toBool();
  c.alignment = *align;
  c.checkBox = styleText == u"checkbox";
  // The test above lets through only an empty text or "Currency", so "not empty" is enough here; a
  // second format would need a real comparison.
  c.currency = !formatText.isEmpty();
  return c;
}

}  // namespace

GridLayout InitialGridLayout() {
  using A = GridColumn::Align;
  struct Def {
    const char* caption;
    const char* field;
    bool visible;
    int width;
    A align;
    bool check;
    bool money;
  };
  // Row order is the order of the columns and also the source of their names, so a row put in the
  // middle renames those after it. Counting starts at 0: Title, the third row, is "Column 2", and
  // the last row is "Column 62".
  static const Def defs[] = {
      {"ID", "ID", true, 1058, A::Left, false, false},
      {"Kivo Listing #", "KivoID", true, 2302, A::Left, false, false},
      {"Title", "ShortDescription", true, 8149, A::Left, false, false},
      {"Subtitle", "SubTitle", true, 3200, A::Left, false, false},
      {"Category", "Category", true, 6800, A::Left, false, false},
      {"Description", "Description", false, 3200, A::Left, false, false},
      {"Picture 1 Path", "Picture1Path", false, 3200, A::Left, false, false},
      {"Current Bidder", "CurrentBidder", true, 4260, A::Left, false, false},
      {"Date Auction Started", "DateAuctionStarted", true, 3254, A::Left, false, false},
      {"Date Auction Ends", "DateAuctionEnds", true, 3200, A::Left, false, false},
      {"Last Checked", "LastChecked", false, 3200, A::Left, false, false},
      {"Date Buyer Contacted", "DateBuyerContacted", false, 3200, A::Left, false, false},
      {"Min Bid", "MinBid", true, 1376, A::Left, false, true},
      {"Buyer Email", "BuyerEmail", false, 3200, A::Left, false, false},
      {"Buyer Name", "BuyerName", false, 3200, A::Left, false, false},
      {"Last Price", "LastPrice", true, 1588, A::Left, false, true},
      {"Buyer Street 1", "BuyerStreet1", false, 3200, A::Left, false, false},
      {"Buyer Street 2", "BuyerStreet2", false, 3200, A::Left, false, false},
      {"Buyer Street 3", "BuyerStreet3", false, 3200, A::Left, false, false},
      {"City", "BuyerCity", false, 3200, A::Left, false, false},
      {"Price", "SalePrice", true, 1640, A::Left, false, true},
      {"State", "BuyerState", false, 3200, A::Left, false, false},
      {"Zip", "BuyerZip", false, 3200, A::Left, false, false},
      {"Shipping", "ShippingCost", true, 1455, A::Left, false, true},
      {"Phone", "BuyerPhone", false, 3200, A::Left, false, false},
      {"Picture 2 Path", "Picture2Path", false, 3200, A::Left, false, false},
      {"Insurance", "InsuranceCost", true, 1561, A::Left, false, true},
      {"Date Payment Recd", "DatePaymentRecd", false, 3200, A::Left, false, false},
      {"Date Buyer Responded", "DateBuyerResponded", false, 3200, A::Left, false, false},
      {"Date Payment Clrd", "DatePaymentClrd", false, 3200, A::Left, false, false},
      {"Cat Num", "CategoryNumber", true, 1455, A::Left, false, false},
      {"Date Item Shipped", "DateItemShipped", false, 3200, A::Left, false, false},
      {"FB Left?", "FeedbackComplete", true, 1376, A::Center, true, false},
      {"Active?", "Active", true, 1402, A::Center, true, false},
      {"Group", "Group", true, 3200, A::Left, false, false},
      {"Qty.", "Quantity", true, 1323, A::Center, false, false},
      {"Shipping Discount", "ShippingDiscount", true, 2858, A::Center, true, false},
      {"Ctr?", "UseCounter", false, 3200, A::Center, true, false},
      {"Duration", "AuctionLength", true, 1296, A::Left, false, false},
      {"Image Alignment", "ImageLocation", false, 3200, A::Left, false, false},
      {"Counter Style", "CounterStyle", false, 3200, A::Left, false, false},
      {"Bold", "Bold", false, 3200, A::Center, true, false},
      {"Priv", "Private", false, 3200, A::Center, true, false},
      {"KPCC", "PaymarqCCAccepted", false, 3200, A::Center, true, false},
      {"Addn'l Shipping", "IPShippingXFee", true, 2302, A::Left, false, true},
      {"H Feat", "Featured", false, 3200, A::Center, true, false},
      {"KPEC", "PaymarqECAccepted", false, 3200, A::Center, true, false},
      {"Reserve", "Reserve", false, 3200, A::Left, false, true},
      {"Cost", "Cost", false, 3200, A::Left, false, true},
      {"Feat +", "FeaturedCategory", false, 3200, A::Center, true, false},
      {"Hilight", "Hilite", false, 3200, A::Center, true, false},
      {"Gall Image", "GalleryImage", false, 3200, A::Left, false, false},
      {"Incl Gall", "IncludeGallery", false, 3200, A::Center, true, false},
      {"Feat Gall", "FeaturedGallery", false, 3200, A::Center, true, false},
      {"Cat Num 2", "CategoryNumber2", false, 3200, A::Right, false, false},
      {"Category 2", "Category2", false, 3200, A::Left, false, false},
      {"Tracking Number", "TrackingNumber", true, 2593, A::Left, false, false},
      {"Notes", "TransNotes", true, 3200, A::Left, false, false},
      {"Picture 3 Path", "Picture3Path", false, 3200, A::Left, false, false},
      {"Picture 4 Path", "Picture4Path", false, 3200, A::Left, false, false},
      {"Slideshow", "UseSlideshow", false, 3200, A::Right, true, false},
      {"Picture 5 Path", "Picture5Path", false, 3200, A::Left, false, false},
      {"Picture 6 Path", "Picture6Path", false, 3200, A::Left, false, false},
  };
  GridLayout layout;
  layout.caption = QStringLiteral("Auctions Multiview");
  int i = 0;
  for (const Def& d : defs) {
    GridColumn c;
    c.name = QStringLiteral("Column %1").arg(i++);
    c.caption = QString::fromUtf8(d.caption);
    c.dataField = QString::fromLatin1(d.field);
    c.visible = d.visible;
    c.width = d.width;
    c.alignment = d.align;
    c.checkBox = d.check;
    c.currency = d.money;
    layout.columns << c;
  }
  return layout;
}

// The size is tested before readAll(), so an oversized file is not loaded into memory. Callers get
// either a complete layout or nothing, without a reason.
std::optional<GridLayout> ReadGridLayout(const QString& path) {
  QFile file(path);
  if (!OpenForReading(file)) return std::nullopt;
  // A layout is a few kilobytes; a much larger file is not one.
  if (file.size() > 4 * 1024 * 1024) return std::nullopt;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject root = doc.object();
  // toString() gives an empty text for a value that is not a string, so a missing or numeric
  // "format" fails the comparison by itself. The version has to be the number 1; the text "1" does
  // not equal it.
  if (root.value(u"format").toString() != kFormat || root.value(u"version") != QJsonValue(kVersion) ||
      !root.value(u"caption").isString() || !root.value(u"columns").isArray())
    return std::nullopt;
  GridLayout layout;
  layout.caption = root.value(u"caption").toString();
  for (const QJsonValue& v : root.value(u"columns").toArray()) {
    const auto column = columnOf(v);
    // Skipping a bad column instead would return a layout that differs from the saved one without
    // telling the caller.
    if (!column) return std::nullopt;
    layout.columns << *column;
  }
  // An empty "columns" array is well-formed JSON but is refused too, so a caller that gets a
  // layout can count on at least one column.
  if (layout.columns.isEmpty()) return std::nullopt;
  return layout;
}

// Builds the whole document in memory before the file is touched. The text in *why is set only on
// failure, and why may be null.
bool WriteGridLayout(const QString& path, const GridLayout& layout, QString* why) {
  QJsonArray columns;
  for (const GridColumn& c : layout.columns) {
    // The two flags are stored as words: checkBox becomes "checkbox" or "text", currency becomes
    // "Currency" or an empty text. columnOf accepts just these.
    columns.append(QJsonObject{
        {QStringLiteral("name"), c.name},
        {QStringLiteral("caption"), c.caption},
        {QStringLiteral("field"), c.dataField},
        {QStringLiteral("width"), c.width},
        {QStringLiteral("visible"), c.visible},
        {QStringLiteral("alignment"), QString::fromLatin1(alignText(c.alignment))},
        {QStringLiteral("style"), c.checkBox ? QStringLiteral("checkbox") : QStringLiteral("text")},
        {QStringLiteral("format"), c.currency ? QStringLiteral("Currency") : QString()},
    });
  }
  const QJsonObject root{{QStringLiteral("format"), kFormat},
                         {QStringLiteral("version"), kVersion},
                         {QStringLiteral("caption"), layout.caption},
                         {QStringLiteral("columns"), columns}};
  // QSaveFile collects the data in a temporary file that takes the place of the old one in
  // commit(), so a failure before that leaves the earlier layout as it was.
  QSaveFile file(path);
  if (OpenForWriting(file)) {
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // The result of write() needs no test: QSaveFile remembers a write error and commit() then
    // returns false. A failed open and a failed commit both end at the errorString() below.
    if (file.commit()) return true;
  }
  if (why) *why = file.errorString();
  return false;
}

QString GridLayoutFolder() { return State().ProgramFolder + QStringLiteral("/GridLayouts"); }

// Refusing "." also keeps a name equal to what GridLayoutFileNames reads back, since that cuts at
// the first ".": "Sales.2" would come back as "Sales".
bool IsValidLayoutName(const QString& name) {
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u'.') &&
         std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Tests the name itself, so a caller that skipped the check gets an empty path, not one outside
// the folder. "Details" gives the folder followed by "/Details.grd".
QString GridLayoutPath(const QString& name) {
  if (!IsValidLayoutName(name)) return {};
  return GridLayoutFolder() + u'/' + name + QStringLiteral(".grd");
}

QStringList GridLayoutFileNames() {
  QStringList names;
  for (const QString& file : FolderEntries(GridLayoutFolder(), {QStringLiteral("*.grd")}, Listed::PlainFiles)) {
    // Section 0 is the text before the first ".": "Before Listing.grd" gives "Before Listing". A
    // file name that starts with "." gives an empty name, which is dropped.
    const QString name = file.section(u'.', 0, 0);
    if (!name.isEmpty()) names << name;
  }
  return names;
}

void InstallBuiltInGridLayouts() {
  const QString folder = GridLayoutFolder();
  // An existing folder, even an empty one, ends the work here, so built-in layouts the user has
  // deleted do not come back at the next start.
  if (QFileInfo::exists(folder) || !MakeFolder(folder)) return;
  // Has to come before the copies, whose ":/lwb/" source paths lie in the Qt resource system.
  InitMainWindowResources();
  for (const char* name : {"Details", "Summary", "Before Listing", "After Listing"})
    CopyFile(QStringLiteral(":/lwb/mainwindow/layouts/%1.grd").arg(QString::fromLatin1(name)),
             folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".grd"));
}

}  // namespace lwb

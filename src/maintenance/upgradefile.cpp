/*
 * Reads the upgrade file's text in one pass from front to back and spreads its values over the
 * settings store and the shared state. A cursor over the text finds each expected tag in turn, and
 * a table says where the tag's value goes and what it must look like. Nothing is gathered first:
 * each value is stored as soon as it is read, so an error part way leaves the earlier values
 * stored and the later ones untouched. Errors leave as UpgradeFileError, whose number and
 * description the caller puts in its error box.
 */
#include "maintenance/upgradefile.h"

#include "core/state.h"
#include "core/strings.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// The settings tree a value is stored under: SettingsName is the running edition's
// State().SettingsAppName, ProgramTitle the text of resource 879.
enum class Tree { SettingsName, ProgramTitle };
enum class Kind {
  Text,       // stored as it stands
  Endpoint,   // stored only when it is an https address
  Boolean,    // stored as "True" or "False"
  Ignored,    // read past, stored nowhere
};

// One tag of the file and the place of its value. The Boolean row needs no copy pointer, as its
// case sets UseApiCompression itself.
struct Row {
  const char* tag;
  const char* section;
  const char* key;
  Tree tree;
  Kind kind;
  QString SharedState::*copy;   // the shared-state copy of a text value, or none
};

// Short names that keep each table row on one line.
constexpr Tree N = Tree::SettingsName;
constexpr Tree T = Tree::ProgramTitle;

// The order of the rows is part of the format: the search for a tag starts where the last value
// ended and never goes back. A row placed out of the file's order fails as a missing tag, even
// when the tag stands earlier in the text.
const Row kRows[] = {
    {"HomePage", "Options", "HomePage", N, Kind::Text, &SharedState::HomePageUrl},
    {"ViewFeedback", "Options", "KivoViewFeedback", N, Kind::Text, &SharedState::KivoViewFeedbackUrl},
    {"SellerReport", "Options", "KivoSellerReport", N, Kind::Text, &SharedState::KivoSellerReportUrl},
    {"Listing", "Options", "KivoListing", N, Kind::Text, &SharedState::KivoListingUrl},
    {"PendingListings", "Options", "KivoPendingListings", N, Kind::Text, nullptr},
    {"Charity", "SystemData", "CharityURL", N, Kind::Text, nullptr},
    {"APIServer", "Options", "APIServer", N, Kind::Endpoint, &SharedState::ApiServerUrl},
    {"CategoryAPIServer", "Options", "CategoryAPIServer", N, Kind::Endpoint, nullptr},
    {"AddItemAPIServer", "Options", "AddItemAPIServer", N, Kind::Endpoint, nullptr},
    {"UseAPICompression", "Options", "UseAPICompression", T, Kind::Boolean, nullptr},
    {"KPSIPAddress", "SystemData", "KPSIPAddress", N, Kind::Endpoint, nullptr},
    {"DummyImageURL", "SystemData", "DummyImageURL", N, Kind::Text, nullptr},
    {"WebUpgradeURL", "", "", N, Kind::Ignored, nullptr},
    {"MPFDataFileName", "Maint", "MPFDataFileName", T, Kind::Text, nullptr},
    {"MPFVersionURL", "Maint", "MPFVersionURL", T, Kind::Endpoint, nullptr},
    {"File1Location", "SystemData", "File1Location", N, Kind::Text, nullptr},
    {"File2Location", "SystemData", "File2Location", N, Kind::Text, nullptr},
    {"CategoryNumberLocation", "SystemData", "CategoryFileLocation", N, Kind::Text, nullptr},
    {"ViewCounters", "Options", "ViewCounters", N, Kind::Text, nullptr},
    {"LWHomePage", "Options", "LWHomePage", T, Kind::Text, nullptr},
    {"KivoStores", "Options", "KivoStores", T, Kind::Text, nullptr},
    {"IntlCatListingCA", "Options", "IntlCatListingCA", T, Kind::Text, nullptr},
    {"IntlCatListingUK", "Options", "IntlCatListingUK", T, Kind::Text, nullptr},
    {"IntlCatListingAU", "Options", "IntlCatListingAU", T, Kind::Text, nullptr},
    {"SellerGuide", "Options", "SellerGuide", T, Kind::Text, nullptr},
    {"SellerServices", "Options", "SellerServices", T, Kind::Text, nullptr},
    {"KivoMotorsViewItem", "Options", "KivoMotorsViewItem", T, Kind::Text, nullptr},
    {"LWLogo", "Options", "LWLogo", T, Kind::Text, nullptr},
    {"DutchMinStart", "Options", "DutchMinStart", T, Kind::Text, nullptr},
    {"APICompatibilityLevel", "Options", "APICompatibilityLevel", T, Kind::Text, nullptr},
};

// The number of a text that is not what the reading expects at that place.
constexpr int kInvalidCall = 5;
constexpr int kTypeMismatch = 13;

// The text still to read, cut from the front.
class Rest {
 public:
  // Keeps a reference, not a copy, so the text must outlive this object.
  explicit Rest(const QString& text) : text_(text) {}

  // Moves past the first occurrence of what; throws when there is none.
  void skipPast(const QString& what, const QString& name) {
    // The match is case-sensitive, and a failed search leaves the position as it was.
    const qsizetype at = text_.indexOf(what, from_);
    if (at < 0) missing(name);
    from_ = at + what.size();
  }
  // The text up to the next "<", and moves past that "<".
  QString upToNextTag(const QString& name) {
    // Any "<" ends the value, so a value cannot hold one. From "<HomePage>abc</HomePage>", with
    // the position after the first tag, this returns "abc" and stops before "/HomePage>". An empty
    // element gives an empty text, not an error.
    const qsizetype at = text_.indexOf(QLatin1Char('<'), from_);
    if (at < 0)
      throw UpgradeFileError(kInvalidCall, QStringLiteral("The value of %1 in the upgrade file has no end.").arg(name));
    const QString value = text_.mid(from_, at - from_);
    from_ = at + 1;
    return value;
  }
  // The text up to the first occurrence of what, and moves past the "<" it starts with.
  QString upTo(const QString& what, const QString& name) {
    // Searches for the whole end tag, so the text in between may hold "<" itself, as news with
    // markup does.
    const qsizetype at = text_.indexOf(what, from_);
    if (at < 0) missing(name);
    const QString value = text_.mid(from_, at - from_);
    from_ = at + 1;
    return value;
  }

 private:
  [[noreturn]] static void missing(const QString& name) {
    throw UpgradeFileError(kInvalidCall, QStringLiteral("The upgrade file has no %1 where one was expected.").arg(name));
  }

  const QString& text_;
  qsizetype from_ = 0;
};

// Tests the prefix only; a leading space makes it fail.
bool isHttpsAddress(const QString& value) { return value.startsWith(QLatin1String("https://"), Qt::CaseInsensitive); }

// "True"/"False" in any case, or a number (0 is false).
bool readBoolean(const QString& value) {
  const QString text = value.trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  // "1" and "-1" give true, "0" and "0.0" false; an empty text is no number and throws.
  const double number = text.toDouble(&ok);
  if (!ok) throw UpgradeFileError(kTypeMismatch, QStringLiteral("Type mismatch: UseAPICompression is \"%1\".").arg(value));
  return number != 0;
}

}  // namespace

// The base class gets the description as UTF-8, so a handler that knows only std::exception can
// still show it through what().
UpgradeFileError::UpgradeFileError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number(number), description(description) {}

void ReadUpgradeFile(const QString& text, QString& news, const std::function<void(const QString&)>& addStatus) {
  SharedState& s = State();
  const QString title = LoadResString(879);
  Rest rest(text);
  // Passes over whatever stands ahead of this product's section, so the same tags in an earlier
  // section are not read.
  rest.skipPast(QStringLiteral("product=\"Lotwise Basic\""), QStringLiteral("section of this product"));
  rest.skipPast(QStringLiteral("<LatestNews>"), QStringLiteral("<LatestNews>"));
  // Set before the table is walked, so the caller has the news to show even when a later tag
  // throws.
  news = rest.upTo(QStringLiteral("</LatestNews>"), QStringLiteral("</LatestNews>"));
  if (addStatus) addStatus(LoadResString(1208));

  for (const Row& row : kRows) {
    // The brackets belong to the search: "<APIServer>" does not match inside
    // "<CategoryAPIServer>".
    const QString tag = QStringLiteral("<%1>").arg(QLatin1String(row.tag));
    rest.skipPast(tag, tag);
    // Read for Ignored rows too, so their tag must also be present.
    const QString value = rest.upToNextTag(tag);
    const QString app = row.tree == Tree::SettingsName ? s.SettingsAppName : title;
    const QString section = QLatin1String(row.section);
    const QString key = QLatin1String(row.key);
    switch (row.kind) {
      case Kind::Text:
        if (row.copy) s.*row.copy = value;
        SaveSetting(app, section, key, value);
        break;
      case Kind::Endpoint:
        // Any other address is dropped without an error, and the stored setting and its copy keep
        // their former values.
        if (!isHttpsAddress(value)) break;
        if (row.copy) s.*row.copy = value;
        SaveSetting(app, section, key, value);
        break;
      case Kind::Boolean:
        // Throws before the save when the text is not a boolean, which ends the whole reading
        // here.
        s.UseApiCompression = readBoolean(value);
        SaveSetting(app, section, key, s.UseApiCompression ? QStringLiteral("True") : QStringLiteral("False"));
        break;
      case Kind::Ignored:
        break;
    }
    // Sent while rows are still to be read. frmUpdates::ParseUpgradeFile recognises this text and
    // remembers its line, which the category check later overwrites with its result.
    if (addStatus && qstrcmp(row.tag, "MPFVersionURL") == 0) addStatus(LoadResString(1209));
  }
}

}  // namespace lwb

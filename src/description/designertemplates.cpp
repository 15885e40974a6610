/*
 * Fetches the designer templates through one API call, keeps them in a table and turns those of
 * type Theme into theme rows. The answer passes through StoreAnswer, which first stores every
 * template and only then reads the themes back from the table, so each theme is built from stored
 * rows. A missing element or a bad number is thrown as Unreadable through all these steps and is
 * caught only in RefreshDesignerTemplates, which owns the transaction. The colour functions turn
 * HTML colour text into the number a theme record holds.
 */
#include "description/designertemplates.h"

#include <QDateTime>
#include <QHash>
#include <limits>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/themerecord.h"
#include "description/themestore.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/xml.h"

namespace lwb {
namespace {

// 255 * 65536 + 255 * 256 + 255, the same in either byte order; the fallback wherever no colour
// can be read.
constexpr qint32 kWhite = 16777215;

// An answer the refresh cannot read (a missing element, an Id that is no number).
struct Unreadable {};

// Only absence throws: an element that is there but empty is returned, and its empty text is
// accepted unless LongOf reads it.
XmlNode Required(const XmlNode& parent, const char* name) {
  XmlNode node = parent.selectSingleNode(QString::fromLatin1(name));
  if (node.isNull()) throw Unreadable{};
  return node;
}

// Blanks around the number are accepted, but empty text, trailing letters or a value outside 32
// bits throw.
qint32 LongOf(const XmlNode& node) {
  bool ok = false;
  const qint32 value = node.text().trimmed().toInt(&ok);
  if (!ok) throw Unreadable{};
  return value;
}

// Stores one template of the answer: a new row, or the row of its Id edited.
void StoreTemplate(Database& db, const XmlNode& t) {
  // Every element is read before the first SQL statement, so an unreadable template throws without
  // touching its own row.
  const qint32 id = LongOf(Required(t, "Id"));
  const QString imageUrl = Required(t, "ImageURL").text();
  const QString name = Required(t, "Name").text();
  const QString type = Required(t, "Type").text();
  QStringList columns{QStringLiteral("ImageURL"), QStringLiteral("Name"), QStringLiteral("Type")};
  QVariantList values{imageUrl, name, type};
  // A Layout template is stored without these two columns, and its answer may lack both elements;
  // for any other type a missing one ends the refresh.
  if (type != u"Layout") {
    columns << QStringLiteral("GroupId") << QStringLiteral("TemplateXML");
    values << LongOf(Required(t, "GroupId")) << Required(t, "TemplateXML").xml();
  }
  if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM DesignerTemplates WHERE Id = ?"), {id}).toInt() > 0) {
    // The Id goes last because its placeholder stands in the WHERE clause. The join puts " = ?, "
    // between the names and the final piece closes the last one: "ImageURL = ?, Name = ?, Type = ?
    // WHERE Id = ?".
    values << id;
    db.execute(QStringLiteral("UPDATE DesignerTemplates SET ") + columns.join(QStringLiteral(" = ?, ")) +
                   QStringLiteral(" = ? WHERE Id = ?"),
               values);
  } else {
    // Here the Id is a column like the others, so it is put in front of both lists; names and
    // values must keep the same order.
    columns.prepend(QStringLiteral("Id"));
    values.prepend(id);
    db.execute(QStringLiteral("INSERT INTO DesignerTemplates (") + columns.join(QStringLiteral(", ")) +
                   QStringLiteral(") VALUES (") + QStringList(columns.size(), QStringLiteral("?")).join(u',') +
                   u')',
               values);
  }
}

// Makes or renews the designer theme of one template.
void StoreDesignerTheme(Database& db, qint32 id, const QString& name, const QString& templateXml) {
  // The record is built anew from the name and colour, so an update replaces the whole ThemeBlob
  // of an existing designer theme.
  const QString blob =
      EncodeThemeRecord(DesignerThemeRecord(name, PickDesignerThemeColor(templateXml, name)), ThemeFlagStyle::Fresh);
  const std::optional<ThemeRow> existing = FindTheme(name);
  if (existing && !existing->designer) {
    LogError(QStringLiteral("The designer template \"%1\" was not made into a theme: one of your own themes has that name.")
                 .arg(name),
             QStringLiteral("Themes"));
    return;
  }
  if (existing) {
    // The subquery picks the lowest ID, so only one row changes when several themes share the
    // name.
    db.execute(QStringLiteral("UPDATE Themes SET ThemeBlob = ?, QFTheme = ?, QFThemeId = ? WHERE ID = "
                              "(SELECT ID FROM Themes WHERE Name = ? ORDER BY ID LIMIT 1)"),
               {blob, true, id, name});
  } else {
    db.execute(QStringLiteral("INSERT INTO Themes (Name, ThemeBlob, QFTheme, QFThemeId) VALUES (?, ?, ?, ?)"),
               {name, blob, true, id});
  }
}

// Stores the templates of an answer, stamps the refresh and makes the designer themes;
// false when there is no theme template at all.
bool StoreAnswer(Database& db, const XmlDocument& answer) {
  const XmlNode list = answer.selectSingleNode(QStringLiteral("Kivo/DescriptionTemplates"));
  if (list.isNull()) throw Unreadable{};
  const XmlNodeList templates = list.children();
  // Children with another element name are skipped.
  for (const XmlNode& t : templates)
    if (t.name() == u"DescriptionTemplate") StoreTemplate(db, t);

  // Reached only when every template was stored, since an exception above leaves the function
  // first; the themes are made after the stamp.
  SaveSetting(LoadResString(879), QStringLiteral("Maint"), QStringLiteral("LastRefreshQFTemplates"),
              QDateTime::currentDateTime().toString(Qt::ISODate));

  // Reads the whole table, not just this answer, so templates kept from earlier refreshes also get
  // their themes renewed and count for the result.
  const QList<QVariantList> themes = db.query(
      QStringLiteral("SELECT Id, Name, TemplateXML FROM DesignerTemplates WHERE Type = 'Theme' ORDER BY Name"));
  for (const QVariantList& row : themes) StoreDesignerTheme(db, row[0].toInt(), row[1].toString(), row[2].toString());
  return !themes.isEmpty();
}

// Swaps the HTML order RRGGBB to BBGGRR, which puts red in the lowest byte: "FFE79C" becomes
// "9CE7FF", which is 10283007. The text must come without its "#", or the pairs would be cut in
// the wrong places.
qint32 ColourOfHtml(const QString& rgb) {
  const double value = HexToLong(rgb.mid(4, 2) + rgb.mid(2, 2) + rgb.left(2));
  return value <= double(std::numeric_limits<qint32>::max()) ? qint32(value) : kWhite;
}

}  // namespace

double HexToLong(const QString& text) {
  const QString upper = text.toUpper();
  // The whole text is checked before any digit counts, so one wrong character gives 0 and not a
  // partial value.
  for (const QChar c : upper) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'))) {
      MsgBox(QStringLiteral("Number given is not in Hex format"), vbCritical);
      return 0;
    }
  }
  // Each digit shifts the sum by one hexadecimal place: "1F" gives 1, then 1 * 16 + 15 = 31. A
  // double lets long texts grow past the integer range without integer overflow.
  double sum = 0;
  for (const QChar c : upper) sum = sum * 16 + (c <= u'9' ? c.unicode() - u'0' : c.unicode() - u'A' + 10);
  return sum;
}

qint32 PickDesignerThemeColor(const QString& templateXml, const QString& name) {
  static const QHash<QString, QString> fixed{
      {QStringLiteral("Boutique"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Floral"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Computers"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Toys and Video Games"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Books and Music"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Sports"), QStringLiteral("FFFFFF")},
      {QStringLiteral("Nightlife"), QStringLiteral("333399")},
      {QStringLiteral("Photography"), QStringLiteral("C0C0C0")},
      {QStringLiteral("Clothing and Accessories"), QStringLiteral("FFE79C")},
      {QStringLiteral("Elegant Swirls"), QStringLiteral("FCFCF0")},
  };
  // A fixed name wins before the template is looked at, so its XML may be empty or broken.
  if (const auto colour = fixed.constFind(name); colour != fixed.cend()) return ColourOfHtml(*colour);
  if (templateXml.isEmpty()) return kWhite;
  XmlDocument doc;
  if (!doc.loadXml(templateXml)) return kWhite;
  // The order is the priority: a part that is missing, or has no complete BGCOLOR value, passes
  // the search on to the next.
  for (const char* part : {"TemplateXML/ThemeUserContent", "TemplateXML/ThemeUserCellTop", "TemplateXML/ThemeTop"}) {
    const XmlNode node = doc.selectSingleNode(QString::fromLatin1(part));
    if (node.isNull()) continue;
    const QString text = node.text();
    // The colour stands right after BGCOLOR=" (no blanks assumed), up to the next quote.
    const qsizetype p = text.lastIndexOf(QLatin1String("BGCOLOR"), -1, Qt::CaseInsensitive);
    if (p < 0) continue;
    // Seven letters, the equals sign and the opening quote make 9. With BGCOLOR="#FFE79C" found at
    // 10, the value starts at 19 and the closing quote is at 26, which leaves "#FFE79C".
    const qsizetype start = p + 9;
    const qsizetype q = text.indexOf(u'"', start);
    if (q < 0) continue;
    return ColourOfHtml(text.mid(start, q - start).remove(u'#'));
  }
  return kWhite;
}

bool RefreshDesignerTemplates() {
  SharedState& s = State();
  ApiRequest request(ApiRequest::Layout::OneLine);
  request.addCData(QStringLiteral("RequestUserId"), s.ApiUserId)
      .addCData(QStringLiteral("RequestPassword"), s.ApiPassword)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetDescriptionTemplates"))
      .add(QStringLiteral("SiteId"), QStringLiteral("0"));
  int err = 0;
  QString summary, details;
  const std::optional<XmlDocument> answer = CallApi(request, err, summary, details);
  if (err > 0) {
    // A missing setting counts as a first run, so the failed call then stays silent.
    const bool firstRun = SettingToBool(GetSetting(s.SettingsAppName, QStringLiteral("Maint"), QStringLiteral("FirstRun"),
                                                   QStringLiteral("True")),
                                        true);
    if (!firstRun)
      ShowApiError(QStringLiteral("Themes"),
                   QStringLiteral("Attempting to get the Quillframe Templates. You will need to be connected to the "
                                  "Internet to do this."),
                   QStringLiteral("Information not retrieved."), err, summary, details, false);
    return false;
  }
  if (!answer) return false;   // no session token: its own message was shown

  // Starts as Failed, so both catch blocks lead to the false return without setting it.
  enum class Outcome { Stored, NoThemes, Failed } outcome = Outcome::Failed;
  Database& db = AppDb();
  // Everything stored before a failure stays; an answer without the list ends the
  // refresh without a word, a database that refuses the templates says so.
  db.beginTrans();
  try {
    outcome = StoreAnswer(db, *answer) ? Outcome::Stored : Outcome::NoThemes;
  } catch (const Unreadable&) {
  } catch (const DbError& e) {
    ReportNotSaved(QStringLiteral("The Quillframe Templates could not be stored."), GeneralErrorTextOf(e), nullptr);
  }
  db.commitTrans();
  // Messages about the result wait until the transaction is committed.
  if (outcome == Outcome::NoThemes)
    MsgBox(QStringLiteral("No Quillframe Templates found."), vbInformation, QStringLiteral("Missing Quillframe Templates"));
  if (outcome != Outcome::Stored) return false;
  MsgBox(QStringLiteral("Quillframe Templates are up to date."), vbOKOnly, QStringLiteral("Templates updated"));
  return true;
}

}  // namespace lwb

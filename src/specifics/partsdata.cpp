/*
 * Fetches a newer parts cabinet and fills the vehicle tables and category marks from text files.
 * UpdateMotorsPartsData compares the stored version with the published list, downloads through
 * downloadCabinet and saves the new version last. Nothing here unpacks the cabinet, so it must be
 * extracted before CreateMotorsTables, which makes the tables and has ImportMotorsPartsFiles fill
 * them inside its transaction. Bad file content is signalled by throwing LoadFailure, which
 * ImportMotorsPartsFiles turns into a log line, a message and a false result.
 */
#include "specifics/partsdata.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QtEndian>
#include <array>
#include <cstdio>

#include "core/helpers.h"
#include "core/pagedownload.h"
#include "core/state.h"
#include "core/strings.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "specifics/common.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kMaint = QStringLiteral("Maint");
const QString kMakes = QStringLiteral("MotorMakes");
const QString kValues = QStringLiteral("MotorValues");
const QString kLogArea = QStringLiteral("Parts Finder");

// The parts data's settings are kept under the program's title.
QString title() { return LoadResString(879); }

// The number goes into the message for the seller: an HTTP status, a curl code, a database error
// number or one of the fixed numbers used below. With told set, UpdateMotorsPartsData shows no
// second message.
struct Failure {
  int number = 0;
  QString description;
  bool told = false;   // the seller was told why already
};

void reportVersionFailure(const Failure& failure) {
  MsgBox(QStringLiteral("Error occured while checking Parts Finder Data version. ") + QString::number(failure.number) +
         QStringLiteral(": ") + failure.description);
}

bool isHttps(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

// A cabinet name must not lead anywhere but into the parts data folder.
bool isBareCabinetName(const QString& name) {
  // The first character cannot be a dot, and slashes, colons and quotes are not allowed. The quote
  // matters because UpdateMotorsPartsData also puts the name between single quotes in an XPath
  // expression.
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*\\.cab$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(name).hasMatch();
}

// True for a whole cabinet file: its signature, and as many bytes as its header declares.
bool isWholeCabinet(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // Twelve bytes reach just past the size field: the signature fills bytes 0 to 3 and the total
  // size bytes 8 to 11, low byte first. The bytes 00 10 00 00 there declare 4096, so a download
  // cut off at 4000 bytes fails.
  const QByteArray head = file.read(12);
  return head.size() == 12 && head.startsWith("MSCF") &&
         qFromLittleEndian<quint32>(head.constData() + 8) == quint64(file.size());
}

// Downloads the cabinet to a temporary file that replaces target once it is whole, through
// the downloads' proxy, as the version list came.
std::optional<Failure> downloadCabinet(const QString& address, const QString& target) {
  if (!isHttps(address))
    return Failure{5, QStringLiteral("The parts data is only downloaded over https; the version list names \"%1\".")
                          .arg(address)};
  // The download gets a name of its own beside the target, so the old cabinet stays untouched
  // until ReplaceFile; each failure after the transfer removes the partial file.
  const QString part = target + QStringLiteral(".download");
  RemoveFile(part);
  HttpRequestSpec request;
  request.url = address;
  request.outputFile = part;
  request.connectTimeoutSecs = PartsDownloadTimeLimits().connectSecs;
  request.idleTimeoutSecs = PartsDownloadTimeLimits().idleSecs;
  request.totalTimeoutSecs = PartsDownloadTimeLimits().totalSecs;
  if (!UseDownloadProxy(request).isEmpty()) return Failure{0, {}, true};
  HttpRequest http;
  const HttpResponse response = http.send(request);
  if (!response.ok()) {
    RemoveFile(part);
    if (TellProxyRefusal(response)) return Failure{0, {}, true};
    // Without an HTTP status the transfer itself failed, and curl's code is the number reported.
    return Failure{response.status > 0 ? response.status : response.curlCode, response.errorText};
  }
  if (!isWholeCabinet(part)) {
    RemoveFile(part);
    return Failure{5, QStringLiteral("The file downloaded from %1 is not a whole cabinet.").arg(address)};
  }
  if (!ReplaceFile(part, target)) {
    RemoveFile(part);
    return Failure{75, QStringLiteral("The cabinet could not be stored as %1.").arg(target)};
  }
  return std::nullopt;
}

// ---- the text files ----------------------------------------------------------------------

// A failure while loading the files: the error number of the message and what the log
// line says.
struct LoadFailure {
  int number;
  QString detail;
};

// The lines of a file read as Windows-1252 (a line end after the last line adds none).
QStringList linesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw LoadFailure{75, QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(path))};
  const QByteArray bytes = file.readAll();
  QStringDecoder decode("windows-1252");
  const QString text = decode.isValid() ? QString(decode(bytes)) : QString::fromLatin1(bytes);
  // The pair \r\n stands first in the pattern so that it counts as one line end. The text
  // "a\r\nb\r\n" splits into "a", "b" and an empty last entry, which is dropped; an empty file
  // gives no lines at all.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Blanks around the number are padding, but an empty column, a fraction or a value beyond 32 bits
// (2147483648, say) throws and so ends the whole import. Lines are counted from 1.
qint32 wholeNumber(const QString& text, const QString& file, int line) {
  bool ok = false;
  const qint32 n = TrimBlanks(text).toInt(&ok);
  if (!ok) throw LoadFailure{13, QStringLiteral("line %1 of %2 holds \"%3\" where a whole number belongs")
                                     .arg(line).arg(file, text)};
  return n;
}

// The columns start at positions 0, 10, 21 and 32. A line that ends before the fourth gives an
// empty text there, which wholeNumber refuses, so one short or blank line undoes the load.
void loadMakes(Database& db, const QString& path) {
  const QStringList lines = linesOf(path);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const QString file = QStringLiteral("motormakes.txt");
    db.execute(QStringLiteral("INSERT INTO MotorMakes (Year, Make, Model, Engine) VALUES (?, ?, ?, ?)"),
               {wholeNumber(line.mid(0, 10), file, i + 1), wholeNumber(line.mid(10, 11), file, i + 1),
                wholeNumber(line.mid(21, 11), file, i + 1), wholeNumber(line.mid(32, 11), file, i + 1)});
  }
}

// The display text is whatever follows position 30. When a line ends before that, mid gives an
// empty text, which is no error here, unlike a missing number.
void loadValues(Database& db, const QString& path) {
  const QStringList lines = linesOf(path);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines[i];
    const QString file = QStringLiteral("motorvalues.txt");
    db.execute(QStringLiteral("INSERT INTO MotorValues (Type, ID, DisplayStr) VALUES (?, ?, ?)"),
               {wholeNumber(line.mid(0, 10), file, i + 1), wholeNumber(line.mid(10, 20), file, i + 1),
                TrimBlanks(line.mid(30))});
  }
}

void markCategories(Database& db, const QString& path) {
  const QStringList lines = linesOf(path);
  for (int i = 0; i < lines.size(); ++i) {
    const std::optional<qint64> number = WholeNumberOf(lines[i]);
    if (!number)
      throw LoadFailure{13, QStringLiteral("line %1 of motorPartsCategories.txt holds \"%2\" where a category "
                                           "number belongs").arg(i + 1).arg(lines[i])};
    // The number is bound as a double, which holds whole numbers exactly up to 2^53. A category
    // that is not in the table matches no row and passes without an error.
    db.execute(QStringLiteral("UPDATE Categories SET AttributeIndex = 4 WHERE CatNumber = ?"), {double(*number)});
  }
}

void createTables(Database& db) {
  auto number = [](const char* name) {
    return FieldDef{.name = QString::fromLatin1(name), .type = JetType::Long, .defaultValue = QStringLiteral("0")};
  };
  db.createTable(kMakes, {number("Year"), number("Make"), number("Model"), number("Engine")});
  db.createTable(kValues, {number("Type"), number("ID"),
                           FieldDef{.name = QStringLiteral("DisplayStr"), .type = JetType::Text, .size = 255,
                                    .allowZeroLength = true}});
}

}  // namespace

PartsDownloadLimits& PartsDownloadTimeLimits() {
  static PartsDownloadLimits limits;
  return limits;
}

QString PartsDataFolder() { return State().ProgramFolder + QStringLiteral("/MotorsPartsData"); }

std::optional<bool> IsVersionCurrent(const QString& local, const QString& major, const QString& minor,
                                     const QString& subminor, bool exactMatch) {
  const QStringList parts = local.split(QLatin1Char('.'));
  if (parts.size() < 3) return false;
  const std::array<std::optional<double>, 3> mine = {NumberOf(parts[0]), NumberOf(parts[1]),
                                                     NumberOf(parts.mid(2).join(QString()))};
  const std::array<std::optional<double>, 3> listed = {NumberOf(major), NumberOf(minor), NumberOf(subminor)};
  for (int i = 0; i < 3; ++i)
    if (!mine[i] || !listed[i]) return std::nullopt;
  // The first unequal part decides, by number rather than by text: local 1.10.0 against listed
  // 1.9.0 stops at 10 > 9 and counts as current, while with exactMatch the same difference gives
  // false.
  for (int i = 0; i < 3; ++i) {
    if (*mine[i] != *listed[i]) return !exactMatch && *mine[i] > *listed[i];
  }
  return true;
}

bool UpdateMotorsPartsData() {
  const QString folder = PartsDataFolder();
  MakeFolder(folder);
  const QString name = GetSetting(title(), kMaint, QStringLiteral("MPFDataFileName"), QStringLiteral("MPFData_000.cab"));
  const QString listAddress = GetSetting(title(), kMaint, QStringLiteral("MPFVersionURL"));
  if (!isBareCabinetName(name)) {
    reportVersionFailure({52, QStringLiteral("Bad file name: \"%1\" is not the name of a cabinet file.").arg(name)});
    return false;
  }
  // An empty address ends the run without a log line; any other address that is refused is logged.
  if (!isHttps(listAddress)) {
    if (!listAddress.isEmpty())
      LogError(QStringLiteral("The parts data version list was not read: its address is not an https:// address."),
               kLogArea);
    return false;
  }
  XmlDocument list;
  if (!list.loadXml(LoadWebPage(listAddress, false))) return false;
  const XmlNode entry = list.selectSingleNode(QStringLiteral("VERSION_INFO/FILE_VERSION[FILENAME='%1']").arg(name));
  if (entry.isNull()) {
    reportVersionFailure({91, QStringLiteral("The version list has no entry for %1.").arg(name)});
    return false;
  }
  const QString major = entry.selectSingleNode(QStringLiteral("MAJOR")).text();
  const QString minor = entry.selectSingleNode(QStringLiteral("MINOR")).text();
  const QString subminor = entry.selectSingleNode(QStringLiteral("SUBMINOR")).text();
  const std::optional<bool> current =
      IsVersionCurrent(GetSetting(title(), kMaint, QStringLiteral("MPFVersion"), QStringLiteral("0.0.000")), major,
                       minor, subminor, false);
  if (!current) {
    reportVersionFailure({13, QStringLiteral("Type mismatch: a part of the version is not a number.")});
    return false;
  }
  // True without a download tells the caller to build the tables from the cabinet it already has.
  // If just one of the two tables exists, the answer is false.
  if (*current) {
    try {
      Database& db = AppDb();
      return !db.tableExists(kMakes) && !db.tableExists(kValues);
    } catch (const DbError& e) {
      reportVersionFailure({e.number(), e.message()});
      return false;
    }
  }
  if (const std::optional<Failure> failure =
          downloadCabinet(entry.selectSingleNode(QStringLiteral("FILE_URL")).text(), folder + QLatin1Char('/') + name)) {
    if (!failure->told) reportVersionFailure(*failure);
    return false;
  }
  // Saved only once the new cabinet is in place: after a failed download the old version still
  // stands, and the next run tries again.
  SaveSetting(title(), kMaint, QStringLiteral("MPFVersion"), major + QLatin1Char('.') + minor + QLatin1Char('.') + subminor);
  return true;
}

void CreateMotorsTables(bool rebuild) {
  auto report = [](const DbError& e) { MsgBox(QStringLiteral("Error: %1 %2").arg(e.number()).arg(e.message())); };
  Database* db = nullptr;
  try {
    db = &AppDb();
  } catch (const DbError& e) {
    report(e);
    return;
  }
  // A single existing table does not count as built: it is dropped and both are made anew, even
  // without rebuild.
  const bool makes = db->tableExists(kMakes), values = db->tableExists(kValues);
  if (makes && values && !rebuild) return;
  bool loaded = false;
  try {
    db->beginTrans();
    try {
      if (makes) db->dropTable(kMakes);
      if (values) db->dropTable(kValues);
      createTables(*db);
      // The import opens and ends a transaction of its own within this one, so beginTrans has to
      // allow nesting. A false result was already reported there and leads only to the rollback
      // below.
      if (ImportMotorsPartsFiles(false)) {
        db->commitTrans();
        loaded = true;
      }
    } catch (const DbError& e) {
      report(e);
    }
    if (!loaded) db->rollback();
  } catch (const DbError& e) {
    report(e);
  }
  if (loaded) return;
  // Half-made tables would never be built again: leave neither.
  for (const QString& table : {kMakes, kValues}) {
    // Each table has its own try, so a failure to drop one does not keep the other.
    try {
      if (db->tableExists(table)) db->dropTable(table);
    } catch (const DbError&) {
    }
  }
}

bool ImportMotorsPartsFiles(bool quiet) {
  const QString folder = PartsDataFolder() + QLatin1Char('/');
  const QString makes = folder + QStringLiteral("motormakes.txt");
  const QString values = folder + QStringLiteral("motorvalues.txt");
  const QString categories = folder + QStringLiteral("motorPartsCategories.txt");
  // All three files are required even in quiet mode, which reads only the categories.
  if (!QFile::exists(makes) || !QFile::exists(values) || !QFile::exists(categories)) {
    if (!quiet)
      MsgBox(QStringLiteral("Kivo Motors Parts Finder data files missing, contact LW support for help."), vbInformation,
             QStringLiteral("Data Files missing."));
    return false;
  }
  int number = 0;
  try {
    Database& db = AppDb();
    db.beginTrans();
    try {
      // The two loads only append, so they belong to freshly made tables; run over filled ones,
      // they would add the same rows again.
      if (!quiet) {
        loadMakes(db, makes);
        loadValues(db, values);
      }
      markCategories(db, categories);
      db.commitTrans();
      return true;
    } catch (...) {
      // Whatever was thrown, the writes are undone first; the rethrow then lets the outer handlers
      // pick the number for the message.
      db.rollback();
      throw;
    }
  } catch (const LoadFailure& failure) {
    LogError(QStringLiteral("The parts data was not loaded: ") + failure.detail + QLatin1Char('.'), kLogArea);
    number = failure.number;
  } catch (const DbError& e) {
    LogError(QStringLiteral("The parts data was not loaded: ") + e.message(), kLogArea);
    number = e.number();
  }
  // Reached only after a failure, and shown in quiet mode as well.
  MsgBox(QStringLiteral("Error #%1 while importing Kivo Motors Parts Finder data files, contact LW support for help.")
             .arg(number),
         vbInformation, QStringLiteral("Data Files missing."));
  return false;
}

}  // namespace lwb

/*
 * Downloads the marketplace's categories in one or two passes and rebuilds the Categories table
 * from them. DownloadCategories picks the account and lets runPass send a request and turn its
 * answer into Category rows. Both passes append to one list in memory, and the table is replaced
 * only after they have succeeded, when store swaps it inside a transaction. Failures travel back
 * as a reason text, an empty text meaning success. The remaining functions create the table,
 * delete a category and look up a flag; store relies on the first two.
 */
#include "specifics/categories.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <array>
#include <optional>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "database/wait_cursor.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "specifics/account.h"
#include "specifics/common.h"
#include "specifics/progress.h"

namespace lwb {

using namespace specifics;

namespace {

const QString kArea = QStringLiteral("Categories");
const QString kHeadline = QStringLiteral("The following error occurred while getting the categories.");
const QString kResult = QStringLiteral("Result: Information not retrieved.");
const QString kBuilding = QStringLiteral("Building Category Table.");
const QString kCrLf = QStringLiteral("\r\n");

// Categories the program never offers: taken out after every download.
constexpr std::array<double, 10> kNeverOffered = {28450, 2038, 10159, 6051, 6040,
                                                  5353,  10540, 6049, 6044, 6048};

// User id and password go in as CDATA, so a character such as "&" in them needs no escaping. The
// site is the current one's id in the first pass and "100" in the second.
ApiRequest categoriesRequest(const CategoryAccount& account, const QString& site) {
  ApiRequest request(ApiRequest::Layout::Lines);
  request.addCData(QStringLiteral("RequestUserId"), account.userId)
      .addCData(QStringLiteral("RequestPassword"), account.password)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .endLine()
      .add(QStringLiteral("DetailLevel"), QStringLiteral("1"))
      .endLine()
      .add(QStringLiteral("Verb"), QStringLiteral("GetCategories"))
      .endLine()
      .add(QStringLiteral("SiteId"), site)
      .endLine()
      .add(QStringLiteral("ViewAllNodes"), QStringLiteral("1"))
      .endLine();
  return request;
}

// A text as a Yes/No field takes it: "True" or "False" in any case, or a number (any
// but 0 is true); any other text is false.
bool flagOf(const QString& text) {
  // The word is tested first because NumberOf gives nothing for it. " TRUE " and "-1" are true;
  // "0.0", "yes" and an empty text are false.
  if (TrimBlanks(text).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  const std::optional<double> n = NumberOf(text);
  return n && *n != 0;
}

// One row as store inserts it. The numbers are doubles to match the table's Double fields.
struct Category {
  QString name;
  double number = 0;
  double parent = 0;
  bool autoPay = false;
};

// The texts of a Category element's children (the first of each name).
struct CategoryTexts {
  QString name, id, parentId, autoPay;
};

CategoryTexts textsOf(const XmlNode& category) {
  CategoryTexts t;
  // The flags record what was found, since the texts cannot: a first element may be empty, and it
  // still counts, so a later one of that name must not replace it.
  bool name = false, id = false, parent = false, autoPay = false;
  for (const XmlNode& child : category.children()) {
    const QString tag = child.name();
    if (!name && tag == u"CategoryName") t.name = child.text(), name = true;
    else if (!id && tag == u"CategoryId") t.id = child.text(), id = true;
    else if (!parent && tag == u"CategoryParentId") t.parentId = child.text(), parent = true;
    else if (!autoPay && tag == u"AutoPayEnabled") t.autoPay = child.text(), autoPay = true;
  }
  return t;
}

// Reports the failure and returns the reason for the caller.
QString reportFailure(int number, const QString& summary, const QString& details = QString()) {
  ShowApiError(kArea, kHeadline, kResult, number, summary, details, false);
  return summary;
}

// Without the status window the progress goes to the checks line, and just at every hundredth
// category: of 250, the numbers 100 and 200 are shown.
void showProgress(int n, int total, bool firstPass) {
  const QString line = QStringLiteral("Adding Categories to Program (%1 of %2)").arg(n).arg(total);
  if (StatusShown())
    SetStatusCaption(firstPass ? kBuilding + kCrLf + line : line);
  else if (n % 100 == 0)
    SetChecksLine(line);
}

// One pass: the request for a site and the categories of its answer, added to rows.
// Empty, or after a failure, which has been reported, the reason.
QString runPass(const CategoryAccount& account, const QString& site, bool firstPass, QList<Category>& rows,
                std::optional<QString>* stamp) {
  SetStatusCaption(QStringLiteral("Getting category information."));
  // Lets the caption appear before the call. Events handled here can include a new start of the
  // download, which the running flag in DownloadCategories refuses.
  QCoreApplication::processEvents();
  int errNumber = 0;
  QString errSummary, errDetails;
  const std::optional<XmlDocument> answer =
      CallApi(categoriesRequest(account, site), errNumber, errSummary, errDetails);
  // Tested before the missing answer, so a failure that has a number is reported with its own
  // summary and details.
  if (errNumber > 0) return reportFailure(errNumber, errSummary, errDetails);
  // The client has said why.
  if (!answer) return QStringLiteral("No answer came from Kivo.");
  const XmlNodeList nodes = answer->selectNodes(QStringLiteral("//Category"));
  // An answer without categories has to count as a failure: taken as success, it could let store
  // replace the tree by an empty table.
  if (nodes.isEmpty()) return reportFailure(1, QStringLiteral("The answer from Kivo holds no categories."));
  // The second pass hands in null, as its answer must not date the current site's tree. When the
  // answer has no UpdateGMTTime, the stamp stays unset and store leaves the old date.
  if (stamp) {
    const XmlNode updated = answer->selectSingleNode(QStringLiteral("//Kivo//UpdateGMTTime"));
    if (!updated.isNull()) *stamp = updated.text();
  }
  EventPump pump;
  const int total = nodes.length();
  for (int i = 0; i < total; ++i) {
    showProgress(i + 1, total, firstPass);
    pump();
    const CategoryTexts texts = textsOf(nodes.item(i));
    // Skipped before the number is looked at, so a nameless category with an unreadable number
    // does not stop the download.
    if (TrimBlanks(texts.name).isEmpty()) continue;
    // A named category with an unreadable number ends the whole pass. The rows read so far exist
    // in memory only, so the stored tree is not affected.
    const std::optional<double> number = NumberOf(texts.id);
    if (!number)
      return reportFailure(1, QStringLiteral("The answer from Kivo holds a category without a number."),
                           QStringLiteral("Category %1 of %2 (%3) has the number \"%4\".")
                               .arg(i + 1)
                               .arg(total)
                               .arg(texts.name, texts.id));
    // A top category names itself as its parent.
    const double parent = texts.id == texts.parentId ? 0 : NumberOf(texts.parentId).value_or(0);
    // An absent or unreadable parent has become 0 by now, which puts the category at the top. The
    // id "267" with the parent "267" gives 0, with the parent "11" it gives 11.
    rows.append({texts.name, *number, parent, flagOf(texts.autoPay)});
  }
  return QString();
}

// Replaces the table by the new tree, takes out the categories never offered and stamps
// the current site, all or nothing.  Empty, or after a failure, which has been reported,
// the reason.
QString store(const QList<Category>& rows, const std::optional<QString>& stamp) {
  try {
    Database& db = AppDb();
    // AllOrNothing rolls back and passes a DbError on to the outer catch, so a failed insert also
    // undoes the dropping of the old table.
    AllOrNothing(db, [&] {
      if (db.tableExists(QStringLiteral("Categories"))) db.dropTable(QStringLiteral("Categories"));
      CreateCategoriesTable(db);
      // The order of insertion matters: CategoryAutoPayEnabled takes the lowest rowid, so for a
      // number that both sites send, the current site's row, inserted first, decides.
      for (const Category& c : rows)
        db.execute(QStringLiteral("INSERT INTO Categories (CatName, CatNumber, Parent, AutoPayEnabled) "
                                  "VALUES (?, ?, ?, ?)"),
                   {c.name, c.number, c.parent, c.autoPay});
      // DeleteCategory works on AppDb() as well, so its deletes belong to this transaction. It
      // swallows a DbError, so a removal that fails does not undo the tree.
      for (double number : kNeverOffered) DeleteCategory(number);
      // Leaves just the lambda; AllOrNothing still commits the tree.
      if (!stamp) return;
      // The error must be caught in here: if it reached AllOrNothing, the new tree would be rolled
      // back along with the date.
      try {
        db.execute(QStringLiteral("UPDATE Sites SET CategoryDate = ? WHERE SiteID = ?"),
                   {*stamp, ReadStoredNumber(State().CurrentSiteId).value.value_or(0)});
      } catch (const DbError& e) {
        // The tree is good without it: the next check offers the download again.
        LogError(QStringLiteral("The date of the category tree could not be stored: ") + e.message(), kArea);
      }
    });
  } catch (const DbError& e) {
    return reportFailure(e.number(), QStringLiteral("The categories could not be stored."), e.message());
  }
  return QString();
}

}  // namespace

// Does not remove an existing table; store drops the old one first. Each index is named after the
// one field it covers.
void CreateCategoriesTable(Database& db) {
  // The default of 0 is what AttributeIndex gets in the rows that store inserts, as that INSERT
  // does not name it.
  auto number = [](const char* name) {
    return FieldDef{.name = QString::fromLatin1(name), .type = JetType::Double, .defaultValue = QStringLiteral("0")};
  };
  db.createTable(QStringLiteral("Categories"),
                 {
                     FieldDef{.name = QStringLiteral("CatName"), .type = JetType::Text, .size = 255,
                              .allowZeroLength = true, .defaultValue = QStringLiteral("''")},
                     number("CatNumber"),
                     number("Parent"),
                     number("AttributeIndex"),
                     FieldDef{.name = QStringLiteral("Children"), .type = JetType::Boolean},
                     FieldDef{.name = QStringLiteral("AutoPayEnabled"), .type = JetType::Boolean},
                 });
  for (const char* field : {"Parent", "CatNumber"})
    db.createIndex(QStringLiteral("Categories"),
                   IndexDef{.name = QString::fromLatin1(field), .fields = {QString::fromLatin1(field)}});
}

QString DownloadCategories(bool useStoredAccount) {
  // Kept between calls, because events handled during a download can lead back into this function
  // before the first call has returned.
  static bool running = false;
  if (running) {
    LogError(QStringLiteral("The category download was asked for again while it ran; the second start was refused."),
             kArea);
    return QStringLiteral("The categories are being downloaded already.");
  }
  running = true;
  // Set up after the refusal above, so that a refused start cannot clear the flag of the running
  // download. It resets the flag on each way out, a thrown exception included.
  const auto done = qScopeGuard([] { running = false; });

  Pause(0.1);
  ShowCategoryStatus(kBuilding);
  WaitCursor wait;
  const CategoryAccountChoice account = CategoryRequestAccount(useStoredAccount);
  if (!account) {
    LogError(QStringLiteral("The categories were not downloaded: ") + account.reason(), kArea);
    return account.reason();
  }
  QList<Category> rows;
  std::optional<QString> stamp;
  if (QString failure = runPass(*account, State().CurrentSiteId, true, rows, &stamp); !failure.isEmpty())
    return failure;
  // These rows follow those of the first pass. A failure here also discards what the first pass
  // collected, since store is not reached.
  if (State().HasMotorsSite)
    if (QString failure = runPass(*account, QStringLiteral("100"), false, rows, nullptr); !failure.isEmpty())
      return failure;
  return store(rows, stamp);
}

void DeleteCategory(double categoryNumber) {
  try {
    AppDb().execute(QStringLiteral("DELETE FROM Categories WHERE CatNumber = ?"), {categoryNumber});
  } catch (const DbError&) {
  }
}

// A text that is no number is answered before the query, so it gives false even when the table
// cannot be read.
bool CategoryAutoPayEnabled(const QString& categoryNumber) {
  const std::optional<double> number = ReadTypedWholeNumber(categoryNumber).value;
  if (!number) return false;
  const QVariant value = AppDb().scalar(
      QStringLiteral("SELECT AutoPayEnabled FROM Categories WHERE CatNumber = ? ORDER BY rowid LIMIT 1"), {*number});
  return value.toBool();
}

}  // namespace lwb

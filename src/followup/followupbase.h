#pragma once
// What the follow-up commands share: their clock, the call to the marketplace with its
// outcome, the reading of answer values, the writing of listing columns from them, and
// the settings they read.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "followup/aftersaleneighbours.h"
#include "marketplace/request.h"
#include "platform/xml.h"

namespace lwb {

class Database;

// The present local time of the follow-up work; tests fix it.
QDateTime FollowupNow();
// Replaces the clock; an empty function gives the computer's clock back.
void SetFollowupClock(std::function<QDateTime()> clock);

// One call to the marketplace.  It failed when the error number is above 0 (warnings
// included), and also when no answer document came back with the number 0 (the client
// has then shown its own message): nothing may be written or stamped from it.
struct ApiResult {
  std::optional<XmlDocument> answer;
  int errNumber = 0;
  QString errSummary;
  QString errDetails;
  bool failed() const { return errNumber > 0 || !answer; }
  // Reports the failure (nothing for the client's own message): ShowApiError.
  void report(const QString& area, const QString& headline, const QString& resultLine, bool silent) const;
};
ApiResult SendRequest(const ApiRequest& request);
// An answer that came without error but cannot be used (a page that repeats another, an
// answer about another listing, one without what proves the call was done): a failed
// call with the error number 1 and the reason in its details, reported as any other.
ApiResult UnusableAnswer(const QString& reason);

// The pages of one paged call as they come.  A marketplace that says "more follows" for
// ever, with empty pages or with the same page again, would keep a run going without
// end: a page after the first that holds nothing, a page that repeats one of the pages
// just before it, and more pages than the run may ask for each end the run with their
// reason.
class PageSeries {
 public:
  explicit PageSeries(int lastPage) : lastPage_(lastPage) {}
  // The reason why this page cannot be taken; nothing when it can.  keys holds one text
  // per entry of the page that tells the entry apart (its item number, ...); an empty
  // page has none.
  std::optional<QString> take(int page, const QStringList& keys);
  // The reason why no page may follow this one, although the answer says one does.
  std::optional<QString> next(int page) const;

 private:
  int lastPage_;
  std::vector<std::pair<QByteArray, int>> recent_;   // fingerprints of the last pages taken
};

// Text of the element at path below node (or in the document); nothing when there is no
// such element.
std::optional<QString> ElementText(const XmlNode& node, const QString& path);
std::optional<QString> ElementText(const XmlDocument& document, const QString& path);
// A number of an answer: a decimal text with "." as decimal point whatever the user's
// locale, blanks around it ignored; nothing for a text that is no finite number.
std::optional<double> AnswerNumber(const QString& text);
std::optional<double> AnswerNumber(const std::optional<QString>& text);
// A whole number of an answer as a 16-bit number holds it; 0 when it is none.
int AnswerShortNumber(const std::optional<QString>& text);
// A marketplace time (GMT) of an answer as local time; nothing when it is no time.
std::optional<QDateTime> AnswerLocalTime(const std::optional<QString>& text);
// A truth value of an answer: "true"/"false" in any case, or a number (non-zero true).
std::optional<bool> AnswerTruth(const std::optional<QString>& text);

// True when the four elements Days, Hours, Minutes and Seconds below timeLeft are there
// and each reads exactly "0".
bool ListingHasEnded(const XmlNode& timeLeft);
// The assignment that raises a listing's status to "Ended-No contact" (20) when lower.
QString RaiseToEndedNoContact();
// The warning that only the first buyer of a listing that sold several items is
// recorded.
QString SeveralSoldText(const QString& itemId);

// One UPDATE of Items.  A column set twice takes the later value.  Each value is checked against its column as the database
// declares it: number columns take numbers (a text is read as an answer number, whole
// number columns take it rounded and in their range), flags take truth values, dates
// valid dates, text columns texts that fit.  A value its column cannot take is left out,
// and so is a value that is not there (an empty optional): the column keeps what it held.
class ItemsUpdate {
 public:
  ItemsUpdate& set(const QString& column, const std::optional<QVariant>& value);
  ItemsUpdate& setText(const QString& column, const std::optional<QString>& value);
  ItemsUpdate& setTime(const QString& column, const std::optional<QDateTime>& value);
  // A whole assignment written by the program itself ("KPStatusID = ...").
  ItemsUpdate& setExpression(const QString& assignment);
  bool isEmpty() const { return assignments_.isEmpty(); }
  // Runs it on the rows the condition picks; the rows changed.  DbError when the
  // database refuses the statement.
  int run(Database& db, const QString& condition, const QVariantList& conditionParams) const;

 private:
  struct Assignment {
    QString text;           // "\"Column\" = ?", or an expression
    std::optional<QVariant> value;
  };
  QList<Assignment> assignments_;
};

// The statements of one page of an answer run in one database transaction, committed
// by commit() (or when the object goes).  A commit the database refuses takes the page's
// statements back and is shown (ShowStatementError): the refresh stops there, and its
// mark of what was fetched stays, so the next refresh fetches the page again.
class PageTransaction {
 public:
  explicit PageTransaction(Database& db);
  ~PageTransaction();
  PageTransaction(const PageTransaction&) = delete;
  PageTransaction& operator=(const PageTransaction&) = delete;
  // False when the page's statements were taken back.
  bool commit();

 private:
  Database& db_;
  bool open_ = false;
};

// The program's box for a statement the database refused, named by its error number.
void ShowStatementError(const std::exception& failure);

// Settings of the running edition (section Options).
QString Option(const QString& key, const QString& def = QString());
// Settings kept under the program's title whatever the edition runs.
QString ProgramSetting(const QString& section, const QString& key, const QString& def = QString());
void SaveProgramSetting(const QString& section, const QString& key, const QString& value);

// Saves what the seller typed in the editor before a command works on the listings.
// False when the listing cannot be saved: the reason is shown and the typed values stay.
bool SaveEditorRecord();

}  // namespace lwb

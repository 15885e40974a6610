/*
 * Supplies the groundwork for commands that question the marketplace and store what it answers. A
 * request goes out through SendRequest, its outcome travels as an ApiResult, the Answer readers
 * turn element texts into typed values, and ItemsUpdate writes to Items what the columns can take.
 * An empty optional stands for a value that is absent or unreadable; it can be handed on
 * unchecked, because ItemsUpdate then leaves the column alone. For paged answers PageSeries judges
 * whether a page may be taken or followed, and PageTransaction brackets the statements of one
 * page. The replaceable clock is the only state kept here between calls.
 */
#include "followup/followupbase.h"

#include <QCryptographicHash>
#include <QLocale>
#include <cmath>

#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/listingeditor.h"
#include "followup/followuphost.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "marketplace/callapi.h"
#include "marketplace/officialtime.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// As a static inside a function the stored clock is made at first use, whatever the order in which
// other statics start. It begins empty, which FollowupNow reads as the computer's clock.
std::function<QDateTime()>& clock() {
  static std::function<QDateTime()> now;
  return now;
}

// The value as its column takes it; nothing when it cannot.
std::optional<QVariant> fitted(const FieldInfo& field, const QVariant& value) {
  const bool isText = value.typeId() == QMetaType::QString;
  switch (field.type) {
    case JetType::Boolean: {
      if (value.typeId() == QMetaType::Bool) return value;
      // A text has to read as a truth value or a number: "TRUE" and "-1" give true, "0" gives
      // false, "yes" gives nothing. A value that is neither text nor bool skips this reading and
      // is true when its number is not 0.
      const std::optional<bool> truth = AnswerTruth(isText ? std::optional<QString>(value.toString()) : std::nullopt);
      if (truth) return QVariant(*truth);
      bool ok = false;
      const double n = value.toDouble(&ok);
      return !isText && ok ? std::optional<QVariant>(QVariant(n != 0)) : std::nullopt;
    }
    case JetType::Integer:
    case JetType::Long:
    case JetType::Double: {
      std::optional<double> number;
      if (isText) {
        number = AnswerNumber(value.toString());
      } else {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok && std::isfinite(d)) number = d;
      }
      if (!number) return std::nullopt;
      if (field.type == JetType::Double) return QVariant(*number);
      // Rounding comes before the range check: for an Integer column 32767.4 is stored as 32767,
      // while 32767.5 becomes 32768 and is refused. The lower end lies one further out, at -32768.
      const double n = std::round(*number);
      const double limit = field.type == JetType::Integer ? 32767.0 : 2147483647.0;
      if (n > limit || n < -limit - 1) return std::nullopt;
      return QVariant(qint64(n));
    }
    case JetType::DateTime:
      // A date handed over as text is refused here; setTime passes a real QDateTime.
      return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid() ? std::optional<QVariant>(value)
                                                                                    : std::nullopt;
    case JetType::Text:
      // A text that is too long is refused whole, not cut. The length counts UTF-16 units, and a
      // declared size of 0 sets no limit.
      if (field.size > 0 && value.toString().size() > field.size) return std::nullopt;
      return QVariant(value.toString());
    case JetType::Memo:
      return QVariant(value.toString());
  }
  return std::nullopt;
}

}  // namespace

QDateTime FollowupNow() { return clock() ? clock()() : QDateTime::currentDateTime(); }

void SetFollowupClock(std::function<QDateTime()> now) { clock() = std::move(now); }

void ApiResult::report(const QString& area, const QString& headline, const QString& resultLine, bool silent) const {
  ShowApiError(area, headline, resultLine, errNumber, errSummary, errDetails, silent);
}

// The call writes error number, summary and details straight into the result. Ask failed() before
// reading answer, which may be empty.
ApiResult SendRequest(const ApiRequest& request) {
  ApiResult result;
  result.answer = CallApi(request, result.errNumber, result.errSummary, result.errDetails);
  return result;
}

// The result carries no answer, so assigning it over an earlier result also drops the document
// that could not be used.
ApiResult UnusableAnswer(const QString& reason) {
  ApiResult result;
  result.errNumber = 1;
  result.errSummary = UnusableAnswerSummary();
  result.errDetails = reason;
  return result;
}

std::optional<QString> PageSeries::take(int page, const QStringList& keys) {
  if (keys.isEmpty()) {
    // An empty first page just means that there are no entries. It is accepted without being
    // remembered.
    if (page <= 1) return std::nullopt;
    return QStringLiteral("Page %1 of the answer holds nothing, although the page before it said that more would follow.")
        .arg(page);
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString& key : keys) {
    // The length goes into the hash ahead of the key, so the keys "ab", "c" and "a", "bc" give
    // different fingerprints although their joined bytes are the same.
    const QByteArray bytes = key.toUtf8();
    const qint64 size = bytes.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
    hash.addData(bytes);
  }
  const QByteArray fingerprint = hash.result();
  for (const auto& [seen, seenPage] : recent_)
    if (seen == fingerprint) return QStringLiteral("Page %1 of the answer repeats page %2.").arg(page).arg(seenPage);
  // A few pages back are enough to catch a marketplace that turns in a circle; a series
  // of pages that never repeats ends at the last page that may be asked for.
  if (recent_.size() >= 16) recent_.erase(recent_.begin());
  recent_.emplace_back(fingerprint, page);
  return std::nullopt;
}

// To be asked only when the answer announces more: with a last page of 5, page 4 may be followed
// and page 5 may not.
std::optional<QString> PageSeries::next(int page) const {
  if (page < lastPage_) return std::nullopt;
  return QStringLiteral("The answer says that more follows page %1, the last page that may be asked for.").arg(page);
}

std::optional<QString> ElementText(const XmlNode& node, const QString& path) {
  const XmlNode element = node.selectSingleNode(path);
  if (element.isNull()) return std::nullopt;
  return element.text();
}

std::optional<QString> ElementText(const XmlDocument& document, const QString& path) {
  const XmlNode element = document.selectSingleNode(path);
  if (element.isNull()) return std::nullopt;
  return element.text();
}

std::optional<double> AnswerNumber(const QString& text) {
  // No group separators either: "12,50" is no number rather than 1250.
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  // The finite check keeps infinity and NaN out, so the result can be compared, rounded and
  // range-checked without special cases.
  const double value = c.toDouble(text.trimmed(), &ok);
  return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<double> AnswerNumber(const std::optional<QString>& text) {
  return text ? AnswerNumber(*text) : std::nullopt;
}

int AnswerShortNumber(const std::optional<QString>& text) {
  const std::optional<double> n = AnswerNumber(text);
  // The range is tested before the cast, because casting a double that does not fit an int is
  // undefined. The cast drops the fraction: "12.7" gives 12, while "40000" gives 0.
  return n && *n >= -32768 && *n <= 32767 ? int(*n) : 0;
}

std::optional<QDateTime> AnswerLocalTime(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QDateTime gmt = ParseKivoTime(text->trimmed());
  if (!gmt.isValid()) return std::nullopt;
  return FromKivoTime(gmt);
}

std::optional<bool> AnswerTruth(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
  // Any other text must be a number: "1" and "-1" are true, "0" and "0.0" false. An empty result
  // means unknown, which callers must keep apart from false.
  const std::optional<double> n = AnswerNumber(t);
  if (n) return *n != 0;
  return std::nullopt;
}

bool ListingHasEnded(const XmlNode& timeLeft) {
  for (const char* part : {"Days", "Hours", "Minutes", "Seconds"}) {
    const std::optional<QString> text = ElementText(timeLeft, QString::fromLatin1(part));
    // A missing element counts as time left, so an incomplete answer does not pass for the end of
    // a listing.
    if (!text || *text != u"0") return false;
  }
  return true;
}

// A status of 10 becomes 20 and one of 35 stays 35. A NULL status stays NULL, because the
// comparison is then not true and the ELSE branch applies.
QString RaiseToEndedNoContact() {
  return QStringLiteral("KPStatusID = CASE WHEN KPStatusID < 20 THEN 20 ELSE KPStatusID END");
}

QString SeveralSoldText(const QString& itemId) {
  return LoadResString(1511) + u' ' + itemId + u' ' + LoadResString(1512) + apitexts::kCrLf + apitexts::kCrLf +
         LoadResString(1513);
}

ItemsUpdate& ItemsUpdate::set(const QString& column, const std::optional<QVariant>& value) {
  if (!value) return *this;
  Database* db = State().AppDatabase.get();
  if (!db) return *this;
  const std::optional<FieldInfo> field = db->field(QStringLiteral("Items"), column);
  if (!field) return *this;
  const std::optional<QVariant> stored = fitted(*field, *value);
  if (!stored) return *this;
  // The text uses the column name the database lookup returned and doubles as the key by which an
  // earlier value for the same column is found.
  const QString assignment = QLatin1Char('"') + field->name + QStringLiteral("\" = ?");
  for (Assignment& earlier : assignments_)
    if (earlier.text == assignment) {
      // The value is replaced where it stands, so the statement names the column once and the
      // values keep the order of their placeholders.
      earlier.value = stored;
      return *this;
    }
  assignments_.append({assignment, stored});
  return *this;
}

ItemsUpdate& ItemsUpdate::setText(const QString& column, const std::optional<QString>& value) {
  return set(column, value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt);
}

ItemsUpdate& ItemsUpdate::setTime(const QString& column, const std::optional<QDateTime>& value) {
  return set(column, value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt);
}

// No value is stored with the text, so it must not contain a "?": run would bind nothing for it.
// It is not compared with earlier assignments either.
ItemsUpdate& ItemsUpdate::setExpression(const QString& assignment) {
  assignments_.append({assignment, std::nullopt});
  return *this;
}

int ItemsUpdate::run(Database& db, const QString& condition, const QVariantList& conditionParams) const {
  // With nothing to set there is no valid UPDATE to send, so this counts as no rows changed.
  if (assignments_.isEmpty()) return 0;
  QStringList texts;
  QVariantList params;
  for (const Assignment& a : assignments_) {
    texts << a.text;
    // Only assignments with a value add a parameter. The parameters of the condition follow them,
    // as the WHERE clause follows the SET list.
    if (a.value) params << *a.value;
  }
  return db.execute(QStringLiteral("UPDATE Items SET ") + texts.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                        condition,
                    params + conditionParams);
}

PageTransaction::PageTransaction(Database& db) : db_(db) {
  // When the transaction cannot be started open_ stays false, and commit() then returns true
  // without touching the database.
  try {
    db_.beginTrans();
    open_ = true;
  } catch (const DbError&) {
  }
}

// Leaving a page early keeps the statements run so far, since going out of scope commits and does
// not roll back.
PageTransaction::~PageTransaction() { commit(); }

bool PageTransaction::commit() {
  if (!open_) return true;
  // Cleared before the commit is tried, so that the destructor does not try a second time after a
  // refusal.
  open_ = false;
  try {
    db_.commitTrans();
    return true;
  } catch (const DbError& e) {
    try {
      db_.rollback();
    } catch (const DbError&) {
    }
    ShowStatementError(e);
    return false;
  }
}

// Accepts any exception: one that is no DbError is shown with the number 0 and its what() text.
void ShowStatementError(const std::exception& failure) {
  const auto* db = dynamic_cast<const DbError*>(&failure);
  MainWindowHost* host = HostWindow();
  ShowErrorBox(db ? db->number() : 0, QStringLiteral("Lotwise Basic"),
               db ? db->message() : QString::fromUtf8(failure.what()), host ? host->mainWindow() : nullptr);
}

QString Option(const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}

QString ProgramSetting(const QString& section, const QString& key, const QString& def) {
  return GetSetting(apitexts::baseSettingsName(), section, key, def);
}

void SaveProgramSetting(const QString& section, const QString& key, const QString& value) {
  SaveSetting(apitexts::baseSettingsName(), section, key, value);
}

bool SaveEditorRecord() {
  ListingEditor* editor = ListingEditor::instance();
  // Without an editor nothing typed can be lost, so the command may go on.
  if (!editor) return true;
  try {
    editor->SaveRecord();
    return true;
  } catch (const DbError& e) {
    ShowStatementError(e);
    return false;
  }
}

}  // namespace lwb

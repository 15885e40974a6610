#include "marketplace/callapi.h"

#include "core/helpers.h"

#include <QLabel>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "core/forms.h"
#include "core/numbers.h"
#include "core/pagedownload.h"
#include "core/sharedsecrets.h"
#include "core/state.h"
#include "core/statusmessage.h"
#include "marketplace/account.h"
#include "marketplace/apitexts.h"
#include "marketplace/neighbours.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

using apitexts::kCrLf;
using Headers = QList<std::pair<QString, QString>>;

// A call whose session token is refused (930 to 932) is sent again with a new token at
// most this often.
constexpr int kTokenRetries = 2;
// How often the progress display moves on while a call waits.
constexpr int kProgressTickMs = 500;
// Parse messages quote the answer: at most this much of it.
constexpr int kQuoteLimit = 2000;


bool isBlank(const QString& text) { return TrimBlanks(text).isEmpty(); }

QString quoted(const QString& text) {
  return text.size() > kQuoteLimit ? text.left(kQuoteLimit) + QStringLiteral("...") : text;
}

// The account's password never appears in an error text or a message, even when the
// other side repeats it.
void hideSecret(QString& text, const QString& secret) {
  if (!secret.isEmpty()) text.replace(secret, QStringLiteral("********"));
}

int timeLimitSeconds() {
  const double seconds = SettingToNumber(
      GetSetting(State().SettingsAppName, QStringLiteral("Options"), QStringLiteral("APITimeLimit"),
                 QStringLiteral("120")),
      120);
  return seconds >= 1 ? int(std::min(seconds, 86400.0)) : 120;
}

QString compatibilityLevel() {
  return GetSetting(apitexts::baseSettingsName(), QStringLiteral("Options"),
                    QStringLiteral("APICompatibilityLevel"), QStringLiteral("309"));
}

// ---- waiting --------------------------------------------------------------------------

// Progress shown while a call waits: dots after the text of the status window
// (frmStatusMessage), or, for a category download while that window is hidden, after the
// last line of the start-up checks list.  Which of the two (or neither) is decided when
// the wait begins; a sender that wants dots puts one of the known texts into the window.
class WaitProgress {
 public:
  explicit WaitProgress(const QString& verb) {
    const frmStatusMessage* window = statusWindow();
    const QString caption = window ? window->lblMessage->text() : QString();
    for (const char* text : {"Getting category information.", "Getting Item Specific information.",
                             "Getting Item Specific Mapping information."})
      if (caption.contains(QLatin1String(text))) progressText_ = QString::fromLatin1(text);
    if (progressText_ == QLatin1String("Getting category information."))
      progressText_ = QStringLiteral("Getting Category information.");

    if (window && window->isVisible()) {
      if (progressText_.isEmpty()) return;
      mode_ = Mode::StatusWindow;
      window->lblMessage->setText(progressText_ + kCrLf);
    } else if (verb.contains(QLatin1String("GetCategories"))) {
      mode_ = Mode::StartupList;
    } else {
      return;
    }
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    timer_.start(kProgressTickMs);
  }

 private:
  enum class Mode { None, StatusWindow, StartupList };

  static frmStatusMessage* statusWindow() {
    return IsLoaded<frmStatusMessage>() ? &Form<frmStatusMessage>() : nullptr;
  }

  void tick() {
    StartupChecksList* startupChecks = Neighbours().startupChecks;
    if (mode_ == Mode::StatusWindow) {
      if (frmStatusMessage* window = statusWindow()) {
        const QString text = window->lblMessage->text();
        window->lblMessage->setText(text.size() >= 92 ? progressText_ + kCrLf + QLatin1Char('.')
                                                       : text + QLatin1Char('.'));
      }
    } else if (mode_ == Mode::StartupList && startupChecks) {
      QString line = startupChecks->lastLine();
      if (line.left(29) != progressText_) {
        line = progressText_;
        startupChecks->setLastLine(line);
      }
      if (!line.isEmpty())
        startupChecks->setLastLine(line.size() >= 101 ? progressText_ : line + QLatin1Char('.'));
    }
  }

  Mode mode_ = Mode::None;
  QString progressText_;
  QTimer timer_;
};

// Posts a request to the marketplace endpoint through the shared request object, which
// is made on first use.  Only https:// endpoints are used.
HttpResponse postToApi(const QString& verb, const Headers& headers, const QByteArray& body) {
  const QString url = State().ApiServerUrl;
  if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
    HttpResponse refused;
    refused.error = HttpResponse::Error::Other;
    refused.errorText = QStringLiteral("The address of the Kivo interface must begin with https:// (it is \"%1\").").arg(url);
    return refused;
  }
  if (!State().ApiHttpRequest) State().ApiHttpRequest = std::make_shared<HttpRequest>();
  const std::shared_ptr<HttpRequest> http = State().ApiHttpRequest;

  HttpRequestSpec outgoing;
  outgoing.method = HttpRequestSpec::Method::Post;
  outgoing.url = url;
  outgoing.headers = headers;
  outgoing.body = body;
  outgoing.acceptGzip = State().UseApiCompression;
  const int limit = timeLimitSeconds();
  outgoing.connectTimeoutSecs = std::min(30, limit);
  outgoing.idleTimeoutSecs = 0;   // the marketplace may think for a while before it answers
  outgoing.totalTimeoutSecs = limit;

  WaitProgress progress(verb);
  // The marketplace is reached as the downloads reach the maker's host: through the proxy
  // the seller turned on, with its user name and password.
  return SendThroughProxy(*http, outgoing);
}

// ---- answers --------------------------------------------------------------------------

struct ParseFailure {
  QString position;   // "line L, column C"
  QString reason;
  QString sourceText;   // the line of the text where the parser stopped
};

ParseFailure parseFailure(const XmlDocument& doc, const QString& text) {
  ParseFailure failure;
  const QString error = doc.parseError();
  const qsizetype colon = error.indexOf(QLatin1String(": "));
  failure.position = colon < 0 ? QString() : error.left(colon);
  failure.reason = colon < 0 ? error : error.mid(colon + 2);
  const int line = failure.position.section(QLatin1Char(','), 0, 0).section(QLatin1Char(' '), 1).toInt();
  if (line > 0) failure.sourceText = quoted(text.section(QLatin1Char('\n'), line - 1, line - 1));
  return failure;
}

QString failureLines(const ParseFailure& failure) {
  return QStringLiteral("Error: ") + failure.reason + kCrLf + QStringLiteral("File Position: ") +
         failure.position + kCrLf + QStringLiteral("Source Text: ") + failure.sourceText;
}

const QString kParseHeadline = QStringLiteral(
    "A value was returned from Kivo but could not be loaded into the XML Document.\r\n"
    "Please contact Kivo customer support with the details of this message.\r\n");

// True for an answer of the marketplace: a document whose root element is Kivo.
bool isMarketplaceAnswer(const XmlDocument& doc) {
  return doc.documentElement().name() == QLatin1String("Kivo");
}

// The answer did not arrive, or a status outside 2xx came with something other than a
// marketplace answer: the transport's reason goes into the details.
void noAnswer(int& number, QString& summary, QString& details, const HttpResponse& response,
              bool withListingHint) {
  number = 1;
  summary = apitexts::noResponse();
  if (withListingHint) summary += kCrLf + kCrLf + apitexts::verifyListingNotStarted();
  details = response.errorText;
}

// Code 1 to 31 other than tab, line feed and carriage return: deleted.
QString withoutControlCharacters(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= 1 && u < 32 && u != 9 && u != 10 && u != 13) continue;
    out += c;
  }
  return out;
}

bool needsSanitizing(const QString& text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
    const char16_t u = c.unicode();
    return (u < 32 && u != 9 && u != 10 && u != 13) || (u >= 127 && u <= 159);
  });
}

struct FirstError {
  int severity = 0;
  QString code;
  QString shortMessage;
  QString longMessage;
};

// The first Error element of Kivo/Errors; severity 0 when the answer has none.
FirstError firstError(const XmlDocument& doc) {
  FirstError e;
  if (doc.selectNodes(QStringLiteral("Kivo/Errors")).isEmpty()) return e;
  e.severity = TrimBlanks(doc.selectSingleNode(QStringLiteral("Kivo/Errors/Error/SeverityCode")).text()).toInt();
  e.code = TrimBlanks(doc.selectSingleNode(QStringLiteral("Kivo/Errors/Error/Code")).text());
  e.shortMessage = doc.selectSingleNode(QStringLiteral("Kivo/Errors/Error/ShortMessage")).text();
  e.longMessage = doc.selectSingleNode(QStringLiteral("Kivo/Errors/Error/LongMessage")).text();
  return e;
}

// An error code as the error number: a code that is no positive number still makes the
// call fail.
int errorNumber(const QString& code) {
  const int n = code.toInt();
  return n > 0 ? n : 1;
}

// ---- the token request ------------------------------------------------------------------

struct DeveloperKeys {
  QString developerId, applicationId, certificateId;
  SecretStatus certificateRead = SecretStatus::Ok;   // the certificate ID is a secret
  bool complete() const {
    return !developerId.isEmpty() && !applicationId.isEmpty() && !certificateId.isEmpty();
  }
};

// The test keys for the marketplace's test endpoint (an address containing "qa."), the
// production keys otherwise.
DeveloperKeys developerKeys() {
  const QString set = State().ApiServerUrl.contains(QLatin1String("qa.")) ? QStringLiteral("Test")
                                                                           : QStringLiteral("Production");
  auto key = [&set](const char* name) {
    return ReadSetting(MachineSettingsName(), QStringLiteral("DeveloperKeys"), set + QLatin1String(name));
  };
  const SettingRead certificate = key("CertificateId");
  return {key("DeveloperId").value, key("ApplicationId").value, certificate.value, certificate.status};
}

QString tokenErrorAdditions(int code, QString details) {
  switch (code) {
    case 34:
      return details + QStringLiteral("Missing Required Input Tag:  If you are submitting listing, this may be caused by a missing attribute.") +
             kCrLf + QStringLiteral("You have to select the category specific attributes for this item.  You can do that by clicking the More button next to the category list button.") +
             kCrLf;
    case 84:
      return details + apitexts::galleryImageForToken();
    case 85:
      return details + apitexts::logoImage();
    case 204:
      return details + kCrLf +
             QStringList{QStringLiteral("You must supply the following values on the Additional Attributes Page. (The 'More...' button next to the Category List button)"),
                         QStringLiteral("  Valid Zip Code"), QStringLiteral("  Valid VIN"),
                         QStringLiteral("This may also be caused because the item may be over 20 years old, or it is not under the Passenger Vehicle category.")}
                 .join(kCrLf) +
             kCrLf;
    case 248: case 249: case 250: case 251:
      details.remove(QStringLiteral("Call Customer Support."));
      return details + kCrLf + apitexts::marketplaceDifficulties();
    default:
      return details;
  }
}

// The password of the request's account that was not read yet, or that the keyring could
// not give when it was read (the seller's copy, or the subscribed account's), is read now
// that it is needed, and put into the request; never sent blank.  Why it still cannot be
// read, or Ok.
SecretStatus rereadPassword(const QString& user, XmlElement& password) {
  SharedState& s = State();
  if (!password.value.isEmpty()) return SecretStatus::Ok;
  QString value;
  if (user == s.ApiUserId && s.UnreadSecrets.contains(QStringLiteral("KivoPassword"))) {
    if (const SecretStatus status = RereadSharedSecret(QStringLiteral("KivoPassword")); status != SecretStatus::Ok)
      return status;
    value = s.ApiPassword;
  } else if (s.UnreadSecrets.contains(kSubscribedPasswordKey)) {
    const ApiAccount subscribed = SubscribedAccount();
    if (subscribed.user != user) return SecretStatus::Ok;
    if (s.UnreadSecrets.contains(kSubscribedPasswordKey)) return s.UnreadSecrets.value(kSubscribedPasswordKey);
    value = subscribed.password;
  } else {
    return SecretStatus::Ok;
  }
  password = password.cdata ? CDataElement(password.name, value) : TextElement(password.name, value);
  return SecretStatus::Ok;
}

void showTokenFailure(int errNumber, const QString& errSummary, const QString& errDetails) {
  QString text = QStringLiteral("The following error occurred while attempting to retrieve a token.") + kCrLf;
  text += QStringLiteral("Error #: ") + QString::number(errNumber) + kCrLf;
  text += QStringLiteral("Summary: ") + errSummary + kCrLf;
  if (!errDetails.isEmpty()) text += QStringLiteral("Details: ") + errDetails + kCrLf;
  text += QStringLiteral("Result: Token not retrieved. You will not be able to use any call that") + kCrLf;
  text += QStringLiteral("interacts with Kivo until a token has been successfully retrieved.") + kCrLf;
  MsgBox(text, vbExclamation, QStringLiteral("Could not retrieve token"));
}

}  // namespace

QString SanitizeInput(QString& text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if ((u < 32 && u != 9 && u != 10 && u != 13) || (u >= 127 && u <= 159)) c = QChar(u' ');
  }
  return text;
}

ApiAnswer ReadApiAnswer(const QString& verb, const HttpResponse& response) {
  ApiAnswer a;
  const bool statusFailed = response.error == HttpResponse::Error::HttpStatus;
  if (!response.ok() && !statusFailed) {
    noAnswer(a.errNumber, a.errSummary, a.errDetails, response, true);
    return a;
  }

  // The answer text: the parsed answer, or the raw text without control characters.
  XmlDocument doc;
  bool parsed = doc.loadXml(response.body);
  if (statusFailed && !(parsed && isMarketplaceAnswer(doc))) {
    noAnswer(a.errNumber, a.errSummary, a.errDetails, response, true);
    return a;
  }
  QString text;
  bool changed = false;   // the text differs from what the parser saw: it is parsed again
  if (!parsed) {
    const QString raw = QString::fromUtf8(response.body);
    text = withoutControlCharacters(raw);
    changed = text.size() != raw.size();
  }
  // Listing texts lose every control character, whatever way they came.
  if (verb == QLatin1String("GetItem") || verb == QLatin1String("GetSellerList")) {
    // Written out and parsed again only when a text holds one: writing out a long
    // answer costs more than reading it.
    if (parsed && doc.hasControlCharacters()) {
      const QString serialised = doc.xml();
      if (needsSanitizing(serialised)) {
        text = serialised;
        parsed = false;
      }
    }
    if (needsSanitizing(text)) {
      SanitizeInput(text);
      changed = true;
    }
  }
  if (!parsed && changed) parsed = doc.loadXml(text);
  if (!parsed && !text.isEmpty())
    a.parseMessage = kParseHeadline + kCrLf + failureLines(parseFailure(doc, text));

  if (!parsed && isBlank(text)) {
    a.errNumber = 1;
    a.errSummary = apitexts::noResponse() + kCrLf + kCrLf + apitexts::verifyListingNotStarted();
    return a;
  }

  const FirstError error = firstError(doc);
  if (error.severity == 1) {
    const int code = errorNumber(error.code);
    a.errNumber = code;
    a.errSummary = error.shortMessage;
    if (code == 84) {
      a.errDetails = apitexts::galleryImage();
    } else if (code == 85) {
      a.errDetails = apitexts::logoImage();
    } else if (code >= 248 && code <= 251) {
      a.errDetails = kCrLf + apitexts::marketplaceDifficulties();
    } else {
      a.errDetails = error.longMessage;
    }
    if (code == 488) {
      a.document = doc;
      return a;
    }
    a.tokenError = code >= 930 && code <= 932;
    if (!a.errDetails.isEmpty()) a.errDetails += kCrLf;
    return a;
  }
  if (error.severity == 2) {
    if (error.code == QLatin1String("319")) {
      a.errNumber = 319;
      a.errSummary = error.shortMessage;
      a.errDetails = error.longMessage;
    } else if (error.code == QLatin1String("471") || error.code == QLatin1String("474")) {
      a.errNumber = error.code.toInt();
      a.errSummary = error.shortMessage;
      a.errDetails = error.code == QLatin1String("471") ? apitexts::itemSpecificsUnavailable()
                                                        : apitexts::itemSpecificsChanged();
    }
  }

  if (!parsed) {
    a.errNumber = 1;
    a.errSummary = apitexts::noData();
    a.errDetails = apitexts::noDataDetails();
    return a;
  }
  a.document = doc;
  return a;
}

QString FetchApiToken(const XmlElement& userId, XmlElement& password, int siteId,
                      int& errNumber, QString& errSummary, QString& errDetails) {
  errNumber = 0;
  errSummary.clear();
  errDetails.clear();
  // The account leaves whole or not at all: a password never goes without its user ID, and
  // none is asked of the keyring for an account that has none.
  if (userId.value.trimmed().isEmpty()) {
    errNumber = 1;
    errSummary = QStringLiteral("The Kivo user ID is not set: the token request was not sent.");
    return {};
  }
  if (const SecretStatus status = rereadPassword(userId.value, password); status != SecretStatus::Ok) {
    errNumber = 1;
    errSummary =
        QStringLiteral("The Kivo password could not be read: %1.").arg(SecretStatusText(status, SecretCount::One));
    return {};
  }
  if (password.value.isEmpty()) {
    errNumber = 1;
    errSummary = QStringLiteral("The Kivo password of the user ID \"%1\" is not set: the token request was not sent.")
                     .arg(userId.value);
    return {};
  }
  const auto hidePassword = qScopeGuard([&] {
    hideSecret(errSummary, password.value);
    hideSecret(errDetails, password.value);
  });

  const DeveloperKeys keys = developerKeys();
  if (keys.certificateRead != SecretStatus::Ok) {
    errNumber = 1;
    errSummary = QStringLiteral("The developer keys for the Kivo interface could not be read: %1.")
                     .arg(SecretStatusText(keys.certificateRead, SecretCount::Several));
    return {};
  }
  if (!keys.complete()) {
    errNumber = 1;
    errSummary = QStringLiteral("The developer keys for the Kivo interface are not set up.");
    return {};
  }

  ApiRequest request(ApiRequest::Layout::LinePerItem);
  request.add(userId.isNull() ? TextElement(QStringLiteral("RequestUserId"), QString()) : userId)
      .add(password.isNull() ? TextElement(QStringLiteral("RequestPassword"), QString()) : password)
      .add(QStringLiteral("ErrorLevel"), QStringLiteral("1"))
      .add(QStringLiteral("DetailLevel"), QStringLiteral("0"))
      .add(QStringLiteral("Verb"), QStringLiteral("GetToken"))
      .add(QStringLiteral("SiteId"), QString::number(siteId));
  const Headers headers = {
      {QStringLiteral("X-KIVO-API-COMPATIBILITY-LEVEL"), compatibilityLevel()},
      {QStringLiteral("X-KIVO-API-DEV-NAME"), keys.developerId},
      {QStringLiteral("X-KIVO-API-APP-NAME"), keys.applicationId},
      {QStringLiteral("X-KIVO-API-CERT-NAME"), keys.certificateId},
      {QStringLiteral("X-KIVO-API-CALL-NAME"), QStringLiteral("GetToken")},
      {QStringLiteral("X-KIVO-API-SITEID"), QString::number(siteId)},
      {QStringLiteral("X-KIVO-API-DETAIL-LEVEL"), QStringLiteral("0")},
  };
  const HttpResponse response = postToApi(QStringLiteral("GetToken"), headers, request.text().toUtf8());
  const bool statusFailed = response.error == HttpResponse::Error::HttpStatus;
  if (!response.ok() && !statusFailed) {
    noAnswer(errNumber, errSummary, errDetails, response, false);
    return {};
  }

  XmlDocument doc;
  bool parsed = doc.loadXml(response.body);
  if (statusFailed && !(parsed && isMarketplaceAnswer(doc))) {
    noAnswer(errNumber, errSummary, errDetails, response, false);
    return {};
  }
  // A raw answer is only tried again when it holds the character 26, as a blank.
  QString text;
  if (!parsed) {
    const QString raw = QString::fromUtf8(response.body);
    if (raw.contains(QChar(26))) {
      text = QString(raw).replace(QChar(26), QChar(u' '));
      parsed = doc.loadXml(text);
      if (!parsed) {
        QString message = kParseHeadline + kCrLf + QStringLiteral("Value returned: ") + quoted(text) +
                          kCrLf + QStringLiteral("-------------") + kCrLf +
                          failureLines(parseFailure(doc, text));
        hideSecret(message, password.value);
        MsgBox(message, vbExclamation);
      }
    }
  }
  if (!parsed && isBlank(text)) {
    errNumber = 1;
    errSummary = apitexts::noResponse();
    return {};
  }

  const FirstError error = firstError(doc);
  if (error.severity == 1) {
    errNumber = errorNumber(error.code);
    errSummary = error.shortMessage;
    errDetails = error.longMessage;
    if (!errDetails.isEmpty()) errDetails += kCrLf;
    errDetails = tokenErrorAdditions(errNumber, errDetails);
    return {};
  }
  if (error.severity == 2) {
    if (error.code == QLatin1String("319") || error.code == QLatin1String("482")) {
      errNumber = error.code.toInt();
      errSummary = error.shortMessage;
      errDetails = error.longMessage;
    } else if (error.code == QLatin1String("471") || error.code == QLatin1String("474")) {
      errNumber = error.code.toInt();
      errSummary = error.shortMessage;
      errDetails = error.code == QLatin1String("471") ? apitexts::itemSpecificsUnavailable()
                                                      : apitexts::itemSpecificsChanged();
    }
  }
  if (!parsed) {
    errNumber = 1;
    errSummary = apitexts::noData();
    errDetails = apitexts::noDataDetails();
    return {};
  }
  const XmlNode token = doc.selectSingleNode(QStringLiteral("Kivo/GetTokenResult/Token"));
  if (token.isNull() || token.text().isEmpty()) {
    errNumber = 1;
    errSummary = QStringLiteral("The answer to the token request holds no token.");
    errDetails.clear();
    return {};
  }
  return token.text();
}

QString SessionToken(const XmlElement& userId, XmlElement& password, int siteId, int& errNumber,
                     QString& errSummary, QString& errDetails) {
  SharedState& s = State();
  const QString user = userId.content();
  if (!s.ApiToken.isEmpty() && s.ApiTokenUserId == user) return s.ApiToken;
  s.ApiToken = FetchApiToken(userId, password, siteId, errNumber, errSummary, errDetails);
  s.ApiTokenUserId = user;
  if (s.ApiToken.isEmpty()) showTokenFailure(errNumber, errSummary, errDetails);
  return s.ApiToken;
}

std::optional<XmlDocument> CallApi(const ApiRequest& request, int& errNumber,
                                   QString& errSummary, QString& errDetails) {
  errNumber = 0;
  errSummary.clear();
  errDetails.clear();
  // One call at a time: a command or timer that runs while a call waits cannot start
  // another one.
  static bool underWay = false;
  if (underWay) {
    errNumber = 1;
    errSummary = QStringLiteral("Another request to Kivo is still waiting for its answer.");
    errDetails = QStringLiteral("Please try again when it has ended.") + kCrLf;
    return std::nullopt;
  }
  underWay = true;
  const auto done = qScopeGuard([] { underWay = false; });

  const QString verb = request.verb();
  const int siteId = request.siteId();
  const int detailLevel = request.detailLevel();
  XmlElement userId = request.element(QStringLiteral("RequestUserId"));
  if (userId.isNull()) userId = TextElement(QStringLiteral("RequestUserId"), QString());
  XmlElement password = request.element(QStringLiteral("RequestPassword"));
  if (password.isNull()) password = TextElement(QStringLiteral("RequestPassword"), QString());
  // An account the request carries itself (the seller's, with feedback) is never sent
  // without its user ID or password.
  if (const XmlElement carried = request.element(QStringLiteral("UserPassword")); !carried.isNull()) {
    const bool user = !request.element(QStringLiteral("UserId")).value.trimmed().isEmpty();
    if (!user || carried.value.isEmpty()) {
      errNumber = 1;
      errSummary = QStringLiteral("The Kivo %1 is not set: the %2 request was not sent.")
                       .arg(user ? QStringLiteral("password") : QStringLiteral("user ID"), verb);
      return std::nullopt;
    }
  }
  const Headers headers = {
      {QStringLiteral("X-KIVO-API-COMPATIBILITY-LEVEL"), compatibilityLevel()},
      {QStringLiteral("X-KIVO-API-CALL-NAME"), verb},
      {QStringLiteral("X-KIVO-API-SITEID"), QString::number(siteId)},
      {QStringLiteral("X-KIVO-API-DETAIL-LEVEL"), QString::number(detailLevel)},
  };

  for (int retries = 0;; ++retries) {
    if (SessionToken(userId, password, siteId, errNumber, errSummary, errDetails).isEmpty()) return std::nullopt;
    errNumber = 0;
    errSummary.clear();
    errDetails.clear();

    const HttpResponse response = postToApi(verb, headers, request.bytesToSend(State().ApiToken));
    ApiAnswer answer = ReadApiAnswer(verb, response);
    if (answer.tokenError) {
      State().ApiToken.clear();
      if (retries < kTokenRetries) continue;
    }
    hideSecret(answer.errSummary, password.value);
    hideSecret(answer.errDetails, password.value);
    hideSecret(answer.parseMessage, password.value);
    if (!answer.parseMessage.isEmpty()) MsgBox(answer.parseMessage, vbExclamation);
    errNumber = answer.errNumber;
    errSummary = answer.errSummary;
    errDetails = answer.errDetails;
    return answer.document;
  }
}

}  // namespace lwb

/*
 * Runs an HTTPS server that plays the marketplace's production and test API endpoints and its
 * picture upload service. serve() records a call, lets answerFor() choose the answer, and sends it
 * whole, late or cut off. Calls other than GetToken need a token from an earlier GetToken answer,
 * which remember() collects; uploads are checked against the same tokens. mutex_ guards the state
 * shared by the test and the server's threads, and the test's handlers run without it.
 */
#include "support/fake_marketplace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>

#include "core/state.h"
#include "platform/settings.h"
#include "platform/xml.h"

namespace lwbtest {

namespace {

const std::string kPath = "/ws/api.dll";
const std::string kTestPath = "/qa.ws/api.dll";
const std::string kPicturePath = "/kps/upload";

// Throws rather than returning an empty text, so a wrong fixture name fails in answerFile() and
// not later as a puzzling empty answer.
std::string readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  return file.readAll().toStdString();
}

QString fixtureFile(const QString& relative) {
  // The environment variable takes precedence over the path compiled in, so the tests can run
  // against a source tree in another place.
  const QString root = qEnvironmentVariable("LWB_SOURCE_DIR", QStringLiteral(LWB_DEFAULT_SOURCE_DIR));
  return root + QStringLiteral("/tests/fixtures/") + relative;
}

}  // namespace

const FakeMarketplace::DeveloperKeys& FakeMarketplace::productionKeys() {
  static const DeveloperKeys keys{"fkdev", "fakeapplicationidabcd", "fkcrt1234"};
  return keys;
}

// Differs from the production set in the developer and certificate ids but shares the application
// id, so token() can tell when the program sends the wrong set to an endpoint.
const FakeMarketplace::DeveloperKeys& FakeMarketplace::testKeys() {
  static const DeveloperKeys keys{"fkdevq", "fakeapplicationidabcd", "fk1234qa"};
  return keys;
}

// Works character by character, so an ampersand it has added is not escaped again. Quotes are left
// alone: the result fits element text, and an attribute value only if that holds no double quote.
std::string FakeMarketplace::escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FakeMarketplace::Call::header(const std::string& name) const {
  // A header that was not sent reads as empty, so token() treats a missing key like a wrong one.
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

// Parses the body afresh on each use and looks for the element at any depth. A body that is not
// XML gives an empty text; use hasElement() to tell a missing element from an empty one.
QString FakeMarketplace::Call::element(const QString& name) const {
  lwb::XmlDocument doc;
  if (!doc.loadXml(QByteArray::fromStdString(body))) return {};
  return doc.selectSingleNode(QStringLiteral("//") + name).text();
}

bool FakeMarketplace::Call::hasElement(const QString& name) const {
  lwb::XmlDocument doc;
  return doc.loadXml(QByteArray::fromStdString(body)) &&
         !doc.selectSingleNode(QStringLiteral("//") + name).isNull();
}

FakeMarketplace::Answer FakeMarketplace::Answer::error(int code, int severity,
                                                       const std::string& shortMessage,
                                                       const std::string& longMessage) {
  return xml(errorXml(code, severity, shortMessage, longMessage));
}

std::string FakeMarketplace::errorXml(int code, int severity, const std::string& shortMessage,
                                      const std::string& longMessage) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><Errors><Error><Code>" +
         std::to_string(code) + "</Code><SeverityCode>" + std::to_string(severity) +
         "</SeverityCode><ShortMessage>" + escaped(shortMessage) + "</ShortMessage><LongMessage>" +
         escaped(longMessage) + "</LongMessage></Error></Errors></Kivo>";
}

// All three paths share one server. The two API paths differ only in the flag, which decides the
// set of developer keys that token() expects.
FakeMarketplace::FakeMarketplace(int port) : server_(TestHttpServer::Mode::Https, port) {
  server_.on("POST", kPath, [this](const httplib::Request& q, httplib::Response& r) { serve(q, r, false); });
  server_.on("POST", kTestPath, [this](const httplib::Request& q, httplib::Response& r) { serve(q, r, true); });
  server_.on("POST", kPicturePath, [this](const httplib::Request& q, httplib::Response& r) { servePictures(q, r); });
}

// Ends any pause() in progress, so an answer with a long delay does not hold up the end of a test.
FakeMarketplace::~FakeMarketplace() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
}

QString FakeMarketplace::url() const { return server_.url(QString::fromStdString(kPath)); }
QString FakeMarketplace::testUrl() const { return server_.url(QString::fromStdString(kTestPath)); }

// Both the address and the CA file variable are process-wide and are not put back when this object
// goes.
void FakeMarketplace::connectProgramEndpoint() const {
  lwb::State().ApiServerUrl = url();
  qputenv("LWBASIC_CA_FILE", caFile().toLocal8Bit());
}

// The same six entries that connectProgram() saves, as the text of a settings file. Each name is
// the set's prefix plus the key's name, as in ProductionDeveloperId; the two methods must keep to
// the same names.
QByteArray FakeMarketplace::developerKeysSettings() {
  std::string text = "[DeveloperKeys]\n";
  for (const auto& [prefix, keys] : {std::pair{"Production", productionKeys()}, {"Test", testKeys()}}) {
    const std::string set = prefix;
    text += set + "DeveloperId=" + keys.developerId + "\n";
    text += set + "ApplicationId=" + keys.applicationId + "\n";
    text += set + "CertificateId=" + keys.certificateId + "\n";
  }
  return QByteArray::fromStdString(text);
}

void FakeMarketplace::connectProgram() const {
  connectProgramEndpoint();
  const QString machine = lwb::MachineSettingsName();
  const QString section = QStringLiteral("DeveloperKeys");
  for (const auto& [prefix, keys] : {std::pair{"Production", productionKeys()}, {"Test", testKeys()}}) {
    const QString set = QString::fromLatin1(prefix);
    lwb::SaveSetting(machine, section, set + QStringLiteral("DeveloperId"), QString::fromStdString(keys.developerId));
    lwb::SaveSetting(machine, section, set + QStringLiteral("ApplicationId"), QString::fromStdString(keys.applicationId));
    lwb::SaveSetting(machine, section, set + QStringLiteral("CertificateId"), QString::fromStdString(keys.certificateId));
  }
}

// A later handler for the same name replaces the earlier one. GetToken is the exception:
// answerFor() sends it to token() without looking at the handlers, so use failNext() to give it
// another answer.
void FakeMarketplace::on(const std::string& callName, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  handlers_[callName] = std::move(handler);
}

void FakeMarketplace::acceptFeedback(const std::string& userId, const std::string& password) {
  on("LeaveFeedback", [userId, password](const Call& call) {
    // This compares the user id and password in the body; answerFor() has already checked the
    // call's token by the time this runs.
    if (call.element(QStringLiteral("UserId")).toStdString() != userId ||
        call.element(QStringLiteral("UserPassword")).toStdString() != password)
      return Answer::error(20, 1, "Invalid password.", "The password of the user is not valid.");
    return Answer::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><Feedback><Status>Success</Status></Feedback></Kivo>");
  });
}

void FakeMarketplace::answer(const std::string& callName, std::string xml) {
  on(callName, [xml = std::move(xml)](const Call&) { return Answer::xml(xml); });
}

void FakeMarketplace::answerFile(const std::string& callName, const QString& fixture) {
  // The fixture is read once, here; files of serveFolder() are read again at each request.
  answer(callName, readFile(fixtureFile(fixture)));
}

void FakeMarketplace::serveFolder(const QString& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

void FakeMarketplace::failNext(const std::string& callName, Answer answer, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Each call of that name uses up one entry: with times 2 the next two calls get this answer and
  // the third is answered as usual. Further failNext() calls queue up behind.
  for (int i = 0; i < times; ++i) faults_[callName].push_back(answer);
}

// The arguments go in unescaped, so they must already be fit for XML. An empty category leaves its
// element out altogether.
std::string FakeMarketplace::listedXml(const std::string& itemId, const std::string& start, const std::string& end,
                                      const std::string& category, const std::string& category2) {
  std::string item = "<Id>" + itemId + "</Id><StartTime>" + start + "</StartTime><EndTime>" + end + "</EndTime>";
  if (!category.empty()) item += "<Category>" + category + "</Category>";
  if (!category2.empty()) item += "<Category2>" + category2 + "</Category2>";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><Item>" + item + "</Item></Kivo>";
}

std::string FakeMarketplace::duplicateXml(const std::string& itemId) {
  return withItemXml(488, 1, "<DuplicateItemId>" + itemId + "</DuplicateItemId>");
}

std::string FakeMarketplace::withItemXml(int code, int severity, const std::string& itemInnerXml) {
  std::string xml = errorXml(code, severity, "Short message", "Long message");
  // The messages are escaped, so the first closing Kivo tag is the root's. Its 7 characters are
  // replaced by the item and the same tag, which puts the item after the errors inside the root.
  return xml.replace(xml.find("</Kivo>"), 7, "<Item>" + itemInnerXml + "</Item></Kivo>");
}

std::string FakeMarketplace::feesXml(const std::vector<std::pair<std::string, std::string>>& fees) {
  std::string inner;
  // The fee's name becomes the element's name, so it must be a valid XML name.
  for (const auto& [name, amount] : fees) inner += "<" + name + ">" + amount + "</" + name + ">";
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><Item><Fees>" + inner + "</Fees></Item></Kivo>";
}

QString FakeMarketplace::pictureServiceUrl() const { return server_.url(QString::fromStdString(kPicturePath)); }

void FakeMarketplace::answerPictures(PictureHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  pictureHandler_ = std::move(handler);
}

std::string FakeMarketplace::kpsXml(const std::string& code, const std::string& addresses) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><KpsResult><ResultCode>" + code + "</ResultCode><Addresses>" +
         escaped(addresses) + "</Addresses></KpsResult>";
}

std::vector<FakeMarketplace::PictureUpload> FakeMarketplace::pictureUploads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pictureUploads_;
}

void FakeMarketplace::servePictures(const httplib::Request& request, httplib::Response& response) {
  PictureUpload upload;
  // A field that was not sent becomes empty. An upload without a token is therefore refused, as
  // remember() does not store empty tokens.
  const auto field = [&](const char* name) {
    return request.has_file(name) ? request.get_file_value(name).content : std::string();
  };
  upload.token = field("token");
  upload.userId = field("userid");
  upload.superSize = field("supersize");
  // Several pictures come under the one field name; the multimap keeps equal keys in the order
  // they were added, so the pictures stay in upload order.
  const auto range = request.files.equal_range("picture");
  for (auto it = range.first; it != range.second; ++it) upload.pictures.emplace_back(it->second.filename, it->second.content);
  PictureHandler handler;
  bool known = false;
  int first = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pictureUploads_.push_back(upload);
    handler = pictureHandler_;
    known = std::find(tokens_.begin(), tokens_.end(), upload.token) != tokens_.end() && !expired_.count(upload.token);
    // Numbers run on across uploads: after 3 pictures, an upload of 2 gets 4 and 5. Refused
    // uploads and those answered by a handler use up numbers too.
    first = picturesServed_ + 1;
    picturesServed_ += int(upload.pictures.size());
  }
  std::string body;
  if (!known) {
    body = kpsXml("931", "");
  } else if (handler) {
    // Called after the lock is released, so the handler may itself use methods that lock, such as
    // pictureUploads().
    body = handler(upload);
  } else {
    std::string addresses;
    // Every address ends with a semicolon, the last one included.
    for (size_t i = 0; i < upload.pictures.size(); ++i)
      addresses += "https://pics.kivo.example/kps/" + std::to_string(first + int(i)) + ".jpg;";
    body = kpsXml("0", addresses);
  }
  response.set_content(body, "text/xml; charset=utf-8");
}

void FakeMarketplace::acceptOnlyAccount(const QString& userId, const QString& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Until an account is set, token() takes any user id and password, provided the developer keys
  // match.
  account_.emplace(userId, password);
}

void FakeMarketplace::expireTokens() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The tokens stay in the known list as well; answerFor() looks at the expired ones first, so
  // they give error 932 and not the 931 of an unknown token. Built-in tokens issued afterwards
  // have new numbers and work.
  expired_.insert(tokens_.begin(), tokens_.end());
}

std::vector<FakeMarketplace::Call> FakeMarketplace::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<FakeMarketplace::Call> FakeMarketplace::calls(const std::string& callName) const {
  std::vector<Call> out;
  // calls() returns a copy, so moving entries out of it leaves the record intact.
  for (Call& call : calls())
    if (call.name == callName) out.push_back(std::move(call));
  return out;
}

void FakeMarketplace::pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The lock is released during the wait, so other requests go on. Once stopping_ is set this
  // returns at once.
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

// A token in an answer to GetToken (built in or set by a test) is good for later calls.
void FakeMarketplace::remember(const Answer& answer) {
  lwb::XmlDocument doc;
  if (!doc.loadXml(QByteArray::fromStdString(answer.body))) return;
  const std::string token = doc.selectSingleNode(QStringLiteral("Kivo/GetTokenResult/Token")).text().toStdString();
  std::lock_guard<std::mutex> lock(mutex_);
  // An error answer has no token and adds nothing; a token given out twice is kept once.
  if (!token.empty() && std::find(tokens_.begin(), tokens_.end(), token) == tokens_.end())
    tokens_.push_back(token);
}

FakeMarketplace::Answer FakeMarketplace::token(const Call& call, bool testEndpoint) {
  const DeveloperKeys& keys = testEndpoint ? testKeys() : productionKeys();
  if (call.header("X-KIVO-API-DEV-NAME") != keys.developerId ||
      call.header("X-KIVO-API-APP-NAME") != keys.applicationId ||
      call.header("X-KIVO-API-CERT-NAME") != keys.certificateId)
    return Answer::error(123, 1, "Invalid developer keys.", "The developer keys are not valid for this endpoint.");
  // answerFor() must have released mutex_ before it calls token(), since a std::mutex cannot be
  // locked twice by one thread.
  std::lock_guard<std::mutex> lock(mutex_);
  if (account_ && (call.element(QStringLiteral("RequestUserId")) != account_->first ||
                   call.element(QStringLiteral("RequestPassword")) != account_->second))
    return Answer::error(16, 1, "Invalid user ID or password.", "The user ID or password is not valid.");
  // The counter makes each built-in token distinct, so a test can tell a renewed token from the
  // one before it.
  const std::string token = "TOKEN-" + std::to_string(++issued_);
  return Answer::xml("<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><GetTokenResult><Token>" + token +
                     "</Token></GetTokenResult></Kivo>");
}

namespace {

// A call name or detail level as the marketplace's calls have them: letters and digits
// only, so it can never name a file outside the answers folder.
bool plainWord(const QString& word) {
  // The plus sign demands at least one character, so an empty word is not plain: a call without a
  // name is refused, and a missing detail level is simply not used in a file name.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
  return plain.match(word).hasMatch();
}

}  // namespace

FakeMarketplace::Answer FakeMarketplace::answerFor(const Call& call, bool testEndpoint) {
  // Comes before all else, since the name is later used to build a file path; even a queued fault
  // does not answer such a call.
  if (!plainWord(QString::fromStdString(call.name)))
    return Answer::httpStatus(400, "The call name is not a plain call name.");
  Handler handler;
  QString folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto fault = faults_.find(call.name);
    // Queued answers come before the token check, so they reach callers with no valid token and
    // can stand in for a GetToken answer.
    if (fault != faults_.end() && !fault->second.empty()) {
      Answer answer = fault->second.front();
      fault->second.pop_front();
      return answer;
    }
    if (call.name != "GetToken") {
      const std::string token = call.element(QStringLiteral("RequestToken")).toStdString();
      if (expired_.count(token)) return Answer::error(932, 1, "Auth token is hard expired.", "The token has expired.");
      if (std::find(tokens_.begin(), tokens_.end(), token) == tokens_.end())
        return Answer::error(931, 1, "Auth token is invalid.", "The token is not known.");
    }
    auto it = handlers_.find(call.name);
    // Copied under the lock and called after it is released, so a handler may use on(), calls() or
    // failNext() without a deadlock.
    if (it != handlers_.end()) handler = it->second;
    folder = folder_;
  }
  if (call.name == "GetToken") return token(call, testEndpoint);
  if (handler) return handler(call);
  if (!folder.isEmpty()) {
    const QString name = QString::fromStdString(call.name);
    const QString level = call.element(QStringLiteral("DetailLevel"));
    QStringList files;
    // The more specific file is tried first: GetItem at level 2 looks for GetItem-2.xml, then
    // GetItem.xml. If neither exists, the call ends as unsupported.
    if (plainWord(level)) files << QStringLiteral("%1/%2-%3.xml").arg(folder, name, level);
    files << QStringLiteral("%1/%2.xml").arg(folder, name);
    for (const QString& file : files)
      if (QFile::exists(file)) return Answer::xml(readFile(file));
  }
  return Answer::error(2, 1, "Unsupported API call.", "The API call \"" + call.name + "\" is not supported.");
}

void FakeMarketplace::serve(const httplib::Request& request, httplib::Response& response,
                            bool testEndpoint) {
  Call call;
  call.path = request.path;
  call.name = request.get_header_value("X-KIVO-API-CALL-NAME");
  call.headers = request.headers;
  call.body = request.body;
  call.acceptsGzip = request.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before an answer is chosen, so refused, delayed and dropped calls show up in
    // calls() as well.
    calls_.push_back(call);
  }
  const Answer answer = answerFor(call, testEndpoint);
  // Done before anything is sent, so the token is already known when the client makes its next
  // call with it.
  if (call.name == "GetToken") remember(answer);
  // The whole answer waits, its head included, so the client gets nothing until the delay is over.
  if (answer.delayMs > 0) pause(answer.delayMs);
  response.status = answer.status;
  if (answer.drop) {
    // The head promises the whole body; half of it comes, then the connection closes.
    const std::string body = answer.body;
    // The provider runs after serve() has returned, so the lambda owns a copy of the body. Of 100
    // bytes it sends 50; the next call has offset 50 and ends the connection.
    response.set_content_provider(body.size(), "text/xml", [body](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset > 0) return false;
      sink.write(body.data(), body.size() / 2);
      return true;
    });
    return;
  }
  response.set_content(answer.body, "text/xml; charset=utf-8");
}

}  // namespace lwbtest

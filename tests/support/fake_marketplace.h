#pragma once
// A marketplace for tests: an HTTPS server on 127.0.0.1 (certificate of the test CA) that
// answers the marketplace's XML calls.  Calls are routed by their X-KIVO-API-CALL-NAME
// header through a table of handlers; answers come from fixture files or are built by the
// test.  Every call is recorded.
//
// GetToken is built in: it checks the developer key headers (the production set, or the
// test set at an address containing "qa.") and hands out tokens; every other call must
// carry one of them in RequestToken, else it is answered with error 931 (unknown token)
// or 932 (a token expired by expireTokens()).
//
//   FakeMarketplace market;
//   market.connectProgram();                      // endpoint, keys and CA for the program
//   market.answerFile("GetItem", "marketplace/getitem-auction.xml");
//   market.failNext("GetItem", FakeMarketplace::Answer::error(931, 1));
//   ... run the code under test ...
//   EXPECT_EQ(market.calls("GetItem").size(), 2u);
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/test_server.h"

namespace lwbtest {

class FakeMarketplace {
 public:
  struct DeveloperKeys {
    std::string developerId, applicationId, certificateId;
  };
  // The only keys the fake accepts; connectProgram() gives them to the program.
  static const DeveloperKeys& productionKeys();
  static const DeveloperKeys& testKeys();

  // One call as the marketplace received it.
  struct Call {
    std::string path;
    std::string name;            // X-KIVO-API-CALL-NAME
    httplib::Headers headers;    // names without regard to case
    std::string body;            // the request XML as sent
    bool acceptsGzip = false;    // Accept-Encoding names gzip

    std::string header(const std::string& name) const;
    // Text of the first element of that name anywhere in the request (CDATA unwrapped);
    // empty when there is none.
    QString element(const QString& name) const;
    bool hasElement(const QString& name) const;
  };

  // What the fake answers to one call.
  struct Answer {
    int status = 200;
    std::string body;
    int delayMs = 0;        // wait before answering
    bool drop = false;      // send the head and half the body, then close the connection

    static Answer xml(std::string body) { return Answer{200, std::move(body)}; }
    // <Kivo><Errors><Error>... with that code and severity (1 error, 2 warning).
    static Answer error(int code, int severity, const std::string& shortMessage = "Short message",
                        const std::string& longMessage = "Long message");
    static Answer empty() { return Answer{}; }
    static Answer notXml() { return Answer{200, "<Kivo><Item>not closed"}; }
    static Answer httpStatus(int code, std::string body = "Service Unavailable") {
      return Answer{code, std::move(body)};
    }
    static Answer dropped() { return Answer{200, std::string(4096, 'x'), 0, true}; }
    Answer& slow(int ms) {
      delayMs = ms;
      return *this;
    }
  };
  using Handler = std::function<Answer(const Call&)>;

  // port 0: a free port.
  explicit FakeMarketplace(int port = 0);
  ~FakeMarketplace();
  FakeMarketplace(const FakeMarketplace&) = delete;
  FakeMarketplace& operator=(const FakeMarketplace&) = delete;

  // The endpoint: https://localhost:<port>/ws/api.dll; testUrl() is the marketplace's
  // test endpoint (its address contains "qa.") on the same server.
  QString url() const;
  QString testUrl() const;
  int port() const { return server_.port(); }

  // Points the program at this marketplace: the shared state's endpoint, both developer
  // key sets in the machine-wide settings, and the test CA for the transport.
  void connectProgram() const;
  // The same but for the keys, which the test installs itself (as a package does, with
  // developerKeysSettings() in the system's machine-wide settings file).
  void connectProgramEndpoint() const;
  // Both key sets as the section "DeveloperKeys" of a machine-wide settings file.
  static QByteArray developerKeysSettings();

  // The table of calls.  A later entry for the same name replaces the earlier one.
  void on(const std::string& callName, Handler handler);
  void answer(const std::string& callName, std::string xml);
  // A file under tests/fixtures of the source tree, read now.
  void answerFile(const std::string& callName, const QString& fixture);
  // Answers every call from the folder: <name>-<DetailLevel>.xml when there is one, else
  // <name>.xml.  (Any call whose name is not a plain call name of letters and digits is
  // answered with the status 400.)
  void serveFolder(const QString& folder);
  // The next `times` calls of that name get this answer, before the table is asked.
  void failNext(const std::string& callName, Answer answer, int times = 1);

  // Every token handed out so far is refused from now on (error 932).
  void expireTokens();
  // From now on GetToken hands out tokens only for this account (RequestUserId and
  // RequestPassword); any other account, an empty one too, is refused with error 16.
  void acceptOnlyAccount(const QString& userId, const QString& password);

  // Answers of the listing calls.  An AddItem or RelistItem success: the item number,
  // start and end (GMT "YYYY-MM-DD HH:MM:SS") and, when not empty, the categories.
  static std::string listedXml(const std::string& itemId, const std::string& start = "2026-03-01 17:00:00",
                               const std::string& end = "2026-03-08 17:00:00", const std::string& category = "",
                               const std::string& category2 = "");
  // Error 488: the marketplace holds the listing already, under this item number.
  static std::string duplicateXml(const std::string& itemId);
  // An answer that carries an error (severity 1 error, 2 warning) and the item's data
  // (an <Item> element's inner XML).
  static std::string withItemXml(int code, int severity, const std::string& itemInnerXml);
  // A VerifyAddItem answer with these fees (element name, amount), in order.
  static std::string feesXml(const std::vector<std::pair<std::string, std::string>>& fees);

  // LeaveFeedback for one seller: a call carrying this UserId and UserPassword is
  // answered with success, any other with error 20 (wrong password).
  void acceptFeedback(const std::string& userId, const std::string& password);

  // The picture service: a multipart POST of "token", "userid", "supersize" and "picture"
  // file parts, answered with <KpsResult><ResultCode>..</ResultCode><Addresses>..
  // </Addresses></KpsResult>.  The token must be one handed out.  By default every
  // picture gets the address https://pics.kivo.example/kps/<n>.jpg (n counting from 1
  // over the service's life), joined by ";" with a trailing ";".
  struct PictureUpload {
    std::string token, userId, superSize;
    std::vector<std::pair<std::string, std::string>> pictures;   // file name, bytes
  };
  using PictureHandler = std::function<std::string(const PictureUpload& upload)>;
  QString pictureServiceUrl() const;
  void answerPictures(PictureHandler handler);
  static std::string kpsXml(const std::string& code, const std::string& addresses);
  std::vector<PictureUpload> pictureUploads() const;

  std::vector<Call> calls() const;
  std::vector<Call> calls(const std::string& callName) const;

  // Text with "&", "<" and ">" escaped, for the answers tests build.
  static std::string escaped(const std::string& text);
  // A Kivo error answer (as Answer::error builds it).
  static std::string errorXml(int code, int severity, const std::string& shortMessage,
                              const std::string& longMessage);

 private:
  void serve(const httplib::Request& request, httplib::Response& response, bool testEndpoint);
  void servePictures(const httplib::Request& request, httplib::Response& response);
  Answer answerFor(const Call& call, bool testEndpoint);
  Answer token(const Call& call, bool testEndpoint);
  void remember(const Answer& answer);
  void pause(int ms);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Handler> handlers_;
  std::map<std::string, std::deque<Answer>> faults_;
  QString folder_;
  int issued_ = 0;
  std::vector<std::string> tokens_;
  std::set<std::string> expired_;
  std::optional<std::pair<QString, QString>> account_;
  std::vector<Call> calls_;
  PictureHandler pictureHandler_;
  std::vector<PictureUpload> pictureUploads_;
  int picturesServed_ = 0;
  TestHttpServer server_;   // last: stopped before the rest goes
};

}  // namespace lwbtest

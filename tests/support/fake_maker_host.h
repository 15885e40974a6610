#pragma once
// The maker's web host for tests: an HTTPS server on 127.0.0.1 (certificate of the test
// CA) that serves files by path, from a table set by the test or from a folder.  A reply
// can be an error status, a redirect, slow, cut off halfway, or stalled halfway.  Every
// request is counted.
//
//   FakeMakerHost maker;
//   maker.serve("/upgrade.txt", FakeMakerHost::Reply::bytes(text));
//   maker.serve("/VersionsPr.xml", FakeMakerHost::Reply::httpStatus(404));
//   ... run the code under test against maker.url("/upgrade.txt") ...
//   EXPECT_EQ(maker.count("/upgrade.txt"), 1);
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/test_server.h"

namespace lwbtest {

class FakeMakerHost {
 public:
  struct Reply {
    int status = 200;
    QByteArray body;
    int delayMs = 0;        // wait before answering
    bool drop = false;      // announce the whole body, send half of it, close the connection
    std::string location;   // Location header (redirects)
    bool stall = false;     // announce the whole body, send half, then nothing until the host goes

    static Reply bytes(QByteArray body) { return Reply{200, std::move(body), 0, false, {}, false}; }
    static Reply httpStatus(int code) { return Reply{code, "Not here", 0, false, {}, false}; }
    static Reply redirect(const QString& to) { return Reply{302, {}, 0, false, to.toStdString(), false}; }
    static Reply dropped(QByteArray body) { return Reply{200, std::move(body), 0, true, {}, false}; }
    static Reply stalled(QByteArray body) { return Reply{200, std::move(body), 0, false, {}, true}; }
    Reply& slow(int ms) {
      delayMs = ms;
      return *this;
    }
  };

  // port 0: a free port.
  explicit FakeMakerHost(int port = 0);
  ~FakeMakerHost();
  FakeMakerHost(const FakeMakerHost&) = delete;
  FakeMakerHost& operator=(const FakeMakerHost&) = delete;

  // "https://localhost:<port>" + path.
  QString url(const QString& path) const { return server_.url(path); }
  int port() const { return server_.port(); }

  // The reply to a path (without query); a later call for the same path replaces it.
  void serve(const std::string& path, Reply reply);
  // Paths not in the table: the file of that relative name under the folder, else 404.
  void serveFolder(const QString& folder);

  // Requests of a path so far, and every path requested, in order.
  int count(const std::string& path) const;
  std::vector<std::string> paths() const;

 private:
  void answer(const httplib::Request& request, httplib::Response& response);
  void pause(int ms);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Reply> replies_;
  QString folder_;
  std::vector<std::string> paths_;
  TestHttpServer server_;   // last: stopped before the rest goes
};

}  // namespace lwbtest

#pragma once
// The maker's web host for tests: HTTPS on 127.0.0.1 with a certificate of the test CA,
// serving files by path, or failing as told.
#include <QString>
#include <condition_variable>
#include <mutex>
#include <string>

#include "support/test_server.h"

namespace lwbtest {

class FakeMakerHost {
 public:
  enum class Fault {
    None,
    NotFound,   // 404
    Cut,        // the head promises the whole body; half comes, then the connection closes
    Stall,      // half the body comes, then nothing more until the host goes away
  };

  FakeMakerHost();
  ~FakeMakerHost();
  FakeMakerHost(const FakeMakerHost&) = delete;
  FakeMakerHost& operator=(const FakeMakerHost&) = delete;

  void serve(const std::string& path, std::string body, Fault fault = Fault::None);
  QString url(const QString& path) const { return server_.url(path); }
  // How many requests for that path came.
  int requests(const std::string& path) const;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  TestHttpServer server_;   // last: stopped first, once the stalls are let go
};

}  // namespace lwbtest

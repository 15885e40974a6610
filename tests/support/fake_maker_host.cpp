#include "support/fake_maker_host.h"

#include <chrono>

namespace lwbtest {

FakeMakerHost::FakeMakerHost() : server_(TestHttpServer::Mode::Https) {}

FakeMakerHost::~FakeMakerHost() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
}

void FakeMakerHost::serve(const std::string& path, std::string body, Fault fault) {
  server_.on("GET", path, [this, body = std::move(body), fault](const httplib::Request&, httplib::Response& response) {
    switch (fault) {
      case Fault::None:
        response.set_content(body, "application/octet-stream");
        return;
      case Fault::NotFound:
        response.status = 404;
        response.set_content("Not Found", "text/plain");
        return;
      case Fault::Cut:
      case Fault::Stall:
        response.set_content_provider(
            body.size(), "application/octet-stream",
            [this, body, fault](size_t offset, size_t, httplib::DataSink& sink) {
              if (offset > 0) return false;
              sink.write(body.data(), body.size() / 2);
              if (fault == Fault::Stall) {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
              }
              return false;
            });
        return;
    }
  });
}

int FakeMakerHost::requests(const std::string& path) const {
  int count = 0;
  for (const TestHttpServer::Recorded& request : server_.requests()) count += request.path == path;
  return count;
}

}  // namespace lwbtest

/*
 * Serves replies by path over HTTPS: first from the table, then from the folder, else a 404.
 * answer() notes the path and copies the reply under mutex_, then lets go of it before any delay
 * or sending, so a slow reply does not block other requests or the test's calls. The destructor
 * wakes paused replies before the server member is stopped.
 */
#include "support/fake_maker_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lwbtest {

FakeMakerHost::FakeMakerHost(int port) : server_(TestHttpServer::Mode::Https, port) {
  server_.onOther([this](const httplib::Request& request, httplib::Response& response) {
    answer(request, response);
  });
}

FakeMakerHost::~FakeMakerHost() {
  {
    // Set under the lock, so a pause() between its check and its sleep cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
}

void FakeMakerHost::serve(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[path] = std::move(reply);
}

void FakeMakerHost::serveFolder(const QString& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

int FakeMakerHost::count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(std::count(paths_.begin(), paths_.end(), path));
}

std::vector<std::string> FakeMakerHost::paths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return paths_;
}

void FakeMakerHost::pause(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void FakeMakerHost::answer(const httplib::Request& request, httplib::Response& response) {
  Reply reply = Reply::httpStatus(404);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(request.path);
    const auto it = replies_.find(request.path);
    if (it != replies_.end()) {
      reply = it->second;
    } else if (!folder_.isEmpty()) {
      const QString relative = QString::fromStdString(request.path);
      const QString file = QDir::cleanPath(folder_ + relative);
      QFile f(file);
      if (file.startsWith(QDir::cleanPath(folder_) + u'/') && QFileInfo(file).isFile() &&
          f.open(QIODevice::ReadOnly))
        reply = Reply::bytes(f.readAll());
    }
  }
  if (reply.delayMs > 0) pause(reply.delayMs);
  response.status = reply.status;
  if (!reply.location.empty()) response.set_header("Location", reply.location);
  const std::string body = reply.body.toStdString();
  if (reply.drop || reply.stall) {
    const bool stall = reply.stall;
    response.set_content_provider(body.size(), "application/octet-stream",
                                  [this, body, stall](size_t offset, size_t, httplib::DataSink& sink) {
                                    // The first call sends half, 5 of 10 bytes; a second call
                                    // comes with offset 5, and false ends the connection short of
                                    // the announced length.
                                    if (offset > 0) return false;
                                    sink.write(body.data(), body.size() / 2);
                                    // Holds the connection open for up to a minute, or until the
                                    // destructor sets stopping_.
                                    if (stall) pause(60000);
                                    return !stall;
                                  });
    return;
  }
  response.set_content(body, "application/octet-stream");
}

}  // namespace lwbtest

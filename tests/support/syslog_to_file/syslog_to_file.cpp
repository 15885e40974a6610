// Stands in for syslog in an FTP server that logs only there (pure-ftpd), for the tests to
// read what it received: preloaded into the server, it writes each message as a line to
// the file that $LWB_SYSLOG_FILE names.  The file is opened as the server starts, before it
// changes its user and its root for a session.
#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

int logFile = -1;

__attribute__((constructor)) void openLogFile() {
  if (const char* path = std::getenv("LWB_SYSLOG_FILE")) logFile = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void put(const char* format, va_list values) {
  if (logFile < 0) return;
  char line[4096];
  int size = std::vsnprintf(line, sizeof line - 1, format, values);
  if (size < 0) return;
  if (size > int(sizeof line) - 2) size = int(sizeof line) - 2;
  line[size] = '\n';
  // One write for the line, appended whole: the server's sessions write at once.
  [[maybe_unused]] const ssize_t written = ::write(logFile, line, size_t(size) + 1);
}

}  // namespace

extern "C" {

void openlog(const char*, int, int) {}
void closelog() {}
void vsyslog(int, const char* format, va_list values) { put(format, values); }
void syslog(int priority, const char* format, ...) {
  va_list values;
  va_start(values, format);
  vsyslog(priority, format, values);
  va_end(values);
}
// The forms that programs built with _FORTIFY_SOURCE call.
void __vsyslog_chk(int priority, int, const char* format, va_list values) { vsyslog(priority, format, values); }
void __syslog_chk(int priority, int, const char* format, ...) {
  va_list values;
  va_start(values, format);
  vsyslog(priority, format, values);
  va_end(values);
}

}  // extern "C"

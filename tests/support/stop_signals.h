#pragma once
// For the fake peers run as programs of their own: they serve until interrupted.
#include <csignal>
#include <pthread.h>

namespace lwbtest {

// Blocks SIGINT and SIGTERM in this thread and every thread it starts afterwards (the
// servers'), so that WaitForStopSignal receives them.  Call it before starting a server.
inline sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  return stopSignals;
}

// Returns once one of the two signals has come.
inline void WaitForStopSignal(const sigset_t& stopSignals) {
  int received = 0;
  sigwait(&stopSignals, &received);
}

}  // namespace lwbtest

// The maker's web host on its own, to try the program and the updater against it by hand:
//   fake-maker-host <port> <folder>
// Serves the files of the folder by path over HTTPS until it is interrupted, and prints
// its address and the CA file to name in $LWBASIC_CA_FILE.
#include <QCoreApplication>
#include <QFileInfo>
#include <csignal>
#include <cstdio>

#include "support/fake_maker_host.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3 || !QFileInfo(QString::fromLocal8Bit(argv[2])).isDir()) {
    std::fprintf(stderr, "usage: fake-maker-host <port> <folder>\n");
    return 2;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  lwbtest::FakeMakerHost maker(QString::fromLocal8Bit(argv[1]).toInt());
  maker.serveFolder(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
  std::printf("Address:  %s\n", qPrintable(maker.url(QStringLiteral("/"))));
  std::printf("CA file:  %s\n", qPrintable(lwbtest::caFile()));
  std::fflush(stdout);

  int received = 0;
  sigwait(&stopSignals, &received);
  return 0;
}

// The maker's web host on its own, to try the program and the updater against it by hand:
//   fake-maker-host <port> <folder>
// Serves the files of the folder by path over HTTPS until it is interrupted, and prints
// its address and the CA file to name in $LWBASIC_CA_FILE.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "support/fake_maker_host.h"
#include "support/stop_signals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3 || !QFileInfo(QString::fromLocal8Bit(argv[2])).isDir()) {
    std::fprintf(stderr, "usage: fake-maker-host <port> <folder>\n");
    return 2;
  }
  const sigset_t stopSignals = lwbtest::BlockStopSignals();

  lwbtest::FakeMakerHost maker(QString::fromLocal8Bit(argv[1]).toInt());
  maker.serveFolder(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
  std::printf("Address:  %s\n", qPrintable(maker.url(QStringLiteral("/"))));
  std::printf("CA file:  %s\n", qPrintable(lwbtest::caFile()));
  std::fflush(stdout);

  lwbtest::WaitForStopSignal(stopSignals);
  return 0;
}

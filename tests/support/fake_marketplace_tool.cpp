// The fake marketplace on its own, to try the program against it by hand:
//   fake-marketplace <port> <answers folder>
// Answers every call from the folder (<CallName>-<DetailLevel>.xml, else <CallName>.xml)
// until it is interrupted.  It prints what the program needs: the endpoint for
// Options/APIServer, the CA file for $LWBASIC_CA_FILE and the developer keys it accepts,
// also as the section of a machine-wide settings file.
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

#include "support/fake_marketplace.h"
#include "support/stop_signals.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3 || !QFileInfo(QString::fromLocal8Bit(argv[2])).isDir()) {
    std::fprintf(stderr, "usage: fake-marketplace <port> <answers folder>\n");
    return 2;
  }
  const sigset_t stopSignals = lwbtest::BlockStopSignals();

  lwbtest::FakeMarketplace market(QString::fromLocal8Bit(argv[1]).toInt());
  market.serveFolder(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath());
  const auto& production = lwbtest::FakeMarketplace::productionKeys();
  const auto& test = lwbtest::FakeMarketplace::testKeys();
  std::printf("Endpoint:       %s\n", qPrintable(market.url()));
  std::printf("Test endpoint:  %s\n", qPrintable(market.testUrl()));
  std::printf("CA file:        %s\n", qPrintable(lwbtest::caFile()));
  std::printf("Production keys (DeveloperKeys/Production...): %s %s %s\n", production.developerId.c_str(),
              production.applicationId.c_str(), production.certificateId.c_str());
  std::printf("Test keys (DeveloperKeys/Test...):             %s %s %s\n", test.developerId.c_str(),
              test.applicationId.c_str(), test.certificateId.c_str());
  std::printf("\nThe keys as a machine-wide settings file holds them (lotwise-basic/machine.ini):\n\n%s",
              lwbtest::FakeMarketplace::developerKeysSettings().constData());
  std::fflush(stdout);

  lwbtest::WaitForStopSignal(stopSignals);
  return 0;
}

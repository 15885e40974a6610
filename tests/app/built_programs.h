#pragma once
// What the tests of the built programs share: the processes the programs start, as the
// system lists them, and a fixture with the outside the programs meet.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include "support/fake_maker_host.h"
#include "support/fake_marketplace.h"
#include "support/fixture.h"

namespace lwbtest {

// The fields of the process's stat line after its name ("state ppid ..."); none once it
// has gone.
QList<QByteArray> StatOf(qint64 pid);

// The processes the process started, and those they started, by their process ids.
QList<qint64> ProcessTree(qint64 root);

// True while the process runs (one that has ended but was not yet waited for has ended).
bool Running(qint64 pid);

// The command lines of those of the processes that run.
QStringList RunningOf(const QList<qint64>& pids);

// The fake marketplace and the maker's host, whose addresses the system's settings give
// the built program as a package installs them, with the developer keys.
class BuiltProgramTest : public LwbTest {
 protected:
  void SetUp() override;

  // The program folder's database with one listing (made once), and the edition's
  // settings after its first start: its checks were last run yesterday (due today), or
  // today.
  void usedBy(const QString& edition, bool checksDue);
  // The maker's upgrade file, as the program reads it.
  void serveUpgradeFile();

  FakeMakerHost maker;
  FakeMarketplace market;
};

}  // namespace lwbtest

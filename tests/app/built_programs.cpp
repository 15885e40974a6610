#include "built_programs.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "core/state.h"
#include "platform/settings.h"
#include "support/program_database.h"

namespace lwbtest {

QList<QByteArray> StatOf(qint64 pid) {
  // The name, in parentheses, may hold blanks and parentheses itself.
  const QByteArray stat = fileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
  return stat.isEmpty() ? QList<QByteArray>() : stat.mid(stat.lastIndexOf(')') + 2).split(' ');
}

namespace {

// One reading of /proc: the tree as its entries and their stat lines gave it.
QList<qint64> ProcessTreeOnce(qint64 root) {
  QHash<qint64, QList<qint64>> children;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    const QList<QByteArray> fields = StatOf(pid);
    if (fields.size() > 1) children[fields[1].toLongLong()] << pid;
  }
  QList<qint64> tree;
  QList<qint64> parents{root};
  while (!parents.isEmpty())
    for (const qint64 child : children.value(parents.takeFirst())) {
      tree << child;
      parents << child;
    }
  std::sort(tree.begin(), tree.end());
  return tree;
}

}  // namespace

// One reading lists the folder first and reads each process's stat line after: a process
// started after the listing by one that ended before its stat line was read (the updater
// started by a program that then ends) is in neither.  It runs at the next reading, so the
// tree is read until two readings in a row agree.
QList<qint64> ProcessTree(qint64 root) {
  QList<qint64> tree = ProcessTreeOnce(root);
  for (QList<qint64> again = ProcessTreeOnce(root); again != tree; again = ProcessTreeOnce(root)) tree = again;
  return tree;
}

bool Running(qint64 pid) {
  const QList<QByteArray> fields = StatOf(pid);
  return !fields.isEmpty() && fields[0] != "Z";
}

QStringList RunningOf(const QList<qint64>& pids) {
  QStringList names;
  for (const qint64 pid : pids)
    if (Running(pid))
      names << QString::number(pid) + u' ' +
                   QString::fromLocal8Bit(fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)).replace('\0', ' '));
  return names;
}

void BuiltProgramTest::SetUp() {
  LwbTest::SetUp();
  market.connectProgramEndpoint();
  installSystemSettings(FakeMarketplace::developerKeysSettings() + "[Maker]\nUpgradeFileURL=" +
                        maker.url("/upgrade.txt").toUtf8() + "\nUpgradeFileCopyURL=" +
                        maker.url("/copy/upgrade.txt").toUtf8() + "\nVersionListURL=" +
                        maker.url("/VersionsPr.xml").toUtf8() + "\n");
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), "Options", "APIServer", market.url());
}

void BuiltProgramTest::usedBy(const QString& edition, bool checksDue) {
  if (!QFileInfo::exists(homePath() + QStringLiteral("/lwbasic.db"))) {
    OpenUpgradedProgramDatabase(homePath());
    AddListing({{"ShortDescription", "Brass lamp"}});
    lwb::State().AppDatabase.reset();
  }
  lwb::SaveSetting(edition, "SystemData", "AppPath", homePath());
  lwb::SaveSetting(edition, "Maint", "FirstRun", "False");
  lwb::SaveSetting(edition, "Maint", "DateUpgraded",
                   QDate::currentDate().addDays(checksDue ? -1 : 0).toString(Qt::ISODate));
}

void BuiltProgramTest::serveUpgradeFile() {
  maker.serve("/upgrade.txt", FakeMakerHost::Reply::bytes(fileBytes(fixturePath("app/upgrade.txt"))
                                                              .replace("{MARKETPLACE}", market.url().toUtf8())
                                                              .replace("{PICTURES}", market.pictureServiceUrl().toUtf8())
                                                              .replace("{MAKER}", maker.url("").toUtf8())));
}

}  // namespace lwbtest

// The built program over settings that its windows cannot show as they are stored, worked
// as a seller works it by an input plugin (driver/seller_driver.cpp) that answers every
// box with its default button and notes it: the settings dialog opened and left with OK
// without a key typed, a new listing, then File > Exit.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

#include "built_programs.h"
#include "platform/db.h"
#include "platform/settings.h"

namespace lwbtest {
namespace {

const QString kBase = QStringLiteral("Lotwise Basic");

class StoredDefaultsTest : public BuiltProgramTest {
 protected:
  // The file the program notes what it met in, and its lines of a kind ("box", "done").
  QString report() const { return homePath() + "/../noted"; }
  QStringList noted(const QString& kind) const {
    QStringList found;
    const QString start = kBase + ": " + kind + " ";
    for (const QString& line : QString::fromUtf8(fileBytes(report())).split(u'\n', Qt::SkipEmptyParts))
      if (line.startsWith(start)) found << line.mid(start.size()).replace("\\n", "\n");
    return found;
  }
  // The settings file of the base edition.
  QString settingsFile() const {
    for (const QFileInfo& file : QDir(configPath()).entryInfoList({QStringLiteral("*.ini")}, QDir::Files))
      if (fileBytes(file.filePath()).contains("DefShipCost")) return file.filePath();
    return {};
  }

  QProcess program;
};

// Options, OK untouched: the settings file is, byte for byte, as it was, the amounts of
// more decimals than their boxes show and the texts the lists do not offer included.  A
// packaging fee stored in sl_SI's form of -1.25, which no listing takes, traps nothing: New
// makes the listing without it, naming the setting and its tab, and takes the other
// defaults as stored; no half-made row stays; File > Exit ends the program.
TEST_F(StoredDefaultsTest, NoDefaultIsWrittenOverOrKeepsTheSellerFromLeaving) {
  usedBy(kBase, false);
  // Every setting of the dialog holds a value (a setting not stored yet is stored at OK, as
  // the control shows it), these in forms no control shows as they are.
  for (const QString& line : QString::fromUtf8(fileBytes(fixturePath("options/full-store.tsv"))).split(u'\n')) {
    const QStringList f = line.split(u'\t');
    if (f.size() >= 4 && !line.startsWith(u'#')) lwb::SaveSetting(f[0], f[1], f[2], f[3]);
  }
  const std::pair<const char*, const char*> settings[] = {
      {"DefShipCost", "0.125"},          {"DefInsCost", "12.3456"},       {"HandlingFee", "\u22121,25"},
      {"DefaultAuctionLength", "4"},     {"InsuranceOption", "Sometimes"}, {"DefaultCounter", "Retro Counter"},
      {"ListingTypeDefault", "1"},       {"RemindUpgrade", "0"},          {"UseQFTemplates", "0"},
  };
  for (const auto& [key, value] : settings) lwb::SaveSetting(kBase, "Options", key, QString::fromUtf8(value));
  // The site whose categories the fake marketplace gives.
  lwb::SaveSetting(kBase, "SystemData", "SiteID", "0");
  lwb::SaveSetting(kBase, "SystemData", "CurrencyID", "1");
  lwb::SaveSetting(kBase, "Maint", "LastBackedUp", QDate::currentDate().toString(Qt::ISODate));
  const QString file = settingsFile();
  ASSERT_FALSE(file.isEmpty());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("QT_PLUGIN_PATH", LWB_STOP_DRIVER_PLUGINS);
  environment.insert("QT_QPA_GENERIC_PLUGINS", "lwbsellerdriver:" + report() + ":settings=" + file + ":options:new:exit");
  environment.remove("SESSION_MANAGER");
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::MergedChannels);
  EndWithTheTest(program);
  program.start(LWB_PROGRAM, {});
  const bool ended = program.waitForFinished(60000);
  const std::string said = (QString::fromLocal8Bit(program.readAll()) + "\nnoted:\n" +
                            QString::fromUtf8(fileBytes(report()))).toStdString();
  ASSERT_TRUE(ended) << "File > Exit did not end the program\n" << said;
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << said;
  EXPECT_EQ(program.exitCode(), 0) << said;
  EXPECT_EQ(noted("done"), (QStringList{"options", "new"})) << said;

  const QByteArray before = fileBytes(report() + ".before-options");
  EXPECT_TRUE(before.contains("DefShipCost=0.125") && before.contains("DefInsCost=12.3456")) << before.toStdString();
  // The lines of the settings file that OK changed, as "before -> after".
  const QList<QByteArray> was = before.split('\n');
  const QList<QByteArray> is = fileBytes(report() + ".after-options").split('\n');
  QStringList written;
  for (qsizetype line = 0; line < std::max(was.size(), is.size()); ++line)
    if (was.value(line) != is.value(line)) written << QString::fromUtf8(was.value(line) + " -> " + is.value(line));
  EXPECT_EQ(written, QStringList()) << "OK wrote settings the seller did not change";

  const QStringList boxes = noted("box");
  EXPECT_TRUE(boxes.filter("3464").isEmpty() && boxes.filter("not saved").isEmpty()) << said;
  const QStringList leftOut = boxes.filter("Defaults Left Out: ");
  ASSERT_EQ(leftOut.size(), 1) << said;
  EXPECT_TRUE(leftOut[0].contains("The setting Options/HandlingFee: \"-1.25\" is a negative amount")) << said;
  EXPECT_TRUE(leftOut[0].contains("on the \"Shipping Defaults\" tab of the Options window (File/Options).")) << said;

  const auto database = lwb::Database::open(homePath() + "/lwbasic.db");
  QStringList rows;
  for (const QVariantList& row : database->query(
           "SELECT ShortDescription, ShippingCost, InsuranceCost, HandlingFee, AuctionLength FROM Items ORDER BY ID"))
    rows << QStringLiteral("%1 | %2 | %3 | %4 | %5")
                .arg(row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(), row[4].toString());
  EXPECT_EQ(rows, (QStringList{"Brass lamp |  |  | 0 | 7", "Untitled listing - 2 | 0.125 | 12.3456 | 0 | 4"}));
}

}  // namespace
}  // namespace lwbtest

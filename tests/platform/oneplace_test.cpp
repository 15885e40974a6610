// What is done in one place only, so that a new way of doing it cannot appear unseen: the
// program's source (src/) is read, comments left out, and each test names the files
// allowed to do the thing.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "support/fixture.h"

namespace {

// The files of src/ (by their path under it) whose code, comments left out, matches.
QStringList filesMatching(const QRegularExpression& pattern) {
  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QStringList found;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
      continue;
    }
    QString code;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) code += line.section(QStringLiteral("//"), 0, 0) + u'\n';
    if (code.contains(pattern)) found << file.fileName().mid(root.size() + 1);
  }
  found.sort();
  return found;
}

// The modes of the program's private folders and files (its data folder and database, the
// settings folder and files, the settings backups) are set in one place, which makes them
// the owner's alone from the start and narrows what an earlier version left open.
TEST(OnePlaceTest, ThePrivateFoldersAndFilesGetTheirModesInOnePlace) {
  const QRegularExpression modes(QStringLiteral(R"(::chmod\(|::mkdir\(|\b0[67]00\b|WriteOwner\s*\))"));
  EXPECT_EQ(filesMatching(modes), QStringList{"platform/paths.cpp"});
}

// Every file of the settings folder is written by the settings file (SettingsFile), whose
// every write keeps within what its read takes and never writes over a file it did not
// read: no other code knows where the folder is, but the start's check that it can be made.
TEST(OnePlaceTest, OnlyTheSettingsFilesKnowTheSettingsFolder) {
  const QRegularExpression folder(QStringLiteral(R"(\b(ConfigFolder|SettingsFolder)\()"));
  EXPECT_EQ(filesMatching(folder), (QStringList{"app/startup.cpp", "platform/paths.cpp", "platform/paths.h",
                                                "platform/secrets.cpp", "platform/settings.cpp",
                                                "platform/settings_file.h"}));
}

// The secrets of one settings name go to another only through TakeOverSecrets, which
// keeps what the keyring did not give waiting until it does, and writes over nothing.
TEST(OnePlaceTest, SecretsAreTakenOverFromAnotherSettingsNameInOnePlace) {
  const QRegularExpression all(QStringLiteral(R"(\bReadSecretSettings\()"));
  EXPECT_EQ(filesMatching(all), (QStringList{"platform/settings.cpp", "platform/settings.h"}));
}

// The proxy's user name and password are read and given to a request in one place
// (UseDownloadProxy): whole, or with the request's refusal naming the setting that is
// missing.  No download gives them its own way.
TEST(OnePlaceTest, TheProxysUserNameAndPasswordAreGivenInOnePlace) {
  const QRegularExpression credentials(QStringLiteral(R"re(\bproxy(User|Password)\s*=[^=]|"Server(Name|Pass)")re"));
  EXPECT_EQ(filesMatching(credentials), QStringList{"core/pagedownload.cpp"});
}

// The lengths of the program's text boxes are set in one place (SetTextLimit, the program's
// rule of any length, LimitedTextArea), where no length cuts what is typed or pasted: a
// paste past a box's own limit is refused whole, with a word naming the box.
TEST(OnePlaceTest, TheLengthsOfTextBoxesAreSetInOnePlace) {
  const QRegularExpression lengths(QStringLiteral(R"(\b(setMaxLength|setMaximumBlockCount)\s*\()"));
  EXPECT_EQ(filesMatching(lengths), QStringList{"platform/typedinput.cpp"});
}

}  // namespace

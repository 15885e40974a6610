// Reading the FTP client's profile file.
#include "support/fixture.h"
#include "wizard/ftpprofiles.h"

namespace lwbtest {
namespace {

class FtpProfilesTest : public LwbTest {};

QString describe(const QList<lwb::FtpProfile>& profiles) {
  QStringList out;
  for (const auto& p : profiles)
    out.append(QStringList{p.name, p.host, p.userId, p.directory, p.passive ? "passive" : "active"}.join('|'));
  return out.join('\n');
}

TEST_F(FtpProfilesTest, ProfileFiles) {
  const struct {
    const char* name;
    const char* file;
    const char* profiles;   // nullptr: the file cannot be read as profiles
  } cases[] = {
      {"no configuration section", "[Shop]\r\nHOST=ftp.example.com\r\nUID=jane\r\n", ""},
      {"two profiles",
       "[_config_]\r\nFOO=1\r\n[Shop]\r\nHOST=ftp.example.com\r\nUID=jane\r\nPASVMODE=1\r\nDIR=/pics\r\n"
       "[Backup]\r\nHOST= backup.example.net \r\nUID= bob \r\nOTHER=x\r\n",
       "Shop|ftp.example.com|jane|/pics|passive\nBackup|backup.example.net|bob||active"},
      {"lines in another order keep their places",
       "[_config_]\n[Odd]\nUID=jane\nHOST=ftp.example.com\n", "Odd|ane|=ftp.example.com||active"},
      {"a header with blanks keeps its bracket", "[_config_]\n  [Spaced]  \nHOST=h\nUID=u\n", "Spaced]|h|u||active"},
      {"a passive flag that is no truth value", "[_config_]\n[Bad]\nHOST=h\nUID=u\nPASVMODE=maybe\n", nullptr},
      {"a directory kept as it stands", "[_config_]\n[Dir]\nHOST=h\nUID=u\nDIR= /a b \nPASVMODE=0\n", "Dir|h|u| /a b |active"},
  };
  for (const auto& c : cases) {
    const auto profiles = lwb::ParseFtpProfiles(QString::fromLatin1(c.file));
    if (!c.profiles) {
      EXPECT_FALSE(profiles.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(profiles.has_value()) << c.name;
    EXPECT_EQ(describe(*profiles), c.profiles) << c.name;
  }
}

}  // namespace
}  // namespace lwbtest

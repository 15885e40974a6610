#pragma once
// The connection profiles of an installed FTP client, read from its profile file: a text
// file of "[name]" sections with key=value lines, whose sections after "[_config_]" are
// the profiles.
#include <QList>
#include <QString>
#include <optional>

namespace lwb {

struct FtpProfile {
  QString name;
  QString host;
  QString userId;
  QString directory;
  bool passive = false;
};

// The profiles in file order.  In a profile the first line after its header is taken as
// the host line (the host is the text from its sixth character on, trimmed), the second
// as the user line (from its fifth character on, trimmed); among the further lines, one
// beginning "PASVMODE" gives the passive flag (from its tenth character on, a Boolean or
// number) and one beginning "DIR" the directory (from its fifth character on, as it
// stands).  Nothing (no value) when a passive flag is no truth value.
std::optional<QList<FtpProfile>> ParseFtpProfiles(const QString& text);

}  // namespace lwb

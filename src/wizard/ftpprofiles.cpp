#include "wizard/ftpprofiles.h"

#include <QStringList>

#include "wizard/wizardvalues.h"

namespace lwb {

namespace {

bool isHeader(const QString& line) { return line.trimmed().startsWith(u'['); }

// The name of a header line: the trimmed line without its first character, cut to the
// untrimmed line's length less two ("[name]" gives name; blanks around the line leave
// the closing bracket in).
QString profileName(const QString& header) {
  return header.trimmed().mid(1).left(qMax<qsizetype>(0, header.size() - 2));
}

}  // namespace

std::optional<QList<FtpProfile>> ParseFtpProfiles(const QString& text) {
  QStringList lines = text.split(u'\n');
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();   // the final line break

  QList<FtpProfile> profiles;
  qsizetype i = 0;
  const qsizetype n = lines.size();
  while (i < n && lines[i].trimmed() != u"[_config_]") ++i;
  if (i == n) return profiles;
  ++i;
  while (i < n && !isHeader(lines[i])) ++i;
  try {
    while (i < n) {
      FtpProfile profile;
      profile.name = profileName(lines[i++]);
      if (i < n) profile.host = lines[i++].mid(5).trimmed();
      if (i < n) profile.userId = lines[i++].mid(4).trimmed();
      for (; i < n && !isHeader(lines[i]); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(QLatin1String("PASVMODE"))) profile.passive = ReadBoolean(line.mid(9));
        else if (line.startsWith(QLatin1String("DIR"))) profile.directory = line.mid(4);
      }
      profiles.append(profile);
    }
  } catch (const WizardError&) {
    return std::nullopt;
  }
  return profiles;
}

}  // namespace lwb

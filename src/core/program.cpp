/*
 * Builds the program's version text, edition names and the paths of its compiled-in files.
 * EditionOf picks an edition from a command line, and EditionSettingsName turns it into a settings
 * name. Resource paths must come from CoreResourcePath, as ProgramIcon's does, because its first
 * call registers the resources.
 */
#include "core/program.h"

#include "core/strings.h"

// The resources live in a static library: register them explicitly, or the linker may
// drop them.  Q_INIT_RESOURCE must be used outside any namespace.
static void initCoreResources() { Q_INIT_RESOURCE(dialogs); }

namespace lwb {

QString FormatVersionText(int major, int minor, int revision) {
  return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision, 3, 10, QLatin1Char('0'));
}

QString ProgramVersionText() {
  return FormatVersionText(LWB_VERSION_MAJOR, LWB_VERSION_MINOR, LWB_VERSION_PATCH);
}

QString EditionOf(const QString& commandLine) {
  const qsizetype switchAt = commandLine.indexOf(QLatin1String("/BLD:"));
  if (switchAt < 0) return QStringLiteral("Core");
  const qsizetype from = switchAt + 5;
  const qsizetype blank = commandLine.indexOf(QLatin1Char(' '), from);
  // The word ends at the next blank, or at the end of the text (mid with -1). In "x
  // /BLD:International y" switchAt is 2, from 7 and blank 20, so 13 characters are compared.
  return commandLine.mid(from, blank < 0 ? -1 : blank - from) == u"International" ? QStringLiteral("International")
                                                                                   : QStringLiteral("Core");
}

QString EditionSettingsName(const QString& edition) {
  return LoadResString(879) + (edition == u"International" ? QStringLiteral(" International") : QString());
}

QIcon ProgramIcon() { return QIcon(CoreResourcePath(QStringLiteral("icon102.png"))); }

QString CoreResourcePath(const QString& name) {
  static const bool registered = (initCoreResources(), true);
  (void)registered;
  return QStringLiteral(":/lwb/") + name;
}

}  // namespace lwb

#pragma once
// The settings backup: a text file of the program's settings trees (the running
// edition's and the base edition's), so a seller can keep them over a new installation.
//
//   Lotwise Basic settings backup
//   [<tree>\<section>]
//   "<key>"="<value>"
//
// with "\" , '"', line feed and carriage return escaped as \\ \" \n \r.  Passwords and
// keys are never written.  A restore reads the whole file before it writes anything: a
// damaged file is refused whole; keys of other trees and secret keys in it are passed
// over; the keys it holds are merged into the store (other keys stay).  Before it writes,
// it keeps the settings as they are in a backup of their own in the program folder,
// LWBasicSettingsUnrestore- with the date and time (.reg), which no restore writes over.
#include <QString>
#include <QStringList>

namespace lwb {

// The running edition's settings tree and the base edition's (once when they are one).
QStringList BackedUpSettingsTrees();

// False, with the reason, when the file could not be written.
bool ExportSettings(const QString& path, const QStringList& trees, QString* error);
// False, with the reason, when the file could not be read or is not a whole backup, or
// when the settings as they are could not be kept first; nothing is written then.  *kept
// (when given) is the path of the settings as they were, once they are kept.
bool ImportSettings(const QString& path, const QStringList& trees, QString* error, QString* kept = nullptr);

}  // namespace lwb

#pragma once
// The checks before a theme's media files go to the seller's web host.
#include <QString>
#include <QStringList>
#include <array>

class QWidget;

namespace lwb {

// Makes files the list of the five media paths (background image, sound file, border,
// title and inline image): one entry per path, the path as it stands, empty where the
// path is blank.  A path that names no file (tested without its outer blanks) is
// reported ("Can't find file: ... Upload not performed.") and ends the list there:
// false, with the entries before it filled.
bool CollectMediaFiles(const std::array<QString, 5>& paths, QStringList& files, QWidget* parent = nullptr);

// Whether the FTP host, port, user, password and the web address of the picture folder
// are all set (State()); the first one missing is reported, and false returned.
bool FtpSettingsComplete(QWidget* parent = nullptr);

}  // namespace lwb

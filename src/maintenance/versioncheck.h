#pragma once
// The version checks: the program and its control libraries against the lowest versions
// the maker's version list accepts, and the hand-over to the updater.
//
// Versions compare as IsVersionCurrent of the parts data does (specifics/partsdata.h).
// Version list (XML): VERSION_INFO / FILE_VERSION with FILENAME, MAJOR, MINOR, SUBMINOR,
// MINIMUM_VERSION_REQUIRED/{MAJOR, MINOR, SUBMINOR}, FILE_URL and SHA256.
// Update list Controls/Updater.txt of the program folder (UTF-8): one record a line
// (CR LF), "target path","download address","SHA-256", read by the updater.
#include <QString>

namespace lwb {

// The program's version in four parts (major.minor.0.revision).
QString ProgramFileVersion();

// Checks one file against the version list (the entry whose FILENAME is fileName; with
// minimumOnly, its MINIMUM_VERSION_REQUIRED).  When outdated, writes the record of target
// (appended, or the list created anew) and returns true.  A list that cannot be
// downloaded or read gives false silently; other failures show their message and give
// false.
bool IsUpdateRequired(const QString& fileName, const QString& localVersion, const QString& target,
                      bool minimumOnly, bool appendToList);

// The whole check: reads the upgrade file when the start-up checks window is not open,
// checks the program (an outdated one is pointed to the package manager) and each
// registered control library against one download of the version list, and on the
// seller's OK hands over to the updater and ends the program.  A proxy that refuses the
// upgrade file is asked nothing more.  Nothing at all against a test marketplace.
void CheckForProgramUpdates();

// Controls/Updater.txt of the program folder.
QString UpdateListPath();

}  // namespace lwb

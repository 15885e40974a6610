#pragma once
// The vehicle parts-finder data: the tables MotorMakes (Year, Make, Model, Engine: the
// valid combinations) and MotorValues (Type 33 make, 54 model, 51 engine; ID;
// DisplayStr), loaded from three fixed-column text files in the program folder's
// MotorsPartsData folder, which the maker publishes packed in one cabinet with a version
// list.  The maintenance window runs, when the seller wants the parts finder:
//   UpdateMotorsPartsData(); True -> extract the cabinet, CreateMotorsTables(true);
//   False -> ImportMotorsPartsFiles(true) (only the categories are marked again).
#include <QString>
#include <optional>

namespace lwb {

// Settings, in the section Maint under the program's title: MPFDataFileName (the
// cabinet, a bare ".cab" file name, default "MPFData_000.cab"), MPFVersionURL (the
// version list's https:// address; no built-in one) and MPFVersion (the cabinet last
// downloaded, default "0.0.000").
//
// Reads the version list; when it names a newer cabinet, downloads it (https only, with
// time limits) to a temporary file that replaces the old cabinet, and moves MPFVersion,
// only once the answer was 2xx and the file is a whole cabinet (its signature and its
// declared size).  True when a newer cabinet came, or when the version is current but
// neither table exists; False when the list cannot be had or read, when nothing is to
// be done, and after a failure (reported: "Error occured while checking Parts Finder
// Data version. ...", the old cabinet and MPFVersion kept).
bool UpdateMotorsPartsData();

// Time limits of the cabinet download, in seconds; tests shorten them.
struct PartsDownloadLimits {
  int connectSecs = 30;
  int idleSecs = 60;
  int totalSecs = 1800;
};
PartsDownloadLimits& PartsDownloadTimeLimits();

// Whether the local version ("major.minor.subminor", anything after a third point joined
// to the third number) is not older than the listed one, or with exactMatch equal to it.
// False for a local text with fewer than two points; nothing when a part is no number.
std::optional<bool> IsVersionCurrent(const QString& local, const QString& major, const QString& minor,
                                     const QString& subminor, bool exactMatch);

// Builds both tables and loads the three files, all in one transaction.  When both
// tables exist and rebuild is false, nothing is done.  A failure (reported) leaves
// neither table, so the next run builds them again.
void CreateMotorsTables(bool rebuild);

// Loads motormakes.txt and motorvalues.txt into the tables (appending) and marks the
// categories of motorPartsCategories.txt with the attribute index 4; quiet: only marks
// the categories, and says nothing about missing files.  The files are read as
// Windows-1252.  All or nothing; False after a failure (reported).
bool ImportMotorsPartsFiles(bool quiet);

// The folder of the files and the cabinet.
QString PartsDataFolder();

}  // namespace lwb

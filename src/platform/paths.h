#pragma once
#include <QString>

namespace lwb {

// The writable per-user folder that holds everything the program keeps: the database,
// the activity log, grid layouts, theme files, work files.  $LWBASIC_HOME when set,
// else the per-user data location + "/lotwise-basic".  Created when missing, readable by
// its owner only (0700); an existing folder keeps its permissions here (the program's
// start takes one an earlier version made from the others).  Never ends with a separator.
QString ProgramDataFolder();

// The folder of the settings files and the secrets file.  $LWBASIC_CONFIG when set,
// else the per-user configuration location + "/lotwise-basic".  Created when missing,
// readable by its owner only (0700); an existing folder keeps its permissions.
QString ConfigFolder();

// Read-only files installed with the program (licence text, built-in grid layouts).
// $LWBASIC_RESOURCES when set, else the shared data folder of the installation the
// executable belongs to (share/lotwise-basic, found relative to the executable's folder)
// when that exists, else the folder of the executable.
QString ResourceFolder();

}  // namespace lwb

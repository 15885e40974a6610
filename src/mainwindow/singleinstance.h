#pragma once
// One running copy of the program per program folder: a lock file in the user's runtime
// folder, held for as long as the program runs.  A copy whose owner died is taken over.
#include <QString>

namespace lwb {

// The lock file of the current program folder.
QString SingleInstanceLockPath();
// Takes the lock (kept until the program ends); false when another running copy holds
// it.  True again when this copy holds it already.
bool TakeSingleInstanceLock();

}  // namespace lwb

#pragma once

namespace lwb {

// Every conversion to or from local time asks the C library for the zone.  While TZ is
// not set it looks at the system's zone file again at each one: a file-system call for
// every date the program reads or shows (an export of the listings makes millions).
// Naming the system's zone in TZ once, at the start, lets it read the zone a single time.
// Does nothing when TZ is set already or the system's zone has no known name.
void PinLocalTimeZone();

}  // namespace lwb

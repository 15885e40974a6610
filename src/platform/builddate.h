#pragma once
#include <QDate>

namespace lwb {

// The day the program was built: that of SOURCE_DATE_EPOCH for a package's build, else
// that of the commit built (cmake/build_date.cmake), so that every build of one source
// carries the same day; a source tree at no commit of its own carries the day of its
// build.
QDate BuildDate();

}  // namespace lwb

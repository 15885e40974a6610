#pragma once

namespace lwb {

// Makes sure the browser component (Qt WebEngine) is installed: its library and its
// helper program are in place.  Answers true when they are; otherwise shows the
// "Upgrade Necessary" message and answers false.  Checks anew on every call without
// loading the component.
bool CheckBrowserVersion();

}  // namespace lwb

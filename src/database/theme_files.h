#pragma once

namespace lwb::upgrade {

// Copies the themes of the old theme files (*.ath in the program folder) into the table
// Themes and retires each file once its themes are stored: it gets the ending ".old", under
// a free name, and is never deleted.  A theme whose name is stored already is not added
// (the stored one stays as it is); the seller is told, once, of every theme not added.
void ConvertThemeFiles();

}  // namespace lwb::upgrade

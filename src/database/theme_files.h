#pragma once

namespace lwb::upgrade {

// Copies the themes of the old theme files (*.ath in the program folder) into the table
// Themes and retires each file once its themes are stored.
void ConvertThemeFiles();

}  // namespace lwb::upgrade

#pragma once
// The settings dialog's hold on the main window: what its Apply and its pages do here.

namespace lwb {

// Installs the main window's part of the settings dialog (its option copies, theme
// list, store categories and speller; stand-ins for the listing editor's picture labels
// and zip box, the theme editor and the start-up checks of the Upgrades button).
void InstallOptionsHost();

}  // namespace lwb

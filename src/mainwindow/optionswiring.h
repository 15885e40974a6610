#pragma once
// The settings dialog's hold on the main window: what its Apply and its pages do here.

namespace lwb {

// Installs the main window's part of the settings dialog (its option copies, theme
// list, store categories and speller, the theme editor's list, the listing editor's
// picture labels and zip box, and the start-up checks of the Upgrades button),
// and the settings dialog as the theme editor's media upload opens it.
void InstallOptionsHost();

}  // namespace lwb

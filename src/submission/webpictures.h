#pragma once
// The main window's command "Manage Images on the Web": the local pictures of the
// listings chosen in the grid (each distinct set of six picture paths once; web addresses
// left out) go into the FTP list, and the picture transfer choice dialog opens on them,
// once the FTP account and the web address of the picture folder are set.
namespace lwb {

void ManageWebPictures();

}  // namespace lwb

#pragma once
// Windows of other parts of the program that the theme editor hands work to: the FTP
// transfer window (frmFTP), which uploads the files that State().PictureFiles lists
// (State().PictureFileCount entries) as State().FTPAction says, and the settings dialog
// (frmOptions) at the page it opens with.  Both are opened without waiting for them.
// Their owners register an opener; until one does, the hand-off is only recorded.
#include <QString>
#include <QStringList>
#include <functional>

namespace lwb {

struct DescriptionWindows {
  std::function<void()> openFtpWindow;
  std::function<void()> openOptionsWindow;
};
DescriptionWindows& HandoffWindows();

void OpenFtpWindow();
void OpenOptionsWindow();

// The hand-offs made while no opener was registered ("frmFTP", "frmOptions"), in order.
QStringList RecordedHandoffs();
void ClearRecordedHandoffs();

}  // namespace lwb

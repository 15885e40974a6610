#pragma once
// The submission's use of the main window (MainWindowHost, registered by the main
// window) and of the windows of other parts that it opens.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/mainwindowhost.h"

namespace lwb {

// Windows of other parts that the submission opens.  Their owners register an opener;
// until one does, the opening is only recorded.
struct SubmissionWindows {
  // The settings dialog, modal; page -1: the page it opens with.  Unset: the program's
  // settings dialog.
  std::function<void(int page)> showOptions;
  // The picture transfer choice dialog for the files of State().PictureFiles, not waited
  // for.  Unset: recorded as "frmUploadImages".
  std::function<void()> showUploadChoice;
};
SubmissionWindows& SubmissionOpeners();
void ShowOptionsModal(int page);
void ShowUploadChoice();
// The openings recorded while no opener was set, in order.
QStringList RecordedSubmissionWindows();
void ClearRecordedSubmissionWindows();

// The listings chosen in the grid, top to bottom; with none selected the grid's current
// listing (which then stays selected); without a grid the editor's listing, if any.
QList<qint64> ChosenListings();

// The editor's listings recordset moved to the listing, and the editor reading it; false
// when the listing is not in the recordset (the editor stays where it was).
bool ShowListingInEditor(qint64 id);

}  // namespace lwb

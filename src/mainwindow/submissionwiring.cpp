#include "mainwindow/submissionwiring.h"

#include "core/forms.h"
#include "description/handoffs.h"
#include "mainwindow/frmitems.h"
#include "pictures/frmftp.h"
#include "pictures/frmuploadimages.h"
#include "submission/submissionhost.h"
#include "submission/submitcheck.h"
#include "submission/webpictures.h"

namespace lwb {

void InstallSubmissionWindows() {
  // Manage Images on the Web: the choice of upload or removal, not waited for.
  SubmissionOpeners().showUploadChoice = [] {
    frmUploadImages& choice = Form<frmUploadImages>();
    choice.show();
    choice.raise();
  };
  // The theme editor's media upload: the FTP window on the shared list, not waited for.
  HandoffWindows().openFtpWindow = [] { StartFtpTransfer(FtpRequestFromState(false), false); };
}

void frmItems::mnuStart_Click() { SubmitListings(false); }

void frmItems::mnuActionsRelist_Click() { SubmitListings(true); }

void frmItems::mnuUpload_Click() { ManageWebPictures(); }

}  // namespace lwb

// The main window's follow-up commands: refresh, feedback, resend, end and Afterbid.
#include "followup/feedback.h"
#include "followup/frmafterbid.h"
#include "followup/frmendlisting.h"
#include "followup/refreshcommands.h"
#include "followup/resend.h"
#include "mainwindow/frmitems.h"

namespace lwb {

// Each handler takes nothing from the window and simply calls a free function of the follow-up
// work. The kMenus table in frmitems.cpp names these handlers by member pointer, so renaming one
// means changing its table row too.
void frmItems::mnuActionsRefreshCurrent_Click() { RefreshSelectedListings(); }

void frmItems::mnuActionsRefreshAll_Click() { RefreshAllListings(); }

void frmItems::mnuRefreshFeedbacks_Click() { RefreshFeedback(); }

void frmItems::mnuActionsResendCheckout_Click() { ResendCheckoutDetails(); }

void frmItems::mnuActionsEndListings_Click() { EndListings(); }

void frmItems::mnuActionsAfterbid_Click() { OfferAfterbid(); }

}  // namespace lwb

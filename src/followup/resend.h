#pragma once

namespace lwb {

// Resend Checkout Details: after the seller's optional message to the buyers
// (frmGetResendMsg; Cancel sends nothing), each listing chosen in the grid (with none
// chosen the grid's current row) gets one ReviseCheckoutTransactionDetails with its
// shipping, sales tax, insurance, checkout instructions and payment terms.  A listing at
// "Total Requested" (30) whose request went through moves to "Total Sent" (40) with the
// time of contact; a failed request is reported in a box and the next listing still goes.
// The main window is disabled while the requests run.
void ResendCheckoutDetails();

}  // namespace lwb

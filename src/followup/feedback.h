#pragma once

namespace lwb {

// Records in each listing which kind of feedback its buyer left (FeedbackReceived: 1
// praise, 2 neutral, 3 complaint): the feedback the seller received is asked for
// (GetFeedback, the totals, then pages of 200, newest first) and each entry written into
// the listings with its item number whose buyer (BuyerKivoID, any letter case) left it.
// The run stops at the entry it saw newest last time (the Settings row "FBTransID", made
// with "0" when missing); only a run that read every page it needed moves that marker,
// to the newest entry with a transaction.  Entries of another kind, or lacking one of
// the elements read, are passed over.  Failures go to the activity log only.
void RefreshFeedback();

}  // namespace lwb

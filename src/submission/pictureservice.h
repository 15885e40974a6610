#pragma once
// The marketplace's picture service: a listing's local pictures go there just before the
// listing is submitted, and the web addresses it gives them are stored in the listing
// (Picture1IPIXPath to Picture6IPIXPath, each on its own slot; " " for a slot without).
//
// The protocol: an HTTPS POST (multipart/form-data) to State().KpsServiceUrl with the
// fields "token" (the marketplace session token), "userid" (the seller), "supersize" ("0"
// or "1") and one "picture" file part per local picture, in slot order.  The answer:
//   <KpsResult><ResultCode>0</ResultCode><Addresses>url1;url2;</Addresses></KpsResult>
// a result code of 0 is success; one address per picture sent, in the order sent, joined
// by ";" (a trailing ";" allowed).
#include <QList>
#include <QSize>
#include <QString>

namespace lwb {

struct PictureUpload {
  int count = 0;    // the listing's local pictures that exist (0 to 6)
  int result = 0;   // 1: a local picture is missing, or the service failed
};

// Uploads the local pictures of the listing (web addresses and empty slots are left
// alone).  A missing local picture fails at once, before anything is sent; without local
// pictures nothing is sent.  Super Size or Picture Pack (IpixOptions 2 or 3) is asked for
// only when a picture is larger than 400 x 300 pixels; otherwise the listing's option
// becomes 0 and the seller is told.  Progress and failures show in the queue's status
// bar; each failure is also written to the activity log with its reason.  The session
// token is the marketplace calls' own (SessionToken): one that cannot be had (the password
// not read, or not set) is shown as they show it, and nothing is sent.
PictureUpload UploadPicturesToKPS(qint64 listingId);

// The size of a picture file; an empty size when it cannot be read.
QSize PictureSize(const QString& path);

}  // namespace lwb

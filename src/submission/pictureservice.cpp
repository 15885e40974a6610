/*
 * Sends a listing's local pictures to the picture service in one request and stores the addresses
 * it returns. The upload runs in stages: check the six slots, read the files, get a session token,
 * post, parse the answer, write the address columns. The list of sent slots ties the stages
 * together, because the answer's addresses are matched to slots by position alone. The listing is
 * not written until the answer has been accepted, so an earlier failure leaves the row as it was.
 */
#include "submission/pictureservice.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUuid>

#include "core/helpers.h"
#include "core/pagedownload.h"
#include "core/state.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "marketplace/neighbours.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/http.h"
#include "platform/xml.h"
#include "submission/listingrow.h"
#include "submission/picturefiles.h"

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Items2");

// Does nothing when no status panel is registered, so the upload does not depend on one.
void showStatus(const QString& text) {
  if (StatusPanel* panel = Neighbours().queueStatus) panel->setStatusText(text);
}

// A failure of the service: logged with its reason (which also shows in the queue's
// status bar) for the box the submission shows.
void failed(const QString& reason) {
  LogError(QStringLiteral("The pictures could not be sent to Kivo Picture Services: ") + reason, kArea);
}

// The marketplace session token for the seller's account; empty (shown and logged) when
// none can be had.
QString sessionToken() {
  SharedState& s = State();
  const XmlElement user = CDataElement(QStringLiteral("RequestUserId"), s.ApiUserId);
  XmlElement password = CDataElement(QStringLiteral("RequestPassword"), s.ApiPassword);
  int number = 0;
  QString summary, details;
  const QString token = SessionToken(user, password, int(ToNumber(s.CurrentSiteId)), number, summary, details);
  if (token.isEmpty()) failed(QStringLiteral("no session token (error %1: %2).").arg(number).arg(summary));
  return token;
}

struct Part {
  QString name;
  QByteArray value;
  QString fileName;   // a file part when not empty
};

// Each part is opened by "--" and the boundary, a blank line parts its headers from its bytes, and
// the closing boundary carries a second "--". The boundary must not occur inside any part's value.
QByteArray multipart(const QList<Part>& parts, const QByteArray& boundary) {
  QByteArray body;
  for (const Part& part : parts) {
    body += "--" + boundary + "\r\n";
    QString fileName = part.fileName;
    // A quote or line break would end the quoted file name or the header line early, so a"b.jpg is
    // sent as a_b.jpg.
    fileName.replace(u'"', u'_').replace(u'\r', u'_').replace(u'\n', u'_');
    body += "Content-Disposition: form-data; name=\"" + part.name.toUtf8() + '"';
    if (!part.fileName.isEmpty())
      body += "; filename=\"" + fileName.toUtf8() + "\"\r\nContent-Type: application/octet-stream";
    body += "\r\n\r\n" + part.value + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

}  // namespace

QSize PictureSize(const QString& path) { return QImageReader(path).size(); }

PictureUpload UploadPicturesToKPS(qint64 listingId) {
  PictureUpload upload;
  const ListingRow row = ListingRow::read(listingId);
  if (row.isEmpty()) {
    upload.result = 1;
    return upload;
  }
  // Every local picture must be there; web addresses are left to the web.
  QList<int> sentSlots;
  for (int n = 1; n <= 6; ++n) {
    const QString column = QStringLiteral("Picture%1Path").arg(n);
    if (row.isNull(column)) continue;
    const QString path = row.trimmed(column);
    const PathState state = ProbePicturePath(path);
    // Text beginning with "http" in any case is let past as not local, and empty text is an unused
    // slot. Any other path without a file ends the upload here, with count holding only the
    // pictures found in the slots before it.
    if (!path.startsWith(QLatin1String("HTTP"), Qt::CaseInsensitive) && !path.isEmpty() && state != PathState::Exists) {
      upload.result = 1;
      showStatus(QString());
      return upload;
    }
    if (!path.isEmpty() && state == PathState::Exists) {
      // The count and the slot list grow together: with files in slots 1, 3 and 4 the list is {1,
      // 3, 4} and the count 3.
      ++upload.count;
      sentSlots << n;
    }
  }
  // The result is still 0 here, so a listing without local pictures counts as a success and its
  // address columns stay untouched.
  if (upload.count == 0) return upload;
  showStatus(QStringLiteral("Uploading images to Kivo Picture Services..."));
  // Works on the function's own upload record and returns it, so count survives a failure.
  const auto fail = [&](const QString& reason) {
    failed(reason);
    upload.result = 1;
    showStatus(QString());
    return upload;
  };

  SharedState& s = State();
  const int option = int(row.number(QStringLiteral("IpixOptions")).value_or(0));
  bool large = false;
  QList<Part> parts;
  // All files are read into memory before the token is asked for, so one that cannot be opened
  // stops the upload before any request.
  for (int n : sentSlots) {
    const QString path = row.trimmed(QStringLiteral("Picture%1Path").arg(n));
    const QSize size = PictureSize(path);
    // One side over the limit is enough: 401 x 200 counts as large, 400 x 300 does not. A size
    // that cannot be read is -1 x -1 and does not count.
    if (size.width() > 400 || size.height() > 300) large = true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1 cannot be read.").arg(path));
    parts << Part{QStringLiteral("picture"), file.readAll(), FileNameOf(path)};
  }
  const bool superSize = (option == 2 || option == 3) && large;
  // Checked before the token is fetched, because the token travels in the body of this request.
  if (!s.KpsServiceUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return fail(QStringLiteral("its address must begin with https:// (it is \"%1\").").arg(s.KpsServiceUrl));
  const QString token = sessionToken();
  // The reason was already logged in sessionToken(); going through fail() would log a second one.
  if (token.isEmpty()) {
    upload.result = 1;
    showStatus(QString());
    return upload;
  }
  // Each prepend goes to the front, so the body ends up as token, userid, supersize and then the
  // pictures.
  parts.prepend(Part{QStringLiteral("supersize"), superSize ? "1" : "0", QString()});
  parts.prepend(Part{QStringLiteral("userid"), s.SellerUserId.toUtf8(), QString()});
  parts.prepend(Part{QStringLiteral("token"), token.toUtf8(), QString()});

  const QByteArray boundary = "lwb" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  HttpRequestSpec spec;
  spec.method = HttpRequestSpec::Method::Post;
  spec.url = s.KpsServiceUrl;
  spec.headers = {{QStringLiteral("Content-Type"),
                   QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary)}};
  spec.body = multipart(parts, boundary);
  spec.totalTimeoutSecs = 600;
  HttpRequest http;
  const HttpResponse response = SendThroughProxy(http, spec);
  if (!response.ok()) return fail(response.errorText);
  XmlDocument answer;
  if (!answer.loadXml(response.body)) return fail(QStringLiteral("its answer could not be read."));
  const QString code = TrimBlanks(answer.selectSingleNode(QStringLiteral("KpsResult/ResultCode")).text());
  bool numeric = false;
  // Empty or non-numeric text converts to 0, which would pass for success; the numeric flag is
  // what rejects it.
  if (code.toDouble(&numeric) != 0 || !numeric) return fail(QStringLiteral("it answered with the code \"%1\".").arg(code));
  QString addresses = answer.selectSingleNode(QStringLiteral("KpsResult/Addresses")).text();
  if (TrimBlanks(addresses).isEmpty()) return fail(QStringLiteral("it gave no addresses."));
  // Without this, "url1;url2;" would split into three entries, the last one empty.
  if (addresses.endsWith(u';')) addresses.chop(1);
  const QStringList list = addresses.split(u';');

  // Each address goes to the slot whose picture it is.
  QHash<int, QString> bySlot;
  // With slots {1, 3} and the answer "a;b", slot 1 gets a and slot 3 gets b.
  for (int i = 0; i < sentSlots.size() && i < list.size(); ++i) bySlot.insert(sentSlots[i], TrimBlanks(list[i]));
  Database& db = AppDb();
  // All six columns are written as one unit, and a slot without an address gets " ", which
  // replaces any address from an earlier upload. If one write fails, the rollback keeps the
  // previous six.
  db.beginTrans();
  try {
    for (int n = 1; n <= 6; ++n) {
      const QString address = bySlot.value(n);
      SetListingColumn(listingId, QStringLiteral("Picture%1IPIXPath").arg(n),
                       address.isEmpty() ? QStringLiteral(" ") : address);
    }
    db.commitTrans();
  } catch (const DbError& e) {
    db.rollback();
    return fail(e.message());
  }

  // Reached only after the addresses are committed, so a failed upload leaves the listing's option
  // as the seller chose it.
  if ((option == 2 || option == 3) && !large) {
    SetListingColumn(listingId, QStringLiteral("IpixOptions"), 0);
    MsgBox(QStringLiteral("Supersize option unnecessary.\r\n\r\nYou have chosen to use SuperSize images for this listing, "
                          "but all your images are 400x300 pixels or smaller.\r\nYour images must be greater than "
                          "400x300 before you would see the benefit of using SuperSize.\r\nTo save unnecessary fees, "
                          "Supersizing has been turned off for this listing."),
           vbInformation);
  }
  upload.result = 0;
  showStatus(QString());
  return upload;
}

}  // namespace lwb

/*
 * Runs one download at a time and shows how far it has come. Get fills in a copy of the shared
 * request and sends it; while the transfer runs, HTTP1's signals reach the private slots, where
 * the header slot stores the announced length and the transfer slot divides the received bytes by
 * it. The caller must set LocalFile before each Get. Cancelling aborts the request, and the caller
 * learns the outcome from the response.
 */
#include "updater/downloadwindow.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "core/sharedsecrets.h"
#include "updater/updater.h"

namespace lwb::updater {

namespace {

constexpr int kBarWidth = 337;   // the outline's width in pixels

// What every download of the run sends, but its proxy.
HttpRequestSpec downloadRequest() {
  HttpRequestSpec outgoing;
  outgoing.userAgent = QStringLiteral("Mozilla/4.0");
  outgoing.connectTimeoutSecs = 30;
  outgoing.idleTimeoutSecs = 60;
  return outgoing;
}

}  // namespace

// Shape2 is created as a child of Shape1, so Shape1 must stay declared before it in the class:
// members are initialized in declaration order.
frmHTTP::frmHTTP(const QString& settingsName, QWidget* parent)
    : QDialog(parent),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)),
      Label1{new QLabel(QStringLiteral("Downloading:"), this), new QLabel(this), new QLabel(this)},
      lblProgress(new QLabel(QStringLiteral("Transferred"), this)),
      Shape1(new QFrame(this)),
      Shape2(new QFrame(Shape1)),
      HTTP1(new HttpRequest(this)),
      settingsName_(settingsName),
      request_(downloadRequest()) {
  setObjectName(QStringLiteral("frmHTTP"));
  setWindowTitle(QStringLiteral("File Download"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(9.75);
  setFont(font);

  Shape1->setFrameShape(QFrame::Box);
  Shape1->setFixedSize(kBarWidth, 21);
  Shape2->setAutoFillBackground(true);
  Shape2->setBackgroundRole(QPalette::Highlight);
  // The bar is in no layout: its place is relative to the outline, and the slots change its width
  // by hand.
  Shape2->setGeometry(0, 0, 3, 21);

  auto* name = new QHBoxLayout;
  name->addWidget(Label1[0]);
  name->addWidget(Label1[1], 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdCancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(name);
  layout->addWidget(Label1[2], 0, Qt::AlignHCenter);
  layout->addWidget(Shape1);
  layout->addWidget(lblProgress);
  layout->addLayout(buttons);

  connect(cmdCancel, &QPushButton::clicked, this, &frmHTTP::cmdCancel_Click);
  connect(HTTP1, &HttpRequest::transferStarted, this, &frmHTTP::HTTP1_StartTransfer);
  connect(HTTP1, &HttpRequest::finished, this, &frmHTTP::HTTP1_EndTransfer);
  connect(HTTP1, &HttpRequest::headerReceived, this, &frmHTTP::HTTP1_Header);
  // The signal's second value is dropped, as the total shown comes from the Content-Length header.
  connect(HTTP1, &HttpRequest::progress, this, [this](qint64 received, qint64) { HTTP1_Transfer(received); });

  cmdCancel->setEnabled(true);
  setCursor(Qt::WaitCursor);
}

HttpResponse frmHTTP::Get(const QString& url) {
  // A copy, so that one download's address, file and proxy do not carry over into the next.
  HttpRequestSpec outgoing = request_;
  outgoing.url = url;
  outgoing.outputFile = LocalFile;
  // The proxy the program's downloads take to this address in the edition's settings, with
  // that edition's user name and password.
  if (const SecretStatus status = UseProxy(outgoing, settingsName_); status != SecretStatus::Ok)
    throw UpdateError(kProxyRefused, SecretNotReadText(QStringLiteral("proxy password"), status));
  return HTTP1->send(outgoing);
}

void frmHTTP::cmdCancel_Click() {
  HTTP1->abort();
  Shape2->resize(0, Shape2->height());
  unsetCursor();
  lblProgress->setText(QStringLiteral("Download Cancelled."));
}

void frmHTTP::HTTP1_StartTransfer() { blnDoneTransfer = false; }

void frmHTTP::HTTP1_EndTransfer() { blnDoneTransfer = true; }

void frmHTTP::HTTP1_Header(const QString& name, const QString& value) {
  if (name.toUpper() != u"CONTENT-LENGTH") return;
  bool ok = false;
  const qint64 length = value.trimmed().toLongLong(&ok);
  // A malformed, zero or negative length leaves the total as it was, so HTTP1_Transfer never
  // divides by zero.
  if (ok && length > 0) expectedTotal_ = length;
}

void frmHTTP::HTTP1_Transfer(qint64 received) {
  // With 50,000 of 200,000 bytes the share is 0.25: the label shows 25% and the bar becomes
  // int(84.25) = 84 of 337 pixels wide.
  const double share = double(received) / double(expectedTotal_);
  Label1[2]->setText(QString::number(std::nearbyint(share * 100)) + QLatin1Char('%'));
  Shape2->resize(int(share * Shape1->width()), Shape2->height());
  lblProgress->setText(QStringLiteral("Transferred %1 of %2 bytes")
                           .arg(QLocale().toString(received), QLocale().toString(expectedTotal_)));
}

// QDialog::reject is not called, so the window stays open; with no transfer under way, Escape does
// nothing.
void frmHTTP::reject() {
  if (HTTP1->busy()) cmdCancel_Click();
}

}  // namespace lwb::updater

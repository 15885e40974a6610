/*
 * Carries out queued FTP requests one at a time in a dialog that logs each step. StartFtpTransfer
 * queues a request and shows the window; Request and showEvent post startNext through zero-delay
 * timers, and startNext hands the oldest request to FTP1. Signals from FTP1 feed the list, the
 * gauge and the percentage. The queue and the running state of FTP1 decide what may start and
 * whether the window may close.
 */
#include "pictures/frmftp.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/program.h"
#include "core/sharedsecrets.h"
#include "core/strings.h"

namespace lwb {

// Gauge must stay declared before Meter in the class, since members initialise in that order and
// Meter takes Gauge as its parent.
frmFTP::frmFTP(QWidget* parent)
    : QDialog(parent),
      lstStatus(new QListWidget),
      Gauge(new QFrame),
      Meter(new QFrame(Gauge)),
      Pct(new QLabel(QStringLiteral("0%"))),
      cmdAbort(new QPushButton),
      cmdClose(new QPushButton),
      Timer1(new QTimer(this)),
      FTP1(new FtpRun(this, &QDateTime::currentDateTimeUtc)) {
  setObjectName(QStringLiteral("frmFTP"));
  lstStatus->setObjectName(QStringLiteral("lstStatus"));
  // A long line (a failure with the file's path) wraps rather than running past the edge.
  lstStatus->setWordWrap(true);
  setWindowIcon(ProgramIcon());
  setWindowTitle(LoadResString(208));
  cmdAbort->setText(LoadResString(17));
  cmdClose->setText(LoadResString(18));
  cmdClose->setDefault(true);
  cmdClose->setEnabled(false);
  Gauge->setFrameShape(QFrame::Box);
  Gauge->setFixedHeight(18);
  Meter->setAutoFillBackground(true);
  QPalette fill = Meter->palette();
  fill.setColor(QPalette::Window, fill.color(QPalette::Highlight));
  Meter->setPalette(fill);
  Meter->setGeometry(0, 0, 0, 18);
  Timer1->setSingleShot(true);
  Timer1->setInterval(500);
  showTransfer(false);

  auto* progress = new QHBoxLayout;
  progress->addWidget(Gauge, 1);
  progress->addWidget(Pct);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lstStatus, 1);
  layout->addLayout(progress);
  layout->addLayout(ButtonRow({cmdAbort, cmdClose}));
  resize(640, 360);

  connect(cmdAbort, &QPushButton::clicked, this, &frmFTP::cmdAbort_Click);
  connect(cmdClose, &QPushButton::clicked, this, &frmFTP::cmdClose_Click);
  connect(FTP1, &FtpRun::statusLine, this, &frmFTP::addLine);
  connect(FTP1, &FtpRun::transferShown, this, &frmFTP::showTransfer);
  connect(FTP1, &FtpRun::progressShare, this, &frmFTP::showShare);
  // A run asked for meanwhile still starts; otherwise the window goes.
  connect(FTP1, &FtpRun::stallCancelled, this, [this] {
    if (requests_.isEmpty()) Timer1->start();
  });
  // Closing is refused while a run is under way, so an early tick waits another 500 ms and tries
  // again.
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (FTP1->running()) Timer1->start();
    else cmdClose_Click();
  });
}

QStringList frmFTP::statusLines() const {
  QStringList lines;
  for (int i = 0; i < lstStatus->count(); ++i) lines << lstStatus->item(i)->text();
  return lines;
}

void frmFTP::Request(const FtpRequest& request) {
  requests_.append(request);
  // A hidden window needs no timer here, because showEvent posts the start.
  if (isVisible()) QTimer::singleShot(0, this, &frmFTP::startNext);
}

void frmFTP::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(0, this, &frmFTP::startNext);
}

void frmFTP::startNext() {
  // Several posted calls can pile up for one request; these tests turn the surplus ones into
  // no-ops. An active Timer1 means the window is about to close.
  if (FTP1->running() || requests_.isEmpty() || Timer1->isActive()) return;
  FtpRequest request = requests_.takeFirst();
  setWindowTitle(LoadResString(208));
  cmdAbort->setText(LoadResString(17));
  cmdClose->setText(LoadResString(18));
  if (!SharedSecretAtHand(QStringLiteral("FTPPassword"), QStringLiteral("FTP password"), this)) return;
  cmdClose->setEnabled(false);
  FTP1->run(request, FtpAccountFromState());
  cmdClose->setEnabled(true);
  if (!requests_.isEmpty()) QTimer::singleShot(0, this, &frmFTP::startNext);
}

void frmFTP::addLine(const QString& line) {
  lstStatus->addItem(line);
  lstStatus->scrollToBottom();
}

void frmFTP::showTransfer(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{Gauge, Meter, Pct, cmdAbort}) w->setVisible(shown);
  cmdAbort->setEnabled(shown);
  if (shown) showShare(0);
}

void frmFTP::showShare(int percent) {
  // Multiplying before dividing keeps the integer share: a gauge 400 wide at 25 percent gives 400
  // * 25 / 100 = 100, whereas 25 / 100 first would give 0.
  Meter->resize(Gauge->width() * percent / 100, Gauge->height());
  Pct->setText(QString::number(percent) + u'%');
}

void frmFTP::cmdAbort_Click() {
  cmdClose->setEnabled(false);
  FTP1->abort();
}

void frmFTP::cmdClose_Click() { done(Accepted); }

// QDialog sends accept, reject and the close box through here, so one test covers them.
void frmFTP::done(int result) {
  // Not while a run is under way: the close box and Escape wait for its end, as the
  // Close button does.
  if (FTP1->running()) return;
  QDialog::done(result);
  Unload<frmFTP>();
}

void StartFtpTransfer(const FtpRequest& request, bool wait) {
  QPointer<frmFTP> window = &Form<frmFTP>();
  window->Request(request);
  if (!wait) {
    window->show();
    window->raise();
    return;
  }
  if (!window->isVisible()) {
    window->exec();
    return;
  }
  // Shown already for an earlier request: wait until the seller closes it.
  QEventLoop loop;
  // Either signal ends the wait: finished on an ordinary close, destroyed when the window goes
  // without one. A second quit does no harm.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace lwb

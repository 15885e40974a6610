#pragma once
// The FTP transfer window (frmFTP): carries out the FTP runs it is asked for (ftprun.h)
// one after the other, showing each step in its status list, a progress bar with the
// percentage and an Abort button while a file is transferred; then it waits for the
// seller to close it.  It reports nothing to its callers: the seller reads the outcome
// in the status list.  Re-activating the window starts nothing; a request made while a
// run is under way starts after it.  It can be closed only once its runs have ended, and
// closing it unloads it.
#include <QDialog>
#include <QList>

#include "pictures/ftprun.h"

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace lwb {

class frmFTP : public QDialog {
  Q_OBJECT
 public:
  explicit frmFTP(QWidget* parent = nullptr);

  QListWidget* lstStatus;
  QFrame* Gauge;
  QFrame* Meter;
  QLabel* Pct;
  QPushButton* cmdAbort;
  QPushButton* cmdClose;
  QTimer* Timer1;   // closes the window after a stalled transfer was given up
  FtpRun* FTP1;

  // Queues a run and starts it once the window shows and no run is under way.
  void Request(const FtpRequest& request);
  QStringList statusLines() const;

 public slots:
  void cmdAbort_Click();
  void cmdClose_Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void startNext();
  void addLine(const QString& line);
  void showTransfer(bool shown);
  void showShare(int percent);

  QList<FtpRequest> requests_;
};

// Asks the FTP window (made when needed) for a run and shows it.  wait: returns once the
// seller has closed the window.
void StartFtpTransfer(const FtpRequest& request, bool wait);

}  // namespace lwb

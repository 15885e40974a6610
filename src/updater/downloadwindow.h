#pragma once
// The updater's download window: shows the file being downloaded and its progress, and
// lets the seller cancel.  The run sets the file name label and calls Get for each file.
#include <QDialog>
#include <array>

#include "core/pagedownload.h"
#include "platform/http.h"

class QFrame;
class QLabel;
class QPushButton;

namespace lwb::updater {

class frmHTTP : public QDialog {
  Q_OBJECT
 public:
  // Every download takes the proxy the program's downloads take to its address in the
  // settings of the edition the run is for (settingsName), with its user name and password
  // (UseProxy).
  explicit frmHTTP(const QString& settingsName, QWidget* parent = nullptr);

  QPushButton* cmdCancel;
  std::array<QLabel*, 3> Label1;   // "Downloading:", the file name, the percentage
  QLabel* lblProgress;
  QFrame* Shape1;                  // the outline of the progress bar
  QFrame* Shape2;                  // the bar
  HttpRequest* HTTP1;

  bool blnDoneTransfer = false;
  QString LocalFile;               // where the next download goes

  // Downloads url into LocalFile (a failed transfer leaves the file as it was) and
  // returns when the transfer has ended.  A proxy that refuses it or breaks it off
  // (HttpResponse::proxyFailed) fails it with why.  Throws UpdateError, sending nothing,
  // when the proxy's password cannot be read (the keyring is locked).
  HttpResponse Get(const QString& url);

  // Bytes announced for the current download (1 until a length was announced).
  qint64 expectedTotal() const { return expectedTotal_; }

 public slots:
  void cmdCancel_Click();
  // Escape and the close box cancel the download under way, as Cancel does; the window
  // goes with the run.
  void reject() override;

 private slots:
  void HTTP1_StartTransfer();
  void HTTP1_EndTransfer();
  void HTTP1_Header(const QString& name, const QString& value);
  void HTTP1_Transfer(qint64 received);

 private:
  QString settingsName_;
  HttpRequestSpec request_;   // what every download sends: the user agent and the time limits
  qint64 expectedTotal_ = 1;
};

}  // namespace lwb::updater

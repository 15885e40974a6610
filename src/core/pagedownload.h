#pragma once
// The page download: LoadWebPage fetches the text of one web address, hidden or in a
// small modal window with a status list and an abort button.  The text of the last
// download is State().PageText; an empty text means the download failed or was aborted.
//
// frmHTTP is the hidden file transfer window: it downloads one file to disk.
//   frmHTTP& transfer = Form<frmHTTP>();
//   transfer.LocalFile = path;
//   transfer.Get(url);             // returns when the transfer has ended
//   while (!transfer.blnDoneTransfer) QCoreApplication::processEvents();
//   Unload<frmHTTP>();
#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include "platform/desktopproxy.h"
#include "platform/http.h"
#include "platform/secrets.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace lwb {

// Downloads url and returns its text (UTF-8; a body that is not valid UTF-8 is read as
// Latin-1), or an empty text when the download failed or was aborted.  With showWindow
// the download window is shown modal until it closes; otherwise nothing is shown and the
// call returns when the download is over.
QString LoadWebPage(const QString& url, bool showWindow);

// Limits of the page download, so that a download never hangs or fills the memory: in
// seconds for making the connection, for a pause with nothing sent or received, and for
// each request as a whole (a redirect makes a new request); and the largest page.  Tests
// lower them.
struct PageDownloadLimits {
  int connectSecs = 15;
  int idleSecs = 60;
  int totalSecs = 600;
  qint64 maxBytes = 64 * 1024 * 1024;
};
PageDownloadLimits& PageDownloadTimeLimits();

// Redirects followed in a row before a download is given up.
constexpr int kMaxPageRedirects = 10;

// The ways the system gives for url, as DesktopProxy gives them: those of the Internet
// settings where the settings folder holds their proxy switch (the registry wrapper's
// "ProxyEnable"): off, directly; on, its "ProxyServer", a host, optionally with ":" and a
// port, port 80 when none (anything else gives nothing); otherwise the desktop's
// (DesktopProxy).  Nothing where the system gives no proxy at all.
std::optional<QList<HttpProxy>> SystemProxyFor(const QString& url);

// The ways of the downloads of the edition whose settings name is appName to url, in the
// order to try them (an empty host: directly), each proxy with the user name and password
// its address carries: none unless its Options/UseProxy is 1 ("Detect my Windows proxy
// settings automatically." on the Options window's "Miscellaneous" tab), and none for a
// host that the session's no_proxy names; else the system's (SystemProxyFor), and only
// where it gives nothing at all, the server and port typed on the set-up wizard's proxy
// step (Options/ProxyServer and ProxyPort, as the system's server is read).  A system that
// sends url directly (a host its settings name, a PAC script's DIRECT, its proxy switched
// off) gives none.  None is an empty list.
QList<HttpProxy> PageDownloadProxy(const QString& appName, const QString& url);

// The settings (section Options) of the proxy's user name and password, which the seller
// enters in the Options window and in the set-up wizard beside the proxy.
inline constexpr char kProxyUserKey[] = "ServerName";
inline constexpr char kProxyPasswordKey[] = "ServerPass";

// Puts the downloads' ways of the settings appName to the request's url
// (PageDownloadProxy) into the request: the first its proxy, the others what it falls back
// on; directly where there are none.  Each proxy takes the proxy's user name and password
// of those settings (kProxyUserKey and kProxyPasswordKey), and only where these give none,
// those its address carries: whole, or, where one of them is not set, with the request's
// refusal naming the one that is missing and the window where it is set (NoCredential).
// Ok, or why the password cannot be read (the keyring is locked): then nothing is to be
// sent.  Every request of every program gets its proxy here, the marketplace's calls and
// the updater's downloads too, so that they all go the same way with the same
// credentials; a request to another address takes it again.
SecretStatus UseProxy(HttpRequestSpec& request, const QString& appName);

// Sends the request through the proxy of the running edition's settings (UseProxy), as the
// marketplace's calls and its picture service go, and returns the response; one that cannot
// take the proxy's password (the keyring is locked) is not sent, and fails with why
// (NoCredential).
HttpResponse SendThroughProxy(HttpRequest& http, HttpRequestSpec request);

// UseProxy with the running edition's settings.  Empty when the request may go; otherwise
// why not, as the seller was just told it (the password cannot be read).
QString UseDownloadProxy(HttpRequestSpec& request, QWidget* parent = nullptr);
// Tells the seller why the proxy refused or broke off the request (proxyFailed) and
// returns true; false, telling nothing, for any other response.
bool TellProxyRefusal(const HttpResponse& response, QWidget* parent = nullptr);

class frmLoadWebPage : public QDialog {
  Q_OBJECT
 public:
  explicit frmLoadWebPage(QWidget* parent = nullptr);

  QTimer* tmrStartDownload;
  QLineEdit* txtLoadWebPageURL;   // hidden: the address to download
  QPushButton* cmdAbort;
  QListWidget* lstStatus;
  HttpRequest* HTTPLoadWebPage;

  // Runs one download of the address in txtLoadWebPageURL, leaves its text in
  // State().PageText, clears State().PageDownloadBusy and closes the window.
  void StartDownload();
  // Appends a line to lstStatus and selects it; an empty text is ignored.
  void AddLoadStatus(const QString& text);

 public slots:
  // The close box and Esc abort too.
  void reject() override;

 private slots:
  void tmrStartDownload_Timer();
  void cmdAbort_Click();
  void HTTPLoadWebPage_Connected();
  void HTTPLoadWebPage_Disconnected();
  void HTTPLoadWebPage_Header(const QString& field, const QString& value);
  void HTTPLoadWebPage_StartTransfer();
  void HTTPLoadWebPage_Transfer(const QByteArray& text);

 private:
  // Bytes of the answer since the last start of a transfer, decoded at the end (a
  // character may be split between two pieces).
  QByteArray mstrReceivedText;
  QString mstrRedirectLocation;
  bool tooLarge_ = false;   // the page passed the size limit; its download was stopped
};

class frmHTTP : public QWidget {
  Q_OBJECT
 public:
  explicit frmHTTP(QWidget* parent = nullptr);

  HttpRequest* HTTP1;
  // False from the start of a transfer until it has ended (successfully or not).
  bool blnDoneTransfer = false;
  // The file that receives the next download.  The body goes to a temporary file beside
  // it that takes this name once the transfer is complete; a failed transfer leaves the
  // file as it was.
  QString LocalFile;

  // Downloads url into LocalFile through the downloads' proxy (UseDownloadProxy) and
  // returns when the transfer has ended; one not sent for the proxy's password (the seller
  // was told) ends at once, failed with why.
  HttpResponse Get(const QString& url);

 private slots:
  void HTTP1_StartTransfer();
  void HTTP1_EndTransfer();
};

}  // namespace lwb

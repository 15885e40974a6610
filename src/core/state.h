#pragma once
// The program-wide shared state: one record of the variables that the start procedure,
// the windows and the helpers read and write directly.  It lives for the whole run and is
// never saved; what must outlive the run goes to the settings store or the database.
// Every variable starts empty: texts empty, numbers 0, flags false, objects unset.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <memory>

#include "platform/secrets.h"

namespace lwb {

class Database;
class Recordset;
class HttpRequest;
class SpellChecker;

struct SharedState {
  SharedState();
  ~SharedState();   // closes the recordsets, then the database
  SharedState(const SharedState&) = delete;
  SharedState& operator=(const SharedState&) = delete;

  // Program, edition and folders.
  QStringList Arguments;         // the command line after the program's name
  QString Edition;               // "Core", or the word after "/BLD:" on the command line
  QString SettingsAppName;       // settings name of every settings read and write
  QString ProgramFolder;         // the program folder, never with a trailing separator
  QString BuildDateText;         // build date as shown in the splash and About windows
  QString QuoteChar;             // one double-quote character
  bool DeveloperMode = false;
  bool TestServerMode = false;
  bool CheckPicturesOnSave = false;

  // Database.  The recordsets are declared after the database, so they are closed first.
  QString DatabasePath;
  std::unique_ptr<Database> AppDatabase;
  std::unique_ptr<Recordset> ItemsRecordset;   // current row = the listing in the editor
  std::unique_ptr<Recordset> ViewRecordset;    // the main window's view of Items
  QString ViewSql;
  QDateTime LastSellerTransactionDate;

  // Marketplace account and server.
  QString ApiServerUrl;
  bool UseApiCompression = false;
  QString ApiUserId;
  QString ApiPassword;
  QString SellerUserId;
  QString SellerPassword;
  QString ApiToken;
  QString ApiTokenUserId;
  std::shared_ptr<HttpRequest> ApiHttpRequest;
  QString KpsServiceUrl;

  // Site, currency, country behaviour and time.
  QString CurrentSiteId;
  QString CurrentCurrencyId;
  QString CurrencySymbol;
  bool AllowReservePrice = false;
  bool WholeCurrencyUnits = false;
  QString OptionsPaymentIndexes;   // ",0,1,...,": an index i is listed when ",i," occurs
  QString ListingPaymentIndexes;
  bool ShowPageLocationsTab = false;
  bool AllowShippingTerms = false;
  bool HasMotorsSite = false;
  bool AllowSalesTax = false;
  bool BatchwellSecurePay = false;
  QTimeZone TimeZoneInfo;          // the system's time zone; invalid until read

  // Copies of options (loaded by the main window and refreshed by the settings dialog).
  // The keys of the passwords among them not read yet, or that the keyring could not give,
  // and why (see core/sharedsecrets.h).
  QHash<QString, SecretStatus> UnreadSecrets;
  QString FtpUserId;
  QString FtpPassword;
  QString FtpHost;
  QString FtpPort;
  QString FtpImageDir;
  bool FtpRelativeDir = false;
  QString ImageBaseUrl;
  QString SmtpHost;
  QString SmtpPort;
  QString NotePayText;
  QString NoteAddressLine0;
  QString NoteAddressLine1;
  QString NoteAddressLine2;
  QString NoteAddressLine3;
  QString NoteClosing;
  QString NoteSignature;
  QString NoteTaxText;
  QString NoteCcAddress;
  QString HomePageUrl;
  QString KivoStartPageUrl;
  QString KivoLeaveFeedbackUrl;
  QString KivoViewFeedbackUrl;
  QString KivoSellerReportUrl;
  QString KivoListingUrl;
  QString DefaultFeedbackText;

  // Values handed from one window to another; nothing clears them after use.
  QString ReminderResult;          // "OK" or "CANCEL"
  QString ResendMessageText;       // "LWPCancel" when the prompt was cancelled
  QString BigInputText;
  QString SelectedCategoryName;
  qint32 SelectedCategoryNumber = 0;
  // Picture or media files for the FTP window and the cleanup.  Counted from 0 here:
  // the first file is PictureFiles[0]; PictureFileCount entries are in use.
  QStringList PictureFiles;
  qint16 PictureFileCount = 0;
  QString FTPAction;               // "UploadImages" or "RemoveImages"
  QList<qint32> PictureListings;   // a removal: the listings whose pictures PictureFiles lists
  QString FirstRunImportChoice;    // "Kivo", "BW" or "None"
  qint32 CurrentItemID = 0;
  QString CurrentKivoID;
  QString CurrentShortDescription;
  QString NoteType;
  bool ArchiveListing = false;
  bool RelistMode = false;
  QString FeedbackCommentType;
  bool FeedbackCancelled = false;
  QString LastFeedbackComment;
  QString NewLayoutName;
  bool SmtpReplyOk = false;

  // Page download.
  QString PageText;
  bool PageLoadFailed = false;
  bool PageDownloadBusy = false;

  // Scratch values: used right after they are set.
  QString MessageText;
  qint32 MessageResult = 0;
  QString SqlText;

  // The main window's spell checker.
  std::shared_ptr<lwb::SpellChecker> SpellChecker;
};

// The one shared state of the program.
SharedState& State();

// The shared database (State().AppDatabase); DbError (ObjectInvalid) when it is not open.
Database& AppDb();

// Drops the shared state (closing its recordsets, then its database) and starts a new,
// empty one.  Tests call it before each test.
void ResetSharedState();

}  // namespace lwb

/*
 * Submits one listing to the marketplace and writes the outcome back into its record. StartAuction
 * runs the steps in a fixed order: pictures are uploaded and the request is sent only after the
 * category check, the file name check and the reminders have passed. The picture count and the
 * answer of AskOwnPictures then feed the request, so both must exist before it is built. The reply
 * is stored through the listing editor when that shows the listing, and otherwise column by
 * column.
 */
#include "submission/startauction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/kivotime.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/reminder.h"
#include "core/state.h"
#include "core/storeddate.h"
#include "core/strings.h"
#include "database/wait_cursor.h"
#include "description/filesinuse.h"
#include "editor/listingeditor.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "submission/catalogue.h"
#include "submission/fees.h"
#include "submission/listingrow.h"
#include "submission/picturefiles.h"
#include "submission/pictureservice.h"
#include "submission/requestbuilder.h"
#include "submission/submissionhost.h"
#include "submission/submitcheck.h"

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Items2");

QString option(const char* key, const char* def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), QLatin1String(key), QLatin1String(def));
}

// Shows a reminder; true when the seller goes on.  Closing it any other way than by OK is
// Cancel.
bool Remind(int text, int caption, const QString& key) {
  frmReminder& reminder = Form<frmReminder>();
  reminder.lblUpdate->setText(LoadResString(text));
  reminder.chkRemind->setText(LoadResString(721));
  reminder.setWindowTitle(LoadResString(caption));
  reminder.cmdCancel->setVisible(true);
  reminder.txtReminderReg->setText(key);
  // The result lives in the shared state and may still hold OK from an earlier reminder. It is
  // reset before the dialog opens, so closing the window without a choice reads as Cancel.
  State().ReminderResult = QStringLiteral("CANCEL");
  reminder.exec();
  return State().ReminderResult == u"OK";
}

// A marketplace time (GMT) as the local time the editor shows; invalid when the text is
// not one.
QDateTime localTime(const QString& gmt) {
  // The whole text has to fit this pattern: a time without seconds, or with a T between date and
  // time, gives an invalid result.
  QDateTime when = QDateTime::fromString(TrimBlanks(gmt), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!when.isValid()) return {};
  // Parsing yields a local time. Setting the zone keeps the clock reading and changes only its
  // meaning, so 18:30:00 becomes 18:30 GMT before the conversion.
  when.setTimeZone(QTimeZone::utc());
  return FromKivoTime(when);
}

// The question before the listing's page goes up with the seller's own pictures, which
// it names by their file names on the FTP host (one picture of each name is kept there):
// whether another picture has the name of a picture of its own (HostNameClashes of its
// picture slots).  The answer, which the request is built with; none, with why, when
// another picture has such a name or the listings could not be read.
std::optional<FilesAnswer<Road::Upload>> AskOwnPictures(qint64 listingId, QString* why) {
  const ListingRow row = ListingRow::read(listingId);
  QStringList own;
  for (int n = 1; n <= 6; ++n) {
    const QString path = row.trimmed(QStringLiteral("Picture%1Path").arg(n));
    // A picture given by web address is not uploaded to the FTP host, so its name cannot clash
    // there.
    if (!path.isEmpty() && !IsWebAddress(path, Qt::CaseInsensitive)) own << path;
  }
  std::optional<FilesAnswer<Road::Upload>> answer;
  try {
    // A failed read is treated like a clash. Without the other listings nobody can tell whether a
    // name is taken, so the submission stops with the reason in why.
    answer = HostNameClashes(own);
  } catch (const DbError& e) {
    *why = QStringLiteral("The listings that may show another picture of the same name could not be read. ") +
           e.message();
    return std::nullopt;
  }
  // The answer is returned even when the listing has no pictures of its own, because an empty
  // result is what tells the caller to stop.
  if (answer->clashes().isEmpty()) return answer;
  QString named;
  // Each name gets its own paragraph, with this listing's file first and the others that share the
  // name after it.
  for (const NameClash& clash : answer->clashes())
    named += QStringLiteral("\n\n") + FileNameOf(clash.upload.file) + u':' +
             FilesInUseLines(QList<FileInUse>{clash.upload} + clash.others);
  *why = QStringLiteral("Another picture has the same file name as a picture of this listing: on the FTP host one "
                        "picture of each name is kept, and the listing's page would show the other one.") +
         named +
         QStringLiteral("\n\nRename one of the files of each name on this computer, choose the renamed file again "
                        "in its listing or theme, upload the pictures and submit the listing again.");
  return std::nullopt;
}

}  // namespace

QString ItemSpecificsChangedText() {
  return QStringLiteral("The Item Specifics required for this item have changed at Kivo.  You will have to re-select "
                        "the Item specifics for this item.");
}

void ClearItemSpecifics(qint64 listingId) {
  // After this Builder::itemSpecifics finds only blanks and sends no Attributes block until the
  // seller selects new specifics.
  AppDb().execute(QStringLiteral("UPDATE Items SET XMLBlob = '', XMLBlob2 = '', AddItemXMLBlob = '', "
                                 "AddItemXMLBlob2 = ' ' WHERE ID = ?"),
                  {listingId});
}

void StartAuction(qint64 listingId, bool runSilent, bool& errorOccurred, bool relist) {
  // Cleared first because the returns after a cancelled reminder leave it untouched.
  errorOccurred = false;
  // Without the categories no request can be built: nothing is uploaded either.
  if (!CheckCategoriesDownloaded()) {
    errorOccurred = true;
    return;
  }
  // May be null when no editor is open, so each use below tests it first.
  ListingEditor* editor = ListingEditor::instance();
  const bool pictureService = SettingToBool(option("UseIPIX", "True"), true);

  // With the seller's own pictures the page names each by its file name on the FTP host.
  std::optional<FilesAnswer<Road::Upload>> ownPictures;
  if (!pictureService) {
    QString clash;
    // The result is kept in a variable of the whole function because the request input holds only
    // a pointer to it. It has to live until the request is built.
    ownPictures = AskOwnPictures(listingId, &clash);
    if (!ownPictures) {
      const QString message = QStringLiteral("The listing with the ID %1 was not submitted. ").arg(listingId) + clash;
      // Logged in each case, while the message box is left out of a silent run.
      LogError(message, kArea);
      if (!runSilent) MsgBox(message, vbExclamation);
      errorOccurred = true;
      return;
    }
  }

  // The dialog stands last in the condition, so it opens only when the other tests hold. This
  // reminder needs the seller's own pictures and the next one the picture service, so one
  // submission shows at most one of them.
  if (SettingToNumber(option("RemindUpload", "1"), 0) == 1 && !pictureService && !Remind(722, 720, QStringLiteral("RemindUpload")))
    return;
  // A null column counts as 0, which does not ask for the slideshow reminder.
  const int pictureOption = int(ListingRow::read(listingId).number(QStringLiteral("IpixOptions")).value_or(0));
  if (SettingToNumber(option("RemindSlideshow", "1"), 0) == 1 && pictureOption == 1 && pictureService &&
      !Remind(723, 724, QStringLiteral("RemindSlideshow")))
    return;

  int photoCount = 0;
  if (pictureService) {
    // Has to come before the request is built, since the number of pictures uploaded becomes its
    // PhotoCount.
    const PictureUpload upload = UploadPicturesToKPS(listingId);
    if (upload.result == 1) {
      MsgBox(LoadResString(1458) + QStringLiteral("\r\n\r\n") + LoadResString(1459), vbExclamation);
      errorOccurred = true;
      return;
    }
    photoCount = upload.count;
  }

  ListingRequestInput input = EditorRequestInput(listingId, photoCount, relist ? RelistItemMode : AddItemMode, false);
  // Null when the service hosts the pictures, as no file names were checked then.
  input.ownPictures = ownPictures ? &*ownPictures : nullptr;
  std::optional<ApiRequest> request = BuildAddItemRequest(input);
  if (request && HasCatalogueProduct(listingId)) request = ConvertToProductXML(*request, listingId);
  // Tested after the catalogue step, so a missing request ends here and the marketplace is never
  // called.
  if (!request) {
    LogError(QStringLiteral("The listing with the ID %1 was not submitted: no request could be built for it.").arg(listingId),
             kArea);
    errorOccurred = true;
    return;
  }

  int number = 0;
  QString summary, details;
  std::optional<XmlDocument> answer;
  {
    // The block ends the wait cursor before a message box can open. Handling pending events first
    // lets the windows repaint, since the call may keep the program waiting.
    WaitCursor hourglass;
    QCoreApplication::processEvents();
    answer = CallApi(*request, number, summary, details);
  }

  if (number > 0) {
    // Comes before the general error handling because these numbers, 5003 for instance, also
    // require the stored specifics to be cleared.
    if (number >= 5000 && number <= 5999) {
      errorOccurred = true;
      ShowApiError(kArea, LoadResString(1471), ItemSpecificsChangedText(), number, summary, details, true);
      ClearItemSpecifics(listingId);
      return;
    }
    // When the reply names no duplicate item, this case falls through to the general error
    // handling below.
    if (number == 488 && answer) {
      const QString duplicate = TrimBlanks(answer->selectSingleNode(QStringLiteral("Kivo/Item/DuplicateItemId")).text());
      if (!duplicate.isEmpty() && FindListingByKivoID(duplicate)) {
        // The marketplace holds this listing already: it takes that item number.
        if (editor && editor->listingId() == listingId) {
          // Goes through the editor so that the field on screen and the stored record hold the
          // same number.
          editor->txtKivoID->setText(duplicate);
          editor->SaveRecord();
        } else {
          SetListingColumn(listingId, QStringLiteral("KivoID"), duplicate);
        }
        return;
      }
    }
    // Set before the severity is known, so each doubtful case ends as an error and only a proven
    // warning takes it back.
    errorOccurred = true;
    ShowApiError(kArea, LoadResString(1471), LoadResString(1472), number, summary, details, runSilent);
    bool ok = false;
    // A severity of "2" goes on and clears the flag. Another number, an empty text or a missing
    // answer returns with the error standing; without an answer ok stays false, so the 1 given
    // here is never compared.
    const int severity =
        answer ? answer->selectSingleNode(QStringLiteral("Kivo/Errors/Error/SeverityCode")).text().trimmed().toInt(&ok) : 1;
    if (!ok || severity != 2) return;
    errorOccurred = false;   // a warning: the marketplace took the listing all the same
  }
  // Reached when the call reported no error number but brought no answer either. A warning always
  // has an answer at this point, since its severity was read from it.
  if (!answer) {
    LogError(QStringLiteral("The listing with the ID %1 was not submitted: Kivo sent no answer.").arg(listingId), kArea);
    errorOccurred = true;
    return;
  }

  // The answer goes into the listing, through the editor when it shows the listing.
  const auto read = [&](const char* path) { return TrimBlanks(answer->selectSingleNode(QLatin1String(path)).text()); };
  const QString itemId = read("Kivo/Item/Id");
  if (itemId.isEmpty()) {
    // Only the item number proves that the marketplace took the listing: without it the
    // listing is not marked as submitted, and nothing of the answer is stored.
    errorOccurred = true;
    const QString message = QStringLiteral("Kivo's answer for the listing with the ID %1 holds no item number, so the "
                                           "listing cannot be taken as submitted and nothing of the answer was "
                                           "stored.  Please check your listings at Kivo before you submit it again.")
                                .arg(listingId);
    LogError(message, kArea);
    if (!runSilent) MsgBox(message, vbExclamation);
    return;
  }
  // The raw text shows whether an element was sent at all, which read cannot tell, as it gives an
  // empty string for both a missing and an empty one.
  const QString text = answer->xml();
  const QDateTime started = localTime(read("Kivo/Item/StartTime"));
  const QDateTime ends = localTime(read("Kivo/Item/EndTime"));
  // A missing time does not stop the storing. The item number is already proof of the submission,
  // so the gaps are gathered and reported at the end.
  QStringList missing;
  if (!started.isValid()) missing << QStringLiteral("Item/StartTime");
  if (!ends.isValid()) missing << QStringLiteral("Item/EndTime");

  // The editor may show another listing by now. If it cannot be moved back, the test below fails
  // and the columns are written directly.
  if (editor && editor->listingId() != listingId) ShowListingInEditor(listingId);
  if (editor && editor->listingId() == listingId) {
    // The closing bracket is part of the search, so "<Category2>" does not count as "<Category>".
    // A category absent from the answer keeps its stored value.
    if (text.contains(QLatin1String("<Category>"))) editor->txtCategoryNumber->setText(read("Kivo/Item/Category"));
    if (text.contains(QLatin1String("<Category2>"))) editor->txtCategoryNumber2->setText(read("Kivo/Item/Category2"));
    editor->txtKivoID->setText(itemId);
    if (started.isValid()) editor->txtDateAuctionStarted->setText(StoredDateText(started));
    if (ends.isValid()) editor->txtDateAuctionEnds->setText(StoredDateText(ends));
    if (relist) {
      editor->txtKPStatus->setText(QStringLiteral("10"));
      editor->ShowCheckoutStatus();
      // A relisted item starts again at its opening bid, so the last price is set back to MinBid.
      // A null MinBid empties the field.
      const std::optional<double> start = ListingRow::read(listingId).number(QStringLiteral("MinBid"));
      editor->txtLastPrice->setText(start ? MoneyText(*start) : QString());
    }
    try {
      editor->SaveRecord();
    } catch (const DbError& e) {
      // The listing is already at the marketplace, so a failed save is shown but does not set
      // errorOccurred.
      ShowErrorBox(e.number(), QStringLiteral("Lotwise Basic"), e.message());
    }
  } else {
    QVariantHash columns;
    if (text.contains(QLatin1String("<Category>"))) columns.insert(QStringLiteral("CategoryNumber"), read("Kivo/Item/Category"));
    if (text.contains(QLatin1String("<Category2>")))
      columns.insert(QStringLiteral("CategoryNumber2"), read("Kivo/Item/Category2"));
    columns.insert(QStringLiteral("KivoID"), itemId);
    if (started.isValid()) columns.insert(QStringLiteral("DateAuctionStarted"), started);
    if (ends.isValid()) columns.insert(QStringLiteral("DateAuctionEnds"), ends);
    if (relist) {
      columns.insert(QStringLiteral("KPStatusID"), 10);
      columns.insert(QStringLiteral("LastPrice"), ListingRow::read(listingId).number(QStringLiteral("MinBid")).value_or(0));
    }
    // The hash has no fixed order, so no column may depend on another having been written before
    // it.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) SetListingColumn(listingId, it.key(), it.value());
  }
  // Shown even in a silent run, because the listing is live while its record lacks a date.
  // errorOccurred stays false.
  if (!missing.isEmpty()) {
    const QString message = QStringLiteral("Kivo took the listing with the ID %1, but its answer lacks %2.  Please check "
                                           "the listing at Kivo.")
                                .arg(listingId)
                                .arg(missing.join(QStringLiteral(", ")));
    LogError(message, kArea);
    MsgBox(message, vbExclamation);
  }
}

}  // namespace lwb

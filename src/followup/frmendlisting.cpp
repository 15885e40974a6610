/*
 * Asks the seller for one reason and ends the chosen listings on the marketplace with it.
 * EndListings drives the run: it saves the editor's record, notes the current position and the
 * chosen listings, then runs the dialog modally. The dialog's accepted signal hands the reason
 * over while the dialog still exists; without that signal no request is sent. Each listing then
 * passes through a refresh, a possible bidder question, the end request and a second refresh, and
 * trouble with one listing moves the loop on to the next. The stored States/EndCode setting only
 * preselects a reason.
 */
#include "followup/frmendlisting.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "database/wait_cursor.h"
#include "followup/followupbase.h"
#include "followup/followuphost.h"
#include "followup/refreshlisting.h"
#include "followup/requests.h"
#include "marketplace/answerchecks.h"
#include "marketplace/apierror.h"
#include "marketplace/apitexts.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/opening.h"

namespace lwb {

namespace {

const QString kStates = QStringLiteral("States");
const QString kEndCode = QStringLiteral("EndCode");

// Falls back to "1" when nothing is stored, so a first opening offers the first reason.
QString storedEndCode() { return ProgramSetting(kStates, kEndCode, QStringLiteral("1")); }

}  // namespace

frmEndListing::frmEndListing(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(QStringLiteral("IMPORTANT:  You have requested that one or more items currently running on Kivo "
                                       "be ended.  If you would like to continue, please select a reason for ending your "
                                       "listings and click the OK button.  Click \"Cancel\" to abort."),
                        this)),
      Label2(new QLabel(QStringLiteral("NOTE: The reason you choose below will apply to all selected listings.  If you "
                                       "have different reasons for ending an auction, then you should end each listing "
                                       "individually."),
                        this)),
      cmdOK(new QPushButton(QStringLiteral("&OK"), this)),
      cmdCancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("frmEndListing"));
  // The dialog deletes itself on closing, so a pointer or reference to it must not be used once
  // exec has returned.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Ending Listings"));
  setWindowIcon(ProgramIcon());
  Label1->setWordWrap(true);
  Label2->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  auto* group = new QButtonGroup(this);
  const char* reasons[] = {"The item was lost or broken.", "The item is no longer for sale.",
                           "The Minimum Bid or Reserve Price is incorrect.",
                           "The listing contained an error (not in Minimum Bid or Reserve Price)."};
  // The button id, the array slot and the end code are the same number, 1 to 4, while the texts
  // count from 0: code 3 shows reasons[2]. Changing the order of the texts changes which code is
  // sent for them.
  for (int i = 1; i <= 4; ++i) {
    QRadioButton* option = new QRadioButton(QString::fromLatin1(reasons[i - 1]), this);
    option->setObjectName(QStringLiteral("optEndingListing_%1").arg(i));
    group->addButton(option, i);
    layout->addWidget(option);
    optEndingListing[size_t(i)] = option;
  }
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdOK->setDefault(true);
  layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
  setMinimumWidth(460);
  // A change of reason toggles two buttons, the old one off and the new one on; only the one going
  // on counts as a choice.
  connect(group, &QButtonGroup::idToggled, this, [this](int index, bool on) {
    if (on) optEndingListing_Click(index);
  });
  connect(cmdOK, &QPushButton::clicked, this, &frmEndListing::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmEndListing::cmdCancel_Click);
  // No button is checked by the constructor itself; Form_Activate checks one as the dialog opens.
  ReadOnOpening(*this, [this] { Form_Activate(); });
}

void frmEndListing::Form_Activate() {
  // Text that gives no number counts as 1. The range is tested before the cast, which drops any
  // fraction: 3 gives 3, 2.5 gives 2, while 0, 4.5 and 9 give 1.
  const double stored = ReadStoredNumber(storedEndCode()).value.value_or(1);
  const int code = stored >= 1 && stored <= 4 ? int(stored) : 1;
  // The reason shown is written by the seller's choice and OK, not by showing it: a stored
  // reason the dialog does not offer stays as it is until the seller chooses one.  The
  // dialog shown again after a minimise keeps the seller's choice.
  chosen_ = false;
  // Checking a button from code would emit idToggled and set chosen_ as if the seller had clicked.
  // Blocking the group's signals prevents that, and the group still unchecks the other buttons.
  const QSignalBlocker quiet(optEndingListing[size_t(code)]->group());
  optEndingListing[size_t(code)]->setChecked(true);
}

// The index is not kept: chosenReason reads the buttons themselves, so this only records that a
// choice was made.
void frmEndListing::optEndingListing_Click(int) { chosen_ = true; }

// Starts at 1 because slot 0 holds a null pointer. With no button checked the answer is 1, the
// same fallback as in Form_Activate.
int frmEndListing::chosenReason() const {
  for (int i = 1; i <= 4; ++i)
    if (optEndingListing[size_t(i)]->isChecked()) return i;
  return 1;
}

// accept emits accepted, and the handler in EndListings then reads chosenReason from the buttons,
// so the outcome does not depend on whether anything was saved here.
void frmEndListing::cmdOK_Click() {
  if (chosen_) SaveProgramSetting(kStates, kEndCode, QString::number(chosenReason()));
  accept();
}

void frmEndListing::cmdCancel_Click() { reject(); }

void EndListings() {
  // Lives until the function returns, so it spans the dialog and every request below.
  MarketplaceCommandsHold hold;
  // If the editor's record is not saved, the command stops before the dialog appears.
  if (!SaveEditorRecord()) return;
  MainWindowHost* host = HostWindow();
  QWidget* main = host ? host->mainWindow() : nullptr;
  Recordset* items = State().ItemsRecordset.get();
  // Stays empty when there is no recordset or its bookmark cannot be read; the position is then
  // not restored at the end.
  std::optional<qint64> shown;
  if (items) {
    try {
      shown = items->Bookmark();
    } catch (const DbError&) {
    }
  }
  // The list is taken before the dialog opens, so the reason applies to the listings chosen at
  // that moment.
  const QList<qint64> chosen = ListingsToWorkOn(true);
  // The dialog goes when it closes: its reason is taken as OK closes it.
  frmEndListing& reasons = Form<frmEndListing>();
  // Stays empty on Cancel, Escape or the close box, which skips the whole loop. The handler may
  // capture it by reference because exec does not return before the dialog has closed.
  std::optional<QString> chosenCode;
  QObject::connect(&reasons, &QDialog::accepted, &reasons,
                   [&] { chosenCode = QString::number(reasons.chosenReason()); });
  reasons.exec();
  if (chosenCode) {
    const QString endCode = *chosenCode;
    bool anyFailed = false;
    for (qint64 id : chosen) {
      QString itemId;
      try {
        // A failed read leaves itemId empty and so takes the same way out as a listing without a
        // number. That way out logs the listing but does not set anyFailed.
        itemId = AppDb().scalar(QStringLiteral("SELECT KivoID FROM Items WHERE ID = ?"), {id}).toString();
      } catch (const DbError&) {
      }
      if (TrimBlanks(itemId).isEmpty()) {
        LogError(QStringLiteral("Listing with ID: %1 does not have an Kivo ID.  Listing will not be ended.").arg(id),
                 QStringLiteral("Items"));
        continue;
      }
      // The bidder check needs the listing as it stands now: without a refresh it is not
      // ended.
      bool failed = false;
      QDateTime refreshed;
      RefreshListing(itemId, failed, refreshed);
      if (failed) {
        anyFailed = true;
        continue;
      }
      QVariantList row;
      try {
        row = AppDb().query(QStringLiteral("SELECT CurrentBidder, ListingType FROM Items WHERE ID = ?"), {id}).value(0);
      } catch (const DbError&) {
      }
      const QString bidder = row.value(0).toString();
      // The question comes only when CurrentBidder is neither blank nor "---" and ListingType
      // reads as 1. Answering No skips the listing without counting it as failed.
      if (bidder != u"---" && !TrimBlanks(bidder).isEmpty() && ReadListingNumber(QStringLiteral("ListingType"), row.value(1)).value == 1.0 &&
          MsgBox(QStringLiteral("Kivo listing #") + itemId + QStringLiteral(" has at least one bidder.\r\n") +
                     QStringLiteral("Ending this listing now will sell it to the highest bidder.\r\n\r\n") +
                     QStringLiteral("If you want to end this listing without selling it, you must go to the Kivo site\r\n") +
                     QStringLiteral("and cancel all bidders before ending the listing.\r\n\r\n") +
                     QStringLiteral("Do you want to end this listing now?"),
                 vbYesNo | vbQuestion, QStringLiteral("Bidder Found"), main) == vbNo)
        continue;
      ApiResult ended;
      {
        // The inner block limits the wait cursor to the request, so it is gone before a failure is
        // reported.
        WaitCursor hourglass;
        ended = SendRequest(EndItemRequest(SellerAccount(), State().CurrentSiteId, endCode, itemId));
      }
      // An answer about another listing says nothing of this one.  Otherwise the error
      // number alone decides: the refresh that follows brings the listing's real state.
      if (ended.answer)
        if (const std::optional<QString> other = OtherListingNamed(*ended.answer, itemId)) ended = UnusableAnswer(*other);
      if (ended.failed()) {
        anyFailed = true;
        ended.report(QStringLiteral("Items"), QStringLiteral("ending your listing."),
                     QStringLiteral("Your listing was not ended."), true);
        continue;
      }
      RefreshListing(itemId, failed, refreshed);
      // Keeps an earlier failure: once anyFailed is true, a later success does not clear it.
      anyFailed = anyFailed || failed;
    }
    if (anyFailed)
      MsgBox(QStringLiteral("Not all of the listings could be ended.  You should check the Activity Log for errors."),
             vbOKOnly | vbInformation, QStringLiteral("Not all listings ended."), main);
    if (items && shown) {
      try {
        // The bookmark goes back before ReadEditorRecord runs, so that the editor returns to the
        // listing it showed.
        items->setBookmark(*shown);
      } catch (const DbError&) {
      }
    }
  }
  // Runs after Cancel too, as only the ending of listings depends on a chosen reason.
  ReadEditorRecord();
  if (host) host->rereadGrid();
}

}  // namespace lwb

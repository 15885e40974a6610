// The listings query: views of open, closed and all listings, the sort order, the
// navigation through the listings of a view and duplicating listings.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "core/about.h"
#include "core/calendar.h"
#include "core/forms.h"
#include "core/license.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/listing_indexes.h"
#include "editor/listingcopies.h"
#include "editor/listingeditor.h"
#include "maintenance/maintenance.h"
#include "mainwindow/errortext.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/steps.h"
#include "marketplace/officialtime.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

QString setting(const char* section, const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), def);
}

void saveSetting(const char* section, const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), value);
}

// The number the program put in a navigation box.
int boxNumber(const QLineEdit* box) { return int(ShownWholeNumber(box)); }

// The sort list: captions (a string number, else the fixed text) and the field each
// orders by.
const struct SortEntry {
  int text;
  const char* caption;
  const char* field;
} kSortList[] = {
    {1019, "", "Category"},          {1040, "", "Category2"},           {1018, "", "CategoryNumber"},
    {1039, "", "CategoryNumber2"},   {1002, "", "ShortDescription"},    {0, "Subtitle", "SubTitle"},
    {1055, "", "Picture1Path"},      {1056, "", "Picture2Path"},        {1057, "", "Picture3Path"},
    {1058, "", "Picture4Path"},      {1059, "", "Picture5Path"},        {1060, "", "Picture6Path"},
    {1005, "", "LastChecked"},       {1004, "", "CurrentBidder"},       {1006, "", "DateAuctionStarted"},
    {1007, "", "DateAuctionEnds"},   {1029, "", "DateBuyerContacted"},  {1028, "", "DateBuyerResponded"},
    {1008, "", "BuyerEmail"},        {1020, "", "BuyerName"},           {1021, "", "BuyerStreet1"},
    {1022, "", "BuyerStreet2"},      {1023, "", "BuyerStreet3"},        {1024, "", "BuyerCity"},
    {1025, "", "BuyerState"},        {1026, "", "BuyerZip"},            {1027, "", "BuyerPhone"},
    {1030, "", "DatePaymentRecd"},   {1031, "", "DatePaymentClrd"},     {1032, "", "DateItemShipped"},
    {1053, "", "TrackingNumber"},    {1033, "", "FeedbackComplete"},    {0, "FB Rec'd", "FeedbackReceived"},
    {1036, "", "AuctionLength"},     {1001, "", "KivoID"},              {1041, "", "[Group]"},
    {1009, "", "Quantity"},          {1014, "", "SalePrice"},           {1013, "", "Reserve"},
    {1015, "", "Cost"},              {1012, "", "LastPrice"},           {1016, "", "ShippingCost"},
    {0, "Shipping Discount", "ShippingDiscount"}, {1017, "", "InsuranceCost"}, {1010, "", "MinBid"},
    {1000, "", "ID"},                {1034, "", "Active"},              {0, "Gift Services", "GiftServices"},
    {0, "Immediate Pay", "ImmediatePay"},
};

QString captionOf(const SortEntry& e) {
  return e.text ? LoadResString(e.text) : QString::fromLatin1(e.caption);
}

// The three views: 0 open, 1 closed, 2 all listings.
enum View { OpenView, ClosedView, AllView };

const struct ViewEntry {
  const char* sql;
  int caption;
  const char* setting;
  int abortText;   // the message of a view given up; its title is the next text
} kViews[] = {
    // Yes/No fields hold -1 for true: the open view takes every non-zero value.
    {"SELECT * FROM Items WHERE Active <> 0 ORDER BY ID;", 1570, "Open", 1571},
    {"SELECT * FROM Items WHERE Active = 0 ORDER BY ID;", 1559, "Closed", 1560},
    {"SELECT * FROM Items ORDER BY ID", 1558, "All", 0},
};

}  // namespace

void frmItems::ReadRecord() { editor->ReadRecord(); }

void frmItems::SaveRecord() {
  std::optional<qint64> id;
  if (Recordset* rs = State().ItemsRecordset.get()) step([&] { id = rs->Bookmark(); });
  editor->SaveRecord();
  // The grid shows what is stored: the saved listing's row is read again.
  if (id) SSDBGridMV->listings()->refreshRow(*id);
}

bool frmItems::SaveBeforeLeaving() {
  try {
    SaveRecord();
    return true;
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
    return false;
  }
}

void frmItems::CheckImage(const QString& imageName, int imageIndex) { editor->CheckImage(imageName, imageIndex); }

void frmItems::UpdateAdditionalAttributes() { editor->UpdateAdditionalAttributes(); }

void frmItems::ClearAdditionalAttFields() { editor->ClearAdditionalAttFields(); }

void frmItems::cmdMore_Click(int index) { editor->cmdMore_Click(index); }

void frmItems::mnuActionsCheckSpelling_Click() { editor->mnuActionsCheckSpelling_Click(); }

void frmItems::UpdateNavButtons() {
  step([&] { txtCurItem->setText(QString::number(ItemsRs().AbsolutePosition() + 1)); });
  const int count = boxNumber(txtTotItem), position = boxNumber(txtCurItem);
  SetCommandEnabled(QStringLiteral("First"), count > 1);
  SetCommandEnabled(QStringLiteral("Last"), count > 1);
  SetCommandEnabled(QStringLiteral("Prev"), position > 1);
  SetCommandEnabled(QStringLiteral("Next"), count > position);
  SetCommandEnabled(QStringLiteral("Del"), count > 1);
  SetCommandEnabled(QStringLiteral("KAdd"), count >= 1);
  step([&] {
    if (ItemsRs().EOF()) ItemsRs().MoveLast();
  });
  step([&] {
    const qint64 id = CurrentListing(ItemsRs());
    if (FindListing(ViewRs(), id)) SSDBGridMV->setCurrentBookmark(id);
  });
}

void frmItems::mnuOpen_Click() { ShowView(OpenView); }

void frmItems::mnuClosed_Click() { ShowView(ClosedView); }

void frmItems::mnuAll_Click() { ShowView(AllView); }

void frmItems::ShowView(int view) {
  SharedState& s = State();
  const ViewEntry& v = kViews[view];
  const bool all = view == AllView;
  // What the seller typed is saved before the view changes (not while the window loads,
  // when nothing was typed yet).  A listing that cannot be saved keeps the view as it is,
  // with the typed values still in the editor.
  auto tick = [this](int shown) {
    mnuOpen->setChecked(shown == OpenView);
    mnuClosed->setChecked(shown == ClosedView);
    mnuAll->setChecked(shown == AllView);
  };
  if (!mblnLoading && !SaveBeforeLeaving()) {
    // The menu's tick goes back to the view still shown.
    const QString shown = setting("States", "ItemsViewed", QStringLiteral("All"));
    for (const int each : {OpenView, ClosedView, AllView})
      if (shown == QLatin1String(kViews[each].setting)) tick(each);
    return;
  }
  // The all-listings view passes over failing steps; the other two stop at the first.
  auto run = [all](auto&& f) {
    if (all) step(f);
    else f();
  };
  try {
    run([&] { tick(view); });
    run([&] { setWindowTitle(LoadResString(1) + QStringLiteral(" - ") + LoadResString(v.caption)); });
    s.ViewSql = QString::fromLatin1(v.sql);
    run([&] { ReopenListings(); });
    if (all) {
      step([&] { ReadRecord(); });
      step([&] { SSDBGridMV->reload(); });
    } else {
      SSDBGridMV->reload();
      ReadRecord();
    }
    run([&] {
      Recordset& items = ItemsRs();
      const bool empty = all ? items.EOF() : items.BOF() && items.EOF();
      if (!empty) {
        txtCurItem->setText(QStringLiteral("1"));
        items.MoveLast();
        txtTotItem->setText(QString::number(items.RecordCount()));
        items.MoveFirst();
        Recordset& grid = ViewRs();
        grid.MoveLast();
        SSDBGridMV->setCurrentBookmark(grid.Bookmark());
        grid.MoveFirst();
      } else if (!all) {
        txtCurItem->setText(QStringLiteral("0"));
        txtTotItem->setText(QStringLiteral("0"));
      } else {
        // An empty table gets its first listing (unless that listing is being added now).
        if (!addingListing_) step([&] { mnuAdd_Click(); });
        txtCurItem->setText(QStringLiteral("1"));
        txtTotItem->setText(QStringLiteral("1"));
      }
    });
    run([&] { UpdateNavButtons(); });
    saveSetting("States", "ItemsViewed", QString::fromLatin1(v.setting));
  } catch (const DbError& e) {
    // A view whose query the listings table cannot answer selects nothing: it is given
    // up for all listings.
    if (e.kind() != DbErrorKind::Syntax && e.kind() != DbErrorKind::TableNotFound &&
        e.kind() != DbErrorKind::NotInCollection) {
      ShowGeneralError(e, this);
      return;
    }
    MsgBox(LoadResString(v.abortText), vbOKOnly | vbInformation, LoadResString(v.abortText + 1), this);
    mnuAll_Click();
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
  }
}

void frmItems::ShowViewWhenEmpty() {
  // An open or closed view without rows does not stay: all listings are shown.
  if (SSDBGridMV->Rows() > 0 || mnuAll->isChecked()) return;
  MsgBox(QStringLiteral("You requested a view that contained 0 records.  All listings will now be shown."),
         vbOKOnly | vbInformation, QString(), this);
  mnuAll_Click();
}

void frmItems::FillSortOrderList() {
  const QSignalBlocker quiet(cmbSortOrder);
  cmbSortOrder->clear();
  for (const SortEntry& e : kSortList)
    if (State().AllowReservePrice || qstrcmp(e.field, "Reserve") != 0) cmbSortOrder->addItem(captionOf(e));
  cmbSortOrder->setCurrentIndex(-1);
}

void frmItems::ShowSortOrderText(const QString& caption) {
  const int at = cmbSortOrder->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at < 0) return;
  const QSignalBlocker quiet(cmbSortOrder);
  cmbSortOrder->setCurrentIndex(at);
}

void frmItems::SetSortOrderText(const QString& caption) {
  if (cmbSortOrder->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) return;
  ShowSortOrderText(caption);
  cmbSortOrder_Click();
}

void frmItems::cmbSortOrder_Click() { saveSetting("Options", "SortOrder", cmbSortOrder->currentText()); }

void frmItems::ctPushAscDes_Click() {
  saveSetting("Options", "SortAscDes", ctPushAscDes->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmItems::cmdSort_Click() {
  SharedState& s = State();
  qint64 id = 0;
  step([&] { id = CurrentListing(ItemsRs()); });
  WaitCursor hourglass;
  s.SqlText = QStringLiteral("SELECT * FROM ITEMS ");
  const QString view = setting("States", "ItemsViewed", QStringLiteral("All"));
  if (view == u"Open") s.SqlText += QStringLiteral("WHERE Active <> 0 ");
  else if (view == u"Closed") s.SqlText += QStringLiteral("WHERE Active = 0 ");
  // The query always has an order: by ID when no entry of the list is chosen.
  QString field = QStringLiteral("ID");
  for (const SortEntry& e : kSortList)
    if (!cmbSortOrder->currentText().isEmpty() && cmbSortOrder->currentText() == captionOf(e))
      field = QString::fromLatin1(e.field);
  s.SqlText += QStringLiteral("ORDER BY ") + field + u' ';
  s.SqlText += ctPushAscDes->isChecked() ? QStringLiteral(" ASC;") : QStringLiteral(" DESC;");
  s.ViewSql = s.SqlText;
  // The first view sorted by a field makes the field's index; a database that cannot
  // take it now still shows the view, sorted without it.
  try {
    CreateSortIndex(field);
  } catch (const DbError&) {
  }
  step([&] { ReopenListings(); });
  step([&] { SSDBGridMV->reload(); });
  step([&] { FindListing(ItemsRs(), id); });
  step([&] { FindListing(ViewRs(), id); });
  step([&] {
    SSDBGridMV->clearRowSelection();
    const qint64 shown = ViewRs().Bookmark();
    SSDBGridMV->selectBookmark(shown);
    SSDBGridMV->setCurrentBookmark(shown);
  });
  step([&] { ReadRecord(); });
  // The view may have gained or lost listings since it was read (imported, archived): the
  // count and position boxes follow the rows read now.
  step([&] { txtTotItem->setText(QString::number(ItemsRs().RecordCount())); });
  UpdateNavButtons();
}

namespace {
enum Move { First, Previous, Next, Last };
}

void frmItems::mnuFirst_Click() { Navigate(First); }

void frmItems::mnuPrevious_Click() { Navigate(Previous); }

void frmItems::mnuNext_Click() { Navigate(Next); }

void frmItems::mnuLast_Click() { Navigate(Last); }

void frmItems::Navigate(int move) {
  try {
    SaveRecord();
    Recordset& rs = ItemsRs();
    const QString count = QString::number(rs.RecordCount());
    switch (move) {
      case First:
        rs.MoveFirst();
        txtCurItem->setText(QStringLiteral("1"));
        break;
      case Last:
        rs.MoveLast();
        txtCurItem->setText(count);
        break;
      case Next:
        if (rs.EOF()) {
          QApplication::beep();
          rs.MoveLast();
          txtCurItem->setText(count);
        } else {
          rs.MoveNext();
          if (rs.EOF()) {
            rs.MoveLast();
            txtCurItem->setText(count);
          }
        }
        break;
      case Previous:
        if (rs.BOF()) {
          QApplication::beep();
          rs.MoveFirst();
          txtCurItem->setText(QStringLiteral("1"));
        } else {
          rs.MovePrevious();
          if (rs.BOF()) {
            rs.MoveFirst();
            txtCurItem->setText(QStringLiteral("1"));
          }
        }
        break;
    }
    ReadRecord();
    UpdateNavButtons();
    Recordset& view = ViewRs();
    if (move == First) view.MoveFirst();
    else if (move == Last) view.MoveLast();
    else FindListing(view, CurrentListing(rs));
    SSDBGridMV->clearRowSelection();
    SSDBGridMV->selectBookmark(view.Bookmark());
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
  }
}

void frmItems::tmrButtonRepeat_Timer() {
  if (!NavRepeatActive) NavRepeatCount = 0;
  // A running timer starts its new interval from now.
  tmrButtonRepeat->setInterval(NavRepeatCount >= 4 ? 100 : 500);
  auto repeat = [this](const char* key, bool canMove, void (frmItems::*move)()) {
    QToolButton* button = Toolbar1Widget(QString::fromLatin1(key));
    if (!button || !button->isDown()) return;
    if (canMove) {
      (this->*move)();
      if (NavRepeatCount < std::numeric_limits<qint16>::max()) ++NavRepeatCount;
      NavRepeatActive = true;
    } else {
      // Released by the timer, the button sends no click, so nothing else clears the
      // flag: clear it here, or the next click would be taken for a release.
      button->setDown(false);
      NavRepeatActive = false;
    }
  };
  repeat("Prev", boxNumber(txtCurItem) > 1, &frmItems::mnuPrevious_Click);
  repeat("Next", boxNumber(txtTotItem) > boxNumber(txtCurItem), &frmItems::mnuNext_Click);
}

void frmItems::mnuDupAuc_Click() {
  try {
    SaveRecord();
    const qint64 shown = editor->listingId();
    QList<qint64> originals = SSDBGridMV->selectedBookmarks();
    if (originals.isEmpty()) originals << shown;
    const QList<qint64> copies = DuplicateListings(originals);
    if (copies.isEmpty()) return;
    // The copies join the view; the editor shows the last of them (or, in a view that
    // does not hold it, the listing it showed).
    ReopenListings();
    SSDBGridMV->reload();
    Recordset& items = ItemsRs();
    if (!items.EOF()) {
      items.MoveLast();
      txtTotItem->setText(QString::number(items.RecordCount()));
    }
    if (!FindListing(items, copies.last())) FindListing(items, shown);
    ReadRecord();
    UpdateNavButtons();
    SSDBGridMV->clearRowSelection();
    SSDBGridMV->selectBookmarks(copies);
    SSDBGridMV->setCurrentBookmark(CurrentListing(items));
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
  }
}

void frmItems::SSTab1_Click() {
  // Leaving a page saves the listing, so what the seller typed is kept when the grid
  // moves the editor on; the page is remembered for the next start.  A listing that
  // cannot be saved keeps its page in front: on the grid's page a click on another row
  // would read that row over what the seller typed.
  const int page = SSTab1->currentIndex();
  if (!mblnLoading && !SaveBeforeLeaving() && page == 0 && shownPage_ != 0) {
    const QSignalBlocker quiet(SSTab1);
    SSTab1->setCurrentIndex(shownPage_);
    return;
  }
  shownPage_ = page;
  if (!mblnLoading) saveSetting("States", "AuctionTab", QString::number(page));
}

void frmItems::mnuExit_Click() { close(); }

void frmItems::mnuFileMaint_Click() { Form<frmMaint>().show(); }

void frmItems::mnu_Calendar_Click() { Form<frmCalendar>().show(); }

void frmItems::mnuToolsSynchTime_Click() { ShowSynchTimeWindow(this); }

void frmItems::mnuLicense_Click() { Form<frmLicense>().exec(); }

void frmItems::mnuAbout_Click() { Form<frmAbout>().exec(); }

}  // namespace lwb

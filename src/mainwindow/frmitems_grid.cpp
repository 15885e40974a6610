// The listings grid's events and its layouts.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include "core/helpers.h"
#include "core/state.h"
#include "core/strings.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/gridlayout.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/statusbar.h"
#include "mainwindow/steps.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace lwb {

namespace {

// The built-in layouts: their texts in the chooser and the files that hold them.
const struct {
  int text;
  // Has to equal a name from GridLayoutFileNames exactly, case included, or FillInGridLayoutNames
  // lists the file under its plain name.
  const char* file;
} kBuiltInLayouts[] = {
    {1067, "Details"},
    {1068, "Summary"},
    {1069, "Before Listing"},
    {1070, "After Listing"},
};

// Column captions from the string table, by the key that finds each column.
const struct {
  int text;
  // A key without a column in the layout now loaded is passed over, so the table may name more
  // columns than a layout shows.
  const char* key;
} kColumnCaptions[] = {
    {1000, "ID"},
    {1001, "Kivo Listing #"},
    {1002, "Title"},
    {1003, "Description"},
    {1004, "Current Bidder"},
    {1005, "Last Checked"},
    {1006, "Date Auction Started"},
    {1007, "Date Auction Ends"},
    {1008, "Buyer Email"},
    {1009, "Qty."},
    {1010, "Min Bid"},
    {1011, "SNP Price"},
    {1012, "Last Price"},
    {1013, "Reserve"},
    {1014, "Price"},
    {1015, "Cost"},
    {1016, "Shipping"},
    {1017, "Insurance"},
    {1018, "Cat Num"},
    {1019, "Category"},
    {1020, "Buyer Name"},
    {1021, "Buyer Street 1"},
    {1022, "Buyer Street 2"},
    {1023, "Buyer Street 3"},
    {1024, "City"},
    {1025, "State"},
    {1026, "Zip"},
    {1027, "Phone"},
    {1028, "Date Buyer Responded"},
    {1029, "Date Buyer Contacted"},
    {1030, "Date Payment Recd"},
    {1031, "Date Payment Clrd"},
    {1032, "Date Item Shipped"},
    {1033, "FB Left?"},
    {1034, "Active?"},
    {1035, "Image Alignment"},
    {1036, "Duration"},
    {1038, "Counter Style"},
    {1039, "Cat Num 2"},
    {1040, "Category 2"},
    {1041, "Group"},
    {1042, "Bold"},
    {1043, "H Feat"},
    {1044, "Priv"},
    {1045, "Incl Gall"},
    {1050, "Hilite"},
    {1051, "Feat +"},
    {1052, "IPShippingXFee"},
    {1053, "TrackingNumber"},
    {1054, "Notes"},
    {1055, "Picture1Path"},
    {1056, "Picture2Path"},
    {1057, "Picture3Path"},
    {1058, "Picture4Path"},
    {1059, "Picture5Path"},
    {1060, "Picture6Path"},
    {1061, "InsuranceOption"},
    {1062, "PayCondition"},
    {1063, "StoreCategory"},
    {1065, "IpixOptions"},
};

}  // namespace

void frmItems::SSDBGridMV_SelectionChange() {
  const auto key = SSDBGridMV->currentBookmark();
  // Without a current row the editor and both recordsets stay where they are.
  if (!key) return;
  // The editor follows without saving the listing it showed.
  step([&] { FindListing(ViewRs(), *key); });
  // Form_Activate reads the KivoID and end date of the shown listing from this recordset, so it
  // has to stand on the same listing as the grid's.
  step([&] { FindListing(ItemsRs(), *key); });
  step([&] { ReadRecord(); });
  step([&] { UpdateNavButtons(); });
}

void frmItems::SSDBGridMV_HeadClick(int colIndex) {
  // Two clicks in a row on the same header sort by that column.
  if (colIndex != lastHeadClicked) {
    // Clicks on columns 4, 5, 5 sort once, by column 5: the second click replaces the remembered
    // 4, and the third finds its own index.
    lastHeadClicked = qint16(colIndex);
    return;
  }
  // 99 stands for no header, so a third click on the column counts as a first one again. This
  // needs a grid without a column of index 99.
  lastHeadClicked = 99;
  const QString caption = SSDBGridMV->column(colIndex).caption.trimmed();
  // The caption is the link to the sort list: a column whose trimmed caption is not an entry
  // there, in the same case, cannot be sorted by, and the order stays as it was.
  if (cmbSortOrder->findText(caption, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    MsgBox(LoadResString(728), vbOKOnly | vbInformation, QString(), this);
    return;
  }
  SetSortOrderText(caption);
  cmdSort_Click();
}

void frmItems::SSDBGridMV_RightClick(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
  if (button != Qt::RightButton) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The returns inside leave only this step, so the status text and the cursor are still restored
  // below.
  step([&] {
    const int row = SSDBGridMV->rowAt(y);
    if (row < 0) return;
    const qint64 key = SSDBGridMV->bookmarkAt(row);
    // This comes before the column test, so a right click on another column still makes its row
    // the current one.
    SSDBGridMV->setCurrentBookmark(key);
    const int column = SSDBGridMV->columnAt(x);
    if (column < 0 || SSDBGridMV->column(column).dataField.toLower() != u"kivoid") return;
    Recordset& view = ViewRs();
    // The view is moved only to read the item number. A negative position means that there is no
    // record to go back to.
    std::optional<qint64> was;
    if (view.AbsolutePosition() >= 0) was = view.Bookmark();
    if (FindListing(view, key)) {
      const QString kivoId = view.value(QStringLiteral("KivoID")).toString();
      if (!kivoId.trimmed().isEmpty()) {
        sbStatus->Panels(1)->setText(LoadResString(1536) + u' ' + kivoId + QStringLiteral("..."));
        // The item number goes into the address as a value, never as a part of its path.
        OpenInBrowser(State().KivoListingUrl + QString::fromLatin1(QUrl::toPercentEncoding(kivoId)));
      }
    }
    if (was) FindListing(view, *was);
  });
  sbStatus->Panels(1)->setText(LoadResString(1516));
  QApplication::restoreOverrideCursor();
}

void frmItems::FillInGridLayoutNames() {
  // Clearing and filling a combo box changes its current index, which must not pass for the
  // seller's choice of a layout.
  const QSignalBlocker quiet(comboGridLayout);
  comboGridLayout->clear();
  for (const QString& name : GridLayoutFileNames()) {
    QString entry = name;
    for (const auto& b : kBuiltInLayouts)
      if (name == QLatin1String(b.file)) entry = LoadResString(b.text);
    comboGridLayout->addItem(entry);
  }
  // Qt selects the first entry added to an empty box. The selection is taken away here, so a
  // caller that wants a layout shown calls SetGridLayoutText afterwards.
  comboGridLayout->setCurrentIndex(-1);
}

void frmItems::SetGridLayoutText(const QString& name) {
  const int at = comboGridLayout->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at < 0) return;
  {
    // The index changes silently and the layout is loaded by the direct call below: it loads once,
    // and comboGridLayout_Click does not store it as the seller's choice.
    const QSignalBlocker quiet(comboGridLayout);
    comboGridLayout->setCurrentIndex(at);
  }
  showGridLayout();
}

void frmItems::comboGridLayout_Click() {
  showGridLayout();
  // The text is read after the layout is shown: if that fell back to Details and selected it,
  // Details is stored and not the name first chosen.
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("GridLayoutAuctions"),
              comboGridLayout->currentText());
}

void frmItems::showGridLayout() {
  const QString name = comboGridLayout->currentText();
  const QString details = LoadResString(1067);
  SSDBGridMV->setRedraw(false);
  bool fallback = false;
  const QString path = GridLayoutPath(name);
  if (!path.isEmpty() && QFileInfo::exists(path)) {
    // A file that cannot be read counts as missing; Details, the fallback itself, keeps
    // the columns the grid has.
    if (SSDBGridMV->loadLayout(path) || name == details) ApplyGridColumnCaptions();
    else fallback = true;
  } else {
    // The box shows a built-in layout by its string-table text, while its file has a fixed name.
    // Where the two differ, the path made from the text finds no file, and the text is traced back
    // to the file name here.
    const auto builtIn = std::find_if(std::begin(kBuiltInLayouts), std::end(kBuiltInLayouts),
                                      [&](const auto& b) { return name == LoadResString(b.text); });
    if (builtIn != std::end(kBuiltInLayouts)) {
      // A built-in layout whose file has gone loads nothing.
      SSDBGridMV->loadLayout(GridLayoutPath(QString::fromLatin1(builtIn->file)));
      ApplyGridColumnCaptions();
    } else {
      fallback = true;
    }
  }
  if (fallback) {
    MsgBox(LoadResString(1488) + u' ' + name + u' ' + LoadResString(1489) + u' ' + details + u' ' +
               LoadResString(1490),
           vbOKOnly | vbInformation, LoadResString(1491), this);
    // The list is refilled first because that clears the selection. SetGridLayoutText then calls
    // showGridLayout again, which cannot repeat without end: for Details, neither a failed load
    // nor a missing file sets fallback.
    FillInGridLayoutNames();
    SetGridLayoutText(details);
    ApplyGridColumnCaptions();
  }
  // This follows the loading because it works on the columns of the layout now in the grid.
  RemoveGridColumnsBySite();
  SSDBGridMV->setRedraw(true);
}

// SSDBGridMV_HeadClick looks these captions up in the sort list, so a text changed here has to
// match its entry there for the column to stay sortable.
void frmItems::ApplyGridColumnCaptions() {
  for (const auto& c : kColumnCaptions) {
    const int column = SSDBGridMV->columnIndex(QString::fromUtf8(c.key));
    if (column >= 0) SSDBGridMV->setColumnCaption(column, LoadResString(c.text));
  }
}

void frmItems::RemoveGridColumnsBySite() {
  // A layout without a reserve column has nothing to hide.
  if (State().AllowReservePrice) return;
  // The column is hidden, not removed, and nothing here shows it again. Where reserve prices are
  // allowed, its visibility is left alone.
  const int reserve = SSDBGridMV->columnIndex(QStringLiteral("Reserve"));
  if (reserve >= 0) SSDBGridMV->setColumnVisible(reserve, false);
}

}  // namespace lwb

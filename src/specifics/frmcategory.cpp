/*
 * Runs the dialog in which a seller picks a listing's category, from the moment the editor asks
 * for it until the choice is back in the editor's boxes. Picks from the picker control, the recent
 * list and the search hits meet in ctgMain_OnLeaf, which records the choice, leaves it in State(),
 * adjusts the open editor and accepts. ChooseCategory must fill State() and CategoryTarget before
 * exec(), because the dialog reads its start category and its target from there. Several flags
 * tell the seller's own actions from changes the code makes to the lists and sizes. Window
 * measures are stored in twips and applied in pixels, and one layout routine places the controls
 * after size or view changes.
 */
#include "specifics/frmcategory.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "controls/category/members.h"
#include "core/fitwindow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/wait_cursor.h"
#include "editor/listingeditor.h"
#include "marketplace/notsaved.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/categories.h"
#include "specifics/common.h"

namespace lwb {

namespace {

using namespace category;

// The settings and the picker's added width are in twips, Qt's geometry is in pixels: the default
// window of 9105 by 3750 twips is 607 by 250 pixels, and the advanced view's 8700 twips are 580.
constexpr int kTwipsPerPixel = 15;
constexpr int kSimpleHeight = 3750;     // twips
constexpr int kAdvancedHeight = 8700;   // twips
constexpr int kDefaultWidth = 9105;     // twips
constexpr int kNumberRole = Qt::UserRole;

// Rounds to the nearest pixel rather than cutting off, so a place left of or above the screen's
// origin, which is negative, is rounded the same way as a positive one.
int toPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

QString setting(const char* section, const char* key, const QString& def) {
  return GetSetting(State().SettingsAppName, QLatin1String(section), QLatin1String(key), def);
}
void saveSetting(const char* section, const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QLatin1String(section), QLatin1String(key), value);
}

// Runs one step of a sequence whose failing steps are passed over.
template <class Step>
void step(Step&& work) {
  // Only a DbError is passed over; any other exception still leaves the step and ends the
  // sequence.
  try {
    work();
  } catch (const DbError&) {
  }
}

// Compares text, not value: "", blanks and " 0 " count as no category, while "00" counts as a
// number.
bool isBlankNumber(const QString& number) {
  const QString trimmed = TrimBlanks(number);
  return trimmed.isEmpty() || trimmed == u"0";
}

// Giving the list to the item's constructor appends the item and makes the list its owner. The
// number travels in the item's data, so a pick needs no second lookup by text.
void addEntry(QListWidget* list, const CategoryEntry& entry) {
  auto* item = new QListWidgetItem(entry.text, list);
  item->setData(kNumberRole, entry.number);
}

}  // namespace

frmCategory::frmCategory(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCategory"));
  setWindowIcon(ProgramIcon());
  const auto button = [this](const char* name, const QString& caption, QRect place) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // Without this, Enter in the search box would also press one of the dialog's buttons, besides
    // starting the search through returnPressed.
    b->setAutoDefault(false);
    b->setGeometry(place);
    return b;
  };
  const auto label = [this](const char* name, const QString& caption, QRect place) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    return l;
  };
  const auto list = [this](const char* name, QRect place) {
    auto* l = new ListBox(this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    // A long entry wraps onto a second line rather than hiding behind a scroll bar.
    l->setWordWrap(true);
    // Mouse presses arrive at the viewport, not at the list itself, so eventFilter has to watch
    // the viewport.
    l->viewport()->installEventFilter(this);
    return l;
  };
  cmdAdvanced = button("cmdAdvanced", QStringLiteral(" &More"), {384, 180, 81, 25});
  cmdCancel = button("cmdCancel", QStringLiteral("&Cancel"), {472, 180, 81, 25});
  chkSave = new QCheckBox(QStringLiteral("Save selected categories in the recent categories list."), this);
  chkSave->setObjectName(QStringLiteral("chkSave"));
  chkSave->setGeometry(8, 184, 325, 17);
  lblMRUMessage = label("lblMRUMessage", QStringLiteral("Select a recent category."), {4, 208, 545, 17});
  lstMRU = list("lstMRU", {4, 224, 545, 121});
  lblSearch = label("lblSearch", QStringLiteral("Search all categories for the specified keyword."), {4, 356, 545, 17});
  txtSearch = new QLineEdit(this);
  txtSearch->setObjectName(QStringLiteral("txtSearch"));
  txtSearch->setGeometry(4, 372, 461, 21);
  cmdGo = button("cmdGo", QStringLiteral("Go"), {472, 372, 77, 21});
  lstSearch = list("lstSearch", {4, 396, 545, 95});
  cmdSimple = button("cmdSimple", QStringLiteral("&Less"), {384, 508, 81, 25});
  cmdCancel2 = button("cmdCancel2", QStringLiteral("&Cancel"), {472, 508, 81, 25});
  mnuCategory = new QMenu(QStringLiteral("Category"), this);
  mnuCategory->setObjectName(QStringLiteral("mnuCategory"));
  mnuDelete = mnuCategory->addAction(QStringLiteral("Delete"));
  mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
  mnuClearAll = mnuCategory->addAction(QStringLiteral("Clear All"));
  mnuClearAll->setObjectName(QStringLiteral("mnuClearAll"));
  // Calls layOut, which touches the buttons, labels and lists, so it must come after they are
  // made. The picker does not exist yet at this point, which is one reason why layOut checks
  // ctgMain for null.
  setAdvancedShown(false);

  connect(cmdAdvanced, &QPushButton::clicked, this, &frmCategory::cmdAdvanced_Click);
  connect(cmdSimple, &QPushButton::clicked, this, &frmCategory::cmdSimple_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdCancel2, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdGo, &QPushButton::clicked, this, &frmCategory::cmdGo_Click);
  connect(txtSearch, &QLineEdit::returnPressed, this, &frmCategory::cmdGo_Click);
  connect(mnuDelete, &QAction::triggered, this, &frmCategory::mnuDelete_Click);
  connect(mnuClearAll, &QAction::triggered, this, &frmCategory::mnuClearAll_Click);
  // A choice in a list picks its entry, whether made by mouse or keyboard; so does a
  // click on the entry that was chosen already.  The focus alone (the window showing
  // again) chooses nothing.
  connect(lstSearch, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && !lstSearch->takingFocus()) lstSearch_Click();
  });
  // A click on the current row changes no row, so currentRowChanged stays silent and this handler
  // picks instead. With row 2 current, a click on row 2 finds rowAtPress_ 2 and picks here; a
  // click on row 3 also finds 2, does nothing here, and is left to currentRowChanged, so one click
  // makes one pick.
  connect(lstSearch, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (lstSearch->row(item) == rowAtPress_) lstSearch_Click();
  });
  connect(lstMRU, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && !lstMRU->takingFocus()) lstMRU_Click();
  });
  connect(lstMRU, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (lstMRU->row(item) == rowAtPress_) lstMRU_Click();
  });

  QString why;
  picker_ = CreateControl(QStringLiteral("Category.Categories"), this, &why);
  if (!picker_) {
    // This text is what ChooseCategory tests and shows; it must not be empty when the control is
    // absent, or the dialog would open without a picker.
    pickerError_ = why.isEmpty() ? QStringLiteral("The category control is not installed.") : why;
  } else {
    ctgMain = picker_->widget();
    ctgMain->setObjectName(QStringLiteral("ctgMain"));
    ctgMain->setGeometry(0, 4, 553, 181);
    // ctgMain is known here only as a QWidget, so its signals are connected by name at run time.
    // The two handlers must therefore remain declared as slots under exactly these names.
    connect(ctgMain, SIGNAL(OnLeaf()), this, SLOT(ctgMain_OnLeaf()));
    connect(ctgMain, SIGNAL(Expanding()), this, SLOT(ctgMain_Expanding()));
  }
  Form_Load();
}

// Without the control the answer is an invalid QVariant, which reads as 0 or as empty text, so
// callers such as layOut need no check of their own.
QVariant frmCategory::picker(int member, const QVariantList& args) {
  return picker_ ? picker_->invoke(member, args) : QVariant();
}

// Runs at the end of the constructor, since it uses the finished controls and the picker. A
// database error while the recent list is read leaves that list empty and the dialog usable.
void frmCategory::Form_Load() {
  mblnListPick = false;
  mblnRecordListPick = false;
  step([&] { fillRecentList(); });
  setWindowTitle(LoadResString(155));
  cmdCancel->setText(LoadResString(3));
  if (Database* db = State().AppDatabase.get()) {
    // The delimiter and the database are handed over before the control is started; without an
    // open database it is not started at all.
    picker(kCategoryDelimiter, {QStringLiteral(":")});
    picker(kCatDatabase, {QVariant::fromValue<void*>(db->handle())});
    picker(kStart);
  }
  const int width = int(SettingToNumber(setting("Screen", "CategoryWidth", QString::number(kDefaultWidth)), kDefaultWidth));
  resize(toPixels(width), toPixels(kSimpleHeight));
  miBaseWidth = width;
  if (SettingToNumber(setting("Options", "CategorySimple", QStringLiteral("1")), 1) == 1) resize(this->width(), toPixels(kSimpleHeight));
  else cmdAdvanced_Click();
  // Where the window was last closed (the top left corner of its frame), fitted on the
  // screen; centred on the screen the first time.
  const QString top = setting("Screen", "CategoryTop", QString());
  const QString left = setting("Screen", "CategoryLeft", QString());
  if (top.isEmpty() && left.isEmpty()) {
    FitCentred(*this, nullptr);
  } else {
    // A single missing coordinate falls back to the window's present one, turned into twips and
    // back. move() and x(), y() all refer to the frame's corner, so what Form_Unload stores comes
    // back to the same place.
    move(QPoint(toPixels(SettingToNumber(left, x() * kTwipsPerPixel)),
                toPixels(SettingToNumber(top, y() * kTwipsPerPixel))));
    FitStoredPlace(*this);
  }
  chkSave->setChecked(SettingToNumber(setting("Options", "CategorySave", QStringLiteral("1")), 1) != 0);
  saveShown_ = chkSave->isChecked();
  // The controls fit the width now, not only once the window shows.
  layOut();
  // Measured after layOut, because ctgMain_Expanding adds the picker's extra width to this base: a
  // window 607 wide gives a picker of 587.
  mdblPickerWidth = ctgMain ? ctgMain->width() : 0;
}

// Signals are blocked because a row change during the refill would count as the seller's pick and
// close the dialog. The list is cleared before the database is read, so a DbError leaves it empty;
// both callers wrap the call in step().
void frmCategory::fillRecentList() {
  const QSignalBlocker quiet(lstMRU);
  lstMRU->clear();
  for (const CategoryEntry& entry : RecentCategories(AppDb())) addEntry(lstMRU, entry);
}

// Turns the number into a name through the picker's own lookup, then has the picker fill its boxes
// from that name. The delimiter is ":|:" for this exchange only and goes back to the ":" set in
// Form_Load, so the steps must stay in this order.
void frmCategory::PopulateListbox() {
  picker(kCategoryDelimiter, {QStringLiteral(":|:")});
  picker(kCatNumberLookup, {QString::number(State().SelectedCategoryNumber)});
  picker(kCatName, {picker(kGetCategoryName).toString()});
  picker(kFillInCategoryBoxes);
  picker(kCategoryDelimiter, {QStringLiteral(":")});
}

// Visibility is set before layOut runs, because layOut tells the two views apart by whether lstMRU
// is hidden.
void frmCategory::setAdvancedShown(bool shown) {
  for (QWidget* w : std::initializer_list<QWidget*>{lblMRUMessage, txtSearch, lblSearch, cmdSimple, cmdCancel2, cmdGo,
                                                    lstMRU, lstSearch, chkSave})
    w->setVisible(shown);
  cmdCancel->setVisible(!shown);
  cmdAdvanced->setVisible(!shown);
  layOut();
}

// The height changes first, so that the layout started by setAdvancedShown already divides the
// larger window. Form_Load also comes through here to restore the advanced view.
void frmCategory::cmdAdvanced_Click() {
  saveSetting("Options", "CategorySimple", QStringLiteral("0"));
  resize(width(), toPixels(kAdvancedHeight));
  setAdvancedShown(true);
}

void frmCategory::cmdSimple_Click() {
  resize(width(), toPixels(kSimpleHeight));
  saveSetting("Options", "CategorySimple", QStringLiteral("1"));
  setAdvancedShown(false);
}

// Old hits go before the keyword is checked, so a keyword of fewer than two characters after
// trimming leaves an empty list and no message. The keyword itself is passed on untrimmed.
void frmCategory::cmdGo_Click() {
  {
    const QSignalBlocker quiet(lstSearch);
    lstSearch->clear();
  }
  const QString keyword = txtSearch->text();
  if (TrimBlanks(keyword).size() < 2) return;
  QList<CategoryEntry> hits;
  {
    WaitCursor hourglass;
    try {
      // The search gets its category names from the picker: each number it asks about is set as
      // the lookup number, then the name is read back.
      hits = SearchCategories(AppDb(), keyword, [this](qint64 number) {
        picker(kCatNumberLookup, {QString::number(number)});
        return picker(kGetCategoryName).toString();
      });
    } catch (const DbError& e) {
      MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), this);
      return;
    }
    const QSignalBlocker quiet(lstSearch);
    for (const CategoryEntry& hit : hits) addEntry(lstSearch, hit);
  }
  if (hits.isEmpty()) MsgBox(QStringLiteral("No categories were found matching the search criteria."), vbOKOnly, QString(), this);
}

// Copies text and number out of the item before handing over to ctgMain_OnLeaf, which may refill
// the recent list and so delete that very item. The flags tell ctgMain_OnLeaf to take this copy
// instead of asking the picker.
void frmCategory::chooseListEntry(QListWidget* list, bool record) {
  QListWidgetItem* item = list->currentItem();
  if (!item) return;
  mstrListEntry = {item->text(), item->data(kNumberRole).toLongLong()};
  mblnRecordListPick = record;
  mblnListPick = true;
  ctgMain_OnLeaf();
}

// The number -1 marks an entry that cannot be chosen itself: its text, less the last two
// characters, goes to the picker and the dialog stays open. Any other entry is a final pick,
// recorded only if the check box is on.
void frmCategory::lstSearch_Click() {
  QListWidgetItem* item = lstSearch->currentItem();
  if (!item) return;
  if (item->data(kNumberRole).toLongLong() == -1) {
    // A category with children: the picker opens its lists down to it.
    picker(kCatName, {item->text().chopped(2)});
    return;
  }
  chooseListEntry(lstSearch, chkSave->isChecked());
}

// Passes true for recording, so a pick from the recent list is recorded even with the check box
// off. While the flag is down, row changes come from the menu code and must not choose anything.
void frmCategory::lstMRU_Click() {
  if (mblnRecentClickArmed) chooseListEntry(lstMRU, true);
}

// Making the entry current fires currentRowChanged, which would choose it and close the dialog, so
// picking is disarmed around that line. A click below the last entry leaves the current one as it
// was, and Delete then acts on that. popup() returns at once; the menu's actions run later.
void frmCategory::lstMRU_RightClick(const QPoint& at) {
  if (lstMRU->count() == 0) return;
  mblnRecentClickArmed = false;
  if (QListWidgetItem* item = lstMRU->itemAt(at)) lstMRU->setCurrentItem(item);
  mblnRecentClickArmed = true;
  mnuCategory->popup(lstMRU->viewport()->mapToGlobal(at));
}

// The database comes first: if it refuses, the entry stays in the list and the message is shown.
// Deleting the item takes it out of the list and can move the current row, hence the disarmed
// flag.
void frmCategory::mnuDelete_Click() {
  QListWidgetItem* item = lstMRU->currentItem();
  if (!item) return;
  mblnRecentClickArmed = false;
  try {
    DeleteRecentCategory(AppDb(), {item->text(), item->data(kNumberRole).toLongLong()});
    delete item;
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), this);
  }
  mblnRecentClickArmed = true;
}

void frmCategory::mnuClearAll_Click() {
  // Counted before the loop, since the list shrinks with each deletion: three entries give three
  // passes, each deleting row 0.
  const int count = lstMRU->count();
  for (int i = 0; i < count; ++i) {
    // Lowered again on each pass, because mnuDelete_Click raises it at its end and the next
    // setCurrentRow would otherwise choose a category.
    mblnRecentClickArmed = false;
    lstMRU->setCurrentRow(0);
    mnuDelete_Click();
  }
}

// The common end of all picks. The editor's own boxes still hold the earlier category here, as
// ChooseCategory fills them only after exec() returns; that is why the new number is passed along
// rather than read from the editor.
void frmCategory::ctgMain_OnLeaf() {
  const bool listPick = mblnListPick;
  const CategoryEntry pick = listPick ? mstrListEntry
                                      : CategoryEntry{picker(kCategoryName).toString(),
                                                      qint64(picker(kCategoryNumber).toDouble())};
  // The flags belong to this pick only.
  mblnListPick = false;
  // Either source is enough: the check box covers picks from the picker, the second flag carries
  // what the list pick asked for.
  const bool record = chkSave->isChecked() || mblnRecordListPick;
  mblnRecordListPick = false;
  if (record) {
    step([&] {
      if (RecordRecentCategory(AppDb(), pick)) fillRecentList();
    });
  }
  State().SelectedCategoryName = pick.text;
  State().SelectedCategoryNumber = qint32(pick.number);
  // Any target other than "cat1" is treated as the second category.
  const int target = CategoryTarget == u"cat1" ? 0 : 1;
  // A database error during the lookups leaves the Immediate Pay box as it was, since the box is
  // changed only after both lookups, and the choice goes on.
  step([&] { UpdateImmediatePayOption(QString::number(pick.number), target); });
  if (CategoryTarget == u"cat1")
    if (ListingEditor* editor = ListingEditor::instance()) {
      // Runs for each choice of a first category, the same one included. A failure is reported but
      // does not undo the choice: accept() still follows.
      try {
        editor->ClearAdditionalAttFields();
      } catch (const std::exception& e) {
        ReportNotSaved(QStringLiteral("The item specifics and catalog product of listing %1 belong to its earlier "
                                      "category, and could not be cleared.")
                           .arg(editor->listingId()),
                       GeneralErrorTextOf(e), this);
      }
    }
  accept();
}

// Weighs the new category against the one in the editor's other box; without an open editor there
// is nothing to adjust.
void frmCategory::UpdateImmediatePayOption(const QString& number, int target) {
  ListingEditor* editor = ListingEditor::instance();
  if (!editor) return;
  const QString other = (target == 0 ? editor->txtCategoryNumber2 : editor->txtCategoryNumber)->text();
  ImmediatePayInput in;
  in.chosenBlank = isBlankNumber(number);
  in.secondTarget = target != 0;
  // Blank and empty differ for the other category: "0" is blank but not empty, so it is still
  // looked up, whereas a chosen "0" is not.
  in.otherBlank = isBlankNumber(other);
  in.otherEmpty = TrimBlanks(other).isEmpty();
  if (!in.chosenBlank) in.chosenAllows = CategoryAutoPayEnabled(number);
  if (!in.otherEmpty) in.otherAllows = CategoryAutoPayEnabled(other);
  switch (ImmediatePayAfterChoice(in)) {
    case ImmediatePay::Enable:
      editor->chkImmediatePay->setEnabled(true);
      break;
    case ImmediatePay::Disable:
      // Unticked before it is disabled, so that no tick remains which the seller could not remove.
      editor->chkImmediatePay->setChecked(false);
      editor->chkImmediatePay->setEnabled(false);
      break;
    case ImmediatePay::Unchanged:
      break;
  }
}

void frmCategory::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layOut();
}

// Sets widths first, then heights from the top down, using the size hints so that larger fonts
// still fit. It may run before the picker exists and before the window is shown.
void frmCategory::layOut() {
  const int w = width();
  const int h = height();
  // Buttons and boxes as large as their texts need, at least as large as designed.
  const QSize button = QSize(81, 25)
                           .expandedTo(cmdAdvanced->sizeHint())
                           .expandedTo(cmdCancel->sizeHint())
                           .expandedTo(cmdSimple->sizeHint())
                           .expandedTo(cmdCancel2->sizeHint());
  for (QPushButton* b : {cmdAdvanced, cmdCancel, cmdSimple, cmdCancel2}) b->resize(button);
  // The search box and Go share one height, the larger of their needs, so they line up in one row.
  const int searchHeight = std::max({21, txtSearch->sizeHint().height(), cmdGo->sizeHint().height()});
  cmdGo->resize(std::max(77, cmdGo->sizeHint().width()), searchHeight);
  txtSearch->resize(txtSearch->width(), searchHeight);
  const int checkHeight = std::max(17, chkSave->sizeHint().height());
  chkSave->resize(chkSave->sizeHint().width(), checkHeight);
  const int labelHeight = std::max(17, lblSearch->sizeHint().height());

  // Across: the lists fill the width, the buttons stand at the right.
  if (w > 45) {
    // Resizing the picker may make it signal Expanding, whose handler resizes the window and would
    // lead back here; the flag makes that handler return at once.
    mblnResizing = true;
    for (QWidget* wide : std::initializer_list<QWidget*>{ctgMain, lstMRU, lstSearch, lblMRUMessage, lblSearch})
      if (wide) wide->resize(w - 20, wide->height());
    mblnResizing = false;
  }
  const int row = h - button.height() - 8;   // the buttons' row, at the bottom
  // Both button pairs get the same places, as only one pair shows at a time. In a window 607 wide
  // with buttons of 81, Cancel stands at 506 and More at 420.
  cmdCancel->move(w - cmdCancel->width() - 20, row);
  cmdAdvanced->move(cmdCancel->x() - cmdAdvanced->width() - 5, row);
  cmdCancel2->move(cmdCancel->x(), row);
  cmdSimple->move(cmdAdvanced->x(), row);
  cmdGo->move(w - cmdGo->width() - 18, cmdGo->y());
  if (w - cmdGo->width() - 40 > 10) txtSearch->resize(w - cmdGo->width() - 40, txtSearch->height());
  // Follows the window only while the picker has no added width. Once it has widened, the last
  // ordinary width is kept for Form_Unload to store.
  if (picker(kAddedWidth).toInt() == 0) miBaseWidth = w * kTwipsPerPixel;

  // Down: the picker, and in the advanced view the check box, the recent list and the
  // search under it, above the buttons.  The lists share the height left, as designed
  // (181, 121 and 95).
  constexpr int kGap = 4;
  // isHidden() and not isVisible(): before the dialog itself is shown, isVisible() is false for
  // every child, and the advanced view would be laid out as the simple one.
  const bool advanced = !lstMRU->isHidden();
  const int fixed = advanced ? checkHeight + 2 * labelHeight + searchHeight + 4 * kGap : 0;
  // At the designed sizes, a height of 580 puts the button row at 547 and the fixed parts at 88,
  // leaving 451 for the lists: 205 for the picker, 137 for the recent list and the remaining 109
  // for the hits. In the simple view a height of 250 gives the picker 209.
  const int lists = std::max(0, row - kGap - 4 - fixed);
  const int pickerHeight = advanced ? lists * 181 / 397 : lists;
  const int recentHeight = lists * 121 / 397;
  mblnResizing = true;
  if (ctgMain) ctgMain->setGeometry(ctgMain->x(), 4, ctgMain->width(), pickerHeight);
  mblnResizing = false;
  // The simple view stops here; the hidden controls are placed when the advanced view is next laid
  // out.
  if (!advanced) return;
  int y = 4 + pickerHeight + kGap;
  chkSave->move(chkSave->x(), y);
  y += checkHeight + kGap;
  lblMRUMessage->setGeometry(lblMRUMessage->x(), y, lblMRUMessage->width(), labelHeight);
  y += labelHeight;
  lstMRU->setGeometry(lstMRU->x(), y, lstMRU->width(), recentHeight);
  y += recentHeight + kGap;
  lblSearch->setGeometry(lblSearch->x(), y, lblSearch->width(), labelHeight);
  y += labelHeight;
  txtSearch->move(txtSearch->x(), y);
  cmdGo->move(cmdGo->x(), y);
  y += searchHeight + kGap;
  // Takes what is left instead of its own share, so the pixels lost in the two integer divisions
  // end up here. A very low window gives 0, not a negative height.
  lstSearch->setGeometry(lstSearch->x(), y, lstSearch->width(), std::max(0, row - kGap - y));
}

// Widens the window along with the picker. With a base of 587 and 1500 added twips, which are 100
// pixels, the picker becomes 687 and the window 707. The 20 matches the margin layOut subtracts,
// so the layout that follows the resize arrives at the same picker width.
void frmCategory::ctgMain_Expanding() {
  if (mblnResizing || !ctgMain) return;
  const double added = picker(kAddedWidth).toDouble() / kTwipsPerPixel;
  const int pickerWidth = int(std::lround(mdblPickerWidth + added));
  ctgMain->resize(pickerWidth, ctgMain->height());
  cmdCancel->move(int(std::lround(added + mdblPickerWidth - 80)), cmdCancel->y());
  resize(pickerWidth + 20, height());
}

// Undoes a maximizing. The change waits for the next turn of the event loop, so the state is not
// altered while this change is still being handled; with the dialog as context, the call is
// dropped if the dialog is gone by then.
void frmCategory::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    QTimer::singleShot(0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
}

void frmCategory::Form_Unload() {
  // The box as the setting showed it leaves the stored text as it is.
  if (chkSave->isChecked() != saveShown_)
    saveSetting("Options", "CategorySave", chkSave->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // Makes the stored value the new reference, so a later closing of the same dialog writes only a
  // further change.
  saveShown_ = chkSave->isChecked();
  // A window widened by the picker stores its width from before the widening, so the next one does
  // not open too wide.
  const int width = picker(kAddedWidth).toInt() > 0 ? miBaseWidth : this->width() * kTwipsPerPixel;
  saveSetting("Screen", "CategoryWidth", QString::number(width));
  saveSetting("Screen", "CategoryTop", QString::number(y() * kTwipsPerPixel));
  saveSetting("Screen", "CategoryLeft", QString::number(x() * kTwipsPerPixel));
}

// Accepting, Cancel, Escape and the close button all come through here, so the settings are kept
// whichever way the dialog ends. They are read before QDialog::done hides the window.
void frmCategory::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Sees a press before the list does, so currentRow() is still the row from before the click, which
// the itemClicked handlers compare with.
bool frmCategory::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* press = static_cast<QMouseEvent*>(event);
    for (QListWidget* list : {lstMRU, lstSearch}) {
      if (watched != list->viewport()) continue;
      rowAtPress_ = list->currentRow();
      if (list == lstMRU && press->button() == Qt::RightButton) {
        lstMRU_RightClick(press->position().toPoint());
        // The right press is swallowed: passed on, it would let the list select the entry itself
        // with picking armed, and so choose it.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ChooseCategory(ListingEditor& editor, int index) {
  frmCategory& dialog = Form<frmCategory>();
  if (!dialog.pickerError().isEmpty()) {
    // Copied before Unload, because the dialog that holds the text does not outlast that call.
    const QString why = dialog.pickerError();
    Unload<frmCategory>();
    MsgBox(QStringLiteral("The category list cannot be shown: ") + why, vbOKOnly | vbExclamation);
    return;
  }
  QLineEdit* name = index == 0 ? editor.txtCategory : editor.txtCategory2;
  QLineEdit* number = index == 0 ? editor.txtCategoryNumber : editor.txtCategoryNumber2;
  // Must be set before exec(), as ctgMain_OnLeaf reads it to decide which category the choice
  // replaces.
  dialog.CategoryTarget = index == 0 ? QStringLiteral("cat1") : QStringLiteral("cat2");
  State().SelectedCategoryName = name->text();
  // A box without a usable number starts the picker from 0. PopulateListbox reads this value, so
  // it has to be set first.
  State().SelectedCategoryNumber = qint32(ListingEditor::categoryNumber(number).value_or(0));
  dialog.PopulateListbox();
  // After a cancel the editor's boxes stay untouched, and State() holds the category they showed
  // when the dialog opened.
  if (dialog.exec() != QDialog::Accepted) return;
  name->setText(State().SelectedCategoryName);
  number->setText(QString::number(State().SelectedCategoryNumber));
}

}  // namespace lwb

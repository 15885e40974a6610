/*
 * Opens the item specifics of one of a listing's two categories for editing and stores the result.
 * EditItemSpecifics is the way in: it sends a category with a nonzero AttributeIndex to the
 * additional attributes window, and for the rest reads or seeds the listing's XML, builds a
 * frmAttributes, sets its SpecificsTarget, loads the page and only then runs the window. OK takes
 * the selection back from the page control and writes it to the Items column that SpecificsTarget
 * names. The window keeps its place between openings in the Screen settings, in twips.
 */
#include "specifics/frmattributes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include "core/fitwindow.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "specifics/common.h"
#include "specifics/conversions.h"
#include "specifics/frmadditionalattributes.h"
#include "specifics/itemspecificspage.h"

namespace lwb {

namespace {

constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel instead of cutting off: 12915 twips give 861 pixels exactly, while
// 5000 give 333.33 and so 333.
int toPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
QRect twipsRect(int left, int top, int width, int height) {
  return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

// The settings hold text, so callers here pass an empty default and leave the numeric fallback to
// SettingToNumber.
QString screenSetting(const char* key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Screen"), QLatin1String(key), def);
}

}  // namespace

// The positions given here are starting values in twips; resizeEvent lays out the frame, the
// labels, the page and both buttons again from the window's real size.
frmAttributes::frmAttributes(qint64 listingId, QWidget* parent) : QDialog(parent), listingId_(listingId) {
  setObjectName(QStringLiteral("frmAttributes"));
  setWindowTitle(QStringLiteral("Item Specifics Entry Screen"));
  setWindowIcon(ProgramIcon());
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(twipsRect(0, 0, 12915, 1215));
  lblHeader = new QLabel(
      QStringLiteral("Additional \"Item Specific\" information may be specified for the selected category.  By providing "
                     "the additional information below, your buyers will be able to more accurately search for and "
                     "locate your items.  Most fields provide a dropdown selection of available options.  If you select "
                     "\"Other\" as the value for the dropdown, another text box will open to allow you to enter the "
                     "text of the \"Other\" option."),
      Frame1);
  lblHeader->setObjectName(QStringLiteral("lblHeader"));
  lblHeader->setWordWrap(true);
  lblHeader->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblHeader->setGeometry(twipsRect(60, 180, 12675, 735));
  Label1 = new QLabel(QStringLiteral("Note: Items marked with an asterisk (*) are required."), Frame1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(twipsRect(60, 900, 5835, 255));
  cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdOK->setGeometry(twipsRect(10560, 7380, 1455, 435));
  cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  // Without this the button would become the default whenever it has the focus, and Enter would
  // then cancel instead of pressing OK.
  cmdCancel->setAutoDefault(false);
  cmdCancel->setGeometry(twipsRect(12060, 7380, 1455, 435));
  connect(cmdOK, &QPushButton::clicked, this, &frmAttributes::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The older attribute screen sits hidden behind the page when it is registered; nothing
  // drives it.
  if (!RegisteredControlPath(QStringLiteral("Quorvane.AttributeScreen")).isEmpty())
    if (HostedControl* screen = CreateControl(QStringLiteral("Quorvane.AttributeScreen"), this)) {
      AttributeScreen1 = screen->widget();
      AttributeScreen1->setObjectName(QStringLiteral("AttributeScreen1"));
      AttributeScreen1->setGeometry(twipsRect(60, 1260, 9015, 5955));
      AttributeScreen1->hide();
    }
  // The control can be missing. HTMLAttributes is set only when there is one, so resizeEvent tests
  // it before use, cmdOK_Click just rejects, and EditItemSpecifics does not show the window.
  control_ = MakeItemSpecificsControl(this);
  if (control_) {
    HTMLAttributes = control_->widget();
    HTMLAttributes->setObjectName(QStringLiteral("HTMLAttributes"));
    HTMLAttributes->setGeometry(twipsRect(60, 1230, 9045, 5985));
  }
  // Comes last because it sizes the window, and the layout that follows in resizeEvent uses the
  // children made above.
  Form_Load();
}

frmAttributes::~frmAttributes() = default;

void frmAttributes::Form_Load() {
  const QScreen* screen = this->screen();
  const QSize area = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  // On a screen of 800 pixels or less the window fills it, and the stored place is not read.
  if (area.width() <= 800) {
    setWindowState(Qt::WindowMaximized);
    return;
  }
  // Width and height are read before left and top, because the fallback position centres the
  // window by them. On an area 1920 pixels wide with nothing stored, the width is 12000 twips and
  // left is 14400 - 6000 = 8400 twips, or 560 pixels.
  const int width = int(SettingToNumber(screenSetting("ItemSpecificsWidth", QString()), 800 * kTwipsPerPixel));
  const int height = int(SettingToNumber(screenSetting("ItemSpecificsHeight", QString()), 585 * kTwipsPerPixel));
  resize(toPixels(width), toPixels(height));
  const int left = int(SettingToNumber(screenSetting("ItemSpecificsLeft", QString()),
                                       (area.width() * kTwipsPerPixel) / 2.0 - width / 2.0));
  const int top = int(SettingToNumber(screenSetting("ItemSpecificsTop", QString()),
                                      (area.height() * kTwipsPerPixel) / 2.0 - height / 2.0));
  move(toPixels(left), toPixels(top));
  FitStoredPlace(*this);
}

void frmAttributes::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (isMinimized()) return;
  // Never narrower or lower than 5000 twips.
  const int least = toPixels(5000);
  if (width() < least || height() < least) {
    // The resize brings another resizeEvent, which does the layout at the corrected size; hence
    // the return. A window of 300 by 500 pixels becomes 333 by 500, which passes the test the
    // second time.
    resize(std::max(width(), least), std::max(height(), least));
    return;
  }
  const int margin = toPixels(360);
  // The header as tall as its text at the frame's width, the note under it, the frame
  // around both, and the page under the frame.
  const int inner = width() - margin - toPixels(120);
  lblHeader->setGeometry(toPixels(60), toPixels(180), inner, lblHeader->heightForWidth(inner));
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
  // below it.
  Label1->setGeometry(toPixels(60), lblHeader->geometry().bottom() + 1 + toPixels(30), inner, Label1->height());
  Frame1->resize(width() - margin, Label1->geometry().bottom() + 1 + toPixels(60));
  const int pageTop = Frame1->geometry().bottom() + 1 + toPixels(15);
  if (HTMLAttributes)
    HTMLAttributes->setGeometry(toPixels(60), pageTop, width() - margin, height() - pageTop - toPixels(1145));
  // Without a page control a rectangle of no height stands in, so the buttons sit just under the
  // frame.
  const QRect page = HTMLAttributes ? HTMLAttributes->geometry() : QRect(toPixels(60), pageTop, width() - margin, 0);
  cmdCancel->move(page.left() + page.width() - cmdCancel->width(), page.top() + page.height() + toPixels(40));
  cmdOK->move(cmdCancel->x() - cmdOK->width() - toPixels(40), cmdCancel->y());
}

// Saves in steps, each of which can stop the closing: the page hands over its data, its validation
// is asked for, then the database is written. After a failure in any of them the window stays open
// with the entries still on the page.
void frmAttributes::cmdOK_Click() {
  if (!control_) {
    reject();
    return;
  }
  using namespace attspage;
  // The call answers with a text: empty means success, anything else is the reason shown to the
  // user.
  const QString failure = control_->invoke(kSaveData, {true, true}).toString();
  if (!failure.isEmpty()) {
    MsgBox(QStringLiteral("The item specifics could not be read from the page: ") + failure, vbOKOnly | vbExclamation,
           QString(), this);
    return;
  }
  if (control_->invoke(kValidationError).toBool()) return;
  // Any other target gives 0: nothing is written, and the window still closes as accepted.
  const int which = SpecificsTarget == u"Item1" ? 1 : SpecificsTarget == u"Item2" ? 2 : 0;
  if (which != 0) {
    const QString selected = control_->invoke(kSelectedNode).toString();
    try {
      Database& db = AppDb();
      // The XML and what ConvertItemSpecifics derives from it belong together, so both are written
      // inside one AllOrNothing call. The conversion gets the row after Update, when the new XML
      // is already in it.
      specifics::AllOrNothing(db, [&] {
        std::unique_ptr<Recordset> row = db.openRecordset(
            QStringLiteral("SELECT * FROM Items WHERE ID = ?"), {listingId_});
        if (row->EOF()) return;
        row->Edit();
        row->setValue(which == 1 ? QStringLiteral("XMLBlob") : QStringLiteral("XMLBlob2"), selected);
        row->Update();
        ConvertItemSpecifics(*row, which);
      });
    } catch (const DbError& e) {
      MsgBox(e.message(), vbOKOnly | vbExclamation, QString(), this);
      return;
    }
  }
  accept();
}

void frmAttributes::Form_Unload() {
  // A minimized window has no useful place to remember, so the settings from the last closing
  // stay.
  if (isMinimized()) return;
  // The frame's corner and the window's own size: what the next opening restores.
  for (const auto& [key, value] : {std::pair{"ItemSpecificsLeft", x()}, std::pair{"ItemSpecificsTop", y()},
                                   std::pair{"ItemSpecificsWidth", width()}, std::pair{"ItemSpecificsHeight", height()}})
    SaveSetting(State().SettingsAppName, QStringLiteral("Screen"), QLatin1String(key),
                QString::number(value * kTwipsPerPixel));
}

// accept() and reject() both end here, so the place is saved after OK and Cancel alike, while the
// window still has its geometry.
void frmAttributes::done(int result) {
  Form_Unload();
  QDialog::done(result);
}

// Index 0 means the first category and its XMLBlob column; any other index means the second
// category and XMLBlob2.
void EditItemSpecifics(ListingEditor& editor, int index) {
  const QString number = (index == 0 ? editor.txtCategoryNumber : editor.txtCategoryNumber2)->text();
  const QString trimmed = TrimBlanks(number);
  const std::optional<double> category = ReadTypedWholeNumber(number).value;
  // Stays empty for a blank, unreadable or zero number, for a category not in the table and for a
  // failed query; all of these end in the message below. It must stay distinct from 0, which is a
  // real kind and leads to the item specifics page.
  std::optional<int> kind;
  if (category && *category != 0) {
    try {
      const QList<QVariantList> rows =
          AppDb().query(QStringLiteral("SELECT AttributeIndex FROM Categories WHERE CatNumber = ? LIMIT 1"), {*category});
      if (!rows.isEmpty()) kind = rows.first().value(0).toInt();
    } catch (const DbError&) {
    }
  }
  if (!kind) {
    MsgBox(trimmed.isEmpty() || (category && *category == 0)
               ? QStringLiteral("Choose the category first.")
               : QStringLiteral("The category %1 is not in the category list.  Choose the category again, or refresh "
                                "the categories (File, Maintenance).")
                     .arg(trimmed),
           vbOKOnly | vbExclamation);
    return;
  }
  if (*kind != 0) {
    ShowAdditionalAttributes(editor);
    return;
  }
  const QString master = StoredDomain(QStringLiteral("GetAttributesCSMaster"));
  const QString styleSheet = StoredItemSpecificsStyleSheet().value_or(QString());
  const qint64 id = editor.listingId();
  const QString column = index == 0 ? QStringLiteral("XMLBlob") : QStringLiteral("XMLBlob2");
  QString selection;
  try {
    Database& db = AppDb();
    selection = db.scalar(QStringLiteral("SELECT \"%1\" FROM Items WHERE ID = ?").arg(column), {id}).toString();
    // A listing with no selection yet starts from an XML skeleton that holds just the attribute
    // set mapped to its category. It is stored at once, before the window opens, so Cancel does
    // not take it back.
    if (TrimBlanks(selection).isEmpty()) {
      const QList<QVariantList> mapping =
          db.query(QStringLiteral("SELECT CSID FROM DomainMappings WHERE CategoryID = ?"), {trimmed});
      selection = mapping.isEmpty() ? QString()
                                    : QStringLiteral("<SelectedAttributes><AttributeSet id=\"") +
                                          mapping.first().value(0).toString().toHtmlEscaped() +
                                          QStringLiteral("\"></AttributeSet></SelectedAttributes>");
      // A column name cannot be a bound parameter, so it is put into the text; it is one of the
      // two constants above. This also runs without a mapping, before the message.
      db.execute(QStringLiteral("UPDATE Items SET \"%1\" = ? WHERE ID = ?").arg(column), {selection, id});
      if (mapping.isEmpty()) {
        MsgBox(QStringLiteral("The Domain Key: ") + trimmed + QStringLiteral(" was not found in the Domains table."));
        return;
      }
    }
  } catch (const DbError& e) {
    MsgBox(e.message(), vbOKOnly | vbExclamation);
    return;
  }
  if (TrimBlanks(master).isEmpty() || TrimBlanks(styleSheet).isEmpty()) {
    MsgBox(QStringLiteral("Lotwise Basic could not load your item specifics.  You will need to download them again.\r\n"
                          "Click on the File menu, select Maintenance, click on the Category Refresh tab,\r\n"
                          "and then on the Refresh the Item specifics button."),
           vbOKOnly | vbExclamation, QStringLiteral("Invalid Item Specifics"));
    return;
  }
  frmAttributes window(id, editor.txtID->window());
  if (!window.control()) return;
  // Must be set before exec(), since cmdOK_Click chooses the column by it.
  window.SpecificsTarget = index == 0 ? QStringLiteral("Item1") : QStringLiteral("Item2");
  const QString failure = ShowAttributesPage(*window.control(), master, selection, styleSheet);
  if (!failure.isEmpty()) {
    MsgBox(QStringLiteral("The item specifics page cannot be shown: ") + failure, vbOKOnly | vbExclamation);
    return;
  }
  window.exec();
}

}  // namespace lwb

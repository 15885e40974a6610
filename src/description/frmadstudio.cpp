/*
 * Builds the theme editor window, fills it from a theme's stored record and reads its controls
 * back into a record or into the values a description is made from. The controls themselves hold
 * the theme being edited: GetTheme decodes a stored blob into them and RecordOfFields collects
 * them again, so the two must cover the same fields. Filling a control from code fires the same
 * signals as typing does, so the changed flag is cleared after a fill, not before. The theme list
 * works through cbothemes_Click, which code has to call itself after it moves the selection.
 * Loading runs in a fixed order: widgets, theme list, captions, then the remembered theme once
 * more.
 */
#include "description/frmadstudio.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/biginput.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/themestore.h"
#include "description/widgetcolors.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/settings.h"

namespace lwb {
namespace {

// Reads a setting under the program's own settings name. Section and key go through fromLatin1, so
// they have to be plain Latin-1 literals; def is handed on as the default.
QString setting(const char* section, const char* key, const QString& def = QString()) {
  return GetSetting(State().SettingsAppName, QString::fromLatin1(section), QString::fromLatin1(key), def);
}

}  // namespace

// The widgets have to exist before the text writer is set and before Form_Load fills them, as both
// use the member pointers. The size is worked out last, since the size hint depends on the
// captions and fonts that Form_Load puts in.
frmAdStudio::frmAdStudio(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmAdStudio"));
  setWindowIcon(ProgramIcon());
  // No close box: the window is left through OK, Cancel or the File menu.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  buildWindow();
  // The full-screen editor writes the sample texts back into this window.
  SetThemeTextWriter([this](int part, const QString& text) {
    // The part number comes from outside this window, so one out of range is ignored instead of
    // indexing past the array. Setting the text fires textChanged, so a text written back this way
    // goes through markChanged like typed text.
    if (part >= 0 && part < kThemeTextParts) txtListText[size_t(part)]->setPlainText(text);
  });
  Form_Load();
  // The first size shows every box at its full height, in the middle of the screen.
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    // Resized before it is moved, because rect() in the next line must already have the new size.
    // With a hint of 900 x 800 and a free area of 1366 x 728 at 0,0 the window becomes 900 x 728;
    // the centres are 682,363 and 449,363, so it moves to 233,0.
    resize(sizeHint().boundedTo(room.size()));
    move(room.center() - rect().center());
  }
}

// The writer set in the constructor holds this window's pointer, so an empty one takes its place
// before the window is gone.
frmAdStudio::~frmAdStudio() { SetThemeTextWriter({}); }

// Makes the widgets, mostly without captions (LoadStrings gives those), and connects them at once.
// From here on a fill by code reaches markChanged too, which is why showStored resets the flag at
// its end.
void frmAdStudio::buildWindow() {
  menuBar = new QMenuBar(this);
  const auto menu = [this](const char* name) {
    QMenu* m = menuBar->addMenu(QString());
    m->setObjectName(QString::fromLatin1(name));
    return m;
  };
  // The slot is a template parameter because the handlers differ in type: mnuSave_Click returns a
  // result, which closeEvent tests.
  const auto item = [this](QMenu* m, const char* name, auto slot) {
    QAction* a = m->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  mnuFile = menu("mnuFile");
  mnuExitSave = item(mnuFile, "mnuExitSave", &frmAdStudio::mnuExitSave_Click);
  mnuExitNoSave = item(mnuFile, "mnuExitNoSave", &frmAdStudio::mnuExitNoSave_Click);
  mnuTemplates = menu("mnuTemplates");
  mnuNew = item(mnuTemplates, "mnuNew", &frmAdStudio::mnuNew_Click);
  mnuSave = item(mnuTemplates, "mnuSave", &frmAdStudio::mnuSave_Click);
  mnuSaveAs = item(mnuTemplates, "mnuSaveAs", &frmAdStudio::mnuSaveAs_Click);
  mnuTemplates->addSeparator();
  mnuDeleteTheme = item(mnuTemplates, "mnuDeleteTheme", &frmAdStudio::mnuDeleteTheme_Click);
  mnuActions = menu("mnuActions");
  mnuUploadMedia = item(mnuActions, "mnuUploadMedia", &frmAdStudio::mnuUploadMedia_Click);
  mnuRefreshQFTemplates = item(mnuActions, "mnuRefreshQFTemplates", &frmAdStudio::mnuRefreshQFTemplates_Click);
  // Captioned here, as LoadStrings sets no text for this item.
  mnuRefreshQFTemplates->setText(QStringLiteral("Refresh Quillframe Templates"));
  mnuActionsCheckSpelling =
      item(mnuActions, "mnuActionsCheckSpelling", &frmAdStudio::mnuActionsCheckSpelling_Click);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));

  // Text: label, sample, colour, font name and its button for each part.
  auto* textPage = new QWidget;
  auto* text = new QGridLayout(textPage);
  lblColor = new QLabel(textPage);
  lblFont = new QLabel(textPage);
  text->addWidget(lblColor, 0, 2);
  text->addWidget(lblFont, 0, 3);
  // Grid row 0 holds the column headings, so part k sits in row k + 1: part 0 in row 1, part 3 in
  // row 4. The index doubles as the place in each array and as the part number the click handlers
  // get.
  for (int k = 0; k < kThemeTextParts; ++k) {
    const size_t i = size_t(k);
    lblPart[i] = new QLabel(textPage);
    txtListText[i] = new QPlainTextEdit(textPage);
    txtListText[i]->setObjectName(QStringLiteral("txtListText_%1").arg(k));
    cmdSwatch[i] = new QPushButton(textPage);
    cmdSwatch[i]->setObjectName(QStringLiteral("cmdSwatch_%1").arg(k));
    cmdSwatch[i]->setFixedWidth(32);
    txtFont[i] = new QLineEdit(textPage);
    txtFont[i]->setReadOnly(true);
    cmdFont[i] = new QPushButton(textPage);
    text->addWidget(lblPart[i], k + 1, 0);
    text->addWidget(txtListText[i], k + 1, 1);
    text->addWidget(cmdSwatch[i], k + 1, 2);
    text->addWidget(txtFont[i], k + 1, 3);
    text->addWidget(cmdFont[i], k + 1, 4);
    // The heading and the description are fixed samples, a little taller to show them in
    // the theme's larger fonts; the others are the seller's texts.  Each box wraps its
    // text over a few lines.
    const bool fixed = k == HeadingPart || k == DescriptionPart;
    txtListText[i]->setReadOnly(fixed);
    txtListText[i]->setMinimumWidth(360);
    txtListText[i]->setMaximumHeight(fixed ? 96 : 64);
    // Mouse events of a text box go to its viewport, not to the box, so the filter that catches
    // double clicks has to sit there.
    txtListText[i]->viewport()->installEventFilter(this);
    connect(txtListText[i], &QPlainTextEdit::textChanged, this, &frmAdStudio::markChanged);
    connect(txtFont[i], &QLineEdit::textChanged, this, &frmAdStudio::markChanged);
    // k is captured by value: the lambda runs long after the loop variable is gone.
    connect(cmdSwatch[i], &QPushButton::clicked, this, [this, k] { cmdSwatch_Click(k); });
    connect(cmdFont[i], &QPushButton::clicked, this, [this, k] { cmdFont_Click(k); });
  }
  SSTab1->addTab(textPage, QString());

  // Table: cell alignment, and the colour and border of the table.
  auto* tablePage = new QWidget;
  auto* table = new QGridLayout(tablePage);
  lblCellAlignment = new QLabel(tablePage);
  cmbCellAlign = new QComboBox(tablePage);
  cmbCellAlign->setObjectName(QStringLiteral("cmbCellAlign"));
  table->addWidget(lblCellAlignment, 0, 0);
  table->addWidget(cmbCellAlign, 0, 1);
  Frame1 = new QGroupBox(tablePage);
  auto* frame = new QGridLayout(Frame1);
  lblBackgroundColor = new QLabel(Frame1);
  cmdTableColor = new QPushButton(Frame1);
  cmdTableColor->setObjectName(QStringLiteral("cmdTableColor"));
  cmdTableColor->setFixedWidth(32);
  lblBorderWidth = new QLabel(Frame1);
  slBorderWidth = new QSlider(Qt::Horizontal, Frame1);
  slBorderWidth->setObjectName(QStringLiteral("slBorderWidth"));
  // The slider holds its value to this range, so a stored width above 10 shows, and is read back
  // by RecordOfFields, as 10.
  slBorderWidth->setRange(0, 10);
  slBorderWidth->setSingleStep(1);
  slBorderWidth->setPageStep(5);
  slBorderWidth->setTickPosition(QSlider::TicksBelow);
  frame->addWidget(lblBackgroundColor, 0, 0);
  frame->addWidget(cmdTableColor, 0, 1);
  frame->addWidget(lblBorderWidth, 1, 0);
  frame->addWidget(new QLabel(QStringLiteral("0"), Frame1), 1, 1);
  frame->addWidget(slBorderWidth, 1, 2);
  frame->addWidget(new QLabel(QStringLiteral("10"), Frame1), 1, 3);
  table->addWidget(Frame1, 1, 0, 1, 2);
  table->setRowStretch(2, 1);
  SSTab1->addTab(tablePage, QString());
  connect(cmbCellAlign, &QComboBox::activated, this, &frmAdStudio::markChanged);
  // Unlike activated, this signal also comes when code changes the index, so GetTheme's choice of
  // an alignment reaches markChanged as well.
  connect(cmbCellAlign, &QComboBox::currentIndexChanged, this, &frmAdStudio::markChanged);
  connect(slBorderWidth, &QSlider::valueChanged, this, &frmAdStudio::markChanged);
  connect(cmdTableColor, &QPushButton::clicked, this, &frmAdStudio::cmdTableColor_Click);

  // Media Files: a path, its Browse button and its switches per file.
  auto* mediaPage = new QWidget;
  auto* media = new QGridLayout(mediaPage);
  int row = 0;
  // Adds one row to the media grid. The label, box and button come in as references to the member
  // pointers, which are set here; the check boxes come as pointers to members because an
  // initializer list cannot hold references. The row number is shared with the enclosing function
  // and goes up by one per call.
  const auto pathRow = [&](QLabel*& label, QLineEdit*& box, const char* boxName, QPushButton*& button,
                           void (frmAdStudio::*slot)(), std::initializer_list<QCheckBox**> checks) {
    label = new QLabel(mediaPage);
    box = new QLineEdit(mediaPage);
    box->setObjectName(QString::fromLatin1(boxName));
    // Lets eventFilter see the box lose the focus, which is when a typed path is checked.
    box->installEventFilter(this);
    button = new QPushButton(mediaPage);
    media->addWidget(label, row, 0);
    media->addWidget(box, row, 1);
    media->addWidget(button, row, 2);
    // Columns 0 to 2 are taken by label, box and button, so the switches start at 3:
    // chkBorderImgTop lands in column 3 and chkBorderImgBot in 4.
    int column = 3;
    for (QCheckBox** check : checks) {
      *check = new QCheckBox(mediaPage);
      media->addWidget(*check, row, column++);
      connect(*check, &QCheckBox::toggled, this, &frmAdStudio::markChanged);
    }
    connect(box, &QLineEdit::textChanged, this, &frmAdStudio::markChanged);
    connect(button, &QPushButton::clicked, this, slot);
    ++row;
  };
  pathRow(lblBackImage, txtBackgroundImage, "txtBackgroundImage", cmdFind, &frmAdStudio::cmdFind_Click, {});
  pathRow(lblSoundFile, txtSoundFile, "txtSoundFile", cmdFindSound, &frmAdStudio::cmdFindSound_Click, {&chkLoop});
  pathRow(lblBorderImage, txtBorderImage, "txtBorderImage", cmdFindBorderImg, &frmAdStudio::cmdFindBorderImg_Click,
          {&chkBorderImgTop, &chkBorderImgBot});
  pathRow(lblTitleImage, txtTitleImage, "txtTitleImage", cmdFindTitleImg, &frmAdStudio::cmdFindTitleImg_Click,
          {&chkTitleImgLeft, &chkTitleImgRight});
  pathRow(lblInlineImage, txtInlineImage, "txtInlineImage", cmdFindInlineImg, &frmAdStudio::cmdFindInlineImg_Click,
          {&chkInlineImg});
  cmdUploadMedia = new QPushButton(mediaPage);
  // Five calls of pathRow leave row at 5: the button goes there, and the empty row 6 takes the
  // spare height so that the rows above stay together.
  media->addWidget(cmdUploadMedia, row, 1);
  media->setRowStretch(row + 1, 1);
  connect(cmdUploadMedia, &QPushButton::clicked, this, &frmAdStudio::cmdUploadMedia_Click);
  SSTab1->addTab(mediaPage, QString());

  lblTheme = new QLabel(this);
  cboThemes = new QComboBox(this);
  cboThemes->setObjectName(QStringLiteral("cboThemes"));
  cboThemes->setMinimumContentsLength(24);
  cboThemes->installEventFilter(this);
  // activated comes when the seller picks an entry, not when code calls setCurrentIndex. Code that
  // moves the selection therefore has to call cbothemes_Click itself to load the theme, as
  // LoadThemes, Form_Load and SelectTheme do.
  connect(cboThemes, &QComboBox::activated, this, &frmAdStudio::cbothemes_Click);
  cmdOK = new QPushButton(this);
  cmdOK->setDefault(true);
  cmdApply = new QPushButton(this);
  cmdCancel = new QPushButton(this);
  // Escape does what Cancel does.  The button's own shortcut cannot carry it: its caption
  // sets the button's shortcut to the caption's mnemonic.
  CancelOnEscape(this, [this] { cmdCancel_Click(); });
  connect(cmdOK, &QPushButton::clicked, this, &frmAdStudio::cmdOK_Click);
  connect(cmdApply, &QPushButton::clicked, this, &frmAdStudio::cmdApply_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmAdStudio::cmdCancel_Click);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblTheme);
  bottom->addWidget(cboThemes);
  bottom->addStretch(1);
  bottom->addWidget(cmdOK);
  bottom->addWidget(cmdApply);
  bottom->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(SSTab1);
  layout->addLayout(bottom);
}

// Puts the captions, tool tips and fixed samples in. It also refills the alignment list and so
// loses the alignment chosen there: a theme has to be loaded again afterwards, which Form_Load
// does through showStored.
void frmAdStudio::LoadStrings() {
  setWindowTitle(LoadResString(290));
  SSTab1->setTabText(0, LoadResString(267));
  SSTab1->setTabText(1, LoadResString(269));
  SSTab1->setTabText(2, LoadResString(268));
  for (int k = 0; k < kThemeTextParts; ++k) {
    // The part names are consecutive strings in the order of the parts: part 0 takes string 257,
    // part 3 takes 260. A change in the order of the parts has to be matched in the strings.
    lblPart[size_t(k)]->setText(LoadResString(257 + k));
    cmdFont[size_t(k)]->setText(LoadResString(266));
  }
  lblColor->setText(LoadResString(264));
  lblFont->setText(LoadResString(265));
  // These two boxes are read-only, so their text comes from here and not from the seller's
  // settings.
  txtListText[HeadingPart]->setPlainText(LoadResString(286));
  txtListText[DescriptionPart]->setPlainText(LoadResString(287));
  txtListText[SubHeadingPart]->setToolTip(LoadResString(734));
  txtListText[PaymentOptionsPart]->setToolTip(LoadResString(735));
  txtListText[TaxMessagePart]->setToolTip(LoadResString(736));
  txtListText[ReserveMessagePart]->setToolTip(LoadResString(737));
  txtListText[SeeOtherLinkPart]->setToolTip(LoadResString(738));
  lblCellAlignment->setText(LoadResString(284));
  lblBackgroundColor->setText(LoadResString(283));
  lblBorderWidth->setText(LoadResString(285));
  // Emptied first, so that a second call does not double the entries.
  cmbCellAlign->clear();
  // A theme keeps its alignment as the caption's text, not as its place in the list, and GetTheme
  // looks it up by that text. An entry whose caption differs from the stored text is not found.
  cmbCellAlign->addItems({LoadResString(279), LoadResString(469), LoadResString(280)});
  cmbCellAlign->setCurrentIndex(0);
  lblBackImage->setText(LoadResString(270));
  lblSoundFile->setText(LoadResString(271));
  lblBorderImage->setText(LoadResString(812));
  lblTitleImage->setText(LoadResString(273));
  lblInlineImage->setText(LoadResString(274));
  for (QPushButton* browse : {cmdFind, cmdFindSound, cmdFindBorderImg, cmdFindTitleImg, cmdFindInlineImg})
    browse->setText(LoadResString(13));
  chkLoop->setText(LoadResString(276));
  chkBorderImgTop->setText(LoadResString(277));
  chkBorderImgBot->setText(LoadResString(278));
  chkTitleImgLeft->setText(LoadResString(279));
  chkTitleImgRight->setText(LoadResString(280));
  chkInlineImg->setText(LoadResString(281));
  cmdUploadMedia->setText(LoadResString(282));
  lblTheme->setText(LoadResString(256));
  cmdOK->setText(LoadResString(2));
  cmdCancel->setText(LoadResString(3));
  cmdApply->setText(LoadResString(20));
  mnuFile->setTitle(LoadResString(470));
  mnuExitSave->setText(LoadResString(471));
  mnuExitNoSave->setText(LoadResString(472));
  mnuTemplates->setTitle(LoadResString(476));
  mnuNew->setText(LoadResString(474));
  mnuSave->setText(LoadResString(477));
  mnuSaveAs->setText(LoadResString(478));
  mnuDeleteTheme->setText(LoadResString(479));
  mnuActions->setTitle(LoadResString(480));
  mnuUploadMedia->setText(LoadResString(481));
  mnuActionsCheckSpelling->setText(LoadResString(482));
}

// Brings up the theme of the last session. LoadThemes has to run before the remembered name is
// looked up, and showStored has to come last, as it selects the alignment in the list LoadStrings
// has just filled and clears the changed flag.
void frmAdStudio::Form_Load() {
  // Read first: filling the list records another name.
  const QString remembered = setting("States", "CurrentListingTemplate", QStringLiteral("Default"));
  LoadThemes();
  LoadStrings();
  // The match disregards case. A remembered theme that is no longer in the list gives -1, and the
  // first theme, chosen by LoadThemes, stays.
  const int index = cboThemes->findText(remembered, Qt::MatchFixedString);
  if (index >= 0 && index != cboThemes->currentIndex()) {
    cboThemes->setCurrentIndex(index);
    cbothemes_Click();
  }
  showStored();
}

// Puts the window back to what is stored: the chosen theme from the database and the seller's
// sample texts from the settings. Whatever was typed since is overwritten.
void frmAdStudio::showStored() {
  GetTheme(cboThemes->currentText());
  for (const auto& [part, key] : kSampleSettings) {
    txtListText[size_t(part)]->setPlainText(setting("Options", key));
    // Taken back from the box, not from the setting, because the box may hand out a text
    // differently than it got it: a line break set as \r\n comes back as \n. An untouched box thus
    // still equals what is kept here.
    shownSamples_.insert(part, txtListText[size_t(part)]->toPlainText());
  }
  // Has to follow the fills above, whose signals run markChanged.
  blnThemeChanged = false;
  unstoredTheme_.clear();
}

// Fits the window to the settings, read anew at each activation so that a change made in another
// window takes effect on return. The seller's own media need both settings off: with neither
// stored, UseIPIX counts as True, so the Media Files tab is greyed and the upload item gives way
// to the refresh item.
void frmAdStudio::Form_Activate() {
  const bool ipix = SettingToBool(setting("Options", "UseIPIX", QStringLiteral("True")), true);
  const bool designer = SettingToBool(setting("Options", "UseQFTemplates", QStringLiteral("0")), false);
  const bool ownMedia = !ipix && !designer;
  mnuUploadMedia->setVisible(ownMedia);
  mnuRefreshQFTemplates->setVisible(!ownMedia);
  // A Media Files tab that is turned off shows greyed and cannot be selected.
  SSTab1->setTabEnabled(2, ownMedia);
  // Keeps a page that has just been turned off from staying in front.
  if (!ownMedia && SSTab1->currentIndex() == 2) SSTab1->setCurrentIndex(0);
  // Hides the table's colour and border; the cell alignment lies outside this frame and stays. The
  // hidden controls keep their values and are still read by RecordOfFields.
  Frame1->setVisible(!designer);
}

bool frmAdStudio::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(event);
}

void frmAdStudio::closeEvent(QCloseEvent* event) {
  // The window's own close keeps the theme's changes in it (it stays loaded); the
  // program's end asks about them: saved, let go, or back to the theme editor.
  const std::optional<ProgramEnd> ending = EndingProgram();
  // Without a program end in progress the optional is empty and the close goes straight through,
  // with the changed flag left as it is.
  if (ending && blnThemeChanged) {
    // With nobody there to answer, no box is shown: the loss is logged and the close goes on.
    if (*ending == ProgramEnd::Unattended) {
      LogError(QStringLiteral("Lotwise Basic closed without saving the changes to the theme %1.").arg(cboThemes->currentText()),
               QString());
    } else {
      const int answer = MsgBox(LoadResString(291), vbYesNoCancel | vbQuestion, QString(), this);
      // Cancel, or a save that could not store the texts (the box said why): back to the
      // theme editor with what the seller typed.
      if (answer == vbCancel || (answer == vbYes && !mnuSave_Click())) {
        show();
        raise();
        activateWindow();
        // Refuses the close. The return is needed too, since the base class would accept the event
        // again.
        event->ignore();
        return;
      }
      // After No the flag is cleared, so a further close does not ask about the same changes.
      if (answer != vbYes) blnThemeChanged = false;
    }
  }
  QWidget::closeEvent(event);
}

// Watches the five path boxes, the theme list and the viewports of the text boxes. Focus events
// are looked at and passed on; a double click on a sample is used up here, so the box does not
// also select a word.
bool frmAdStudio::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    // Only when the seller moves the focus, not when the window loses or gets it back
    // (around a message box, for one).
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
    if (event->type() == QEvent::FocusIn && watched == cboThemes) cboThemes_GotFocus();
    if (event->type() == QEvent::FocusOut) {
      for (QLineEdit* box : {txtBackgroundImage, txtSoundFile, txtBorderImage, txtTitleImage, txtInlineImage})
        if (watched == box) CheckTypedPath(box);
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    for (int k = 0; k < kThemeTextParts; ++k) {
      if (watched == txtListText[size_t(k)]->viewport()) {
        txtListText_DblClick(k);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Adds the names to what the list already holds, so a refill needs the list cleared first. If the
// database cannot be read, nothing is added and no message appears.
void frmAdStudio::FillThemeList() {
  const bool designer = SettingToBool(setting("Options", "UseQFTemplates", QStringLiteral("0")), false);
  try {
    cboThemes->addItems(ThemeNames(designer));
  } catch (const DbError&) {
  }
}

// Fills the list and loads its first theme. When templates are in use and none is stored yet, they
// are fetched first; a failed read leaves none at false, so a database error does not set off a
// fetch.
void frmAdStudio::LoadThemes() {
  const bool designer = SettingToBool(setting("Options", "UseQFTemplates", QStringLiteral("0")), false);
  bool none = false;
  try {
    none = designer && ThemeNames(true).isEmpty();
  } catch (const DbError&) {
  }
  if (none) RefreshTemplates(false);
  FillThemeList();
  cboThemes->setCurrentIndex(cboThemes->count() > 0 ? 0 : -1);
  // Called outright because setCurrentIndex does not fire activated. With an empty list the name
  // is empty and GetTheme leaves the fields as they are.
  cbothemes_Click();
}

void frmAdStudio::cbothemes_Click() {
  // Changes of the theme shown that the database refused are not loaded over: the list
  // shows their theme again and asks about them; the theme chosen is loaded once they are
  // stored or let go.
  const int chosen = cboThemes->currentIndex();
  const int unstored = unstoredTheme_.isEmpty() ? -1 : cboThemes->findText(unstoredTheme_, Qt::MatchFixedString);
  if (unstored >= 0) {
    cboThemes->setCurrentIndex(unstored);
    // Stays with the old theme while the question came back false and its name is still recorded
    // as unstored. Returning here also keeps the new choice out of the settings.
    if (!cboThemes_GotFocus() && !unstoredTheme_.isEmpty()) return;
    cboThemes->setCurrentIndex(chosen);
  }
  GetTheme(cboThemes->currentText());
  themeSettled();
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QStringLiteral("CurrentListingTemplate"),
              cboThemes->currentText());
}

// Selects a theme by name, without regard to case. An unknown name leaves the list with no
// selection and the fields untouched, and returns false. True means the name was in the list:
// cbothemes_Click may still have gone back to a theme with unstored changes.
bool frmAdStudio::SelectTheme(const QString& name) {
  const int index = cboThemes->findText(name, Qt::MatchFixedString);
  cboThemes->setCurrentIndex(index);
  if (index < 0) return false;
  cbothemes_Click();
  return true;
}

// Loads a stored theme into the controls. An empty name or a database error ends it silently, and
// a theme that is not found gives a message; in these cases the fields and the kept copies stay
// those of the theme before. The changed flag is left to the caller.
void frmAdStudio::GetTheme(const QString& name) {
  if (name.isEmpty()) return;
  std::optional<ThemeRow> row;
  try {
    row = FindTheme(name);
  } catch (const DbError&) {
    return;
  }
  if (!row) {
    MsgBox(LoadResString(298) + u' ' + name + u' ' + LoadResString(299) + u' ' + LoadResString(300), vbExclamation,
           LoadResString(301), this);
    return;
  }
  const ThemeRecord r = DecodeThemeRecord(row->blob, State().ProgramFolder);
  slBorderWidth->setValue(r.borderWidth);
  const int align = cmbCellAlign->findText(r.cellAlignment, Qt::MatchFixedString);
  // An alignment that is not in the list leaves the former choice standing. That is so for every
  // theme loaded before LoadStrings has filled the list.
  if (align >= 0) cmbCellAlign->setCurrentIndex(align);
  setTableColor(r.tableColor);
  txtBackgroundImage->setText(r.backgroundImage);
  txtSoundFile->setText(r.soundFile);
  txtBorderImage->setText(r.borderImage);
  txtTitleImage->setText(r.titleImage);
  txtInlineImage->setText(r.inlineImage);
  for (int k = 0; k < kThemeTextParts; ++k) {
    const ThemeFont& part = r.parts[size_t(k)];
    setPartColor(k, part.color);
    txtFont[size_t(k)]->setText(part.name);
    // Starts from the box's present font, so what the record does not give stays. A size of zero
    // or less is passed over, as Qt takes only sizes above zero, and the box keeps the size it
    // had.
    QFont font = txtListText[size_t(k)]->font();
    font.setFamily(part.name);
    if (part.size > 0) font.setPointSizeF(part.size);
    font.setBold(part.bold);
    font.setItalic(part.italic);
    txtListText[size_t(k)]->setFont(font);
  }
  chkLoop->setChecked(r.loop);
  chkBorderImgTop->setChecked(r.borderTop);
  chkBorderImgBot->setChecked(r.borderBottom);
  chkTitleImgLeft->setChecked(r.titleLeft);
  chkTitleImgRight->setChecked(r.titleRight);
  chkInlineImg->setChecked(r.includeInline);
  storedTheme_ = row->blob;
  // Taken from the controls, after the last of them is set, because they may hold something other
  // than the record: a stored border width of 14 reads back as 10. Compared with the decoded
  // record, such a theme would look edited although nobody touched it.
  shownTheme_ = RecordOfFields(name);
}

// Gives the samples the table's background, so that each part's colour is seen against it. The
// button is where RecordOfFields reads the colour back.
void frmAdStudio::setTableColor(qint32 color) {
  SetBackColor(cmdTableColor, color);
  for (QPlainTextEdit* sample : txtListText) SetBackColor(sample, color);
}

// The swatch holds the colour that is read back later; the sample's text merely shows it.
void frmAdStudio::setPartColor(int part, qint32 color) {
  SetBackColor(cmdSwatch[size_t(part)], color);
  SetForeColor(txtListText[size_t(part)], color);
}

// The reverse of GetTheme: a field added to one has to be added to the other, or it is lost when
// the theme is stored. The name comes from the caller, not from the list, so the same fields can
// be recorded under another name.
ThemeRecord frmAdStudio::RecordOfFields(const QString& name) const {
  ThemeRecord r;
  r.name = name;
  r.tableColor = BackColor(cmdTableColor);
  r.backgroundImage = txtBackgroundImage->text();
  r.soundFile = txtSoundFile->text();
  r.borderWidth = slBorderWidth->value();
  r.cellAlignment = cmbCellAlign->currentText();
  r.loop = chkLoop->isChecked();
  r.borderImage = txtBorderImage->text();
  r.borderTop = chkBorderImgTop->isChecked();
  r.borderBottom = chkBorderImgBot->isChecked();
  r.titleImage = txtTitleImage->text();
  r.titleLeft = chkTitleImgLeft->isChecked();
  r.titleRight = chkTitleImgRight->isChecked();
  r.inlineImage = txtInlineImage->text();
  r.includeInline = chkInlineImg->isChecked();
  for (int k = 0; k < kThemeTextParts; ++k) {
    const QFont font = txtListText[size_t(k)]->font();
    ThemeFont& part = r.parts[size_t(k)];
    // The family as asked for, not the one the system draws it with.
    part.name = font.family();
    part.color = BackColor(cmdSwatch[size_t(k)]);
    // A font set in pixels gives -1 here, which GetTheme passes over when it loads the record.
    part.size = font.pointSizeF();
    part.bold = font.bold();
    part.italic = font.italic();
  }
  return r;
}

// Gives what the window shows at this moment, stored or not: the text of every part, the read-only
// samples included, with the media paths and the picture switches. Colours, fonts, table settings
// and the loop switch are not among these values; RecordOfFields has those.
ThemeEditorValues frmAdStudio::DescriptionValues() const {
  ThemeEditorValues v;
  for (int k = 0; k < kThemeTextParts; ++k) v.sampleTexts[size_t(k)] = txtListText[size_t(k)]->toPlainText();
  v.backgroundImage = txtBackgroundImage->text();
  v.soundFile = txtSoundFile->text();
  v.borderImage = txtBorderImage->text();
  v.titleImage = txtTitleImage->text();
  v.inlineImage = txtInlineImage->text();
  v.borderTop = chkBorderImgTop->isChecked();
  v.borderBottom = chkBorderImgBot->isChecked();
  v.titleLeft = chkTitleImgLeft->isChecked();
  v.titleRight = chkTitleImgRight->isChecked();
  v.includeInline = chkInlineImg->isChecked();
  return v;
}

}  // namespace lwb

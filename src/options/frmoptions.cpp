// The settings dialog's controls: the frame, the seventeen pages and what ties each
// control to its rule.
#include "options/frmoptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/codetables.h"
#include "core/forms.h"
#include "core/money.h"
#include "core/numbers.h"
#include "core/optionspages.h"
#include "core/program.h"
#include "core/programend.h"
#include "core/strings.h"
#include "core/twocolumncombo.h"
#include "marketplace/apierror.h"
#include "options/frmoptions_util.h"
#include "platform/dialogs.h"
#include "platform/opening.h"
#include "platform/typedinput.h"

namespace lwb {

namespace {

// Sets the object name and hands the same pointer back, so a control can be made, named and stored
// in one expression. W is normally deduced from the argument. A caller that makes a subclass but
// wants the base pointer writes the base type out, as in named<QRadioButton>(new
// WrappingRadioButton, ...).
template <class W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// The label is made without a parent, like the controls of the other helpers. The layout that
// takes it makes it a child of the widget the layout belongs to, and that widget then owns it.
// Word wrap lets a long text grow downwards instead of widening the page.
QLabel* label(const QString& name, const QString& text = QString()) {
  auto* l = named(new QLabel(text), name);
  l->setWordWrap(true);
  return l;
}

// A box of one line; a limit of so many characters names the box in its refusals (0: any
// length).
QLineEdit* lineEdit(const QString& name, int limit = 0, const QString& caption = QString()) {
  auto* box = named(new QLineEdit, name);
  // A caller that passes a limit passes the caption as well, because the refusal names the box by
  // it; the group box, for example, gives 45 and "Group".
  SetTextLimit(box, limit, caption);
  return box;
}

QCheckBox* check(const QString& name, const QString& text = QString()) { return named(new QCheckBox(text), name); }
QRadioButton* radio(const QString& name, const QString& text = QString()) {
  return named(new QRadioButton(text), name);
}
QPushButton* button(const QString& name, const QString& text = QString()) { return named(new QPushButton(text), name); }
QComboBox* dropDownList(const QString& name) { return named(new QComboBox, name); }
// The code column is named before the name column, the same order in which the rows added below
// give their two parts. The list starts without rows; a page with fixed choices adds them itself.
TwoColumnCombo* dataCombo(const QString& name, const char* codeColumn, const char* nameColumn) {
  auto* combo = named(new TwoColumnCombo, name);
  combo->setColumnNames(QString::fromLatin1(codeColumn), QString::fromLatin1(nameColumn));
  return combo;
}

// Packs the widgets from left to right into one widget, so that several controls can share a
// single grid cell. The margins are zero to keep them in line with boxes that sit in the grid
// directly, and the closing stretch takes the spare width so that the controls stay together at
// the left.
QWidget* row(std::initializer_list<QWidget*> widgets) {
  auto* w = new QWidget;
  auto* layout = new QHBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* widget : widgets) layout->addWidget(widget);
  layout->addStretch();
  return w;
}

// The new tab goes behind the existing ones, so the order of the calls fixes the page's index. The
// tab widget takes ownership of the page.
QWidget* page(QTabWidget* tabs, const QString& caption) {
  auto* w = new QWidget;
  tabs->addTab(w, caption);
  return w;
}

}  // namespace

// Builds the dialog in a fixed order: the empty pages, their controls, the connections, and the
// stored settings last. The builders need the pages, the connections need the controls, and the
// load needs the connections, because the rules that show or adjust controls are meant to run
// while it sets values.
frmOptions::frmOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  setWindowIcon(ProgramIcon());

  SSTab1 = named(new QTabWidget, QStringLiteral("SSTab1"));
  // The tabs of seventeen pages do not fit the opening width of 720, so the tab bar may scroll
  // instead of forcing the dialog wider.
  SSTab1->setUsesScrollButtons(true);
  // The pages in index order, with the captions that the messages naming a page use too.
  for (int p = 0; p < kOptionsPageCount; ++p) page(SSTab1, OptionsPageCaption(p));

  // Each builder fetches its pages by number with SSTab1->widget(n), so the loop above must have
  // added them. A page inserted in the middle would shift the numbers used in the builders. Page
  // 11 gets no controls here, but it has to exist for pages 12 to 16 to keep their numbers.
  buildImageHostingPages();
  buildMailPages();
  buildAccountPage();
  buildPaymentPages();
  buildInputDefaultsPage();
  buildShippingTermsPage();
  buildGeneralPages();
  buildListingFormatPage();
  buildWebPagesPage();
  // The loop below needs the labels made here (numbers 12, 14 and 16 and Label62) and the two
  // lblCurrSymbol labels from buildInputDefaultsPage, so it can only follow the builders.
  buildShippingDefaultsPage();
  // The signs beside the price boxes are the current currency's.
  for (QLabel* label : {lblCurrSymbol[0], lblCurrSymbol[1], lblShippingDef[12], lblShippingDef[14], lblShippingDef[16],
                        Label62})
    FollowCurrencySign(label);

  cmdApply = button(QStringLiteral("cmdApply"), QStringLiteral("&Apply"));
  cmdOK = button(QStringLiteral("cmdOK"), QStringLiteral("&Ok"));
  cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
  // Enter is OK's, except on a button with the focus, which Enter presses.
  cmdOK->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  // The stretch of 1 gives extra height to the pages; the button row keeps its own.
  layout->addWidget(SSTab1, 1);
  layout->addLayout(ButtonRow({cmdApply, cmdOK, cmdCancel}));
  resize(720, 560);

  // Connected before Form_Load, so that a value set by the load runs its rule. With the two calls
  // swapped, controls that depend on another control would keep their initial state.
  connectRules();
  // Finds the controls by searching the dialog's children, so it must follow the builders. It may
  // come before the load, because the signals it uses report the seller's actions and not values
  // set by the program.
  followEdits();
  Form_Load();
  // Each opening positions the lists on the stored choices; a locked keyring is asked to
  // unlock once the window shows.
  ReadOnOpening(*this, [this] {
    Form_Activate();
    // The zero timer lets the current event finish before the secrets are asked for. Having the
    // dialog as the timer's context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, &frmOptions::askForSecrets);
  });
}

// Sets edited_ on the first change the seller makes to a line edit, a list or a checkable button.
// textEdited and activated stay silent when the program sets a value, and so does clicked when
// setChecked is used, so loading the settings leaves the flag alone. Text areas have no such
// signal; HoldsUnappliedSettings reads the mark of their documents instead.
void frmOptions::followEdits() {
  // Stored the moment they change: Cancel keeps them.
  const QList<QWidget*> stored{ssdbcomboSites, cboSelectCurrency, SSDBComboCountries, SSDBComboRegions,
                               chkUseQFTemplates};
  const auto edited = [this] { edited_ = true; };
  // The editor inside an editable combo box is a QLineEdit too, with the combo box as its parent.
  // Testing the parent therefore leaves out the editors of the lists whose choice is stored at
  // once.
  for (QLineEdit* box : findChildren<QLineEdit*>())
    if (!stored.contains(box->parentWidget())) connect(box, &QLineEdit::textEdited, this, edited);
  // This search also finds the two-column lists, since they derive from QComboBox. A new list is
  // followed without any change here, unless its choice is stored at once; then it belongs in the
  // set above.
  for (QComboBox* list : findChildren<QComboBox*>())
    if (!stored.contains(list)) connect(list, &QComboBox::activated, this, edited);
  // isCheckable leaves the push buttons out, so pressing Apply, a help button or a test button
  // does not count as a change.
  for (QAbstractButton* option : findChildren<QAbstractButton*>())
    if (option->isCheckable() && !stored.contains(option)) connect(option, &QAbstractButton::clicked, this, edited);
}

// Clears both kinds of mark together: the flag for the simple controls and the modified state of
// each text area. HoldsUnappliedSettings looks at both, so clearing just one could leave the
// dialog reporting changes that were already settled.
void frmOptions::forgetEdits() {
  edited_ = false;
  for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>()) box->document()->setModified(false);
}

bool frmOptions::HoldsUnappliedSettings() const {
  if (edited_) return true;
  // A text area's own mark of a change; filling it from the settings clears it.
  for (const QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
    if (box->document()->isModified()) return true;
  return false;
}

// Tells the caller whether the dialog may go away. The answer is true when nothing is pending,
// when the program ends unattended, when the seller answers No, and when the answer is Yes and
// applying succeeds. It is false when the seller wants to go back or when applying fails, and the
// caller must then keep the dialog open.
bool frmOptions::SettleUnappliedSettings() {
  if (!HoldsUnappliedSettings()) return true;
  // An unattended end must not wait for an answer, so the question is skipped. The changes are not
  // applied; the log entry is the trace that they were dropped.
  if (EndingProgram() == ProgramEnd::Unattended) {
    LogError(QStringLiteral("Lotwise Basic closed without applying the settings changed in the settings dialog."),
             QString());
    return true;
  }
  // The dialog may be hidden or behind other windows when the program asks. It is brought to the
  // front first, so that the seller sees the settings the question is about.
  show();
  raise();
  activateWindow();
  const int answer = MsgBox(QStringLiteral("Some settings you changed are not applied yet.\r\n\r\n"
                                           "Yes: apply them.\r\nNo: leave them as they are stored.\r\n"
                                           "Cancel: go back to the settings."),
                            vbYesNoCancel | vbQuestion, windowTitle(), this);
  if (answer == vbNo) {
    // The controls keep the changed values, but their marks are cleared, so a second call, such as
    // the one from closeEvent, returns true without asking again.
    forgetEdits();
    return true;
  }
  // cmdApply_Click runs only after a Yes, and its result decides: if it returns false, the dialog
  // stays and the marks are not cleared here. Any other answer that reaches this line gives false.
  return answer == vbYes && cmdApply_Click();
}

// The controls are children of the dialog through their pages and layouts, so Qt deletes them with
// it and nothing is freed by hand.
frmOptions::~frmOptions() = default;

void frmOptions::buildImageHostingPages() {
  // Page 0: the hosting choice.
  auto* p0 = new QVBoxLayout(SSTab1->widget(0));
  Label14 = label(QStringLiteral("Label14"));
  Label26 = label(QStringLiteral("Label26"));
  Label27 = label(QStringLiteral("Label27"));
  Frame1 = named(new QGroupBox, QStringLiteral("Frame1"));
  // The two hosting choices exclude each other because they share Frame1 as parent: Qt treats
  // radio buttons with the same parent as one group.
  optUseIPIX = named<QRadioButton>(new WrappingRadioButton, QStringLiteral("optUseIPIX"));
  auto* ownFtp = new MouseUpRadioButton;
  // This callback is separate from the toggled signal that connectRules ties to
  // optUseOwnFTP_Click. toggled also fires when the load switches the button, so what belongs to
  // the mouse alone is kept in optUseOwnFTP_MouseUp.
  ownFtp->onMouseUp = [this] { optUseOwnFTP_MouseUp(); };
  optUseOwnFTP = named<QRadioButton>(ownFtp, QStringLiteral("optUseOwnFTP"));
  auto* choice = new QVBoxLayout(Frame1);
  choice->addWidget(optUseIPIX);
  choice->addWidget(optUseOwnFTP);
  // The casts give the braced list a single element type. With a QGroupBox pointer among the label
  // pointers the compiler could not deduce one.
  for (QWidget* w : {static_cast<QWidget*>(Label14), static_cast<QWidget*>(Label26), static_cast<QWidget*>(Label27),
                     static_cast<QWidget*>(Frame1)})
    p0->addWidget(w);
  // The stretch at the end takes the spare height, so the controls stay at the top of the page
  // instead of spreading over it. The other pages end in a stretch or a stretched empty row for
  // the same reason.
  p0->addStretch();

  // Page 1: the FTP account, the picture address and folder, the title-bar image.
  auto* p1 = new QVBoxLayout(SSTab1->widget(1));
  // Three columns: the caption, the box, and a "?" button in the two rows that have one.
  auto* form = new QGridLayout;
  lblFTPUserid = label(QStringLiteral("lblFTPUserid"));
  txtFTPUserid = lineEdit(QStringLiteral("txtFTPUserid"));
  txtFTPUserid->setToolTip(QStringLiteral(
      "This is the Userid for your provider's FTP, not your email address: for example jsmith, not "
      "jsmith@myisp.example."));
  lblFTPPassword = label(QStringLiteral("lblFTPPassword"));
  txtFTPPassword = lineEdit(QStringLiteral("txtFTPPassword"));
  txtFTPPassword->setEchoMode(QLineEdit::Password);
  txtFTPPassword->setToolTip(QStringLiteral("This is the password you use to sign onto the ISP that provides your FTP."));
  lblRemoteFTPHost = label(QStringLiteral("lblRemoteFTPHost"));
  txtRemoteHost = lineEdit(QStringLiteral("txtRemoteHost"));
  txtRemoteHost->setToolTip(QStringLiteral("This is the Domain Name of your FTP Server.  For example ftp.myisp.example"));
  lblRemoteFTPPort = label(QStringLiteral("lblRemoteFTPPort"));
  txtRemotePort = lineEdit(QStringLiteral("txtRemotePort"));
  txtRemotePort->setToolTip(QStringLiteral("This is usually 21, don't change it unless your ISP tells you to."));
  lblFTPPortHelp = label(QStringLiteral("lblFTPPortHelp"));
  cmdTestFTP = button(QStringLiteral("cmdTestFTP"));
  lblWebImagesURL = label(QStringLiteral("lblWebImagesURL"));
  txtImageLoc = lineEdit(QStringLiteral("txtImageLoc"));
  txtImageLoc->setToolTip(QStringLiteral("This is the base web root location where your images go. Please include http://."));
  cmdHelpWRL = button(QStringLiteral("cmdHelpWRL"), QStringLiteral("?"));
  lblHostImageDirectory = label(QStringLiteral("lblHostImageDirectory"));
  txtAuctionDir = lineEdit(QStringLiteral("txtAuctionDir"));
  txtAuctionDir->setToolTip(QStringLiteral(
      "This is a subdirectory under your Web Root Location where you want your image files to go."));
  cmdHelpHUL = button(QStringLiteral("cmdHelpHUL"), QStringLiteral("?"));
  form->addWidget(lblFTPUserid, 0, 0);
  form->addWidget(txtFTPUserid, 0, 1);
  form->addWidget(lblFTPPassword, 1, 0);
  form->addWidget(txtFTPPassword, 1, 1);
  form->addWidget(lblRemoteFTPHost, 2, 0);
  form->addWidget(txtRemoteHost, 2, 1);
  form->addWidget(lblRemoteFTPPort, 3, 0);
  // The port's hint and the test button share the cell of the port box, so the third column stays
  // free for the "?" buttons.
  form->addWidget(row({txtRemotePort, lblFTPPortHelp, cmdTestFTP}), 3, 1);
  form->addWidget(lblWebImagesURL, 4, 0);
  form->addWidget(txtImageLoc, 4, 1);
  form->addWidget(cmdHelpWRL, 4, 2);
  form->addWidget(lblHostImageDirectory, 5, 0);
  form->addWidget(txtAuctionDir, 5, 1);
  form->addWidget(cmdHelpHUL, 5, 2);
  p1->addLayout(form);
  // Relative and absolute upload form their own choice inside this frame. Placed directly on the
  // page, they would share a parent with any other radio button put there and switch it off.
  Frame2 = named(new QGroupBox, QStringLiteral("Frame2"));
  optUploadRelative = radio(QStringLiteral("optUploadRelative"));
  optUploadAbsolute = radio(QStringLiteral("optUploadAbsolute"));
  chkPassive = check(QStringLiteral("chkPassive"));
  auto* transfer = new QHBoxLayout(Frame2);
  transfer->addWidget(optUploadRelative);
  transfer->addWidget(optUploadAbsolute);
  transfer->addWidget(chkPassive);
  transfer->addStretch();
  p1->addWidget(Frame2);
  Frame4 = named(new QGroupBox(QStringLiteral("Title Bar Image - This will be shown at the top of new listings")),
                 QStringLiteral("Frame4"));
  // The second pair of radio buttons on this page. Frame4 as parent keeps it independent of the
  // upload pair in Frame2, so each pair holds its own choice.
  optTBPicture[0] = radio(QStringLiteral("optTBPicture_0"), QStringLiteral("Use the first image provided in my listing"));
  optTBPicture[1] =
      radio(QStringLiteral("optTBPicture_1"), QStringLiteral("Please enter the complete URL of the desired image here..."));
  txtPICImageURL = lineEdit(QStringLiteral("txtPICImageURL"));
  auto* titleBar = new QVBoxLayout(Frame4);
  titleBar->addWidget(optTBPicture[0]);
  titleBar->addWidget(optTBPicture[1]);
  titleBar->addWidget(txtPICImageURL);
  p1->addWidget(Frame4);
  p1->addStretch();
}

// Fills page 2 with the way mail is sent and page 3 with the addresses and message texts.
void frmOptions::buildMailPages() {
  // Page 2: how mail leaves the machine, the SMTP server and its authentication.
  auto* p2 = new QVBoxLayout(SSTab1->widget(2));
  // These two stand directly on the page, outside fraSMTP, and exclude each other there. Outside
  // the frame they also stay usable whatever state the frame is in.
  optMAPI = radio(QStringLiteral("optMAPI"));
  optSMTP = radio(QStringLiteral("optSMTP"));
  fraSMTP = named(new QGroupBox, QStringLiteral("fraSMTP"));
  auto* smtp = new QGridLayout(fraSMTP);
  lblRemoteMailHost = label(QStringLiteral("lblRemoteMailHost"));
  txtRemoteSMTPHost = lineEdit(QStringLiteral("txtRemoteSMTPHost"));
  txtRemoteSMTPHost->setToolTip(QStringLiteral("This is the domain name of your mail host, for example mail.myisp.example."));
  lblRemoteMailPort = label(QStringLiteral("lblRemoteMailPort"));
  txtRemoteSMTPPort = lineEdit(QStringLiteral("txtRemoteSMTPPort"));
  txtRemoteSMTPPort->setToolTip(QStringLiteral("This is usually 25.  Don't change it unless your ISP tells you to."));
  lblMailPortHelp = label(QStringLiteral("lblMailPortHelp"));
  chkAuthentication = check(QStringLiteral("chkAuthentication"));
  lblAuthUserName = label(QStringLiteral("lblAuthUserName"));
  txtAuthUserName = lineEdit(QStringLiteral("txtAuthUserName"));
  lblAuthPassword = label(QStringLiteral("lblAuthPassword"));
  txtAuthPassword = lineEdit(QStringLiteral("txtAuthPassword"));
  txtAuthPassword->setEchoMode(QLineEdit::Password);
  cmdTestMail = button(QStringLiteral("cmdTestMail"));
  smtp->addWidget(lblRemoteMailHost, 0, 0);
  smtp->addWidget(txtRemoteSMTPHost, 0, 1);
  smtp->addWidget(lblRemoteMailPort, 1, 0);
  smtp->addWidget(row({txtRemoteSMTPPort, lblMailPortHelp}), 1, 1);
  smtp->addWidget(chkAuthentication, 2, 0, 1, 2);
  smtp->addWidget(lblAuthUserName, 3, 0);
  smtp->addWidget(txtAuthUserName, 3, 1);
  smtp->addWidget(lblAuthPassword, 4, 0);
  smtp->addWidget(txtAuthPassword, 4, 1);
  smtp->addWidget(row({cmdTestMail}), 5, 1);
  p2->addWidget(optMAPI);
  p2->addWidget(optSMTP);
  p2->addWidget(fraSMTP);
  p2->addStretch();

  // Page 3: the sender and reply addresses and the texts of the buyer notes.
  auto* p3 = new QGridLayout(SSTab1->widget(3));
  // Puts a caption in column 0 and its box in column 1 of the given row. The rows are passed as
  // fixed numbers below, so a new line in the middle means renumbering those after it.
  const auto line = [p3](int r, QLabel* l, QWidget* box) {
    p3->addWidget(l, r, 0);
    p3->addWidget(box, r, 1);
  };
  lblFromAddress = label(QStringLiteral("lblFromAddress"));
  txtFromAddress = lineEdit(QStringLiteral("txtFromAddress"));
  lblReplyToAddress = label(QStringLiteral("lblReplyToAddress"));
  txtReplyTo = lineEdit(QStringLiteral("txtReplyTo"));
  lblDefaultCC = label(QStringLiteral("lblDefaultCC"));
  txtCC = lineEdit(QStringLiteral("txtCC"));
  lblPaymentMessage = label(QStringLiteral("lblPaymentMessage"));
  txtPayMsg = lineEdit(QStringLiteral("txtPayMsg"));
  lblSendPaymentTo = label(QStringLiteral("lblSendPaymentTo"));
  // The index becomes part of the object name, txtSendAddress_0 to txtSendAddress_3, and is also
  // the position in the array.
  for (int i = 0; i < 4; ++i) txtSendAddress[size_t(i)] = lineEdit(QStringLiteral("txtSendAddress_%1").arg(i));
  lblReceivedPaymentMessage = label(QStringLiteral("lblReceivedPaymentMessage"));
  txtRecdMsg = lineEdit(QStringLiteral("txtRecdMsg"));
  lblClosing = label(QStringLiteral("lblClosing"));
  txtClosing = lineEdit(QStringLiteral("txtClosing"));
  lblSignature = label(QStringLiteral("lblSignature"));
  txtSignature = lineEdit(QStringLiteral("txtSignature"));
  line(0, lblFromAddress, txtFromAddress);
  line(1, lblReplyToAddress, txtReplyTo);
  line(2, lblDefaultCC, txtCC);
  line(3, lblPaymentMessage, txtPayMsg);
  line(4, lblSendPaymentTo, txtSendAddress[0]);
  // The first address line stands in row 4 beside its caption. The other three follow without
  // captions in rows 4 + 1 = 5 to 4 + 3 = 7, which is why the next caption goes to row 8.
  for (int i = 1; i < 4; ++i) p3->addWidget(txtSendAddress[size_t(i)], 4 + i, 1);
  line(8, lblReceivedPaymentMessage, txtRecdMsg);
  line(9, lblClosing, txtClosing);
  line(10, lblSignature, txtSignature);
  // Rows 0 to 10 are in use. The empty row 11 takes the spare height.
  p3->setRowStretch(11, 1);
}

void frmOptions::buildAccountPage() {
  // Page 4: the marketplace account, location and feedback; site, currency, country and
  // region.  Page 5 holds only the never-shown currency list.
  auto* p4 = new QGridLayout(SSTab1->widget(4));
  lblKivoEmailAddress = label(QStringLiteral("lblKivoEmailAddress"));
  txtUserEmail = lineEdit(QStringLiteral("txtUserEmail"), 64, QStringLiteral("Kivo Userid"));
  txtUserEmail->setToolTip(QStringLiteral("Enter your Kivo userid here."));
  lblKivoPassword = label(QStringLiteral("lblKivoPassword"));
  txtKivoPassword = lineEdit(QStringLiteral("txtKivoPassword"), 50, QStringLiteral("Kivo Password"));
  txtKivoPassword->setEchoMode(QLineEdit::Password);
  lblLocation = label(QStringLiteral("lblLocation"));
  txtLocation = lineEdit(QStringLiteral("txtLocation"), 45, QStringLiteral("Your Location"));
  lblDefaultFeedback = label(QStringLiteral("lblDefaultFeedback"));
  lblDefaultFeedback2 = label(QStringLiteral("lblDefaultFeedback2"));
  // A text area has no length limit of its own as a line edit does, so this one is a
  // LimitedTextArea with 80 characters and the caption for its messages. The base type is written
  // out so that named returns a QPlainTextEdit pointer.
  txtFeedback = named<QPlainTextEdit>(new LimitedTextArea(80, QStringLiteral("Default Feedback")), QStringLiteral("txtFeedback"));
  txtFeedback->setMaximumHeight(60);
  chkPreviewFeedback = check(QStringLiteral("chkPreviewFeedback"));
  lblSite = label(QStringLiteral("lblSite"));
  // Choices in this list, the currency, the country and the region are stored at once. followEdits
  // therefore leaves these four lists out, and changing them does not make the dialog ask about
  // unapplied settings.
  ssdbcomboSites = dataCombo(QStringLiteral("ssdbcomboSites"), "SiteID", "SiteName");
  lblSelectCurrency = label(QStringLiteral("lblSelectCurrency"));
  cboSelectCurrency = dropDownList(QStringLiteral("cboSelectCurrency"));
  lblCountryLocated = label(QStringLiteral("lblCountryLocated"));
  SSDBComboCountries = dataCombo(QStringLiteral("SSDBComboCountries"), "CountryCode", "CountryName");
  lblRegion = label(QStringLiteral("lblRegion"));
  SSDBComboRegions = dataCombo(QStringLiteral("SSDBComboRegions"), "RegionID", "RegionName");
  int r = 0;
  // r goes up in the second addWidget, after the caption has used it, so caption and box land in
  // the same row. The nine pairs fill rows 0 to 8 and leave r at 9 for the stretch below. A new
  // pair in the list needs no other change.
  for (const auto& [l, box] : std::initializer_list<std::pair<QWidget*, QWidget*>>{
           {lblKivoEmailAddress, txtUserEmail}, {lblKivoPassword, txtKivoPassword}, {lblLocation, txtLocation},
           {lblDefaultFeedback, txtFeedback}, {lblDefaultFeedback2, chkPreviewFeedback}, {lblSite, ssdbcomboSites},
           {lblSelectCurrency, cboSelectCurrency}, {lblCountryLocated, SSDBComboCountries},
           {lblRegion, SSDBComboRegions}}) {
    p4->addWidget(l, r, 0);
    p4->addWidget(box, r++, 1);
  }
  p4->setRowStretch(r, 1);

  // The list is created and named like the others although its page is not shown, so code that
  // uses SSDBComboCurrencies finds a real control.
  auto* p5 = new QGridLayout(SSTab1->widget(5));
  lblCurrency = label(QStringLiteral("lblCurrency"));
  SSDBComboCurrencies = dataCombo(QStringLiteral("SSDBComboCurrencies"), "CurrencyID", "CurrencyName");
  p5->addWidget(lblCurrency, 0, 0);
  p5->addWidget(SSDBComboCurrencies, 0, 1);
  p5->setRowStretch(1, 1);
}

// Fills page 6 and page 8; page 7 has its own builder.
void frmOptions::buildPaymentPages() {
  // Page 6: the payment methods, immediate payment and Fundra.
  auto* p6 = new QGridLayout(SSTab1->widget(6));
  lblAcceptedPaymentMethods = label(QStringLiteral("lblAcceptedPaymentMethods"));
  p6->addWidget(lblAcceptedPaymentMethods, 0, 0, 1, 2);
  Frame3 = named(new QGroupBox(QStringLiteral("Licensed Merchants Only")), QStringLiteral("Frame3"));
  auto* cards = new QVBoxLayout(Frame3);
  int r = 1;
  // The position in chkPayment and the number in the object name are both k, while the place on
  // the page depends on the kind: 4, 5 and 6 go into the merchant frame, and the other nine go
  // down column 0.
  for (int k = 0; k < 13; ++k) {
    // There is no box number 3, so this loop sets no pointer at chkPayment[3]. Code that walks the
    // array must skip that position as well.
    if (k == 3) continue;
    QCheckBox* box = check(QStringLiteral("chkPayment_%1").arg(k));
    chkPayment[size_t(k)] = box;
    if (k >= 4 && k <= 6) {
      box->setToolTip(QStringLiteral("If you have a commercial business that accepts credit cards from customers "
                                     "(not just through Kivo), check the boxes of the cards you accept."));
      cards->addWidget(box);
    } else {
      // r goes up just for the boxes in this column. Numbers 0, 1, 2 and 7 to 12 take rows 1 to 9,
      // so the lines after the loop start at row 10.
      p6->addWidget(box, r++, 0);
    }
  }
  // The card frame stands in column 1 beside the first four rows of the column of boxes, from row
  // 1 to row 4.
  p6->addWidget(Frame3, 1, 1, 4, 1);
  chkImmediatePay = check(QStringLiteral("chkImmediatePay"), QStringLiteral("Require immediate payment "));
  chkFundraAccepted = check(QStringLiteral("chkFundraAccepted"), QStringLiteral("Fundra - Payments will go to:"));
  txtFundraEmail = lineEdit(QStringLiteral("txtFundraEmail"));
  // Row 10 lies below the frame, so this box can span both columns. The next box and its address
  // share row 11, and the stretch goes to row 12.
  p6->addWidget(chkImmediatePay, r++, 0, 1, 2);
  p6->addWidget(chkFundraAccepted, r, 0);
  p6->addWidget(txtFundraEmail, r++, 1);
  p6->setRowStretch(r, 1);

  // Page 8: the hit-counter account and the charity.
  auto* p8 = new QGridLayout(SSTab1->widget(8));
  // The fixed captions of this page are not kept in members, since nothing needs to change them
  // later. The page owns them like the rest, and their object names still let them be found.
  p8->addWidget(label(QStringLiteral("lblTallyhit1"),
                      QStringLiteral("To use Tallyhit counters, first register at the Tallyhit web site.")),
                0, 0, 1, 2);
  p8->addWidget(label(QStringLiteral("lblTallyhit2"), QStringLiteral("Then enter the e-mail address you registered:")), 1, 0);
  txtTallyhitEmail = lineEdit(QStringLiteral("txtTallyhitEmail"));
  p8->addWidget(txtTallyhitEmail, 1, 1);
  p8->addWidget(label(QStringLiteral("lblTallyhit3"), QStringLiteral("and the password you registered:")), 2, 0);
  txtTallyhitPass = lineEdit(QStringLiteral("txtTallyhitPass"));
  txtTallyhitPass->setEchoMode(QLineEdit::Password);
  p8->addWidget(txtTallyhitPass, 2, 1);
  p8->addWidget(label(QStringLiteral("lblTallyhitDays"),
                      QStringLiteral("How many days in the past do you want to appear in your counter list "
                                     "(0 - 30, 0=current auctions only):")),
                3, 0);
  txtTallyhitDays = lineEdit(QStringLiteral("txtTallyhitDays"));
  p8->addWidget(txtTallyhitDays, 3, 1);
  lblCharity = label(QStringLiteral("lblCharity"), QStringLiteral("Select the charity you wish to donate the proceeds to:"));
  cboCharity = dropDownList(QStringLiteral("cboCharity"));
  cmdCharities = button(QStringLiteral("cmdCharities"), QStringLiteral("Tell Me More"));
  p8->addWidget(lblCharity, 4, 0);
  // The list and its button share one cell, so the column stays as wide as the boxes above need.
  p8->addWidget(row({cboCharity, cmdCharities}), 4, 1);
  p8->setRowStretch(5, 1);
}

// Lays page 7 out in four columns, two pairs of caption and box side by side. Controls that need
// more room span several columns.
void frmOptions::buildInputDefaultsPage() {
  auto* p7 = new QGridLayout(SSTab1->widget(7));
  lblInputDefaults = label(QStringLiteral("lblInputDefaults"));
  Label31 = label(QStringLiteral("Label31"), QStringLiteral("Item Subtitle:"));
  txtSubtitle = lineEdit(QStringLiteral("txtSubtitle"), 45, QStringLiteral("Item Subtitle"));
  lblAuctionLength = label(QStringLiteral("lblAuctionLength"));
  cmbAuctionLength = dropDownList(QStringLiteral("cmbAuctionLength"));
  lblImageLocation = label(QStringLiteral("lblImageLocation"));
  cmbImageLocation = dropDownList(QStringLiteral("cmbImageLocation"));
  lblMinimumBid = label(QStringLiteral("lblMinimumBid"));
  txtMinimumBid = lineEdit(QStringLiteral("txtMinimumBid"));
  lblReserveBid = label(QStringLiteral("lblReserveBid"));
  txtReserveBid = lineEdit(QStringLiteral("txtReserveBid"));
  // The numbers run against the layout: sign 1 stands before the minimum bid and sign 0 before the
  // reserve. The "$" is a first text; the constructor hands both labels to FollowCurrencySign.
  lblCurrSymbol[0] = label(QStringLiteral("lblCurrSymbol_0"), QStringLiteral("$"));
  lblCurrSymbol[1] = label(QStringLiteral("lblCurrSymbol_1"), QStringLiteral("$"));
  lblCategoryNumber = label(QStringLiteral("lblCategoryNumber"));
  txtCategoryNum = lineEdit(QStringLiteral("txtCategoryNum"));
  lblGroup = label(QStringLiteral("lblGroup"));
  txtGroup = lineEdit(QStringLiteral("txtGroup"), 45, QStringLiteral("Group"));
  p7->addWidget(lblInputDefaults, 0, 0, 1, 4);
  p7->addWidget(Label31, 1, 0);
  p7->addWidget(txtSubtitle, 1, 1, 1, 3);
  p7->addWidget(lblAuctionLength, 2, 0);
  p7->addWidget(cmbAuctionLength, 2, 1);
  p7->addWidget(lblImageLocation, 2, 2);
  p7->addWidget(cmbImageLocation, 2, 3);
  p7->addWidget(lblMinimumBid, 3, 0);
  p7->addWidget(row({lblCurrSymbol[1], txtMinimumBid}), 3, 1);
  p7->addWidget(lblReserveBid, 3, 2);
  p7->addWidget(row({lblCurrSymbol[0], txtReserveBid}), 3, 3);
  p7->addWidget(lblCategoryNumber, 4, 0);
  p7->addWidget(txtCategoryNum, 4, 1);
  p7->addWidget(lblGroup, 4, 2);
  p7->addWidget(txtGroup, 4, 3);
  chkBold = check(QStringLiteral("chkBold"));
  chkHighlight = check(QStringLiteral("chkHighlight"), QStringLiteral("Highlight"));
  chkFeatured = check(QStringLiteral("chkFeatured"));
  chkCatFeatured = check(QStringLiteral("chkCatFeatured"));
  chkPrivate = check(QStringLiteral("chkPrivate"));
  chkGallery = check(QStringLiteral("chkGallery"));
  auto* galleryFeatured = new MouseUpCheckBox;
  // This box has its rule on the onMouseUp callback, while chkGallery next to it runs its rule on
  // stateChanged in connectRules. A program change to chkGalleryFeatured therefore does not go
  // through that signal to a rule, as one to chkGallery does.
  galleryFeatured->onMouseUp = [this] { chkGalleryFeatured_MouseUp(); };
  chkGalleryFeatured = named<QCheckBox>(galleryFeatured, QStringLiteral("chkGalleryFeatured"));
  chkGiftServices = check(QStringLiteral("chkGiftServices"), QStringLiteral("Show as a gift"));
  chkGiftWrap = check(QStringLiteral("chkGiftWrap"), QStringLiteral("Gift Wrap/Gift Card"));
  chkExpressShip = check(QStringLiteral("chkExpressShip"), QStringLiteral("Express Shipping"));
  chkShipToRecipient = check(QStringLiteral("chkShipToRecipient"), QStringLiteral("Ship to Gift Recipient"));
  int i = 0;
  for (QCheckBox* box : {chkBold, chkHighlight, chkFeatured, chkCatFeatured, chkPrivate, chkGallery, chkGalleryFeatured,
                         chkGiftServices, chkGiftWrap, chkExpressShip, chkShipToRecipient}) {
    // Four boxes to a row from row 5 on. The seventh box, i = 6, goes to row 5 + 6 / 4 = 6 and
    // column 6 % 4 = 2. The eleven boxes end in row 7; a twelfth would still fit, but a thirteenth
    // would land in row 8, which the counter style uses.
    p7->addWidget(box, 5 + i / 4, i % 4);
    ++i;
  }
  lblDefaultCounter = label(QStringLiteral("lblDefaultCounter"));
  cboCounterStyles = dropDownList(QStringLiteral("cboCounterStyles"));
  p7->addWidget(lblDefaultCounter, 8, 0, 1, 2);
  p7->addWidget(cboCounterStyles, 8, 2, 1, 2);
  p7->setRowStretch(9, 1);
}

void frmOptions::buildShippingTermsPage() {
  // Page 9: who pays shipping and where the seller ships; the sales-tax frame.
  auto* p9 = new QVBoxLayout(SSTab1->widget(9));
  chkShipping[0] = check(QStringLiteral("chkShipping_0"), QStringLiteral("Seller Pays Shipping Costs"));
  chkWillNotShip = check(QStringLiteral("chkWillNotShip"));
  Frame5 = named(new QGroupBox(QStringLiteral("Shipping Terms")), QStringLiteral("Frame5"));
  // The four destination choices share Frame5 as parent, so exactly one can be chosen at a time.
  // connectRules gives them one common rule, Destination_Click.
  optHomeCountry = radio(QStringLiteral("optHomeCountry"));
  optInternationally = radio(QStringLiteral("optInternationally"));
  optHomeAndOthers = radio(QStringLiteral("optHomeAndOthers"));
  optWillNotShip = radio(QStringLiteral("optWillNotShip"), QStringLiteral("Will Not Ship"));
  auto* terms = new QGridLayout(Frame5);
  terms->addWidget(optHomeCountry, 0, 0);
  terms->addWidget(optInternationally, 1, 0);
  terms->addWidget(optHomeAndOthers, 2, 0);
  for (int i = 0; i < 9; ++i) {
    chkOtherCountries[size_t(i)] = check(QStringLiteral("chkOtherCountries_%1").arg(i));
    // Three boxes to a row, starting at row 3 and column 1, so that they appear indented under the
    // choice they belong to. Box 4 goes to row 3 + 4 / 3 = 4 and column 1 + 4 % 3 = 2; box 8 ends
    // in row 5, which leaves row 6 for the last radio button.
    terms->addWidget(chkOtherCountries[size_t(i)], 3 + i / 3, 1 + i % 3);
  }
  terms->addWidget(optWillNotShip, 6, 0);
  p9->addWidget(chkShipping[0]);
  p9->addWidget(chkWillNotShip);
  p9->addWidget(Frame5);

  framTabFrame0 = named(new QGroupBox, QStringLiteral("framTabFrame_0"));
  auto* tax = new QGridLayout(framTabFrame0);
  lblPaymarqHelp3 = label(QStringLiteral("lblPaymarqHelp3"));
  lblSalesTaxState = label(QStringLiteral("lblSalesTaxState"));
  dbcomboStates = dropDownList(QStringLiteral("dbcomboStates"));
  lblNA = label(QStringLiteral("lblNA"));
  lblSalesTaxPercentage = label(QStringLiteral("lblSalesTaxPercentage"));
  txtSalesTaxPerc = lineEdit(QStringLiteral("txtSalesTaxPerc"));
  chkIncludeShipHand = check(QStringLiteral("chkIncludeShipHand"));
  lblPaymentAddress = label(QStringLiteral("lblPaymentAddress"));
  // The limit of 250 characters and the caption belong together here too: the caption names the
  // area when a text is too long.
  txtPaymentAddress = named<QPlainTextEdit>(new LimitedTextArea(250, QStringLiteral("Your payment address")), QStringLiteral("txtPaymentAddress"));
  txtPaymentAddress->setMaximumHeight(70);
  lblReturnMessage =
      label(QStringLiteral("lblReturnMessage"), QStringLiteral("Payment Instructions: (double click to edit full screen)"));
  tax->addWidget(lblPaymarqHelp3, 0, 0, 1, 3);
  tax->addWidget(lblSalesTaxState, 1, 0);
  // The list and lblNA share a cell, so either one can be shown there without moving the rows
  // below.
  tax->addWidget(row({dbcomboStates, lblNA}), 1, 1);
  tax->addWidget(lblSalesTaxPercentage, 2, 0);
  tax->addWidget(row({txtSalesTaxPerc, label(QStringLiteral("lblPercent"), QStringLiteral("%"))}), 2, 1);
  tax->addWidget(chkIncludeShipHand, 3, 0, 1, 3);
  tax->addWidget(lblPaymentAddress, 4, 0, 1, 3);
  tax->addWidget(txtPaymentAddress, 5, 0, 1, 3);
  tax->addWidget(lblReturnMessage, 6, 0, 1, 3);
  p9->addWidget(framTabFrame0);
  p9->addStretch();
}

// Fills three pages that have no connection with each other: 10, 12 and 15.
void frmOptions::buildGeneralPages() {
  // Page 10: reminders.
  auto* p10 = new QVBoxLayout(SSTab1->widget(10));
  chkRemindUpgrade = check(QStringLiteral("chkRemindUpgrade"));
  chkRemindSlideshow = check(QStringLiteral("chkRemindSlideshow"));
  chkRemindUpload = check(QStringLiteral("chkRemindUpload"));
  chkRemindDutchAuction = check(QStringLiteral("chkRemindDutchAuction"),
                                QStringLiteral("Remind me that Dutch Auctions only record the first buyer."));
  chkRemindScheduleFee =
      check(QStringLiteral("chkRemindScheduleFee"), QStringLiteral("Remind me that scheduled listings incur a fee."));
  for (QCheckBox* box : {chkRemindUpgrade, chkRemindSlideshow, chkRemindUpload, chkRemindDutchAuction, chkRemindScheduleFee})
    p10->addWidget(box);
  p10->addStretch();

  // Page 12: custom links.
  auto* p12 = new QGridLayout(SSTab1->widget(12));
  lblLinkName = label(QStringLiteral("lblLinkName"));
  lblLinkURL = label(QStringLiteral("lblLinkURL"));
  p12->addWidget(lblLinkName, 0, 1);
  p12->addWidget(lblLinkURL, 0, 2);
  // Row 0 holds the headings, so link i stands in row i + 1 and the ten links end in row 10.
  // Object names count from 0 and the caption from 1: the first name box is txtLinkName_0, but a
  // refusal calls it "Link 1".
  for (int i = 0; i < 10; ++i) {
    const auto n = size_t(i);
    lblLink[n] = label(QStringLiteral("lblLink_%1").arg(i));
    // The name is limited to 20 characters; the address beside it has no limit.
    txtLinkName[n] = lineEdit(QStringLiteral("txtLinkName_%1").arg(i), 20, QStringLiteral("Link %1").arg(i + 1));
    txtLinkURL[n] = lineEdit(QStringLiteral("txtLinkURL_%1").arg(i));
    p12->addWidget(lblLink[n], i + 1, 0);
    p12->addWidget(txtLinkName[n], i + 1, 1);
    p12->addWidget(txtLinkURL[n], i + 1, 2);
  }
  // The address column takes the spare width, because addresses are longer than the short names.
  p12->setColumnStretch(2, 1);
  p12->setRowStretch(11, 1);

  // Page 15: miscellaneous switches and the spell checker's language.
  auto* p15 = new QVBoxLayout(SSTab1->widget(15));
  chkBackupDatabase = check(QStringLiteral("chkBackupDatabase"),
                            QStringLiteral("If you want the program to backup the database whenever an upgrade is "
                                           "downloaded then click here."));
  chkRefreshCompleted = check(QStringLiteral("chkRefreshCompleted"),
                              QStringLiteral("When refreshing, only refresh auctions that have closed."));
  chkFeePreview =
      check(QStringLiteral("chkFeePreview"), QStringLiteral("When submitting listings disable the fee preview."));
  chkIpixInline = check(QStringLiteral("chkIpixInline"),
                        QStringLiteral("Display Kivo Picture Services Images in the Formatted Listing"));
  chkFeedbackReminder = check(QStringLiteral("chkFeedbackReminder"),
                              QStringLiteral("Refresh feedbacks automatically when I refresh all listings."));
  chkProxy = check(QStringLiteral("chkProxy"), QStringLiteral("Detect my Windows proxy settings automatically."));
  chkUseQFTemplates = check(QStringLiteral("chkUseQFTemplates"),
                            QStringLiteral("Use Kivo Quillframe Templates instead of LW Templates."));
  // chkUseQFTemplates is left out of this list because it goes below the proxy's logon. It is also
  // the one switch of this page that is stored at once.
  for (QCheckBox* box : {chkBackupDatabase, chkRefreshCompleted, chkFeePreview, chkIpixInline, chkFeedbackReminder, chkProxy})
    p15->addWidget(box);
  // The proxy's user name and password, for a proxy that asks for them.
  auto* proxyLogon = new QFormLayout;
  lblProxyUserName = label(QStringLiteral("lblProxyUserName"), QStringLiteral("Proxy user name:"));
  txtProxyUserName = lineEdit(QStringLiteral("txtProxyUserName"));
  proxyLogon->addRow(lblProxyUserName, txtProxyUserName);
  lblProxyPassword = label(QStringLiteral("lblProxyPassword"), QStringLiteral("Proxy password:"));
  txtProxyPassword = lineEdit(QStringLiteral("txtProxyPassword"));
  txtProxyPassword->setEchoMode(QLineEdit::Password);
  proxyLogon->addRow(lblProxyPassword, txtProxyPassword);
  p15->addLayout(proxyLogon);
  p15->addWidget(chkUseQFTemplates);
  lblSpellLang = label(QStringLiteral("lblSpellLang"));
  cmbSpellLang = dropDownList(QStringLiteral("cmbSpellLang"));
  // The row widget keeps the caption and the list together; added to the vertical layout
  // separately, they would stand under each other.
  p15->addWidget(row({lblSpellLang, cmbSpellLang}));
  p15->addStretch();
}

void frmOptions::buildListingFormatPage() {
  auto* p13 = new QVBoxLayout(SSTab1->widget(13));
  Label1 = label(QStringLiteral("Label1"),
                 QStringLiteral("You can list your items using different formats.  Items can be listed as regular "
                                "auctions, fixed price listings, and if you have an Kivo store, you can list them as "
                                "a store item.  Please choose the default format you want newly created listings to use."));
  Label5 = label(QStringLiteral("Label5"), QStringLiteral("Format:"));
  SSDBListingType = dataCombo(QStringLiteral("SSDBListingType"), "Code", "Name");
  // Each entry is the code, a tab and the name, for the two columns. The codes do not follow the
  // positions: the second row has code 9 and the third has code 7. Code that reads or sets the
  // format must go by the code and not by the row.
  for (const char* listingType : {"0\tAuction", "9\tFixed Price", "7\tStore Item"})
    SSDBListingType->AddItem(QString::fromLatin1(listingType));
  // A combo box chooses its first entry by itself when an empty list is filled. Without this line
  // "Auction" would look like the stored format before the settings are read.
  SSDBListingType->setCurrentIndex(-1);
  chkUseStorefront = check(QStringLiteral("chkUseStorefront"));
  framStorefront = named(new QGroupBox, QStringLiteral("framStorefront"));
  // Hidden before it joins the page. An explicitly hidden widget stays hidden when its parent is
  // shown, so the store fields do not appear until something shows the frame.
  framStorefront->hide();
  Label4 = label(QStringLiteral("Label4"));
  Label6 = label(QStringLiteral("Label6"));
  txtStoreCat = lineEdit(QStringLiteral("txtStoreCat"));
  SSDBComboSFCategories = dataCombo(QStringLiteral("SSDBComboSFCategories"), "No.", "Name");
  cmdSFCategories = button(QStringLiteral("cmdSFCategories"));
  auto* store = new QGridLayout(framStorefront);
  store->addWidget(Label4, 0, 0, 1, 3);
  store->addWidget(Label6, 1, 0);
  // The number box, the list of names and the button share one cell, since they serve the same
  // store category.
  store->addWidget(row({txtStoreCat, SSDBComboSFCategories, cmdSFCategories}), 1, 1);
  p13->addWidget(Label1);
  p13->addWidget(row({Label5, SSDBListingType}));
  p13->addWidget(chkUseStorefront);
  p13->addWidget(framStorefront);
  p13->addStretch();
}

void frmOptions::buildWebPagesPage() {
  auto* p14 = new QVBoxLayout(SSTab1->widget(14));
  framTabFrame3 = named(new QGroupBox, QStringLiteral("framTabFrame_3"));
  auto* pages = new QGridLayout(framTabFrame3);
  lblMarrowfieldHomePage = label(QStringLiteral("lblMarrowfieldHomePage"));
  txtHomePage = lineEdit(QStringLiteral("txtHomePage"));
  lblKivoStartAuction = label(QStringLiteral("lblKivoStartAuction"));
  txtKivoStartPage = lineEdit(QStringLiteral("txtKivoStartPage"));
  lblKivoLeaveUserFeedback = label(QStringLiteral("lblKivoLeaveUserFeedback"));
  txtKivoLeaveFeedback = lineEdit(QStringLiteral("txtKivoLeaveFeedback"));
  lblKivoViewUserFeedback = label(QStringLiteral("lblKivoViewUserFeedback"));
  txtKivoViewFeedback = lineEdit(QStringLiteral("txtKivoViewFeedback"));
  lblKivoSellerReport = label(QStringLiteral("lblKivoSellerReport"));
  txtKivoSellerReport = lineEdit(QStringLiteral("txtKivoSellerReport"));
  lblKivoListing = label(QStringLiteral("lblKivoListing"));
  txtKivoListing = lineEdit(QStringLiteral("txtKivoListing"));
  int r = 0;
  // Works like the account page: the six pairs fill rows 0 to 5 and leave r at 6, where the line
  // below them continues.
  for (const auto& [l, box] : std::initializer_list<std::pair<QLabel*, QLineEdit*>>{
           {lblMarrowfieldHomePage, txtHomePage},
           {lblKivoStartAuction, txtKivoStartPage},
           {lblKivoLeaveUserFeedback, txtKivoLeaveFeedback},
           {lblKivoViewUserFeedback, txtKivoViewFeedback},
           {lblKivoSellerReport, txtKivoSellerReport},
           {lblKivoListing, txtKivoListing}}) {
    pages->addWidget(l, r, 0);
    pages->addWidget(box, r++, 1);
  }
  lblWebPageLocPointer = label(QStringLiteral("lblWebPageLocPointer"));
  // The hand marks the label as something to click. A QLabel has no clicked signal, so eventFilter
  // watches for the mouse release on it.
  lblWebPageLocPointer->setCursor(Qt::PointingHandCursor);
  lblCategoryFiles = label(QStringLiteral("lblCategoryFiles"));
  cmdUpgrades = button(QStringLiteral("cmdUpgrades"));
  // Row 6, across both columns; the caption and the button that follow share row 7.
  pages->addWidget(lblWebPageLocPointer, r++, 0, 1, 2);
  pages->addWidget(lblCategoryFiles, r, 0);
  pages->addWidget(cmdUpgrades, r, 1);
  p14->addWidget(framTabFrame3);
  p14->addStretch();
}

void frmOptions::buildShippingDefaultsPage() {
  // The position of a text is the number of its label, and the code refers to the labels by
  // number: the constructor takes 12, 14 and 16 as currency signs, and the layout below uses
  // def(n). A text added or removed in the middle shifts the later numbers. The parentheses at
  // position 10 mark two literals that are joined on purpose; a missing comma elsewhere would join
  // two entries in the same way.
  const char* texts[] = {"Package weight:", "lbs.", "oz.", "Package size:", "Shipping option", "Seller zip code",
                         "(US Only)", "Packaging and handling fee",
                         "(This will not be shown to buyers, but will be included in your shipping total.)",
                         "Shipping insurance",
                         ("The following values will be used as the defaults when creating new listings.  You will "
                          "be able to change the settings for any given listing from the Listings window."),
                         "Shipping Cost:", "$", "Add'l Ship:", "$", "Insurance Cost:", "$",
                         "Payment instructions and return policy:"};
  // The 18 matches the number of texts above; a larger bound would read past the end of the array.
  for (int i = 0; i < 18; ++i)
    lblShippingDef[size_t(i)] = label(QStringLiteral("lblShippingDef_%1").arg(i), QString::fromLatin1(texts[i]));
  // Short access by number for the layout below, with the conversion to the array's index type in
  // one place.
  const auto def = [this](int i) { return lblShippingDef[size_t(i)]; };

  auto* p16 = new QVBoxLayout(SSTab1->widget(16));
  chkShippingDiscount = check(QStringLiteral("chkShippingDiscount"),
                              QStringLiteral("Apply a shipping discount when buyer purchases multiple items."));
  chkPayCondition =
      check(QStringLiteral("chkPayCondition"), QStringLiteral("Yes, I will specify shipping costs and return policy"));
  // A plain widget around the two radio buttons. It gives them a parent of their own, so they
  // exclude each other and nothing else on the page, and lets both be shown or hidden together.
  picFlatRate = named(new QWidget, QStringLiteral("picFlatRate"));
  optProvideNow =
      radio(QStringLiteral("optProvideNow"), QStringLiteral("Calculated shipping rate (based on buyer information)"));
  optFlatRate = radio(QStringLiteral("optFlatRate"), QStringLiteral("Flat shipping rate"));
  auto* choice = new QHBoxLayout(picFlatRate);
  choice->setContentsMargins(0, 0, 0, 0);
  choice->addWidget(optProvideNow);
  choice->addWidget(optFlatRate);
  choice->addStretch();

  fraActualRate = named(new QGroupBox, QStringLiteral("fraActualRate"));
  txtWeightLbs = lineEdit(QStringLiteral("txtWeightLbs"));
  txtWeightOz = lineEdit(QStringLiteral("txtWeightOz"));
  chkOddShaped = check(QStringLiteral("chkOddShaped"), QStringLiteral("The package is irregular or unusual."));
  SSDBComboPackageSize = dataCombo(QStringLiteral("SSDBComboPackageSize"), "PackageIndex", "Package Size");
  // The order of the list is not the order of the codes: code 7 stands fourth, before 4, 5 and 6,
  // so row 3 means code 7 and row 4 means code 4. Each entry is again code, tab and name. Code
  // that looks for a size has to compare the code.
  for (int code : {1, 2, 3, 7, 4, 5, 6})
    SSDBComboPackageSize->AddItem(QString::number(code) + u'\t' + PackageSizeName(code));
  // Takes back the automatic choice of the first entry, so that an unset package size shows as
  // empty.
  SSDBComboPackageSize->setCurrentIndex(-1);
  // This list gets no rows here, unlike the package sizes, whose choices are fixed.
  SSDBComboShippingOpt = dataCombo(QStringLiteral("SSDBComboShippingOpt"), "ShippingIndex", "Shipping Method");
  txtOrigZipCode = lineEdit(QStringLiteral("txtOrigZipCode"), 5, QStringLiteral("Originating zip code"));
  Label62 = label(QStringLiteral("Label62"), QStringLiteral("$"));
  txtPackHandlingFee = lineEdit(QStringLiteral("txtPackHandlingFee"));
  cboShippingIns = dropDownList(QStringLiteral("cboShippingIns"));
  // Here the positions matter, since the list has no code column: 0 is "Not Offered", 1 "Optional"
  // and 2 "Required". The list for the flat rate starts with the same three, so its positions 0 to
  // 2 mean the same.
  cboShippingIns->addItems({QStringLiteral("Not Offered"), QStringLiteral("Optional"), QStringLiteral("Required")});
  cboShippingIns->setCurrentIndex(-1);
  auto* actual = new QGridLayout(fraActualRate);
  // The label numbers come from the texts array above; rows 0 to 4 and row 6 each begin with a
  // caption, and row 5 is a remark across both columns.
  actual->addWidget(def(0), 0, 0);
  actual->addWidget(row({txtWeightLbs, def(1), txtWeightOz, def(2), chkOddShaped}), 0, 1);
  actual->addWidget(def(3), 1, 0);
  actual->addWidget(SSDBComboPackageSize, 1, 1);
  actual->addWidget(def(4), 2, 0);
  actual->addWidget(SSDBComboShippingOpt, 2, 1);
  actual->addWidget(def(5), 3, 0);
  actual->addWidget(row({txtOrigZipCode, def(6)}), 3, 1);
  actual->addWidget(def(7), 4, 0);
  actual->addWidget(row({Label62, txtPackHandlingFee}), 4, 1);
  actual->addWidget(def(8), 5, 0, 1, 2);
  actual->addWidget(def(9), 6, 0);
  actual->addWidget(cboShippingIns, 6, 1);

  fraFlatRate = named(new QGroupBox, QStringLiteral("fraFlatRate"));
  txtShipCostDef = lineEdit(QStringLiteral("txtShipCostDef"));
  txtInsCostDef = lineEdit(QStringLiteral("txtInsCostDef"));
  txtAddlShipCostDef = lineEdit(QStringLiteral("txtAddlShipCostDef"));
  txtAddlShipCostDef->setToolTip(QStringLiteral("Enter the shipping cost for items after the first."));
  cboInsOpt = dropDownList(QStringLiteral("cboInsOpt"));
  // The flat rate has a fourth choice, "Included", at position 3. That position does not exist in
  // cboShippingIns, so an index of 3 must not be carried over to it.
  cboInsOpt->addItems(
      {QStringLiteral("Not Offered"), QStringLiteral("Optional"), QStringLiteral("Required"), QStringLiteral("Included")});
  cboInsOpt->setCurrentIndex(-1);
  txtReturnMessage = named<QPlainTextEdit>(new LimitedTextArea(500, QStringLiteral("Payment Instructions")), QStringLiteral("txtReturnMessage"));
  // The label numbers do not run with the rows: insurance (15 and 16) stands above the additional
  // shipping cost (13 and 14).
  auto* flat = new QGridLayout(fraFlatRate);
  flat->addWidget(def(11), 0, 0);
  flat->addWidget(row({def(12), txtShipCostDef}), 0, 1);
  flat->addWidget(def(15), 1, 0);
  flat->addWidget(row({def(16), txtInsCostDef, cboInsOpt}), 1, 1);
  flat->addWidget(def(13), 2, 0);
  flat->addWidget(row({def(14), txtAddlShipCostDef}), 2, 1);
  flat->addWidget(def(17), 3, 0, 1, 2);
  flat->addWidget(txtReturnMessage, 4, 0, 1, 2);

  // The introduction, number 10 of the texts, heads the page. The two rate frames come last, one
  // under the other, below the choice between them.
  p16->addWidget(def(10));
  p16->addWidget(chkShippingDiscount);
  p16->addWidget(chkPayCondition);
  p16->addWidget(picFlatRate);
  p16->addWidget(fraActualRate);
  p16->addWidget(fraFlatRate);
  p16->addStretch();
}

// Ties the controls to their rules in two ways. Signals are connected directly; rules for gaining
// focus, losing focus and typed characters go into the tables gotFocus_, lostFocus_ and
// keyFilters_, which eventFilter looks up by control. A control in a table takes effect only once
// the loops at the end have installed the filter on it.
void frmOptions::connectRules() {
  // Connected after the pages exist. Adding the first page already changes the current tab, and
  // SSTab1_Click would otherwise run before the controls were built.
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmOptions::SSTab1_Click);
  // The signal ignores the result of cmdApply_Click; SettleUnappliedSettings is a caller that uses
  // it.
  connect(cmdApply, &QPushButton::clicked, this, &frmOptions::cmdApply_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancel_Click);

  // Rules follow value changes, whether the seller or the program makes them, so the
  // load runs them as the seller's own changes would.
  const auto onState = [this](QCheckBox* box, void (frmOptions::*rule)()) {
    // The rule takes no argument, so the new state carried by the signal is dropped. stateChanged
    // is sent only for a real change: setting a box to the state it already has runs no rule.
    connect(box, &QCheckBox::stateChanged, this, rule);
  };
  // Changing a choice toggles two buttons, the one going off and the one going on. Running the
  // rule only for the one going on gives one run for each change, after a new choice is known.
  const auto onChosen = [this](QRadioButton* option, void (frmOptions::*rule)()) {
    connect(option, &QRadioButton::toggled, this, [this, rule](bool on) {
      if (on) (this->*rule)();
    });
  };

  // Input Defaults.
  onState(chkGallery, &frmOptions::chkGallery_Click);
  onState(chkGiftServices, &frmOptions::chkGiftServices_Click);
  for (QLineEdit* price : {txtMinimumBid, txtReserveBid})
    connect(price, &QLineEdit::textChanged, this, [price](const QString& text) {
      // An emptied price becomes "0" at once, whether the seller or the program emptied it.
      // setText sends textChanged again, but that text is not empty, so the second call does
      // nothing and there is no endless loop.
      if (text.isEmpty()) price->setText(QStringLiteral("0"));
    });
  // Entries in this table run when the focus leaves the box, so the seller can finish typing
  // before the text is checked. The lookup uses one rule per control; more work for the same box
  // belongs in the same function.
  lostFocus_.insert(txtMinimumBid, [this] { txtMinimumBid_LostFocus(); });
  lostFocus_.insert(txtReserveBid, [this] { txtReserveBid_LostFocus(); });
  lostFocus_.insert(txtCategoryNum, [this] { txtCategoryNum_LostFocus(); });

  // General pages.
  onState(chkUseQFTemplates, &frmOptions::chkUseQFTemplates_Click);

  // Site, currency, country and region: the lists act on the seller's choice of a row.
  connect(ssdbcomboSites, &TwoColumnCombo::CloseUp, this, &frmOptions::ssdbcomboSites_CloseUp);
  // Unlike CloseUp on the lists around it, currentIndexChanged also fires when the program fills
  // or positions the list, so cboSelectCurrency_Click can run without the seller having chosen
  // anything.
  connect(cboSelectCurrency, &QComboBox::currentIndexChanged, this, &frmOptions::cboSelectCurrency_Click);
  connect(SSDBComboCountries, &TwoColumnCombo::CloseUp, this, &frmOptions::SSDBComboCountries_CloseUp);
  connect(SSDBComboRegions, &TwoColumnCombo::CloseUp, this, &frmOptions::SSDBComboRegions_CloseUp);

  // Payment Defaults and Counters.
  onState(chkImmediatePay, &frmOptions::chkImmediatePay_Click);
  onState(chkFundraAccepted, &frmOptions::chkFundraAccepted_Click);
  gotFocus_.insert(txtFundraEmail, [this] { txtFundraEmail->selectAll(); });
  // Mouse events in a text area arrive at its viewport and not at the widget itself. A filter on
  // txtReturnMessage would not see the double click.
  txtReturnMessage->viewport()->installEventFilter(this);
  lostFocus_.insert(txtSalesTaxPerc, [this] { txtSalesTaxPerc_LostFocus(); });
  lostFocus_.insert(txtTallyhitDays, [this] { txtTallyhitDays_LostFocus(); });
  connect(cmdCharities, &QPushButton::clicked, this, &frmOptions::cmdCharities_Click);

  // Shipping Defaults.
  connect(SSDBComboPackageSize, &TwoColumnCombo::CloseUp, this, &frmOptions::SSDBComboPackageSize_CloseUp);
  connect(SSDBComboShippingOpt, &TwoColumnCombo::CloseUp, this, &frmOptions::SSDBComboShippingOpt_CloseUp);
  // The selection is made after the current event. When a mouse click brings the focus, the press
  // is still handled after the focus change and would set the cursor and undo a selection made at
  // once. With the box as context the call is dropped if the box is gone.
  for (QLineEdit* box : {txtWeightLbs, txtWeightOz, txtPackHandlingFee})
    gotFocus_.insert(box, [box] { QTimer::singleShot(0, box, &QLineEdit::selectAll); });
  lostFocus_.insert(txtWeightLbs, [this] { txtWeightLbs_LostFocus(); });
  lostFocus_.insert(txtWeightOz, [this] { txtWeightOz_LostFocus(); });
  lostFocus_.insert(txtPackHandlingFee, [this] { txtPackHandlingFee_LostFocus(); });
  // The three flat amounts share one rule, which gets the box it has to work on as its argument.
  for (QLineEdit* box : {txtShipCostDef, txtInsCostDef, txtAddlShipCostDef})
    lostFocus_.insert(box, [this, box] { FlatAmount_LostFocus(box); });
  // Connecting one of the two rate buttons is enough: choosing the other switches this one off,
  // and toggled reports that as well. The pairs for mail and image hosting are connected in the
  // same way, through optSMTP and optUseOwnFTP.
  connect(optFlatRate, &QRadioButton::toggled, this, &frmOptions::optFlatRate_Click);
  onState(chkPayCondition, &frmOptions::chkPayCondition_Click);

  // Mail Server.
  connect(optSMTP, &QRadioButton::toggled, this, &frmOptions::optSMTP_Click);
  onState(chkAuthentication, &frmOptions::chkAuthentication_Click);
  connect(cmdTestMail, &QPushButton::clicked, this, &frmOptions::cmdTestMail_Click);

  // Image Hosting and FTP Settings.
  connect(optUseOwnFTP, &QRadioButton::toggled, this, &frmOptions::optUseOwnFTP_Click);
  // A box the seller left as it was keeps its stored form.
  lostFocus_.insert(txtImageLoc, [this] {
    if (changed({txtImageLoc})) NormalizeImageUrl();
  });
  // The rule runs at every leave, but the text is rewritten only when changed() reports the box,
  // as for the address above.
  lostFocus_.insert(txtAuctionDir, [this] {
    if (changed({txtAuctionDir})) NormalizeHostImageDir();
  });
  lostFocus_.insert(txtFTPUserid, [this] { txtFTPUserid_LostFocus(); });
  keyFilters_.insert(txtFTPUserid, [this](QChar c) {
    // The warning comes before the character reaches the box, because the filter sees the key
    // first. The message window takes the focus by activating another window, which eventFilter
    // does not treat as leaving the box, so txtFTPUserid_LostFocus does not run because of it.
    if (c == u'@') MsgBox(LoadResString(537), vbExclamation, LoadResString(538), this);
    return true;   // the "@" is typed all the same
  });
  connect(cmdHelpHUL, &QPushButton::clicked, this, &frmOptions::cmdHelpHUL_Click);
  connect(cmdHelpWRL, &QPushButton::clicked, this, &frmOptions::cmdHelpWRL_Click);
  connect(cmdTestFTP, &QPushButton::clicked, this, &frmOptions::cmdTestFTP_Click);

  // Web page locations.
  lblWebPageLocPointer->installEventFilter(this);
  connect(cmdUpgrades, &QPushButton::clicked, this, &frmOptions::cmdUpgrades_Click);
  // Moves the cursor to the start, so that an address longer than its box shows its beginning once
  // the seller leaves it.
  for (QLineEdit* box : {txtHomePage, txtKivoStartPage, txtKivoLeaveFeedback, txtKivoViewFeedback,
                         txtKivoSellerReport, txtKivoListing})
    lostFocus_.insert(box, [box] { box->setCursorPosition(0); });

  // Listing Format.
  onState(chkUseStorefront, &frmOptions::chkUseStorefront_Click);
  // The list beside this button acts through CloseUp, like the other two-column lists above.
  connect(cmdSFCategories, &QPushButton::clicked, this, &frmOptions::cmdSFCategories_Click);
  connect(SSDBComboSFCategories, &TwoColumnCombo::CloseUp, this, &frmOptions::SSDBComboSFCategories_CloseUp);

  // Shipping Terms.
  for (QRadioButton* option : {optHomeAndOthers, optHomeCountry, optInternationally, optWillNotShip})
    onChosen(option, &frmOptions::Destination_Click);

  // The number boxes that take no amount take every key of a number, and no length cuts
  // one: Apply reads the whole text or refuses it, naming the box.
  for (const NumberBox& b : numberBoxes())
    if (b.read != ReadTypedAmount) TakeNumberKeys(b);
  // The FTP user's box takes every character, typed or pasted: its filter only warns
  // about an "@".
  for (auto it = keyFilters_.cbegin(); it != keyFilters_.cend(); ++it) it.key()->installEventFilter(this);
  // Some boxes stand in two tables, for example txtWeightLbs in lostFocus_ and gotFocus_.
  // Installing the same filter on an object again does not add it twice, so a rule still runs once
  // per event. The loops must stay behind all inserts, since a box entered later would not be
  // watched.
  for (auto it = lostFocus_.cbegin(); it != lostFocus_.cend(); ++it) it.key()->installEventFilter(this);
  for (auto it = gotFocus_.cbegin(); it != gotFocus_.cend(); ++it) it.key()->installEventFilter(this);
}

// Receives the events of the watched controls before they do and finds the matching rule by the
// control. The rules run in addition to the normal handling: after them the event goes on to the
// base class and the control. The one event stopped here is a key that its filter refuses.
bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto filter = keyFilters_.constFind(watched);
      if (filter == keyFilters_.cend()) break;
      const QString typed = static_cast<QKeyEvent*>(event)->text();
      // Only characters are filtered; Backspace, Enter and the editing keys pass.
      if (typed.isEmpty() || typed.at(0) < u' ') break;
      // A filter that returns false refuses the character. The beep tells the seller, and
      // returning true keeps the key from the box.
      if (!(*filter)(typed.at(0))) {
        QApplication::beep();
        return true;
      }
      break;
    }
    case QEvent::FocusOut: {
      // Leaving the window is not leaving the box.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // A context menu or another popup over the box is not a leave either. The rule runs later,
      // when the focus moves on to another control of the dialog.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (const auto rule = lostFocus_.constFind(watched); rule != lostFocus_.cend()) (*rule)();
      break;
    }
    // There is no test of the reason here, so returning from another window counts as entering the
    // box and its text is selected again.
    case QEvent::FocusIn:
      if (const auto rule = gotFocus_.constFind(watched); rule != gotFocus_.cend()) (*rule)();
      break;
    // The comparison is with the viewport, the object on which connectRules installed the filter.
    case QEvent::MouseButtonDblClick:
      if (watched == txtReturnMessage->viewport()) txtReturnMessage_DblClick();
      break;
    case QEvent::MouseButtonRelease:
      // The release stands in for a click, whichever mouse button it was.
      if (watched == lblWebPageLocPointer) lblWebPageLocPointer_Click();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Tells two ways of closing apart. A spontaneous event comes from the window system, so it goes
// straight to cmdCancel_Click without a question. A close() called by the program first goes
// through SettleUnappliedSettings, which may apply the changes, drop them or stop the closing.
void frmOptions::closeEvent(QCloseEvent* event) {
  // The close box is the seller's Cancel; a close by the program asks about the changes.
  if (!event->spontaneous() && !SettleUnappliedSettings()) {
    // Ignoring the event keeps the dialog open, so the seller can go on with the settings or
    // correct what could not be applied.
    event->ignore();
    return;
  }
  // The base class's handler is not called, because for a visible dialog it calls reject(), which
  // leads to cmdCancel_Click too. Accepting here and calling it directly keeps to one path, which
  // is also taken after a Yes whose settings are already applied.
  event->accept();
  cmdCancel_Click();
}

// QDialog calls this for the Esc key. Passing it on makes Esc do the same as the Cancel button,
// instead of only hiding the dialog.
void frmOptions::reject() { cmdCancel_Click(); }

}  // namespace lwb

// The wizard window's controls: one frame per step, the information box and the
// navigation bar.  Every control carries the name the wizard's code uses; a control with a
// help text carries its string-table number in the property "Tag".
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/codetables.h"
#include "core/money.h"
#include "core/program.h"
#include "core/twocolumncombo.h"
#include "platform/typedinput.h"
#include "wizard/frmwizard.h"
#include "wizard/shipping.h"
#include "wizard/wizardstores.h"
#include "wizard/wizardstrings.h"

namespace lwb {

namespace {

// Builds the wizard window in one pass: twenty-two pages in a stacked widget, an information box
// below them and a row of navigation buttons. Small helpers create a control, give it its object
// name and store its help number, while newStep makes the empty page that buildWindow then fills.
// Pages are added in step order, so a page's position in the stack equals its step number. Members
// of the window keep plain pointers to the controls, and Qt's parent tree owns the widgets once
// they sit in the window's layout. Some controls that depend on a choice start hidden or disabled.
QString indexed(const char* name, int index) {
  return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Returns the same pointer with its own type, so a control can be created, named and stored in a
// typed member in one expression. A helpId of 0 sets no Tag at all, so reading the property then
// gives an invalid QVariant unless a Tag is set separately.
template <class W>
W* named(W* widget, const QString& name, int helpId = 0) {
  widget->setObjectName(name);
  if (helpId) widget->setProperty("Tag", helpId);
  return widget;
}

// A box of one line; a limit of so many characters names the box in its refusals (0: any
// length).
QLineEdit* lineEdit(const QString& name, int limit, int helpId, const QString& caption = QString()) {
  auto* box = named(new QLineEdit, name, helpId);
  SetTextLimit(box, limit, caption);
  return box;
}

// A box of several lines; limit 0: any length.
QPlainTextEdit* textArea(const QString& name, int limit, int helpId, const QString& caption = QString()) {
  // Only a box with a limit needs LimitedTextArea and the caption; for limit 0 the caption is
  // dropped. Both arms become a QPlainTextEdit pointer, so callers see one type either way.
  auto* box = named(limit > 0 ? new LimitedTextArea(limit, caption) : new QPlainTextEdit, name, helpId);
  // Tab moves on to the next control instead of putting a tab character into the text, so the
  // keyboard can leave the box.
  box->setTabChangesFocus(true);
  return box;
}

QLabel* wrapped(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

// A caption whose "$" shows the current currency's sign.
QLabel* signLabel(const QString& text) {
  auto* label = new QLabel(text);
  FollowCurrencySign(label);
  return label;
}

QFrame* rule() {
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QComboBox* fixedList(const QString& name, const QStringList& entries, int helpId) {
  auto* combo = named(new QComboBox, name, helpId);
  combo->addItems(entries);
  return combo;
}

// A list of names with their codes: the open list shows the name first (and only the
// name where the code is the name), and a dozen rows at most, however long the list.
TwoColumnCombo* gridCombo(const QString& name, const QString& codeColumn,
                          const QString& textColumn, int helpId) {
  auto* combo = named(new TwoColumnCombo, name, helpId);
  combo->setColumnNames(codeColumn, textColumn);
  // Equal column names mean that the code is the name itself, as for dbcomboStates, which passes
  // "State" twice; the code column is then hidden. With "SiteID" and "Site" the code is shown
  // last.
  combo->setCodeColumn(codeColumn == textColumn ? TwoColumnCombo::CodeColumn::Hidden
                                                : TwoColumnCombo::CodeColumn::Last);
  combo->setMaxVisibleItems(12);
  // Some styles open a non-editable combo box as a menu-like popup that ignores the row limit.
  // This setting asks for the scrolling list instead, where the limit of 12 holds.
  combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  return combo;
}

// A two-column grid of captions and fields.
QGridLayout* grid(QVBoxLayout* page) {
  auto* layout = new QGridLayout;
  layout->setColumnStretch(1, 1);
  page->addLayout(layout);
  return layout;
}

void addRow(QGridLayout* layout, QLabel* caption, QWidget* field) {
  // A new QGridLayout already counts one row, so the first pair goes to row 1 and row 0 stays
  // empty; later pairs follow in rows 2, 3 and so on. Code that places a widget by hand at
  // rowCount() continues the same sequence.
  const int row = layout->rowCount();
  layout->addWidget(caption, row, 0, Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(field, row, 1);
}

void addRow(QGridLayout* layout, const QString& caption, QWidget* field) {
  addRow(layout, new QLabel(caption), field);
}

// The size is an upper bound: QIcon may return a smaller pixmap if it has no image that large.
QPixmap editionPicture() { return ProgramIcon().pixmap(96, 96); }

}  // namespace

// Makes the page for one step: the intro label, a line below it, and the frame's entry in fraStep
// and in the stack. The step number indexes fraStep and lblIntro unchecked, and addWidget appends,
// so the calls must run from 0 upwards without a gap for the stack position to match the step. The
// caller gets at the page's layout through the returned frame.
QFrame* frmWizard::newStep(int step, const QString& intro) {
  auto* frame = named(new QFrame, indexed("fraStep", step));
  frame->setProperty("Tag", StepTitleId(step));
  auto* page = new QVBoxLayout(frame);
  lblIntro[step] = named(wrapped(intro), indexed("lblIntro", step));
  page->addWidget(lblIntro[step]);
  page->addWidget(rule());
  fraStep[step] = frame;
  stepStack->addWidget(frame);
  // A disabled frame disables the controls inside it too, so the page takes no input until its
  // frame is enabled. A control that is disabled on its own further down stays disabled even then.
  frame->setEnabled(false);
  return frame;
}

// Creates the controls step by step, reusing one page pointer, and joins the parts in the window's
// layout at the end. It has to run before anything uses the control members, and
// Wizard().ProEdition must already hold its final value, because the last page's text depends on
// it.
void frmWizard::buildWindow() {
  setObjectName(QStringLiteral("frmWizard"));
  setWindowIcon(ProgramIcon());
  setProperty("Tag", 10);   // "Wizard Template" until step 0 names the step
  // A fixed dialog: it can be neither resized nor maximised (its size is set once built).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  stepStack = new QStackedWidget;
  txtInfo = named(new QPlainTextEdit, QStringLiteral("txtInfo"));
  txtInfo->setReadOnly(true);
  txtInfo->setFocusPolicy(Qt::NoFocus);
  txtInfo->setFixedHeight(80);
  // Its own light background, so its own dark text too, whatever the desktop's colours.
  txtInfo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #C0FFFF; color: black; }"));
  txtInfo->setVisible(false);
  // sizePolicy() returns a copy, so the changed policy has to be set again. With its size
  // retained, the hidden box also counts in sizeHint() at the end of this method, and its 80
  // pixels are part of the fixed window height.
  QSizePolicy infoPolicy = txtInfo->sizePolicy();
  infoPolicy.setRetainSizeWhenHidden(true);   // the steps keep their place when it is hidden
  txtInfo->setSizePolicy(infoPolicy);

  // The cast is valid because newStep gives each frame a QVBoxLayout. Another layout type there
  // would break this line and the same cast in the steps below.
  QVBoxLayout* page = static_cast<QVBoxLayout*>(newStep(0, QString())->layout());

  // Step 0: introduction.
  {
    auto* picture = named(new QLabel, indexed("imgStep", 0));
    picture->setPixmap(editionPicture());
    // Index 0 puts the picture above the intro label and the line, which newStep has already
    // added.
    page->insertWidget(0, picture);
    // The intro text was passed as empty, and the label carries a string-table number in its
    // place. Steps 1 to 5 and step 21 do the same; the other steps that have an intro pass the
    // wording itself.
    lblIntro[0]->setProperty("Tag", 1001);
    QFont bold = lblIntro[0]->font();
    bold.setBold(true);
    lblIntro[0]->setFont(bold);
    page->addWidget(wrapped(QStringLiteral(
        "Lotwise is a very powerful program.  It can perform many tasks for you automatically, but "
        "before it can do this, it must be configured so it knows how to perform those tasks.")));
    page->addWidget(wrapped(QStringLiteral(
        "When starting to use a new program, the configuration can be daunting.  This wizard is "
        "designed to make that task easier by taking you step by step through the configuration "
        "process.  ")));
    page->addWidget(wrapped(QStringLiteral(
        "Each of the following screens will escort you through a different group of settings.  As "
        "you navigate from setting to setting, more detailed information about that setting will "
        "appear in the blue box on the bottom.")));
    page->addStretch();
    page->addWidget(wrapped(QStringLiteral("Click the Next button to begin.")));
  }

  // Step 1: the marketplace account.
  page = static_cast<QVBoxLayout*>(newStep(1, QString())->layout());
  lblIntro[1]->setProperty("Tag", 2001);
  {
    QGridLayout* g = grid(page);
    const char* captions[] = {"Name:", "Kivo Userid:", "Kivo Password:"};
    const int lengths[] = {50, 30, 75};
    for (int i = 0; i < 3; ++i) {
      lblUserid[i] = named(new QLabel(QLatin1String(captions[i])), indexed("lblUserid", i));
      // Help numbers run on from 12000, so i = 2 gives 12002. chopped(1) takes off the colon:
      // "Kivo Userid:" becomes "Kivo Userid", the name used when the box refuses text.
      txtUserid[i] = lineEdit(indexed("txtUserid", i), lengths[i], 12000 + i, QString::fromLatin1(captions[i]).chopped(1));
      addRow(g, lblUserid[i], txtUserid[i]);
    }
    txtUserid[2]->setEchoMode(QLineEdit::Password);
    chkAOLUser = named(new QCheckBox(QStringLiteral("I am an AOL User")), QStringLiteral("chkAOLUser"), 12082);
    g->addWidget(chkAOLUser, g->rowCount(), 1);
    lblUserid[3] = named(new QLabel(QStringLiteral("Full AOL Screen Name:")), indexed("lblUserid", 3));
    txtScreenName = lineEdit(QStringLiteral("txtScreenName"), 40, 12083, QStringLiteral("Full AOL Screen Name"));
    addRow(g, lblUserid[3], txtScreenName);
    lblUserid[4] = named(new QLabel, indexed("lblUserid", 4));
    g->addWidget(lblUserid[4], g->rowCount(), 1);
    page->addStretch();
  }

  // Step 2: location.
  page = static_cast<QVBoxLayout*>(newStep(2, QString())->layout());
  lblIntro[2]->setProperty("Tag", 2003);
  {
    QGridLayout* g = grid(page);
    txtLocation = lineEdit(QStringLiteral("txtLocation"), 100, 12003, QStringLiteral("Your Location"));
    addRow(g, QStringLiteral("Your Location:"), txtLocation);
    ssdbcomboSites = gridCombo(QStringLiteral("ssdbcomboSites"), QStringLiteral("SiteID"), QStringLiteral("Site"), 12004);
    addRow(g, QStringLiteral("Select a site:"), ssdbcomboSites);
    SSDBComboRegions = gridCombo(QStringLiteral("SSDBComboRegions"), QStringLiteral("RegionID"), QStringLiteral("Region"), 12005);
    addRow(g, QStringLiteral("Region:"), SSDBComboRegions);
    SSDBComboCountries = gridCombo(QStringLiteral("SSDBComboCountries"), QStringLiteral("CountryCode"), QStringLiteral("Country "), 12006);
    addRow(g, QStringLiteral("Country Located:"), SSDBComboCountries);
    page->addStretch();
  }

  // Step 3: picture hosting.
  page = static_cast<QVBoxLayout*>(newStep(3, QString())->layout());
  lblIntro[3]->setProperty("Tag", 2005);
  {
    const char* captions[] = {"I want to use Kivo Picture Services to host my images. ",
                              "I want to use my own FTP space to host images.",
                              "I want to use my AOL Space to host images."};
    const int help[] = {12007, 12008, 12084};
    // Radio buttons with the same parent exclude one another, and addWidget makes the step's frame
    // the parent of all three. None is checked here, so the group starts without a choice.
    for (int i = 0; i < 3; ++i) {
      optIpix[i] = named(new QRadioButton(QLatin1String(captions[i])), indexed("optIpix", i), help[i]);
      page->addWidget(optIpix[i]);
    }
    QGridLayout* g = grid(page);
    lblAOLImageFolder = named(new QLabel(QStringLiteral("AOL Image Folder:")), QStringLiteral("lblAOLImageFolder"));
    txtAOLImageFolder = lineEdit(QStringLiteral("txtAOLImageFolder"), 0, 12085);
    addRow(g, lblAOLImageFolder, txtAOLImageFolder);
    page->addStretch();
  }

  // Step 4: own FTP host.
  page = static_cast<QVBoxLayout*>(newStep(4, QString())->layout());
  lblIntro[4]->setProperty("Tag", 2007);
  {
    QGridLayout* g = grid(page);
    txtFTPUserid = lineEdit(QStringLiteral("txtFTPUserid"), 50, 12009, QStringLiteral("FTP Userid"));
    addRow(g, QStringLiteral("FTP Userid:"), txtFTPUserid);
    txtFTPPassword = lineEdit(QStringLiteral("txtFTPPassword"), 75, 12010, QStringLiteral("FTP Password"));
    txtFTPPassword->setEchoMode(QLineEdit::Password);
    addRow(g, QStringLiteral("FTP Password:"), txtFTPPassword);
    txtRemoteHost = lineEdit(QStringLiteral("txtRemoteHost"), 250, 12011, QStringLiteral("Remote FTP Host"));
    // Five characters: a port goes up to 65535.
    txtRemotePort = lineEdit(QStringLiteral("txtRemotePort"), 0, 12012);
    txtRemotePort->setMaximumWidth(60);
    cmdTestFTP = named(new QPushButton(QStringLiteral("Test FTP Connection")), QStringLiteral("cmdTestFTP"));
    // Host, port and test button share one grid cell through a carrier widget, as addRow takes a
    // single field. Only the host box has a stretch factor, so it takes the width that the other
    // two leave.
    auto* hostRow = new QWidget;
    auto* hostLayout = new QHBoxLayout(hostRow);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(txtRemoteHost, 1);
    hostLayout->addWidget(txtRemotePort);
    hostLayout->addWidget(cmdTestFTP);
    addRow(g, QStringLiteral("Remote FTP Host:"), hostRow);
    txtImageLoc = lineEdit(QStringLiteral("txtImageLoc"), 250, 12013, QStringLiteral("Listing Images URL"));
    addRow(g, QStringLiteral("Listing Images URL:"), txtImageLoc);
    txtAuctionDir = lineEdit(QStringLiteral("txtAuctionDir"), 250, 12014, QStringLiteral("Initial Remote Directory"));
    addRow(g, QStringLiteral("Initial Remote Directory:"), txtAuctionDir);
    optUploadRelative[0] = named(new QRadioButton(QStringLiteral("Relative")), indexed("optUploadRelative", 0), 12015);
    optUploadRelative[1] = named(new QRadioButton(QStringLiteral("Absolute")), indexed("optUploadRelative", 1), 12016);
    // One of the two is chosen from the start. They exclude each other because both get the
    // options widget below as their parent.
    optUploadRelative[0]->setChecked(true);
    chkPassive = named(new QCheckBox(QStringLiteral("Passive?")), QStringLiteral("chkPassive"), 12017);
    auto* options = new QWidget;
    auto* optionLayout = new QHBoxLayout(options);
    optionLayout->setContentsMargins(0, 0, 0, 0);
    optionLayout->addWidget(optUploadRelative[0]);
    optionLayout->addWidget(optUploadRelative[1]);
    optionLayout->addWidget(chkPassive);
    optionLayout->addStretch();
    g->addWidget(options, g->rowCount(), 1);
    page->addStretch();
  }

  // Step 5: business and sales tax.
  page = static_cast<QVBoxLayout*>(newStep(5, QString())->layout());
  lblIntro[5]->setProperty("Tag", 2009);
  {
    QGridLayout* g = grid(page);
    lblBusName = named(new QLabel(QStringLiteral("What is the name of your business...")), QStringLiteral("lblBusName"));
    txtBusName = lineEdit(QStringLiteral("txtBusName"), 250, 12018, QStringLiteral("Business name"));
    addRow(g, lblBusName, txtBusName);
    dbcomboStates = gridCombo(QStringLiteral("dbcomboStates"), QStringLiteral("State"), QStringLiteral("State"), 12019);
    addRow(g, wrapped(QStringLiteral("State/Province:\n(Use NA if Not Applicable)")), dbcomboStates);
    txtSalesTaxPerc = lineEdit(QStringLiteral("txtSalesTaxPerc"), 0, 12020);
    txtSalesTaxPerc->setMaximumWidth(80);
    addRow(g, QStringLiteral("Sales Tax %:"), txtSalesTaxPerc);
    chkShippingST = named(new QCheckBox(QStringLiteral("Check here if you collect sales tax on the shipping portion of the invoice.")),
                          QStringLiteral("chkShippingST"), 12021);
    // Goes to the page and not to the grid, so the long caption can run across the full width
    // below both columns.
    page->addWidget(chkShippingST);
    page->addStretch();
  }

  // Step 6: payment methods.
  page = static_cast<QVBoxLayout*>(newStep(6, QStringLiteral(
      "Different sellers will accept different forms of payment.  Please check all forms of "
      "payment that you accept.  This information will be sent with your listings when they are "
      "submitted."))->layout());
  {
    chkFundraAccepted = named(new QCheckBox(QStringLiteral("Fundra - Payments will go to:")), QStringLiteral("chkFundraAccepted"));
    txtFundraEmail = lineEdit(QStringLiteral("txtFundraEmail"), 0, 0);
    txtFundraEmail->setEnabled(false);
    auto* fundra = new QHBoxLayout;
    fundra->addWidget(chkFundraAccepted);
    fundra->addWidget(txtFundraEmail, 1);
    page->addLayout(fundra);
    // Maps each box to its slot in chkPayment, its caption and its help number. No entry has index
    // 3, so the loop below leaves chkPayment[3] alone, and a loop over the whole array has to
    // allow for that.
    const struct {
      int index;
      const char* caption;
      int help;
    } boxes[] = {{0, "Money Order/Cashiers Check", 12022}, {1, "COD (Collect on Delivery)", 12022},
                 {2, "Personal Check", 12022},             {4, "Visa/MasterCard", 12087},
                 {5, "American Express", 12087},           {6, "Discover", 12087},
                 {7, "Other", 12022},                      {8, "See Item Description", 12073}};
    auto* merchants = named(new QFrame, QStringLiteral("fraMerchants"));
    merchants->setFrameShape(QFrame::StyledPanel);
    auto* merchantLayout = new QVBoxLayout(merchants);
    merchantLayout->addWidget(new QLabel(QStringLiteral("Licensed merchants only")));
    // The order of the table is the order on the page. The merchants frame is added right after
    // box 2, boxes 4 to 6 go inside it, and 7 and 8 follow below, so the page shows 0, 1, 2, the
    // frame with 4, 5, 6, then 7, 8. Moving entry 2 in the table moves the frame with it.
    for (const auto& b : boxes) {
      chkPayment[b.index] = named(new QCheckBox(QLatin1String(b.caption)), indexed("chkPayment", b.index), b.help);
      if (b.index >= 4 && b.index <= 6) merchantLayout->addWidget(chkPayment[b.index]);
      else page->addWidget(chkPayment[b.index]);
      if (b.index == 2) page->addWidget(merchants);
    }
    chkPayment[8]->setChecked(true);
    page->addStretch();
  }

  // Step 7: escrow (never shown).
  page = static_cast<QVBoxLayout*>(newStep(7, QString())->layout());
  page->addWidget(new QLabel(QStringLiteral("Future Use")));
  page->addStretch();

  // Step 8: who pays the shipping.
  page = static_cast<QVBoxLayout*>(newStep(8, QStringLiteral(
      "When you list your items, you will need to specify who pays for the shipping.  Please "
      "indicate who will pay for the shipping on your listings."))->layout());
  chkShipping[0] = named(new QCheckBox(QStringLiteral("Seller Pays")), indexed("chkShipping", 0), 12024);
  page->addWidget(chkShipping[0]);
  page->addStretch();

  // Step 9: where the seller ships.
  page = static_cast<QVBoxLayout*>(newStep(9, QStringLiteral(
      "When listing, you must also specify where you will ship your items.  Please select from "
      "the choices below."))->layout());
  {
    optHomeCountry = named(new QRadioButton(QStringLiteral("Ship to Home Country Only")), QStringLiteral("optHomeCountry"), 12080);
    optInternationally = named(new QRadioButton(QStringLiteral("Will Ship Internationally")), QStringLiteral("optInternationally"), 12081);
    optHomeAndOthers = named(new QRadioButton(QStringLiteral("Home Country and the Following")), QStringLiteral("optHomeAndOthers"), 12025);
    // The group makes the three options exclusive whatever their parents are, and the window
    // deletes it as its parent. No ids are given, so QButtonGroup assigns negative ones of its
    // own; compare checkedButton() with the members rather than relying on an id.
    destinationGroup = new QButtonGroup(this);
    for (QRadioButton* option : {optHomeCountry, optInternationally, optHomeAndOthers}) {
      destinationGroup->addButton(option);
      page->addWidget(option);
    }
    const char* regions[] = {"Canada", "Europe", "Australia", "Asia", "South America", "Africa",
                             "Mexico and Central America", "Middle East", "Caribbean"};
    auto* boxes = new QGridLayout;
    boxes->setContentsMargins(24, 0, 0, 0);
    for (int i = 0; i < 9; ++i) {
      chkOtherCountries[i] = named(new QCheckBox(QLatin1String(regions[i])), indexed("chkOtherCountries", i), 12025);
      // The regions belong to the option "Home Country and the Following", which is not checked at
      // this point, so they start disabled.
      chkOtherCountries[i]->setEnabled(false);
      // Fills five rows downwards, then the next column: i = 4 (South America) gives row 4, column
      // 0, and i = 5 (Africa) gives row 0, column 1. The last box, i = 8, lands in row 3, column
      // 1.
      boxes->addWidget(chkOtherCountries[i], i % 5, i / 5);
    }
    page->addLayout(boxes);
    page->addStretch();
  }

  // Step 10: mail addresses.
  page = static_cast<QVBoxLayout*>(newStep(10, QStringLiteral(
      "To send out emails, LW needs to know some email header information.  Please enter the "
      "email addressing information below."))->layout());
  {
    QGridLayout* g = grid(page);
    txtFromAddress = lineEdit(QStringLiteral("txtFromAddress"), 75, 12026, QStringLiteral("From Address"));
    addRow(g, QStringLiteral("From Address:"), txtFromAddress);
    txtReplyTo = lineEdit(QStringLiteral("txtReplyTo"), 50, 12027, QStringLiteral("Reply To Address"));
    addRow(g, QStringLiteral("Reply To Address:"), txtReplyTo);
    txtCC = lineEdit(QStringLiteral("txtCC"), 50, 12028, QStringLiteral("Default CC"));
    addRow(g, QStringLiteral("Default CC:"), txtCC);
    lblBCC = named(new QLabel(QStringLiteral("Default BCC:")), QStringLiteral("lblBCC"));
    txtBCC = lineEdit(QStringLiteral("txtBCC"), 75, 12029, QStringLiteral("Default BCC"));
    addRow(g, lblBCC, txtBCC);
    page->addStretch();
  }

  // Step 11: return address and signature.
  const QString correspondenceIntro = QStringLiteral(
      "Your emails can contain some common messages.  Please provide this information below.");
  page = static_cast<QVBoxLayout*>(newStep(11, correspondenceIntro)->layout());
  {
    page->addWidget(new QLabel(QStringLiteral("Your Return Mailing Address:")));
    for (int i = 0; i < 4; ++i) {
      txtFields[i] = lineEdit(indexed("txtFields", 15 + i), 50, 12031, QStringLiteral("Return Mailing Address, line %1").arg(i + 1));
      page->addWidget(txtFields[i]);
    }
    page->addWidget(new QLabel(QStringLiteral("Signature Lines:")));
    txtSignature = textArea(QStringLiteral("txtSignature"), 0, 12034);
    // This is real text and not a Qt placeholder, so toPlainText() returns it until it is
    // replaced.
    txtSignature->setPlainText(QStringLiteral("(Your Name Here)"));
    page->addWidget(txtSignature);
  }

  // Step 12: mail texts.
  page = static_cast<QVBoxLayout*>(newStep(12, correspondenceIntro)->layout());
  {
    // No stretch is added at the end of this page, so the two text areas take the free height.
    QGridLayout* g = grid(page);
    txtPayMsg = textArea(QStringLiteral("txtPayMsg"), 0, 12030);
    addRow(g, QStringLiteral("Payment Message:"), txtPayMsg);
    txtRecdMsg = textArea(QStringLiteral("txtRecdMsg"), 0, 12032);
    addRow(g, QStringLiteral("Received Payment Message:"), txtRecdMsg);
    txtClosing = lineEdit(QStringLiteral("txtClosing"), 0, 12033);
    addRow(g, QStringLiteral("Closing:"), txtClosing);
  }

  // Step 13: default feedback.
  page = static_cast<QVBoxLayout*>(newStep(13, QStringLiteral(
      "After each transaction, you can leave feedback for your buyer.  If you would like to set a "
      "default message enter it below."))->layout());
  {
    page->addWidget(new QLabel(QStringLiteral("Default Feedback:  (80 chars max.)")));
    // The limit of 80 matches the caption above; the two have to be changed together.
    txtFeedback = textArea(QStringLiteral("txtFeedback"), 80, 12035, QStringLiteral("Default Feedback"));
    page->addWidget(txtFeedback);
    chkPreviewFeedback = named(new QCheckBox(QStringLiteral("Check here to preview before leaving feedback.")),
                               QStringLiteral("chkPreviewFeedback"), 12086);
    page->addWidget(chkPreviewFeedback);
  }

  // Step 14: listing defaults.
  page = static_cast<QVBoxLayout*>(newStep(14, QStringLiteral(
      "LW helps you quickly create listings.  If you would like to set any default values to be set "
      "for each new Item you enter into LW, you can set those values here."))->layout());
  {
    auto* amounts = new QGridLayout;
    page->addLayout(amounts);
    // Adds one amount box with its caption and returns both, for a caller that also keeps the
    // label. The column counts caption and box as a pair: 0 means grid columns 0 and 1, and 1
    // means grid columns 2 and 3, so Snapbuy with row 0, column 1 has its box in grid column 3.
    auto money = [&](const char* name, const char* caption, int help, int row, int column) {
      auto* box = lineEdit(QLatin1String(name), 0, help);
      box->setMaximumWidth(90);
      // Adds the "$" that signLabel replaces with the current sign: "Reserve Price:" is passed on
      // as "Reserve Price:  $".
      auto* label = signLabel(QLatin1String(caption) + QStringLiteral("  $"));
      amounts->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
      amounts->addWidget(box, row, column * 2 + 1);
      return std::pair{box, label};
    };
    txtMinBidDef = money("txtMinBidDef", "Minimum Bid:", 12039, 0, 0).first;
    txtResBidDef = money("txtResBidDef", "Reserve Price:", 12042, 1, 0).first;
    auto snapbuy = money("txtSnapbuyDefault", "Snapbuy:", 12041, 0, 1);
    txtSnapbuyDefault = snapbuy.first;
    lblSnapbuy[0] = named(snapbuy.second, indexed("lblSnapbuy", 0));
    lblSnapbuy[1] = named(new QLabel, indexed("lblSnapbuy", 1));
    amounts->addWidget(lblSnapbuy[1], 0, 4);
    comboLength = named(new QComboBox, QStringLiteral("comboLength"), 12051);
    auto* length = new QHBoxLayout;
    length->addWidget(comboLength);
    length->addWidget(new QLabel(QStringLiteral("days.")));
    length->addStretch();
    amounts->addWidget(new QLabel(QStringLiteral("Duration:")), 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    amounts->addLayout(length, 1, 3);
    page->addWidget(new QLabel(QStringLiteral("Listing options. Additional fees may apply.")));
    auto* upgrades = new QGridLayout;
    page->addLayout(upgrades);
    // Each entry holds the address of the member to fill, so the loop can create a box and store
    // it in chkBold, chkHilight and the rest without naming them.
    const struct {
      QCheckBox** box;
      const char* name;
      const char* caption;
      int help;
    } boxes[] = {{&chkBold, "chkBold", "Bold", 12044},
                 {&chkHilight, "chkHilight", "Highlight", 12045},
                 {&chkCatFeatured, "chkCatFeatured", "Brightline", 12046},
                 {&chkFeatured, "chkFeatured", "Homepage Featured", 12047},
                 {&chkGalleryFeatured, "chkGalleryFeatured", "Featured Gallery", 12048},
                 {&chkGallery, "chkGallery", "Gallery", 12049},
                 {&chkPrivate, "chkPrivate", "Private", 12050},
                 {&chkGiftServices, "chkGiftServices", "Show as a gift", 12092},
                 {&chkGiftWrap, "chkGiftWrap", "Gift Wrap/Gift Card", 12093},
                 {&chkExpressShip, "chkExpressShip", "Express Shipping", 12094},
                 {&chkShipToRecipient, "chkShipToRecipient", "Ship to Gift Recipient", 12095}};
    int n = 0;
    // The first seven boxes fill rows of four, and the last four have row 2 to themselves: n = 6
    // (chkPrivate) gives row 1, column 2, and n = 7 (chkGiftServices) gives row 2, column 0. An
    // entry added before chkGiftServices moves this split, so the 7 has to change with the table.
    for (const auto& b : boxes) {
      *b.box = named(new QCheckBox(QLatin1String(b.caption)), QLatin1String(b.name), b.help);
      if (n < 7) upgrades->addWidget(*b.box, n / 4, n % 4);
      else upgrades->addWidget(*b.box, 2, n - 7);
      ++n;
    }
    QGridLayout* g = grid(page);
    txtSubtitle = lineEdit(QStringLiteral("txtSubtitle"), 45, 12043, QStringLiteral("Item Subtitle"));
    addRow(g, QStringLiteral("Item Subtitle:"), txtSubtitle);
    page->addStretch();
  }

  // Step 15: mail sending.
  page = static_cast<QVBoxLayout*>(newStep(15, QStringLiteral(
      "LW can use your existing mail software to send emails or it can act as its own mail "
      "software to send emails.   Please choose your preference."))->layout());
  {
    optMAPI = named(new QRadioButton(QStringLiteral("I will use my existing mail program to send emails from within LW.")),
                    QStringLiteral("optMAPI"), 12052);
    optSMTP = named(new QRadioButton(QStringLiteral("I will set up LW to send emails without the need of another program.")),
                    QStringLiteral("optSMTP"), 12053);
    // The existing mail program is the starting choice, which is why fraSMTP is hidden further
    // down; the two starting states have to agree.
    optMAPI->setChecked(true);
    page->addWidget(optMAPI);
    page->addWidget(optSMTP);
    fraSMTP = named(new QFrame, QStringLiteral("fraSMTP"));
    // This grid belongs to the frame and not to the page, so hiding fraSMTP hides the server
    // fields together. The helper grid() would attach it to the page, so the stretch of column 1
    // is set here by hand.
    auto* g = new QGridLayout(fraSMTP);
    g->setColumnStretch(1, 1);
    txtRemoteSMTPHost = lineEdit(QStringLiteral("txtRemoteSMTPHost"), 50, 12054, QStringLiteral("Outgoing Mail Server"));
    addRow(g, QStringLiteral("Outgoing Mail Server:"), txtRemoteSMTPHost);
    txtRemoteSMTPPort = lineEdit(QStringLiteral("txtRemoteSMTPPort"), 0, 12055);
    txtRemoteSMTPPort->setMaximumWidth(60);
    auto* port = new QHBoxLayout;
    port->addWidget(txtRemoteSMTPPort);
    port->addWidget(new QLabel(QStringLiteral("(default: 25)")));
    port->addStretch();
    // addRow takes a widget, but port is a layout, so this row is built by hand. Adding the
    // caption creates the row: the server is in row 1, the caption goes to row 2 and rowCount()
    // becomes 3, so rowCount() - 1 puts the layout in row 2 beside it.
    g->addWidget(new QLabel(QStringLiteral("Remote Mail Port:")), g->rowCount(), 0, Qt::AlignRight | Qt::AlignVCenter);
    g->addLayout(port, g->rowCount() - 1, 1);
    chkAuthentication = named(new QCheckBox(QStringLiteral("My mail server requires authentication. ")),
                              QStringLiteral("chkAuthentication"), 12056);
    g->addWidget(chkAuthentication, g->rowCount(), 1);
    lblAuthUserName = named(new QLabel(QStringLiteral("User Name")), QStringLiteral("lblAuthUserName"));
    txtAuthUserName = lineEdit(QStringLiteral("txtAuthUserName"), 50, 12057, QStringLiteral("User Name"));
    addRow(g, lblAuthUserName, txtAuthUserName);
    lblAuthPassword = named(new QLabel(QStringLiteral("Password")), QStringLiteral("lblAuthPassword"));
    txtAuthPassword = lineEdit(QStringLiteral("txtAuthPassword"), 50, 12058, QStringLiteral("Password"));
    txtAuthPassword->setEchoMode(QLineEdit::Password);
    addRow(g, lblAuthPassword, txtAuthPassword);
    // The list type is spelled out because QLabel and QLineEdit pointers are mixed, and a bare
    // braced list gives the loop no single type to deduce. The fields start hidden to match the
    // unchecked authentication box.
    for (QWidget* w : std::initializer_list<QWidget*>{lblAuthUserName, txtAuthUserName, lblAuthPassword, txtAuthPassword})
      w->setVisible(false);
    fraSMTP->setVisible(false);
    page->addWidget(fraSMTP);
    page->addStretch();
  }

  // Step 16: proxy.
  page = static_cast<QVBoxLayout*>(newStep(16, QStringLiteral(
      "Some users connect to the internet through a proxy server.  LW has attempted to set this "
      "based on your Windows settings.  If they are incorrect, please enter your proxy information "
      "below."))->layout());
  {
    chkProxy = named(new QCheckBox(QStringLiteral("I connect to the internet through a proxy server.")),
                     QStringLiteral("chkProxy"), 12059);
    page->addWidget(chkProxy);
    QGridLayout* g = grid(page);
    lblProxyServer = named(new QLabel(QStringLiteral("HTTP Proxy Server:")), QStringLiteral("lblProxyServer"));
    txtProxyServer = lineEdit(QStringLiteral("txtProxyServer"), 75, 12060, QStringLiteral("HTTP Proxy Server"));
    addRow(g, lblProxyServer, txtProxyServer);
    lblProxyPort = named(new QLabel(QStringLiteral("Port:")), QStringLiteral("lblProxyPort"));
    txtProxyPort = lineEdit(QStringLiteral("txtProxyPort"), 0, 12061);
    txtProxyPort->setMaximumWidth(60);
    addRow(g, lblProxyPort, txtProxyPort);
    // For a proxy that asks for a user name and password.
    lblProxyUserName = named(new QLabel(QStringLiteral("User Name:")), QStringLiteral("lblProxyUserName"));
    txtProxyUserName = lineEdit(QStringLiteral("txtProxyUserName"), 0, 12108);
    addRow(g, lblProxyUserName, txtProxyUserName);
    lblProxyPassword = named(new QLabel(QStringLiteral("Password:")), QStringLiteral("lblProxyPassword"));
    txtProxyPassword = lineEdit(QStringLiteral("txtProxyPassword"), 0, 12109);
    txtProxyPassword->setEchoMode(QLineEdit::Password);
    addRow(g, lblProxyPassword, txtProxyPassword);
    lblProxyTaken = named(new QLabel, QStringLiteral("lblProxyTaken"));
    lblProxyTaken->setWordWrap(true);
    page->addWidget(lblProxyTaken);
    // The controls below chkProxy start hidden because that box is unchecked. Captions are in the
    // list as well as fields, which is why they are kept in members here.
    for (QWidget* w : std::initializer_list<QWidget*>{lblProxyServer, txtProxyServer, lblProxyPort, txtProxyPort,
                                                      lblProxyUserName, txtProxyUserName, lblProxyPassword,
                                                      txtProxyPassword, lblProxyTaken})
      w->setVisible(false);
    page->addStretch();
  }

  // Step 17: packing-list message (larger edition).
  page = static_cast<QVBoxLayout*>(newStep(17, QStringLiteral(
      "The packing list feature allows you to print a packing list to send with each of your "
      "shipments.  If you would like to include a message at the bottom of the Packing List, "
      "please enter that text here."))->layout());
  // The page is built in either edition, so the steps after it keep their numbers; the same goes
  // for step 20.
  page->addWidget(new QLabel(QStringLiteral("Packing List Message:")));
  txtPackListMsg = textArea(QStringLiteral("txtPackListMsg"), 0, 12062);
  page->addWidget(txtPackListMsg);

  // Step 18: shipping defaults.
  page = static_cast<QVBoxLayout*>(newStep(18, QStringLiteral(
      "If you would like to take advantage of Kivo's Checkout feature, you should send your "
      "shipping information with your listings.  You can set your default shipping information "
      "below."))->layout());
  {
    chkPayCondition = named(new QCheckBox(QStringLiteral("Yes, I will specify shipping costs and return policy")),
                            QStringLiteral("chkPayCondition"), 12063);
    page->addWidget(chkPayCondition);
    optFlatRate = named(new QRadioButton(QStringLiteral("Flat rate shipping")), QStringLiteral("optFlatRate"), 12096);
    optProvideNow = named(new QRadioButton(QStringLiteral("Actual rate shipping (based on buyer information)")),
                          QStringLiteral("optProvideNow"), 12097);
    // Flat rate is the starting choice, so fraFlatRate is left visible and fraActualRate is hidden
    // below. Changing this default means swapping the frames too.
    optFlatRate->setChecked(true);
    auto* rates = new QHBoxLayout;
    rates->addWidget(optFlatRate);
    rates->addWidget(optProvideNow);
    rates->addStretch();
    page->addLayout(rates);

    // Both insurance lists begin with these three entries in this order, so indexes 0 to 2 mean
    // the same in cboInsOpt and cmbInsuranceOption. "Included", index 3, exists only in the
    // flat-rate list.
    const QStringList insurance = {QStringLiteral("Not Offered"), QStringLiteral("Optional"),
                                   QStringLiteral("Required")};
    fraFlatRate = named(new QFrame, QStringLiteral("fraFlatRate"));
    auto* flat = new QGridLayout(fraFlatRate);
    flat->setColumnStretch(3, 1);
    auto amount = [](const char* name, int help) {
      auto* box = lineEdit(QLatin1String(name), 0, help);
      box->setMaximumWidth(90);
      return box;
    };
    txtShipCostDef = amount("txtShipCostDef", 12098);
    txtInsCostDef = amount("txtInsCostDef", 12099);
    txtAdditionalCost = amount("txtAdditionalCost", 12068);
    cboInsOpt = fixedList(QStringLiteral("cboInsOpt"), insurance + QStringList{QStringLiteral("Included")}, 12067);
    flat->addWidget(signLabel(QStringLiteral("Shipping Cost:  $")), 0, 0, Qt::AlignRight);
    flat->addWidget(txtShipCostDef, 0, 1);
    flat->addWidget(signLabel(QStringLiteral("Insurance Cost:  $")), 1, 0, Qt::AlignRight);
    flat->addWidget(txtInsCostDef, 1, 1);
    flat->addWidget(cboInsOpt, 1, 2);
    flat->addWidget(signLabel(QStringLiteral("Add'l Ship:  $")), 2, 0, Qt::AlignRight);
    flat->addWidget(txtAdditionalCost, 2, 1);
    flat->addWidget(new QLabel(QStringLiteral("Payment Instructions and return policy:")), 3, 0, 1, 4);
    txtReturnMessage = textArea(QStringLiteral("txtReturnMessage"), 500, 12069, QStringLiteral("Payment Instructions and return policy"));
    flat->addWidget(txtReturnMessage, 4, 0, 1, 4);
    page->addWidget(fraFlatRate);

    fraActualRate = named(new QFrame, QStringLiteral("fraActualRate"));
    auto* actual = new QGridLayout(fraActualRate);
    actual->setColumnStretch(4, 1);
    txtWeightLbs = lineEdit(QStringLiteral("txtWeightLbs"), 0, 12100);
    txtWeightOz = lineEdit(QStringLiteral("txtWeightOz"), 0, 12101);
    // Zero is written in, so the weight boxes hold a number even if the user leaves them alone;
    // the handling fee below starts the same way.
    txtWeightLbs->setText(QStringLiteral("0"));
    txtWeightOz->setText(QStringLiteral("0"));
    txtWeightLbs->setMaximumWidth(40);
    txtWeightOz->setMaximumWidth(40);
    actual->addWidget(new QLabel(QStringLiteral("Package weight:")), 0, 0, Qt::AlignRight);
    actual->addWidget(txtWeightLbs, 0, 1);
    actual->addWidget(new QLabel(QStringLiteral("lbs.")), 0, 2);
    actual->addWidget(txtWeightOz, 0, 3);
    actual->addWidget(new QLabel(QStringLiteral("oz.")), 0, 4);
    SSDBComboPackageSize = gridCombo(QStringLiteral("SSDBComboPackageSize"), QStringLiteral("PackageIndex"),
                                     QStringLiteral("PackageSize"), 12102);
    actual->addWidget(new QLabel(QStringLiteral("Package size:")), 1, 0, Qt::AlignRight);
    actual->addWidget(SSDBComboPackageSize, 1, 1, 1, 4);
    chkOddShaped = named(new QCheckBox(QStringLiteral("The package is ")), QStringLiteral("chkOddShaped"), 12103);
    auto* odd = new QHBoxLayout;
    odd->addWidget(chkOddShaped);
    odd->addWidget(new QLabel(QStringLiteral("irregular or is not standard.")));
    odd->addStretch();
    actual->addLayout(odd, 2, 1, 1, 4);
    SSDBComboShippingOpt = gridCombo(QStringLiteral("SSDBComboShippingOpt"), QStringLiteral("ShippingIndex"),
                                     QStringLiteral("ShippingMethod"), 12104);
    actual->addWidget(new QLabel(QStringLiteral("Shipping option")), 3, 0, Qt::AlignRight);
    actual->addWidget(SSDBComboShippingOpt, 3, 1, 1, 4);
    // Five characters hold a US zip code without its four-digit extension.
    txtOrigZipCode = lineEdit(QStringLiteral("txtOrigZipCode"), 5, 12105, QStringLiteral("Originating zip code"));
    txtOrigZipCode->setMaximumWidth(70);
    actual->addWidget(new QLabel(QStringLiteral("Originating zip code")), 4, 0, Qt::AlignRight);
    actual->addWidget(txtOrigZipCode, 4, 1, 1, 2);
    actual->addWidget(new QLabel(QStringLiteral("(US Only)")), 4, 3, 1, 2);
    txtPackHandlingFee = lineEdit(QStringLiteral("txtPackHandlingFee"), 0, 12106);
    txtPackHandlingFee->setText(QStringLiteral("0"));
    txtPackHandlingFee->setMaximumWidth(70);
    actual->addWidget(signLabel(QStringLiteral("Packaging and handling fee  $")), 5, 0, Qt::AlignRight);
    actual->addWidget(txtPackHandlingFee, 5, 1, 1, 2);
    actual->addWidget(wrapped(QStringLiteral("(This will not be shown to buyers, but will be included in your shipping total.)")),
                      6, 0, 1, 5);
    cmbInsuranceOption = fixedList(QStringLiteral("cmbInsuranceOption"), insurance, 12067);
    actual->addWidget(new QLabel(QStringLiteral("Shipping insurance")), 7, 0, Qt::AlignRight);
    actual->addWidget(cmbInsuranceOption, 7, 1, 1, 4);
    page->addWidget(fraActualRate);
    fraActualRate->setVisible(false);

    chkShippingDiscount = named(new QCheckBox(QStringLiteral("Apply a shipping discount when buyer purchases multiple items.")),
                                QStringLiteral("chkShippingDiscount"), 12107);
    page->addWidget(chkShippingDiscount);
    QGridLayout* g = grid(page);
    lblDefShippingCo = named(new QLabel(QStringLiteral("Default Shipping Company:")), QStringLiteral("lblDefShippingCo"));
    cmbDefShippingCo = fixedList(QStringLiteral("cmbDefShippingCo"),
                                 {QStringLiteral("(none)"), QStringLiteral("USPS"), QStringLiteral("UPS"),
                                  QStringLiteral("FedEx"), QStringLiteral("Airborne"), QStringLiteral("DHL")},
                                 12091);
    // Has to come before the limit is set: a combo box has a line edit only while it is editable,
    // and lineEdit() would return null otherwise.
    cmbDefShippingCo->setEditable(true);
    // The company is stored as its first 20 characters: the box takes no more.
    SetTextLimit(cmbDefShippingCo->lineEdit(), 20, QStringLiteral("Default Shipping Company"));
    addRow(g, lblDefShippingCo, cmbDefShippingCo);
    page->addStretch();

    // A tab separates the columns in the order given to gridCombo, code first and then name,
    // although the open list shows the name first. The listing types in step 19 have the same
    // form.
    for (int code : WizardPackageSizes())
      SSDBComboPackageSize->AddItem(QString::number(code) + u'\t' + PackageSizeName(code));
    FillCarrierList(255, *SSDBComboShippingOpt);
  }

  // Step 19: store and listing format.
  page = static_cast<QVBoxLayout*>(newStep(19, QStringLiteral(
      "You can list your items in different formats.  An Item can be listed as a regular Auction, "
      "a Fixed Price listing, and if you have an Kivo Store, you can list it as a Store Item."))->layout());
  {
    chkUseStorefront = named(new QCheckBox(QStringLiteral("I have an Kivo store.")), QStringLiteral("chkUseStorefront"), 12070);
    page->addWidget(chkUseStorefront);
    QGridLayout* g = grid(page);
    SSDBListingType = gridCombo(QStringLiteral("SSDBListingType"), QStringLiteral("ID"), QStringLiteral("Listing Type"), 12088);
    // The codes are 1 and 9 while the rows are 0 and 1, so a row index cannot stand in for the
    // code.
    SSDBListingType->AddItem(QStringLiteral("1\tAuction"));
    SSDBListingType->AddItem(QStringLiteral("9\tFixed Price"));
    addRow(g, QStringLiteral("Format:"), SSDBListingType);
    page->addStretch();
  }

  // Step 20: scheduling (larger edition).
  page = static_cast<QVBoxLayout*>(newStep(20, QStringLiteral(
      "By scheduling your listings, you can make your auctions start at the time you want them to "
      "start.  RU Rid provides 2 methods of scheduling listings."))->layout());
  {
    page->addWidget(wrapped(QStringLiteral(
        "Attended Mode keeps scheduled listings on this computer and sends each one when it is due.")));
    page->addWidget(wrapped(QStringLiteral(
        "Unattended Mode sends scheduled listings at once; the marketplace starts each one at its time.")));
    page->addWidget(wrapped(QStringLiteral("Choose the mode you want to use by default.")));
    // Neither mode is checked here, so the pair starts without a choice. Once one is checked, the
    // shared parent keeps the two exclusive.
    optScheduling[0] = named(new QRadioButton(QStringLiteral("Use Attended Mode. (Free but requires more user intervention.)")),
                             indexed("optScheduling", 0), 12089);
    optScheduling[1] = named(new QRadioButton(QStringLiteral("Use Unattended Mode.(Small fee, most reliable and least labor intensive.)")),
                             indexed("optScheduling", 1), 12090);
    page->addWidget(optScheduling[0]);
    page->addWidget(optScheduling[1]);
    page->addStretch();
  }

  // Step 21: finished.
  page = static_cast<QVBoxLayout*>(newStep(21, QString())->layout());
  {
    lblIntro[21]->setProperty("Tag", 3001);
    // The object name is imgStep(5) although this is step 21, so a lookup by name has to use 5.
    auto* picture = named(new QLabel, indexed("imgStep", 5));
    picture->setPixmap(editionPicture());
    page->insertWidget(0, picture);
    // The wording is fixed when the window is built: string 3004 if ProEdition is set, 3005
    // otherwise. A later change of ProEdition does not reach this label.
    page->addWidget(named(wrapped(LoadWizardString(Wizard().ProEdition ? 3004 : 3005)),
                          QStringLiteral("lblFinished")));
    page->addStretch();
  }

  // Navigation bar.
  auto* nav = named(new QFrame, QStringLiteral("picNav"));
  auto* navLayout = new QHBoxLayout(nav);
  txtStep = named(new QLabel, QStringLiteral("txtStep"));
  QFont stepFont = txtStep->font();
  stepFont.setPointSizeF(9.75);
  txtStep->setFont(stepFont);
  // Reserves room for a text of this length in the label's own font, plus 8 pixels, so the label
  // keeps its width when step numbers go from one digit to two.
  txtStep->setMinimumWidth(QFontMetrics(stepFont).horizontalAdvance(QStringLiteral("Step 17 of 17")) + 8);
  navLayout->addWidget(txtStep);
  navLayout->addStretch();
  const char* captions[] = {"Help", "Cancel", "< &Back", "&Next >", "&Finish"};
  // The index is what cmdNav_Click receives: 0 Help, 1 Cancel, 2 Back, 3 Next, 4 Finish.
  // Reordering the captions would therefore change what each button does.
  for (int i = 0; i < 5; ++i) {
    cmdNav[i] = named(new QPushButton(QLatin1String(captions[i])), indexed("cmdNav", i));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter typed in a field
    // could then press one of these.
    cmdNav[i]->setAutoDefault(false);
    navLayout->addWidget(cmdNav[i]);
    if (i == 1) navLayout->addSpacing(40);
    // The number is captured by value, so each button keeps its own after the loop ends; a
    // reference would point to a variable that is gone. With the window as context, the connection
    // ends when the window is destroyed.
    connect(cmdNav[i], &QPushButton::clicked, this, [this, i] { cmdNav_Click(i); });
  }
  cmdNav[0]->setVisible(false);
  cmdNav[4]->setEnabled(false);
  // F1 reaches the window from every control.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  f1->setContext(Qt::WindowShortcut);
  connect(f1, &QShortcut::activated, this, [this] { cmdNav_Click(0); });

  // Created with the window as its parent, this layout also makes the window the parent of the
  // stack, the box and the bar, which had none until here.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(stepStack, 1);
  layout->addWidget(txtInfo);
  layout->addWidget(rule());
  layout->addWidget(nav);
  // Runs last, when the layout holds all its parts. A stacked widget's size hint covers its
  // largest page, so the size suits the biggest step and not just the first. expandedTo raises
  // each side to at least 600 by 480: a hint of 560 by 610 gives 600 by 610.
  setFixedSize(sizeHint().expandedTo(QSize(600, 480)));
}

}  // namespace lwb

/*
 * Collects a search request from the seller and translates text requests into an SQL condition. A
 * find button fills Criteria and accepts the dialog; its opener then reads Criteria, and
 * ConditionOf turns the terms of a text request into LIKE tests with bound values. TextCriteria
 * and ConditionOf use no window, so they work on plain values alone. txtLastItem must hold the
 * number of listings in the view before a position search, because the typed position is capped at
 * it.
 */
#include "mainwindow/frmfind.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/helpers.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/strings.h"
#include "platform/dialogs.h"
#include "platform/opening.h"

namespace lwb {

namespace {

// A seller's pattern for LIKE with "\" as escape character: "*" is any text, and the
// characters LIKE would read as wildcards stand for themselves.
QString likePattern(const QString& typed) {
  QString pattern;
  pattern.reserve(typed.size() + 4);
  for (const QChar c : typed) {
    // The typed text 50%* becomes 50\%%: the percent sign is escaped and stands for itself, while
    // the star turns into the wildcard.
    if (c == u'*') pattern += u'%';
    else if (c == u'%' || c == u'_' || c == u'\\') pattern += u'\\' + QString(c);
    else pattern += c;
  }
  return pattern;
}

QLineEdit* box(const char* name) {
  auto* b = new QLineEdit;
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

FindCriteria TextCriteria(const QString& kivoId, const QString& description, const QString& buyerEmail,
                          const QString& buyerName) {
  FindCriteria c;
  if (!kivoId.isEmpty()) c.terms << FindCriteria::Term{{QStringLiteral("KivoID")}, kivoId};
  // The added stars let the text stand anywhere: lamp becomes *lamp* here and %lamp% in
  // ConditionOf. A star typed at either end only doubles the wildcard, which matches the same
  // texts.
  if (!description.isEmpty())
    c.terms << FindCriteria::Term{{QStringLiteral("ShortDescription"), QStringLiteral("Description")},
                                  u'*' + description + u'*'};
  if (!buyerEmail.isEmpty()) c.terms << FindCriteria::Term{{QStringLiteral("BuyerEmail")}, buyerEmail};
  if (!buyerName.isEmpty()) c.terms << FindCriteria::Term{{QStringLiteral("BuyerName")}, buyerName};
  c.kind = c.terms.isEmpty() ? FindCriteria::Kind::None : FindCriteria::Kind::Text;
  return c;
}

// Each field adds one question mark and one value, in the same order, so a description term with
// two fields binds its pattern twice. Field names go into the SQL text itself and must come from
// the program, as those in TextCriteria do. A request without terms gives an empty sql.
FindCondition ConditionOf(const FindCriteria& criteria) {
  FindCondition condition;
  QStringList terms;
  for (const FindCriteria::Term& term : criteria.terms) {
    QStringList alternatives;
    for (const QString& field : term.fields) {
      alternatives << QStringLiteral("(%1 LIKE ? ESCAPE '\\')").arg(field);
      condition.params << likePattern(term.pattern);
    }
    // AND binds tighter than OR, so alternatives need parentheses of their own. Without them,
    // title OR description AND name would be read as title OR (description AND name).
    terms << (alternatives.size() == 1 ? alternatives[0] : u'(' + alternatives.join(QStringLiteral(" OR ")) + u')');
  }
  condition.sql = terms.join(QStringLiteral(" AND "));
  return condition;
}

frmFind::frmFind(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowIcon(ProgramIcon());
  setModal(true);

  lblInstruction1 = new QLabel;
  lblInstruction2 = new QLabel;
  lblInstruction2->setWordWrap(true);
  lblKivoId = new QLabel;
  lblDescription = new QLabel;
  lblBuyerEmail = new QLabel;
  lblBuyerName = new QLabel;
  lblItemNumber = new QLabel;
  txtKivoID = box("txtKivoID");
  txtDescription = box("txtDescription");
  txtBuyerEmail = box("txtBuyerEmail");
  txtBuyerName = box("txtBuyerName");
  txtItemNumber = box("txtItemNumber");
  // Every key of a number: Find reads the whole text or refuses it, naming the box.
  TakeNumberKeys({txtItemNumber, QStringLiteral("Listing Number"), ReadTypedWholeNumber, LoadResString(192)});
  txtLastItem = box("txtLastItem");
  txtLastItem->hide();
  optFromBeg = new QRadioButton;
  optFromBeg->setObjectName(QStringLiteral("optFromBeg"));
  optCurrent = new QRadioButton;
  optCurrent->setObjectName(QStringLiteral("optCurrent"));
  cmdTextFind = new QPushButton;
  cmdTextFind->setObjectName(QStringLiteral("cmdTextFind"));
  cmdClear = new QPushButton;
  cmdClear->setObjectName(QStringLiteral("cmdClear"));
  cmdItemFind = new QPushButton;
  cmdItemFind->setObjectName(QStringLiteral("cmdItemFind"));
  cmdCancel = new QPushButton;
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

  fraTextSearch = new QGroupBox;
  auto* text = new QGridLayout(fraTextSearch);
  text->addWidget(lblInstruction1, 0, 0, 1, 2);
  const std::pair<QLabel*, QLineEdit*> rows[] = {
      {lblKivoId, txtKivoID}, {lblDescription, txtDescription}, {lblBuyerEmail, txtBuyerEmail}, {lblBuyerName, txtBuyerName}};
  // Row 0 holds the instruction, rows 1 to 4 the text boxes, row 5 both radio buttons, row 6 the
  // second instruction and row 7 the buttons.
  int row = 1;
  for (const auto& [label, edit] : rows) {
    text->addWidget(label, row, 0);
    text->addWidget(edit, row++, 1);
  }
  text->addWidget(optFromBeg, row, 0);
  text->addWidget(optCurrent, row++, 1);
  text->addWidget(lblInstruction2, row++, 0, 1, 2);
  auto* textButtons = new QHBoxLayout;
  textButtons->addStretch();
  textButtons->addWidget(cmdClear);
  textButtons->addWidget(cmdTextFind);
  text->addLayout(textButtons, row, 0, 1, 2);

  fraItemSearch = new QGroupBox;
  auto* item = new QHBoxLayout(fraItemSearch);
  item->addWidget(lblItemNumber);
  item->addWidget(txtItemNumber);
  item->addWidget(txtLastItem);
  item->addWidget(cmdItemFind);

  auto* column = new QVBoxLayout(this);
  column->addWidget(fraTextSearch);
  column->addWidget(fraItemSearch);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(cmdCancel);
  column->addLayout(bottom);

  connect(cmdTextFind, &QPushButton::clicked, this, &frmFind::cmdTextFind_Click);
  connect(cmdItemFind, &QPushButton::clicked, this, &frmFind::cmdItemFind_Click);
  connect(cmdClear, &QPushButton::clicked, this, &frmFind::cmdClear_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);
  // The boxes are watched so that eventFilter can move the default button with the focus.
  for (QLineEdit* b : {txtKivoID, txtDescription, txtBuyerEmail, txtBuyerName, txtItemNumber}) b->installEventFilter(this);
  ApplyFindTexts();
  // Every opening starts from the first listing.
  ReadOnOpening(*this, [this] {
    optFromBeg->setChecked(true);
    txtKivoID->setFocus();
  });
}

void frmFind::ApplyFindTexts() {
  setWindowTitle(LoadResString(192));
  fraTextSearch->setTitle(LoadResString(193));
  fraItemSearch->setTitle(LoadResString(194));
  lblInstruction1->setText(LoadResString(195));
  lblInstruction2->setText(LoadResString(196));
  lblItemNumber->setText(LoadResString(197));
  lblKivoId->setText(LoadResString(198));
  lblDescription->setText(LoadResString(199));
  lblBuyerEmail->setText(LoadResString(200));
  lblBuyerName->setText(LoadResString(201));
  optFromBeg->setText(LoadResString(202));
  optCurrent->setText(LoadResString(203));
  cmdTextFind->setText(LoadResString(16));
  cmdItemFind->setText(LoadResString(16));
  cmdCancel->setText(LoadResString(3));
  cmdClear->setText(LoadResString(1072));
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
  // Enter runs the find of the group that holds the focus.
  if (event->type() == QEvent::FocusIn) {
    // A dialog has one default button at a time, so setting one takes the role from the other. The
    // event is still passed on below, so the box gets its focus as usual.
    if (watched == txtItemNumber) cmdItemFind->setDefault(true);
    else cmdTextFind->setDefault(true);
  }
  return QDialog::eventFilter(watched, event);
}

// The trimmed texts go back into the boxes, so the window shows what was searched. TextCriteria
// relies on the trimming, since a box of blanks would otherwise add a term.
void frmFind::cmdTextFind_Click() {
  for (QLineEdit* b : {txtKivoID, txtDescription, txtBuyerEmail, txtBuyerName}) b->setText(TrimBlanks(b->text()));
  Criteria = TextCriteria(txtKivoID->text(), txtDescription->text(), txtBuyerEmail->text(), txtBuyerName->text());
  accept();
}

void frmFind::cmdItemFind_Click() {
  if (TrimBlanks(txtItemNumber->text()).isEmpty()) {
    MsgBox(LoadResString(204), vbOKOnly | vbInformation, LoadResString(205), this);
    return;
  }
  // Both refusals return before Criteria is touched, so an earlier request survives a mistyped
  // number.
  const NumberRead typed = ReadTypedWholeNumber(txtItemNumber->text());
  if (!typed.value) {
    MsgBox(typed.refusal(QStringLiteral("Listing Number")), vbOKOnly | vbExclamation, LoadResString(192), this);
    txtItemNumber->setFocus();
    return;
  }
  // A position past the view's end goes to its last listing.
  const double last = double(ShownWholeNumber(txtLastItem));
  // With 40 listings in the view, a typed 100 puts 40 in the box and asks for position 40.
  if (*typed.value > last) txtItemNumber->setText(txtLastItem->text());
  // Starting from a fresh request drops the terms of an earlier text search.
  Criteria = FindCriteria{};
  Criteria.kind = FindCriteria::Kind::Position;
  // The value is capped while it is still a double, so a very long typed number cannot overflow
  // the int.
  Criteria.position = int(std::min(*typed.value, last));
  accept();
}

// Empties the boxes of both groups but leaves Criteria alone, so the last request is still there.
void frmFind::cmdClear_Click() {
  for (QLineEdit* b : {txtKivoID, txtDescription, txtBuyerEmail, txtBuyerName, txtItemNumber}) b->clear();
}

void frmFind::cmdCancel_Click() { reject(); }

}  // namespace lwb

/*
 * Asks the user about one doubtful word in a modal dialog. The constructor builds the widgets and
 * routes the six buttons to decide(), which stores the answer and ends the event loop that ask()
 * started. ask() fills the widgets from the checker before that loop and writes the position and
 * options back after it, so one dialog object can serve many words. The replacement is not part of
 * the return value: the caller reads it from txtChangeTo once ask() is back.
 */
#include "core/spelldialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/fitwindow.h"
#include "core/program.h"

namespace lwb {

// The widgets are children of the dialog, which deletes them. Members are initialised in the
// header's order of declaration, and Qt's tab order follows the order of creation, so reordering
// the fields there also changes how Tab moves through the dialog.
frmSpellCheck::frmSpellCheck(QWidget* parent)
    : QDialog(parent),
      lblProblem(new QLabel(this)),
      txtWord(new QLineEdit(this)),
      txtChangeTo(new QLineEdit(this)),
      lstSuggestions(new QListWidget(this)),
      cmdChange(new QPushButton(QStringLiteral("&Change"), this)),
      cmdChangeAll(new QPushButton(QStringLiteral("C&hange All"), this)),
      cmdIgnore(new QPushButton(QStringLiteral("&Ignore"), this)),
      cmdIgnoreAll(new QPushButton(QStringLiteral("I&gnore All"), this)),
      cmdAdd(new QPushButton(QStringLiteral("&Add"), this)),
      cmdCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      chkJoined(new QCheckBox(QStringLiteral("Accept &joined words"), this)),
      chkAuto(new QCheckBox(QStringLiteral("&Suggest automatically"), this)),
      chkFullCaps(new QCheckBox(QStringLiteral("Check words in ca&pitals"), this)),
      chkPartNum(new QCheckBox(QStringLiteral("Check words with &digits"), this)),
      chkRecheck(new QCheckBox(QStringLiteral("Check &replacements again"), this)) {
  setObjectName(QStringLiteral("frmSpellCheck"));
  setWindowTitle(QStringLiteral("Spelling"));
  setWindowIcon(ProgramIcon());
  txtWord->setReadOnly(true);
  // Enter in the replacement field therefore acts as Change.
  cmdChange->setDefault(true);

  auto* words = new QGridLayout;
  words->addWidget(lblProblem, 0, 0);
  words->addWidget(txtWord, 0, 1);
  auto* changeTo = new QLabel(QStringLiteral("Change &to:"), this);
  // A label cannot take the focus, so Alt+T goes to its buddy, the replacement field.
  changeTo->setBuddy(txtChangeTo);
  words->addWidget(changeTo, 1, 0);
  words->addWidget(txtChangeTo, 1, 1);
  words->addWidget(new QLabel(QStringLiteral("Suggestions:"), this), 2, 0, Qt::AlignTop);
  words->addWidget(lstSuggestions, 2, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {cmdChange, cmdChangeAll, cmdIgnore, cmdIgnoreAll, cmdAdd, cmdCancel})
    buttons->addWidget(button);
  buttons->addStretch();
  // The buttons stand in the third column beside all three rows: row 0, column 2, 3 rows high, 1
  // column wide.
  words->addLayout(buttons, 0, 2, 3, 1);
  auto* options = new QVBoxLayout;
  for (QCheckBox* box : {chkJoined, chkAuto, chkFullCaps, chkPartNum, chkRecheck})
    options->addWidget(box);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(words);
  layout->addLayout(options);

  connect(cmdChange, &QPushButton::clicked, this, [this] { decide(Change); });
  connect(cmdChangeAll, &QPushButton::clicked, this, [this] { decide(ChangeAll); });
  connect(cmdIgnore, &QPushButton::clicked, this, [this] { decide(Ignore); });
  connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { decide(IgnoreAll); });
  connect(cmdAdd, &QPushButton::clicked, this, [this] { decide(Add); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { decide(Cancel); });
  connect(lstSuggestions, &QListWidget::currentTextChanged, this, [this](const QString& text) {
    if (!text.isEmpty()) txtChangeTo->setText(text);   // not when the list is cleared
  });
  connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { decide(Change); });
  connect(chkAuto, &QCheckBox::toggled, this, &frmSpellCheck::listSuggestions);
}

frmSpellCheck::Decision frmSpellCheck::ask(SpellChecker& checker, bool repeated,
                                           const QStringList& suggestions) {
  const QString word = checker.word();
  // Escape and the title bar's close button reject the dialog without going through decide().
  // Presetting Cancel makes them return that instead of the decision on the previous word.
  decision_ = Cancel;
  suggestions_ = suggestions;
  lblProblem->setText(repeated ? QStringLiteral("Repeated word:")
                               : QStringLiteral("Not in dictionary:"));
  txtWord->setText(word);
  // These three are only for a word missing from the dictionary; a repeated word can end only in
  // Change, Ignore or Cancel.
  cmdChangeAll->setEnabled(!repeated);
  cmdIgnoreAll->setEnabled(!repeated);
  cmdAdd->setEnabled(!repeated);
  const QSignalBlocker blockAuto(chkAuto);
  chkJoined->setChecked(checker.options.joinedWords);
  chkAuto->setChecked(checker.options.automatic);
  chkFullCaps->setChecked(checker.options.fullCaps);
  chkPartNum->setChecked(checker.options.wordsWithDigits);
  chkRecheck->setChecked(checker.options.recheck);
  // Must come after chkAuto is set, because it reads that box. Selecting the first row also fills
  // txtChangeTo through currentTextChanged: with "their" and "there" listed, the replacement is
  // already "their" here.
  listSuggestions();
  // A repeated word is deleted by default; a misspelled one is replaced by the first
  // suggestion, or kept for the user to edit.
  if (repeated) txtChangeTo->clear();
  else if (lstSuggestions->count() == 0) txtChangeTo->setText(word);
  txtChangeTo->setFocus();
  // With the whole text selected, typing replaces the proposal at once.
  txtChangeTo->selectAll();
  if (checker.dialogPosition) {
    move(*checker.dialogPosition);
    FitStoredPlace(*this);
  }

  exec();

  // This runs for every decision, so options ticked before a Cancel are kept too.
  checker.dialogPosition = pos();
  checker.options.joinedWords = chkJoined->isChecked();
  checker.options.automatic = chkAuto->isChecked();
  checker.options.fullCaps = chkFullCaps->isChecked();
  checker.options.wordsWithDigits = chkPartNum->isChecked();
  checker.options.recheck = chkRecheck->isChecked();
  return decision_;
}

// The decision is stored before accept() or reject() lets exec() return, since ask() reads
// decision_ right afterwards. ask() ignores the result code of exec().
void frmSpellCheck::decide(Decision decision) {
  decision_ = decision;
  if (decision == Cancel) reject();
  else accept();
}

// Refills the list from the suggestions that ask() stored; with chkAuto unticked it stays empty.
void frmSpellCheck::listSuggestions() {
  lstSuggestions->clear();
  if (!chkAuto->isChecked()) return;
  lstSuggestions->addItems(suggestions_);
  if (lstSuggestions->count() > 0) lstSuggestions->setCurrentRow(0);
}

}  // namespace lwb

#pragma once
// The spelling dialog: the word in question, suggestions, a replacement, the decisions
// (Change, Change All, Ignore, Ignore All, Add, Cancel) and the checker's options.
#include <QDialog>
#include <QStringList>

#include "core/spellcheck.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace lwb {

class frmSpellCheck : public QDialog {
  Q_OBJECT
 public:
  enum Decision { Change, ChangeAll, Ignore, IgnoreAll, Add, Cancel };

  explicit frmSpellCheck(QWidget* parent = nullptr);

  // Asks the user about one word, modally.  The dialog opens at the checker's dialog
  // position with its options, and gives both back when it closes.  A repeated word is
  // offered for deletion (an empty replacement).  The suggestions are listed while the
  // automatic option is ticked.  Returns the decision; the replacement is txtChangeTo's
  // text.  Closing the dialog any other way cancels.
  Decision ask(SpellChecker& checker, bool repeated, const QStringList& suggestions);

  QLabel* lblProblem;
  QLineEdit* txtWord;
  QLineEdit* txtChangeTo;
  QListWidget* lstSuggestions;
  QPushButton* cmdChange;
  QPushButton* cmdChangeAll;
  QPushButton* cmdIgnore;
  QPushButton* cmdIgnoreAll;
  QPushButton* cmdAdd;
  QPushButton* cmdCancel;
  QCheckBox* chkJoined;
  QCheckBox* chkAuto;
  QCheckBox* chkFullCaps;
  QCheckBox* chkPartNum;
  QCheckBox* chkRecheck;

 private:
  void decide(Decision decision);
  void listSuggestions();

  Decision decision_ = Cancel;
  QStringList suggestions_;
};

}  // namespace lwb

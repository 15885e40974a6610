#pragma once
// The program's spell checker: Hunspell dictionaries, a list of words the user added, and
// the spelling dialog (frmSpellCheck) for the words in question.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/spellcheck.h"

class Hunspell;

namespace lwb {

class HunspellChecker : public SpellChecker {
 public:
  // dictionary: the dictionary's path without its ending (".aff" and ".dic" are added).
  // personalWords: a file of the words the user added, one a line, read now and added to
  // by the dialog's Add; empty for none.
  explicit HunspellChecker(const QString& dictionary = QStringLiteral("/usr/share/hunspell/en_US"),
                           const QString& personalWords = QString());
  ~HunspellChecker() override;

  // Both dictionary files were found; without them every check reports Failed.
  bool isValid() const { return hunspell_ != nullptr; }

  int startCheck(const QString& text) override;
  int askUser() override;
  int continueCheck() override;

  // Whether a word is spelt right: in the dictionaries or added, or, with the option for
  // joined words, two such words of at least two letters each written as one.
  bool isCorrect(const QString& word) const;
  QStringList suggestions(const QString& word) const;
  // Accepts the word from now on and keeps it in the personal word list; a list that
  // cannot be written is told (the word is then accepted until the program ends).
  void addWord(const QString& word);

 private:
  int findNext();
  bool inDictionary(const QString& word) const;
  bool skipped(const QString& word) const;
  // Puts replacement in place of the word in question (for a repeated word, an empty
  // replacement also removes the blanks before it) and says where to go on.
  void replaceWord(const QString& replacement, bool checkAgain);

  std::unique_ptr<Hunspell> hunspell_;
  bool utf8_ = true;
  QString personalWords_;
  int pos_ = 0;                 // where the walk goes on
  bool repeated_ = false;       // the word in question repeats the word before it
  int blanksStart_ = 0;         // where the blanks before a repeated word begin
  int previousEnd_ = -1;        // end of the word last walked over
  QString previousWord_;
  QSet<QString> ignoreAll_;
  QHash<QString, QString> changeAll_;
};

}  // namespace lwb

/*
 * Walks a text word by word and stops at each repeated or misspelt word, so that the user can
 * decide about it in the dialog. startCheck resets the walk and runs findNext to the first stop;
 * askUser then acts on the word described by word_, wordStart_ and repeated_, and continueCheck
 * goes on from pos_. Corrections are made in text_ itself, so the positions always refer to the
 * changed text. The ignore-all and change-all choices are not cleared by startCheck and hold for
 * every later text given to the same checker.
 */
#include "core/hunspellchecker.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <hunspell/hunspell.hxx>

#include "core/forms.h"
#include "core/spelldialog.h"
#include "platform/dialogs.h"
#include "platform/paths.h"

namespace lwb {
namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }
// Accepts the straight and the curly apostrophe.
bool isApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

bool hasLetter(const QString& word) {
  return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetter(); });
}

bool hasDigit(const QString& word) {
  return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// The next word at or after from: a run of letters, digits and marks, with apostrophes
// inside it ("don't").  Returns its start, or -1, and sets end.
int nextWord(const QString& text, int from, int& end) {
  const int n = int(text.size());
  int i = from;
  while (i < n && !isWordChar(text[i])) ++i;
  if (i >= n) return -1;
  const int start = i;
  // An apostrophe belongs to the word only when a word character follows: "don't" is one word,
  // while "dogs' " ends after the "s" and a closing quote is left out.
  while (i < n && (isWordChar(text[i]) ||
                   (isApostrophe(text[i]) && i + 1 < n && isWordChar(text[i + 1]))))
    ++i;
  end = i;
  return start;
}

bool onlyBlanks(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

HunspellChecker::HunspellChecker(const QString& dictionary, const QString& personalWords)
    : personalWords_(personalWords) {
  const QString aff = dictionary + QStringLiteral(".aff");
  const QString dic = dictionary + QStringLiteral(".dic");
  // Leaving here keeps hunspell_ null, the state that isValid reports and that the public methods
  // test before using the dictionary.
  if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable()) return;
  hunspell_ = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                         QFile::encodeName(dic).constData());
  // Words are passed to Hunspell in the dictionary's own encoding; anything other than UTF-8 is
  // handled as Latin-1.
  utf8_ = QString::fromStdString(hunspell_->get_dict_encoding())
              .compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
  QFile file(personalWords_);
  if (!personalWords_.isEmpty() && file.open(QIODevice::ReadOnly)) {
    // The personal list is UTF-8 whatever the dictionary uses, as addWord writes it. Trimming also
    // removes the carriage return of a CRLF line, and empty lines are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QString word = QString::fromUtf8(line).trimmed();
      if (!word.isEmpty()) hunspell_->add(utf8_ ? word.toStdString() : word.toLatin1().toStdString());
    }
  }
}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
HunspellChecker::~HunspellChecker() = default;

// Needs a loaded dictionary; isCorrect checks that before calling.
bool HunspellChecker::inDictionary(const QString& word) const {
  if (!utf8_) {
    // A Latin-1 dictionary cannot hold a word with other characters.
    const QByteArray latin = word.toLatin1();
    // Characters outside Latin-1 are lost in the conversion, so the text converted back differs
    // from the word.
    if (QString::fromLatin1(latin) != word) return false;
    return hunspell_->spell(latin.toStdString());
  }
  return hunspell_->spell(word.toStdString());
}

bool HunspellChecker::isCorrect(const QString& word) const {
  if (!hunspell_) return false;
  if (inDictionary(word)) return true;
  if (!options.joinedWords) return false;
  // Tries each split that leaves two characters on both sides: "ofthe" is accepted at split 2 as
  // "of" and "the". A word shorter than four characters has no such split.
  for (int split = 2; split <= word.size() - 2; ++split)
    if (inDictionary(word.left(split)) && inDictionary(word.mid(split))) return true;
  return false;
}

QStringList HunspellChecker::suggestions(const QString& word) const {
  QStringList list;
  if (!hunspell_) return list;
  const std::string encoded = utf8_ ? word.toStdString() : word.toLatin1().toStdString();
  for (const std::string& s : hunspell_->suggest(encoded))
    list << (utf8_ ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size())));
  return list;
}

void HunspellChecker::addWord(const QString& word) {
  if (!hunspell_) return;
  // Added in memory before the file is touched, so the word is accepted even when saving fails.
  hunspell_->add(utf8_ ? word.toStdString() : word.toLatin1().toStdString());
  if (personalWords_.isEmpty()) return;
  MakeFolder(QFileInfo(personalWords_).absolutePath());
  QFile file(personalWords_);
  const QByteArray line = word.toUtf8() + '\n';
  // QFile buffers its writes, so a full disk may show only at flush(); all three steps must
  // succeed for the word to count as saved.
  if (OpenForWriting(file, QIODevice::Append) && file.write(line) == line.size() && file.flush()) return;
  MsgBox(QStringLiteral("The word \"%1\" could not be added to your dictionary %2: %3\r\n\r\nIt is taken as "
                        "spelt right until Lotwise Basic ends.")
             .arg(word, QDir::toNativeSeparators(personalWords_), file.errorString()),
         vbExclamation, QStringLiteral("Word not added"));
}

bool HunspellChecker::skipped(const QString& word) const {
  if (ignoreAll_.contains(word)) return true;
  // With wordsWithDigits off, a word containing a digit is skipped; with it on, only those without
  // a letter are, so "1234" is skipped and "mp3" checked. The capitals rule below is not reached
  // by words with digits.
  if (hasDigit(word)) return !options.wordsWithDigits || !hasLetter(word);
  // The comparison with toLower() leaves out scripts without case, whose words equal their own
  // upper case and would otherwise pass for capitals.
  if (!options.fullCaps && word.size() > 1 && word == word.toUpper() && word != word.toLower())
    return true;
  return false;
}

int HunspellChecker::startCheck(const QString& text) {
  text_ = text;
  textChanged_ = false;
  word_.clear();
  wordStart_ = 0;
  pos_ = 0;
  previousEnd_ = -1;
  previousWord_.clear();
  if (!hunspell_) return Failed;
  return findNext();
}

int HunspellChecker::continueCheck() { return hunspell_ ? findNext() : Failed; }

int HunspellChecker::findNext() {
  int end = 0;
  for (int start = nextWord(text_, pos_, end); start >= 0; start = nextWord(text_, pos_, end)) {
    const QString word = text_.mid(start, end - start);
    // Kept before the fields are overwritten, because the repeat test needs the word before this
    // one. pos_ also moves on before any return, so continuing after Ignore starts behind the
    // reported word.
    const int before = previousEnd_;
    const QString previous = previousWord_;
    pos_ = end;
    previousEnd_ = end;
    previousWord_ = word;
    wordStart_ = start;
    word_ = word;
    // Tested before skipped(), so a repeated word is reported even if it is on the ignore list.
    // Case does not matter ("The the"), but only blanks may lie between: "the, the" is no repeat,
    // nor is "10 10", which has no letter.
    repeated_ = !previous.isEmpty() && hasLetter(word) &&
                word.compare(previous, Qt::CaseInsensitive) == 0 &&
                onlyBlanks(QStringView(text_).mid(before, start - before));
    if (repeated_) {
      blanksStart_ = before;
      return RepeatedWord;
    }
    if (skipped(word)) continue;
    const auto change = changeAll_.constFind(word);
    if (change != changeAll_.constEnd()) {
      // Replaced as the user asked before; not checked again, so two such changes can
      // never undo each other for ever.
      replaceWord(*change, false);
      continue;
    }
    if (!isCorrect(word)) return MisspelledWord;
  }
  return Done;
}

// In "the  the" the second word starts at 5 and its blanks at 3. An empty replacement removes 5
// characters from 3 on and leaves "the"; any other replacement keeps the blanks.
void HunspellChecker::replaceWord(const QString& replacement, bool checkAgain) {
  int from = wordStart_;
  if (repeated_ && replacement.isEmpty()) from = blanksStart_;
  text_.replace(from, wordStart_ + int(word_.size()) - from, replacement);
  textChanged_ = true;
  pos_ = checkAgain ? from : from + int(replacement.size());
  // The stored end belongs to the text before the change, so the previous word is forgotten.
  previousEnd_ = -1;
  previousWord_.clear();
}

// Valid only after findNext has reported a word, since it works on the fields left by that stop. A
// repeated word gets no suggestions.
int HunspellChecker::askUser() {
  frmSpellCheck& dialog = Form<frmSpellCheck>();
  const frmSpellCheck::Decision decision =
      dialog.ask(*this, repeated_, repeated_ ? QStringList() : suggestions(word_));
  const QString replacement = dialog.txtChangeTo->text();
  switch (decision) {
    case frmSpellCheck::Cancel:
      return Cancelled;
    case frmSpellCheck::Ignore:
      break;
    case frmSpellCheck::IgnoreAll:
      ignoreAll_.insert(word_);
      break;
    case frmSpellCheck::Add:
      addWord(word_);
      break;
    case frmSpellCheck::ChangeAll:
      // For a repeated word, Change All acts as a single change; storing it would alter every
      // later single use of that word. The key is case-sensitive, so a choice for "teh" does not
      // cover "Teh".
      if (!repeated_) changeAll_.insert(word_, replacement);
      [[fallthrough]];
    case frmSpellCheck::Change:
      if (replacement != word_) replaceWord(replacement, options.recheck);
      break;
  }
  return Decided;
}

}  // namespace lwb

/*
 * Tests the spelling check at two levels: SpellCheckText with a scripted checker, and the Hunspell
 * checker with its dialog. A test fills a text box and hands it over; the checker's statuses
 * decide the path: a word status leads to a question, the answer goes back into the box and the
 * settings, and the walk goes on until a status ends it. The settings under kApp are shared by
 * test and check, so stored values must be written before a run. A run is one blocking call, so a
 * callback or a timer looks in during a question.
 */
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/hunspellchecker.h"
#include "core/spellcheck.h"
#include "core/spelldialog.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"

namespace {

const QString kApp = QStringLiteral("Lotwise Basic");

// A key that was not saved reads as "absent", which no expectation here matches, so a missing
// value cannot pass for a stored one.
QString setting(const char* section, const char* key) {
  return lwb::GetSetting(kApp, section, key, "absent");
}

// A checker that plays a script: the statuses of its walk, the words asked about, and
// what the user does in each dialog.
class ScriptedChecker : public lwb::SpellChecker {
 public:
  struct Question { int start; QString word; };
  // An empty newText leaves the text as it was; movedTo becomes the dialog's position whatever the
  // status.
  struct Answer { int status; QString newText; QPoint movedTo; };

  // Once the list is used up each further step gives Done, so a script may leave out its end.
  QList<int> walk;            // statuses of startCheck, then of each continueCheck
  QList<Question> questions;  // the word of each MisspelledWord / RepeatedWord step
  QList<Answer> answers;      // one per askUser
  // Runs before the answer is taken, while word() and wordStart() still describe the word in
  // question.
  std::function<void()> onAsk;
  QStringList calls;
  Options optionsAtStart;
  std::optional<QPoint> positionAtStart;

  int startCheck(const QString& text) override {
    calls << "start";
    text_ = text;
    // Copied here because askUser changes the options and the position later; the copies show what
    // the check handed over before the walk began.
    optionsAtStart = options;
    positionAtStart = dialogPosition;
    return step();
  }
  int continueCheck() override {
    calls << "continue";
    return step();
  }
  int askUser() override {
    calls << "ask";
    if (onAsk) onAsk();
    // takeFirst needs an entry: a script must hold one answer for each word status it plays.
    const Answer answer = answers.takeFirst();
    if (!answer.newText.isEmpty()) {
      text_ = answer.newText;
      textChanged_ = true;
    }
    dialogPosition = answer.movedTo;
    // Starting from False, the saved SCFullCaps reads True after one question and False after two,
    // which shows that the options are saved anew after each word.
    options.fullCaps = !options.fullCaps;   // the user flips an option each time
    return answer.status;
  }

 private:
  int step() {
    const int status = walk.isEmpty() ? int(Done) : walk.takeFirst();
    if (status == MisspelledWord || status == RepeatedWord) {
      const Question q = questions.takeFirst();
      wordStart_ = q.start;
      word_ = q.word;
    }
    return status;
  }
};

// Text boxes of the three kinds the check works on, in a shown window.
class TextBoxes {
 public:
  // A member that handles the box tries QLineEdit, then QTextEdit, and takes whatever is left for
  // a QPlainTextEdit, so a new kind needs a branch in each of them.
  enum Kind { Line, Rich, Plain };
  explicit TextBoxes(Kind kind) {
    auto* layout = new QVBoxLayout(&window_);
    // The window owns the box as its parent; box_ only points to it and must not be deleted here.
    if (kind == Line) box_ = new QLineEdit(&window_);
    else if (kind == Rich) box_ = new QTextEdit(&window_);
    else box_ = new QPlainTextEdit(&window_);
    auto* other = new QLineEdit(&window_);
    layout->addWidget(other);
    layout->addWidget(box_);
    window_.show();
    window_.activateWindow();   // so the text boxes can take the focus
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function with a
    // value-less return that a constructor does not allow.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    other->setFocus();          // the check gives the focus to the checked box
  }
  QWidget* widget() { return box_; }
  QString text() const {
    if (auto* line = qobject_cast<QLineEdit*>(box_)) return line->text();
    if (auto* rich = qobject_cast<QTextEdit*>(box_)) return rich->toPlainText();
    return qobject_cast<QPlainTextEdit*>(box_)->toPlainText();
  }
  void setText(const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(box_)) line->setText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(box_)) rich->setPlainText(text);
    else qobject_cast<QPlainTextEdit*>(box_)->setPlainText(text);
  }
  QString selectedText() const {
    if (auto* line = qobject_cast<QLineEdit*>(box_)) return line->selectedText();
    if (auto* rich = qobject_cast<QTextEdit*>(box_)) return rich->textCursor().selectedText();
    return qobject_cast<QPlainTextEdit*>(box_)->textCursor().selectedText();
  }
  int selectionStart() const {
    if (auto* line = qobject_cast<QLineEdit*>(box_)) return line->selectionStart();
    if (auto* rich = qobject_cast<QTextEdit*>(box_)) return rich->textCursor().selectionStart();
    return qobject_cast<QPlainTextEdit*>(box_)->textCursor().selectionStart();
  }

 private:
  QWidget window_;
  QWidget* box_;
};

class SpellCheckTest : public lwbtest::LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    // The check must store under the same name that setting() reads, or the tests would look in
    // the wrong place.
    lwb::State().SettingsAppName = kApp;
  }
  // A dictionary of six words: the, cat, sat, on, mat, dog.
  static QString tinyDictionary() { return fixturePath("spell/tiny"); }
};

// A status of zero or above ends the check at once: no question, no change to the text and nothing
// saved, though the box still gets the focus.
TEST_F(SpellCheckTest, EndsAtTheFirstStatusWhenNothingIsAsked) {
  for (int first : {0, 1, 7}) {
    SCOPED_TRACE(first);
    TextBoxes boxes(TextBoxes::Line);
    boxes.setText("teh cat");
    ScriptedChecker checker;
    checker.walk = {first};
    lwb::SpellCheckText(boxes.widget(), &checker);
    EXPECT_EQ(checker.calls, QStringList{"start"});
    EXPECT_EQ(boxes.text(), "teh cat");
    EXPECT_TRUE(lwb::GetSettingSections(kApp).isEmpty());   // nothing saved
    EXPECT_EQ(QApplication::focusWidget(), boxes.widget());
  }
}

// The walk goes: -1 asks about "teh" at 4, -2 asks about the second "cat" at 12, -5 goes on
// without a question, 0 ends it. That makes two asks and three continues after the start.
TEST_F(SpellCheckTest, AsksAtBothWordStatusesAndSavesAfterEachWord) {
  for (auto kind : {TextBoxes::Line, TextBoxes::Rich, TextBoxes::Plain}) {
    SCOPED_TRACE(kind);
    // The position left by the previous kind of box must not satisfy this round's checks. The
    // section "States" can stay, since two flips bring SCFullCaps back to False.
    lwb::DeleteSetting(kApp, "Screen");
    TextBoxes boxes(kind);
    boxes.setText("the teh cat cat");
    ScriptedChecker checker;
    // A status below -3 asks nothing; 0 ends the walk.
    checker.walk = {-1, -2, -5, 0};
    checker.questions = {{4, "teh"}, {12, "cat"}};
    checker.answers = {{lwb::SpellChecker::Decided, "the the cat cat", {10, 20}},
                       {lwb::SpellChecker::Decided, "the the cat", {30, 40}}};
    int asked = 0;
    checker.onAsk = [&] {
      // The word in question is selected in the text box while the user decides.
      const QString word = checker.word();
      EXPECT_EQ(boxes.selectedText(), word);
      EXPECT_EQ(boxes.selectionStart(), checker.wordStart());
      // The counter is compared before it is raised, so this branch runs at the second question,
      // when the first answer must already be in the box and the settings.
      if (asked++ == 1) {   // what the first word left is saved already
        EXPECT_EQ(boxes.text(), "the the cat cat");
        EXPECT_EQ(setting("Screen", "SpellerLeft"), "10");
        EXPECT_EQ(setting("Screen", "SpellerTop"), "20");
        EXPECT_EQ(setting("States", "SCFullCaps"), "True");
      }
    };
    lwb::SpellCheckText(boxes.widget(), &checker);
    EXPECT_EQ(checker.calls,
              QStringList({"start", "ask", "continue", "ask", "continue", "continue"}));
    EXPECT_EQ(boxes.text(), "the the cat");
    EXPECT_EQ(setting("Screen", "SpellerLeft"), "30");
    EXPECT_EQ(setting("Screen", "SpellerTop"), "40");
    EXPECT_EQ(setting("States", "SCFullCaps"), "False");
    EXPECT_EQ(setting("States", "SCJoined"), "False");
    EXPECT_EQ(setting("States", "SCAuto"), "True");
    EXPECT_EQ(setting("States", "SCPartNum"), "False");
    EXPECT_EQ(setting("States", "SCRecheck"), "True");
  }
}

// The checker's own text has become "the cat" by then, yet the box keeps "teh cat": the text is
// copied only when the decision lets the walk go on. The dialog's position is saved either way.
TEST_F(SpellCheckTest, ADecisionThatCancelsOrEndsStopsWithoutCopyingTheTextAgain) {
  for (int status : {int(lwb::SpellChecker::Cancelled), 1, 4}) {
    SCOPED_TRACE(status);
    TextBoxes boxes(TextBoxes::Line);
    boxes.setText("teh cat");
    ScriptedChecker checker;
    checker.walk = {-1};
    checker.questions = {{0, "teh"}};
    checker.answers = {{status, "the cat", {5, 6}}};
    lwb::SpellCheckText(boxes.widget(), &checker);
    EXPECT_EQ(checker.calls, QStringList({"start", "ask"}));
    EXPECT_EQ(boxes.text(), "teh cat");
    EXPECT_EQ(setting("Screen", "SpellerLeft"), "5");   // the handled word is saved
    EXPECT_EQ(QApplication::focusWidget(), boxes.widget());
  }
}

// With nothing stored, the options set on the checker give way to the defaults, but its position
// stays. The script is empty, so both runs end at Done right after the start and save nothing
// themselves.
TEST_F(SpellCheckTest, OptionsAndPositionComeFromTheSettingsOrTheDefaults) {
  TextBoxes boxes(TextBoxes::Line);
  ScriptedChecker checker;
  checker.dialogPosition = QPoint(7, 8);
  checker.options = {true, false, true, true, false};
  lwb::SpellCheckText(boxes.widget(), &checker);
  const lwb::SpellChecker::Options defaults = checker.optionsAtStart;
  EXPECT_FALSE(defaults.joinedWords);
  EXPECT_TRUE(defaults.automatic);
  EXPECT_FALSE(defaults.fullCaps);
  EXPECT_FALSE(defaults.wordsWithDigits);
  EXPECT_TRUE(defaults.recheck);
  EXPECT_EQ(checker.positionAtStart, QPoint(7, 8));   // the checker's own position

  // Each stored option is the opposite of its default, so a key that is not read shows up in the
  // second run.
  lwb::SaveSetting(kApp, "Screen", "SpellerLeft", "100");
  lwb::SaveSetting(kApp, "Screen", "SpellerTop", "120");
  for (const char* key : {"SCJoined", "SCFullCaps", "SCPartNum"})
    lwb::SaveSetting(kApp, "States", key, "True");
  for (const char* key : {"SCAuto", "SCRecheck"}) lwb::SaveSetting(kApp, "States", key, "False");
  lwb::SpellCheckText(boxes.widget(), &checker);
  const lwb::SpellChecker::Options stored = checker.optionsAtStart;
  EXPECT_TRUE(stored.joinedWords);
  EXPECT_FALSE(stored.automatic);
  EXPECT_TRUE(stored.fullCaps);
  EXPECT_TRUE(stored.wordsWithDigits);
  EXPECT_FALSE(stored.recheck);
  EXPECT_EQ(checker.positionAtStart, QPoint(100, 120));

  // Not a text box, or no checker: nothing happens.
  QWidget other;
  lwb::SpellCheckText(&other, &checker);
  lwb::SpellCheckText(boxes.widget(), nullptr);
  EXPECT_EQ(checker.calls, QStringList({"start", "start"}));
}

// Walks the text without asking or changing anything and notes each stop as status, start and
// word: "teh cat, sat" gives "-1 0 teh". A status of zero or above ends the loop.
QStringList walk(lwb::HunspellChecker& checker, const QString& text) {
  QStringList stops;
  for (int status = checker.startCheck(text); status < 0; status = checker.continueCheck())
    stops << QStringLiteral("%1 %2 %3").arg(status).arg(checker.wordStart()).arg(checker.word());
  return stops;
}

// A repeated word is found across a line break and whatever its case ("The" at 8), but a full stop
// between the two breaks the repeat. Words in capitals and words with digits are passed over
// unless their option is set; "42" is passed over even then. With joinedWords "catmat" counts as
// "cat" and "mat".
TEST_F(SpellCheckTest, HunspellWalkStopsAtTheWordsTheOptionsLeave) {
  struct Case {
    const char* text;
    std::function<void(lwb::SpellChecker::Options&)> set;
    QStringList stops;
  };
  const auto none = [](lwb::SpellChecker::Options&) {};
  const QList<Case> cases = {
      {"the cat sat on the mat", none, {}},
      {"teh cat, sat", none, {"-1 0 teh"}},
      {"the cat cat sat", none, {"-2 8 cat"}},
      {"on the\n The dog", none, {"-2 8 The"}},
      {"the cat. cat", none, {}},
      {"the CAT DOGG", none, {}},
      {"the CAT DOGG", [](auto& o) { o.fullCaps = true; }, {"-1 8 DOGG"}},
      {"mat2 42", none, {}},
      {"mat2 42", [](auto& o) { o.wordsWithDigits = true; }, {"-1 0 mat2"}},
      {"catmat dgo", none, {"-1 0 catmat", "-1 7 dgo"}},
      {"catmat dgo", [](auto& o) { o.joinedWords = true; }, {"-1 7 dgo"}},
  };
  lwb::HunspellChecker checker(tinyDictionary());
  ASSERT_TRUE(checker.isValid());
  for (const Case& c : cases) {
    // One checker serves the whole table, so the options of the case before must be cleared first.
    checker.options = {};
    c.set(checker.options);
    EXPECT_EQ(walk(checker, c.text), c.stops) << c.text;
    EXPECT_FALSE(checker.textChanged());
  }
  // value(0) gives an empty string when there are no suggestions, so the test fails here instead
  // of reading past the end of the list.
  EXPECT_EQ(checker.suggestions("teh").value(0), "the");

  lwb::HunspellChecker missing(homePath() + "/nothing");
  EXPECT_FALSE(missing.isValid());
  EXPECT_EQ(missing.startCheck("teh"), lwb::SpellChecker::Failed);
}

// Answers the spelling dialog each time it comes up, with the next action.
class DialogScript {
 public:
  using Action = std::function<void(lwb::frmSpellCheck&)>;
  // SpellCheckText does not return while its dialog is up, so the timer does the clicking from the
  // dialog's event loop. A tick without a visible spelling dialog does nothing and the action
  // waits for the next one.
  explicit DialogScript(QList<Action> actions) : actions_(std::move(actions)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<lwb::frmSpellCheck*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      // A dialog beyond the script is cancelled and counted; left open, it would keep the test
      // from ending.
      if (actions_.isEmpty()) {
        ++unexpected_;
        dialog->cmdCancel->click();
        return;
      }
      // The action leaves the list before it runs, so a later tick cannot start it a second time.
      actions_.takeFirst()(*dialog);
    });
    timer_.start(5);
  }
  int left() const { return int(actions_.size()); }
  int unexpected() const { return unexpected_; }

 private:
  QList<Action> actions_;
  QTimer timer_;
  int unexpected_ = 0;
};

// Change All turns both "teh" into "the" after one question, and Add leaves "dgo" in the text. The
// first dialog opens at the stored place; the second opens where the first was moved to.
TEST_F(SpellCheckTest, HunspellDialogChangesAddsAndRemembersItsPlace) {
  const QString personal = homePath() + "/words.txt";
  lwb::SaveSetting(kApp, "Screen", "SpellerLeft", "100");
  lwb::SaveSetting(kApp, "Screen", "SpellerTop", "120");
  TextBoxes boxes(TextBoxes::Plain);
  boxes.setText("teh cat sat on\nteh mat dgo");
  lwb::HunspellChecker checker(tinyDictionary(), personal);

  DialogScript script({
      [&](lwb::frmSpellCheck& d) {
        EXPECT_EQ(d.txtWord->text(), "teh");
        EXPECT_EQ(boxes.selectedText(), "teh");
        // A failure here leaves only this action, not the test; the dialog stays up and the next
        // tick goes on with the script.
        ASSERT_GT(d.lstSuggestions->count(), 0);
        EXPECT_EQ(d.lstSuggestions->item(0)->text(), "the");
        EXPECT_EQ(d.txtChangeTo->text(), "the");
        EXPECT_EQ(d.pos(), QPoint(100, 120));
        d.move(200, 220);
        d.cmdChangeAll->click();
      },
      // The second "teh" is changed without asking; "dgo" comes next.
      [&](lwb::frmSpellCheck& d) {
        EXPECT_EQ(d.txtWord->text(), "dgo");
        EXPECT_EQ(d.pos(), QPoint(200, 220));
        d.cmdAdd->click();
      },
  });
  lwb::SpellCheckText(boxes.widget(), &checker);
  EXPECT_EQ(script.left(), 0);
  EXPECT_EQ(script.unexpected(), 0);
  EXPECT_EQ(boxes.text(), "the cat sat on\nthe mat dgo");
  EXPECT_EQ(setting("Screen", "SpellerLeft"), "200");
  EXPECT_EQ(setting("Screen", "SpellerTop"), "220");

  // The added word is kept for the next run of the program.
  QFile words(personal);
  ASSERT_TRUE(words.open(QIODevice::ReadOnly));
  // The file holds one word to a line, without the words of the main dictionary.
  EXPECT_EQ(words.readAll(), "dgo\n");
  EXPECT_TRUE(lwb::HunspellChecker(tinyDictionary(), personal).isCorrect("dgo"));
}

// A personal word list that cannot be written (a folder stands in its place): Add says
// so, and the word is taken as spelt right until the program ends.
TEST_F(SpellCheckTest, AWordTheWordListCannotTakeIsToldAndAcceptedForNow) {
  const QString personal = homePath() + "/words.txt";
  ASSERT_TRUE(QDir().mkpath(personal));
  lwb::HunspellChecker checker(tinyDictionary(), personal);
  // Emptied first, so that the one dialog counted below comes from addWord.
  lwb::DialogService::instance().clear();
  checker.addWord("dgo");
  EXPECT_TRUE(checker.isCorrect("dgo"));
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, "Word not added");
  // The text goes on after the colon; that part is not compared.
  EXPECT_TRUE(shown[0].text.startsWith("The word \"dgo\" could not be added to your dictionary " + personal + ": "))
      << shown[0].text.toStdString();
}

// Changing the repeated "the" to nothing removes the spare spaces too: "the  the cat" becomes "the
// cat". Cancel at "sta" undoes nothing, so "sta" stays in the box and the last "teh" is not
// reached.
TEST_F(SpellCheckTest, HunspellDialogDeletesARepeatedWordAndCancels) {
  TextBoxes boxes(TextBoxes::Line);
  boxes.setText("the  the cat teh sat teh");
  lwb::HunspellChecker checker(tinyDictionary());
  DialogScript script({
      [&](lwb::frmSpellCheck& d) {
        EXPECT_EQ(d.txtWord->text(), "the");
        EXPECT_EQ(d.txtChangeTo->text(), "");
        EXPECT_FALSE(d.cmdAdd->isEnabled());
        d.cmdChange->click();
      },
      [&](lwb::frmSpellCheck& d) {
        // A replacement that is still wrong is asked about again.
        d.txtChangeTo->setText("sta");
        d.cmdChange->click();
      },
      [&](lwb::frmSpellCheck& d) {
        EXPECT_EQ(d.txtWord->text(), "sta");
        d.cmdCancel->click();
      },
  });
  lwb::SpellCheckText(boxes.widget(), &checker);
  EXPECT_EQ(script.left(), 0);
  EXPECT_EQ(script.unexpected(), 0);
  EXPECT_EQ(boxes.text(), "the cat sta sat teh");
}

}  // namespace

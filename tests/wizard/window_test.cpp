// The wizard's window as the seller meets it: its own buttons and Escape close it (and
// only then do its stores go), it keeps its size, and its lists show names first and
// never fill the screen.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "support/boxlengths.h"
#include "support/contrast.h"
#include "wizard/wizard_fixture.h"
#include "wizard/wizardstores.h"

namespace lwbtest {
namespace {

using lwb::frmWizard;

class WindowTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    makeListDatabase(listDatabasePath());
  }
};

TEST_F(WindowTest, OwnButtonsAndEscapeCloseIt) {
  const struct {
    const char* name;
    bool pro;
    int step;
    std::function<void(frmWizard&)> close;
  } cases[] = {
      {"Cancel", false, 0, [](frmWizard& w) { QTest::mouseClick(w.cmdNav[1], Qt::LeftButton); }},
      {"Escape", false, 1, [](frmWizard&) { press(Qt::Key_Escape); }},
      {"Escape from a money box", false, 14,
       [](frmWizard& w) {
         ASSERT_EQ(QApplication::focusWidget(), w.txtMinBidDef);
         press(Qt::Key_Escape);
       }},
      {"Finish", false, 21, [](frmWizard& w) { QTest::mouseClick(w.cmdNav[4], Qt::LeftButton); }},
      {"Finish by its key", false, 21, [](frmWizard&) { press(Qt::Key_F, Qt::AltModifier); }},
      {"Cancel in the larger edition", true, 1, [](frmWizard& w) { QTest::mouseClick(w.cmdNav[1], Qt::LeftButton); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    freshStores();
    if (c.pro) {
      QFile::remove(proDatabasePath());
      makeProDatabase()->execute("INSERT INTO Users (UserID, DefLength) VALUES ('Default', '7')");
    }
    frmWizard& w = start(c.pro);
    w.SetStep(c.step, lwb::Direction::None);
    c.close(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000));
    // The stores went with the window, not before.
    EXPECT_EQ(lwb::Wizard().UsersRecordset, nullptr);
  }
}

// No box of the wizard cuts what is pasted into it, in either edition: each takes a long
// paste whole, or refuses it whole with a word naming its limit; a number box, an amount's
// or another's, always takes it whole, for its reader to read or refuse.
TEST_F(WindowTest, ItsBoxesTakeALongPasteWholeOrRefuseItWithAWord) {
  for (const bool pro : {false, true}) {
    SCOPED_TRACE(pro ? "the larger edition" : "the base edition");
    freshStores();
    if (pro) {
      QFile::remove(proDatabasePath());
      makeProDatabase()->execute("INSERT INTO Users (UserID, DefLength) VALUES ('Default', '7')");
    }
    frmWizard& w = start(pro);
    QList<const QWidget*> numbers;
    for (const lwb::NumberBox& b : w.numberBoxes()) numbers << b.box;
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_EQ(BoxesThatCutAPaste(w, numbers), QStringList());
  }
}

TEST_F(WindowTest, FixedDialogWithListsThatShowNamesFirst) {
  {
    // As many countries as the program's own database holds.
    auto db = lwb::Database::open(listDatabasePath());
    for (int i = 0; i < 200; ++i) {
      const QString code = QString(QChar(u'a' + i / 26)) + QChar(u'a' + i % 26);
      db->execute("INSERT INTO Countries (CountryName, CountryCode) VALUES (?, ?)", {"Country " + code, code});
    }
  }
  frmWizard& w = start();
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

  w.SetStep(2, lwb::Direction::None);
  w.SSDBComboCountries->showPopup();
  const QWidget* popup = w.SSDBComboCountries->view()->window();
  ASSERT_TRUE(popup->isVisible());
  EXPECT_LT(popup->height(), w.screen()->availableGeometry().height() / 2);
  w.SSDBComboCountries->hidePopup();

  const auto* countries = qobject_cast<QTreeView*>(w.SSDBComboCountries->view());
  EXPECT_EQ(countries->header()->logicalIndex(0), 1);   // the name, then the code
  EXPECT_FALSE(countries->isColumnHidden(0));
  const auto* states = qobject_cast<QTreeView*>(w.dbcomboStates->view());
  EXPECT_TRUE(states->isColumnHidden(0));   // each state once
  EXPECT_FALSE(states->isColumnHidden(1));
}

TEST_F(WindowTest, HelpBoxReadsUnderADarkColourScheme) {
  const QPalette before = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  frmWizard& w = start();
  w.SetStep(1, lwb::Direction::None);
  ASSERT_TRUE(w.txtInfo->isVisible());
  ASSERT_FALSE(w.txtInfo->toPlainText().isEmpty());
  EXPECT_GE(TextContrast(*w.txtInfo->viewport()), 4.5);
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace lwbtest

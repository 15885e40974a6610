/*
 * Drives the small dialogs through their own widgets and checks what each leaves behind: a field
 * in the shared state, a stored setting, or a call to an installed callback. A test fetches a form
 * with lwb::Form, fills its controls, shows it and closes it by button, key or close box. Closed
 * forms go away by deferred deletion, so a test calls flushDeletes() before it expects IsLoaded()
 * to be false. The dialogs and the assertions meet through one application name, which the fixture
 * places in the shared state.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include "core/biginput.h"
#include "core/calendar.h"
#include "core/forms.h"
#include "core/license.h"
#include "core/reminder.h"
#include "core/resendmsg.h"
#include "core/state.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/fixture.h"
#include "support/windowmanager.h"

namespace {

const QString kApp = QStringLiteral("Lotwise Basic");

class CommonDialogsTest : public lwbtest::LwbTest {
 protected:
  // The dialogs find their settings through SettingsAppName, so it must equal the kApp that the
  // assertions read with. The test's home folder doubles as the program folder, where the licence
  // test puts its files.
  void SetUp() override {
    LwbTest::SetUp();
    lwb::State().SettingsAppName = kApp;
    lwb::State().ProgramFolder = homePath();
  }
  // Tests install lambdas that capture their own locals by reference. Clearing both callbacks here
  // keeps later code from calling into a test that has already returned.
  void TearDown() override {
    lwb::SetThemeTextWriter({});
    lwb::SetMainWindowCloser({});
    LwbTest::TearDown();
  }
  // Delivers the pending deleteLater() events of all objects at once, without waiting for an event
  // loop to do it. References to a closed form dangle after this call.
  static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(CommonDialogsTest, ReminderSwitchSavesAtOnceAndOnlyButtonsSetTheResult) {
  lwb::frmReminder& note = lwb::Form<lwb::frmReminder>();
  EXPECT_EQ(note.cmdOK->text(), "&Ok");
  EXPECT_EQ(note.cmdCancel->text(), "&Cancel");
  note.txtReminderReg->setText("RemindUpgrade");
  note.chkRemind->setChecked(true);   // set by code: not a click, nothing saved
  EXPECT_EQ(lwb::GetSetting(kApp, "Options", "RemindUpgrade", "absent"), "absent");
  note.chkRemind->setChecked(false);
  note.show();

  // The box starts unticked, so the first click ticks it and stores "0", and the second clears it
  // and stores "1". Ticked therefore means that the note is not wanted. After four clicks the
  // stored value is "1", which the checks further down rely on.
  const char* expected[] = {"0", "1", "0", "1"};
  for (const char* value : expected) {
    QTest::mouseClick(note.chkRemind, Qt::LeftButton);
    EXPECT_EQ(lwb::GetSetting(kApp, "Options", "RemindUpgrade"), value);
  }

  // A value that no button produces, so the check below proves that closing wrote the result.
  lwb::State().ReminderResult = "earlier";
  note.close();   // the close box cancels, as the Cancel button does
  EXPECT_EQ(lwb::State().ReminderResult, "CANCEL");
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmReminder>());

  for (const auto& [button, result] :
       {std::pair{&lwb::frmReminder::cmdCancel, "CANCEL"}, std::pair{&lwb::frmReminder::cmdOK, "OK"}}) {
    // The previous form has been deleted by now, so each pass starts with a new one and must set
    // the setting's name again.
    lwb::frmReminder& again = lwb::Form<lwb::frmReminder>();
    again.txtReminderReg->setText("RemindUpgrade");
    again.show();
    (again.*button)->click();
    EXPECT_EQ(lwb::State().ReminderResult, result);
    EXPECT_EQ(lwb::GetSetting(kApp, "Options", "RemindUpgrade"), "1");   // closing saves nothing
    flushDeletes();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmReminder>());
  }
}

// Return presses the note's default button, Ok, in every style, GNOME's too, whose check
// boxes take Return as a press of their own: the switch that has the focus stays as it
// was, and so does the stored choice to show the note.  Under GNOME's style, which only a
// screen with a window manager gives (the offscreen screen has a style of its own).
TEST_F(CommonDialogsTest, ReturnOnTheReminderPressesOkUnderGnomesStyle) {
  // The checks below run only once UnderWindowManager() is true. Otherwise the desktop is chosen
  // through the environment first, and this pass ends with the return.
  if (!lwbtest::UnderWindowManager()) {
    qputenv("LWBTEST_DESKTOP", "GNOME");
    return lwbtest::RunCurrentTestUnderWindowManager(QStringLiteral("1280x800"));
  }
  // Starts from "1", the value of an unticked box. If Return toggled the switch, "0" would be
  // stored and the check below would fail.
  ASSERT_TRUE(lwb::SaveSetting(kApp, "Options", "RemindUpgrade", "1"));
  lwb::frmReminder& note = lwb::Form<lwb::frmReminder>();
  note.txtReminderReg->setText("RemindUpgrade");
  note.show();
  note.chkRemind->setFocus();
  lwb::State().ReminderResult = "earlier";
  // The key goes to the check box itself, not to the window, because the box is what could take
  // Return for itself.
  QTest::keyClick(note.chkRemind, Qt::Key_Return);
  EXPECT_FALSE(note.chkRemind->isChecked()) << "Return ticked the switch that had the focus";
  EXPECT_EQ(lwb::GetSetting(kApp, "Options", "RemindUpgrade"), "1") << "Return changed the stored choice";
  EXPECT_EQ(lwb::State().ReminderResult, "OK") << "Return did not press Ok";
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmReminder>());
}

TEST_F(CommonDialogsTest, BigInputWritesBackByTagHoweverItCloses) {
  QList<QPair<int, QString>> themeWrites;
  lwb::SetThemeTextWriter([&](int part, const QString& text) { themeWrites.append({part, text}); });

  // A themePart of -1 means that the theme writer must not be called. bigInputText tells whether
  // the text must arrive in State().BigInputText.
  struct Case { QString tag; int themePart; bool bigInputText; };
  // The tag alone picks the destination, and exact case counts: "ThemeHeading" writes part 0,
  // while "themeheading" writes nowhere, like an unknown or empty tag.
  const QList<Case> cases = {
      {"ThemeHeading", 0, false},         {"ThemeSubHeading", 1, false},
      {"ThemeLongDescription", 2, false}, {"ThemePayment", 3, false},
      {"ThemeTax", 4, false},             {"ThemeNoReserve", 5, false},
      {"ThemeSeeOther", 6, false},        {"ItemsLongDescription", -1, true},
      {"OptionsReturnMessage", -1, true}, {"themeheading", -1, false},
      {"Unknown", -1, false},             {"", -1, false},
  };
  enum Close { DoneButton, CloseBox, Escape };
  for (const Case& c : cases) {
    // There is no way to discard the text: Escape and the close box must write back just as Done
    // does. Twelve tags closed in three ways make 36 passes.
    for (Close how : {DoneButton, CloseBox, Escape}) {
      SCOPED_TRACE(qPrintable(c.tag + " / " + QString::number(how)));
      // Both destinations are reset in each pass, so a write left from the previous one cannot
      // satisfy the checks.
      themeWrites.clear();
      lwb::State().BigInputText = "before";
      lwb::frmBigInput& editor = lwb::Form<lwb::frmBigInput>();
      EXPECT_EQ(editor.windowTitle(), "Full Screen Input Form");
      EXPECT_EQ(editor.cmdDone->text(), "&Done");
      editor.txtCalledFrom->setText(c.tag);
      editor.txtBigInput->setPlainText("edited text\nline 2");
      editor.show();
      if (how == DoneButton) editor.cmdDone->click();
      else if (how == CloseBox) editor.close();
      else QTest::keyClick(&editor, Qt::Key_Escape);
      flushDeletes();
      EXPECT_FALSE(lwb::IsLoaded<lwb::frmBigInput>());

      if (c.themePart >= 0) {
        // Exactly one write: a close must not store the text a second time after the button has
        // done so. ASSERT also guards the indexing below.
        ASSERT_EQ(themeWrites.size(), 1);
        EXPECT_EQ(themeWrites[0].first, c.themePart);
        EXPECT_EQ(themeWrites[0].second, "edited text\nline 2");
      } else {
        EXPECT_TRUE(themeWrites.isEmpty());
      }
      EXPECT_EQ(lwb::State().BigInputText, c.bigInputText ? "edited text\nline 2" : "before");
    }
  }

  // Without a theme editor, a theme tag writes nowhere.
  lwb::SetThemeTextWriter({});
  // BigInputText still holds "before" from the last pass of the loop, whose empty tag wrote
  // nothing.
  lwb::frmBigInput& editor = lwb::Form<lwb::frmBigInput>();
  editor.txtCalledFrom->setText("ThemeHeading");
  editor.show();
  editor.cmdDone->click();
  EXPECT_EQ(lwb::State().BigInputText, "before");
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmBigInput>());
}

TEST_F(CommonDialogsTest, ResendMessageIsTrimmedOrCancelled) {
  // The stored message must be in place before the form is created, because the prompt opens
  // filled with it.
  lwb::SaveSetting(kApp, "Options", "ResendCheckoutMsg", "Thanks for your order");
  lwb::frmGetResendMsg& first = lwb::Form<lwb::frmGetResendMsg>();
  first.show();
  EXPECT_EQ(first.txtBuyerMsg->toPlainText(), "Thanks for your order");
  first.cmdCancel->click();
  flushDeletes();

  // Ok with only blanks gives an empty text, which differs from cancelling, where the result is
  // the marker "LWPCancel". The marker typed by hand passes through unchanged.
  struct Case { QString typed; bool ok; QString result; };
  for (const Case& c : {Case{"   ", true, ""}, Case{"  New address below.  ", true, "New address below."},
                        Case{"LWPCancel", true, "LWPCancel"}, Case{"ignored", false, "LWPCancel"}}) {
    // Without this, the cancelled case would pass on the marker left by the case before it.
    lwb::State().ResendMessageText.clear();
    lwb::frmGetResendMsg& prompt = lwb::Form<lwb::frmGetResendMsg>();
    prompt.txtBuyerMsg->setPlainText(c.typed);
    prompt.show();
    (c.ok ? prompt.cmdOK : prompt.cmdCancel)->click();
    EXPECT_EQ(lwb::State().ResendMessageText, c.result) << qPrintable(c.typed);
    flushDeletes();
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmGetResendMsg>()) << qPrintable(c.typed);
  }

  // The close box cancels, as the Cancel button does: nothing is re-sent.
  lwb::State().ResendMessageText.clear();
  lwb::frmGetResendMsg& prompt = lwb::Form<lwb::frmGetResendMsg>();
  prompt.show();
  prompt.close();
  EXPECT_EQ(lwb::State().ResendMessageText, "LWPCancel");
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmGetResendMsg>());
}

// Walks through the lookup order by adding one source at a time: built-in text, installed file,
// program folder. The order of the steps matters, since asking for the text can itself create the
// program folder's copy.
TEST_F(CommonDialogsTest, LicenseTextComesFromTheProgramFolderTheInstallationOrTheProgram) {
  const QString local = homePath() + "/license.txt";
  const QString resources = homePath() + "/../resources";
  QDir().mkpath(resources);
  qputenv("LWBASIC_RESOURCES", resources.toLocal8Bit());
  // ASSERT_TRUE leaves only this lambda, not the test. The file is closed, and so flushed, when
  // the QFile goes out of scope, before the next lookup reads it.
  auto write = [](const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };

  // Missing in both: the text built into the program.
  EXPECT_TRUE(lwb::LicenseText().startsWith("LOTWISE BASIC SOFTWARE LICENCE AGREEMENT"));
  // The built-in text is only returned, not written to the program folder. A copy there would hide
  // the installed file in the next step.
  EXPECT_FALSE(QFile::exists(local));

  // Installed only: copied into the program folder and shown.
  write(resources + "/license.txt", "Installed terms");
  EXPECT_EQ(lwb::LicenseText(), "Installed terms");
  EXPECT_TRUE(QFile::exists(local));

  // The program folder's copy wins.
  write(local, "Local terms \xc3\xa9");
  EXPECT_EQ(lwb::LicenseText(), "Local terms \u00e9");
  lwb::frmLicense& window = lwb::Form<lwb::frmLicense>();
  window.show();
  EXPECT_EQ(window.rtbLicAgr->toPlainText(), "Local terms \u00e9");
  window.cmdAgree->click();
  flushDeletes();

  // A file that cannot be read: an empty text.
  QFile::remove(local);
  // A folder under the file's name exists but cannot be opened as a file. The result is then empty
  // and does not fall back to the installed or built-in text.
  QDir().mkpath(local);
  EXPECT_EQ(lwb::LicenseText(), "");
  lwb::Form<lwb::frmLicense>().show();
  EXPECT_EQ(lwb::Form<lwb::frmLicense>().rtbLicAgr->toPlainText(), "");
  qunsetenv("LWBASIC_RESOURCES");
}

TEST_F(CommonDialogsTest, LicenseAgreeSavesAndRefusingEndsTheProgram) {
  lwb::frmLicense& window = lwb::Form<lwb::frmLicense>();
  EXPECT_EQ(window.windowTitle(), "Licensing Agreement");
  // Each button has an access key.
  EXPECT_EQ(window.cmdAgree->text(), "&I Agree");
  EXPECT_EQ(window.cmdDontAgree->text(), "I &Do Not Agree");
  const auto agreement = [] { return lwb::GetSetting(kApp, "SystemData", "AgreeToLicense"); };
  // Qt matches a shortcut against the active window, so the form has to be active before the key
  // is sent.
  const auto pressAlt = [](Qt::Key key) {
    lwb::frmLicense& shown = lwb::Form<lwb::frmLicense>();
    shown.show();
    QApplication::setActiveWindow(&shown);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    QTest::keyClick(&shown, key, Qt::AltModifier);
  };
  pressAlt(Qt::Key_I);
  // A button reached by its shortcut animates the click, so its handler runs a moment later and
  // the result has to be waited for.
  EXPECT_TRUE(QTest::qWaitFor([&] { return agreement() == "True"; }));
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmLicense>());

  // With a main window: its normal close ends the program.
  int closes = 0;
  // Stays at -1 unless the terminate handler runs, which must not happen while a main window
  // closer is installed.
  int terminated = -1;
  lwb::SetTerminateHandler([&](int code) { terminated = code; });
  lwb::SetMainWindowCloser([&] { ++closes; });
  pressAlt(Qt::Key_D);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closes == 1; }));
  EXPECT_EQ(agreement(), "False");
  EXPECT_EQ(terminated, -1);
  flushDeletes();
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmLicense>());

  // Without one: the program ends at once.
  lwb::SetMainWindowCloser({});
  // Set back to "True", so the "False" read at the end can only come from this second refusal.
  lwb::SaveSetting(kApp, "SystemData", "AgreeToLicense", "True");
  lwb::Form<lwb::frmLicense>().show();
  // Here the termination surfaces as an exception out of click(). The handler has recorded exit
  // code 0 by then, and the closer's count stays at 1.
  EXPECT_THROW(lwb::Form<lwb::frmLicense>().cmdDontAgree->click(), lwb::TerminateCalled);
  EXPECT_EQ(terminated, 0);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(lwb::GetSetting(kApp, "SystemData", "AgreeToLicense"), "False");
}

TEST_F(CommonDialogsTest, CalendarNamesNavigationTodayAndClose) {
  // QPointer turns null when the form is destroyed, which the last check uses in place of
  // IsLoaded().
  QPointer<lwb::frmCalendar> calendar(&lwb::Form<lwb::frmCalendar>());
  EXPECT_EQ(calendar->windowTitle(), "Calendar");
  EXPECT_EQ(calendar->cmdToday->text(), "Today");
  EXPECT_EQ(calendar->cmdClose->text(), "&Close");
  QStringList letters;
  for (QLabel* label : calendar->lblDayName) letters << label->text();
  EXPECT_EQ(letters.join(','), "S,M,T,W,T,F,S");
  EXPECT_EQ(calendar->ctDate1->firstDayOfWeek(), Qt::Sunday);
  calendar->show();

  // Starting in December makes the month buttons cross a year's end: next month gives January
  // 2024, next year January 2025, previous month December 2024, previous year December 2023.
  calendar->ctDate1->setCurrentPage(2023, 12);
  EXPECT_EQ(calendar->lblMonth->text(), "December 2023");
  struct Step { QPushButton* button; const char* shown; };
  for (const Step& step : {Step{calendar->cmdNextMonth, "January 2024"},
                           Step{calendar->cmdNextYear, "January 2025"},
                           Step{calendar->cmdPrevMonth, "December 2024"},
                           Step{calendar->cmdPrevYear, "December 2023"}}) {
    step.button->click();
    EXPECT_EQ(calendar->lblMonth->text(), step.shown);
  }

  // A date in another year makes sure that Today has to move both the selection and the page
  // shown.
  calendar->ctDate1->setSelectedDate(QDate(2001, 3, 4));
  calendar->cmdToday->click();
  const QDate today = QDate::currentDate();
  EXPECT_EQ(calendar->ctDate1->selectedDate(), today);
  EXPECT_EQ(calendar->ctDate1->monthShown(), today.month());
  EXPECT_EQ(calendar->ctDate1->yearShown(), today.year());

  calendar->cmdClose->click();
  flushDeletes();
  EXPECT_TRUE(calendar.isNull());
}

}  // namespace

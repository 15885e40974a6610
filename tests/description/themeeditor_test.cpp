// The theme editor: loading, the theme commands, the unsaved-changes question, its
// adaptation to the settings and its fields.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "core/biginput.h"
#include "core/state.h"
#include "description/designertemplates.h"
#include "description/themerecord.h"
#include "description/widgetcolors.h"
#include "description_fixture.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/program_database.h"
#include "support/windowfit.h"

namespace lwbtest {
namespace {

using lwb::DialogService;
using lwb::ThemeRecord;

// Adds helpers that write a theme in the saved form, read one back as a record and list the names
// on offer. Both listed() and the tests reach the same editor through studio(), which loads it on
// first use, so rows and settings that loading depends on must be written before the first call.
class ThemeEditorTest : public DescriptionTest {
 protected:
  // A theme of the seller's own with a few values of its own.
  static void addSavedTheme(const QString& name, const QString& alignment, int border = 3) {
    // Starts from a new theme's record and changes two values. The default border of 3 differs
    // from the 4 of a new theme, so a test can tell a stored theme from a freshly made one.
    ThemeRecord r = lwb::NewThemeRecord(name);
    r.cellAlignment = alignment;
    r.borderWidth = border;
    addTheme(name, lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Saved));
  }
  static ThemeRecord storedRecord(const QString& name) {
    return lwb::DecodeThemeRecord(blobOf(name), lwb::State().ProgramFolder);
  }
  static QStringList listed() {
    QStringList names;
    for (int i = 0; i < studio().cboThemes->count(); ++i) names << studio().cboThemes->itemText(i);
    return names;
  }
};

TEST_F(ThemeEditorTest, LoadingShowsTheRememberedThemeElseDefaultElseTheFirst) {
  struct Case {
    const char* what;
    std::optional<QString> remembered;
    QString shown;
  };
  // The remembered name is matched without regard to letter case. Default is chosen only when
  // nothing is remembered; a remembered name that no longer exists leads to the first in the list
  // instead, here Apple and not Default.
  const QList<Case> cases = {
      {"the remembered theme, not the first in name order", QStringLiteral("Zebra"), QStringLiteral("Zebra")},
      {"in other letter case", QStringLiteral("zebra"), QStringLiteral("Zebra")},
      {"nothing remembered: Default", std::nullopt, QStringLiteral("Default")},
      {"a theme that is gone: the first", QStringLiteral("Gone"), QStringLiteral("Apple")},
  };
  // The themes are added out of name order, so a list in the order of the rows would not pass. The
  // designer theme added last must not be listed at all.
  addSavedTheme(QStringLiteral("Zebra"), QStringLiteral("Right"));
  addSavedTheme(QStringLiteral("Apple"), QStringLiteral("Center"));
  addNewTheme(QStringLiteral("Default"));
  addTheme(QStringLiteral("Designer"), QString(), true, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.remembered) lwb::SaveSetting("Lotwise Basic", "States", "CurrentListingTemplate", *c.remembered);
    else lwb::DeleteSetting("Lotwise Basic", "States", "CurrentListingTemplate");
    lwb::frmAdStudio& w = studio();
    EXPECT_EQ(listed(), QStringList({"Apple", "Default", "Zebra"}));   // own themes only, in name order
    EXPECT_EQ(w.cboThemes->currentText(), c.shown);
    // Loading writes the theme it shows back to the settings: "zebra" becomes "Zebra", and the
    // vanished "Gone" is replaced by "Apple".
    EXPECT_EQ(setting("States", "CurrentListingTemplate"), c.shown);
    // The alignment differs from theme to theme, which proves that the fields were loaded along
    // with the name and not just the list entry selected.
    EXPECT_EQ(w.cmbCellAlign->currentText(), c.shown == u"Zebra" ? "Right" : c.shown == u"Apple" ? "Center" : "Left");
    EXPECT_FALSE(w.blnThemeChanged);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    lwb::Unload<lwb::frmAdStudio>();
    // Unloading leaves the window's deletion pending until posted events run. Carrying it out here
    // means that the next case starts with a new editor that reads the settings again.
    flushDeletes();
  }
}

TEST_F(ThemeEditorTest, LoadingShowsANewThemesValuesAndTheSampleSettings) {
  addNewTheme(QStringLiteral("Default"));
  setOption("SubHeading", "Free shipping");
  setOption("SeeOther", "See my other items");
  lwb::frmAdStudio& w = studio();
  EXPECT_EQ(w.windowTitle(), "Pagewright");
  EXPECT_EQ(lwb::BackColor(w.cmdTableColor), 16777215);
  EXPECT_EQ(w.slBorderWidth->value(), 4);
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Left");
  EXPECT_FALSE(w.chkLoop->isChecked());
  for (QCheckBox* box : {w.chkBorderImgTop, w.chkBorderImgBot, w.chkTitleImgLeft, w.chkTitleImgRight, w.chkInlineImg})
    EXPECT_TRUE(box->isChecked());
  // One point size for each text part, by the part's index; the font, the black text colour and
  // the white background are the same for all.
  const double sizes[] = {16, 10, 12, 8, 8, 10, 10};
  for (int k = 0; k < lwb::kThemeTextParts; ++k) {
    EXPECT_EQ(w.txtFont[size_t(k)]->text(), "MS Sans Serif");
    EXPECT_EQ(w.txtListText[size_t(k)]->font().family(), "MS Sans Serif");
    EXPECT_EQ(w.txtListText[size_t(k)]->font().pointSizeF(), sizes[k]);
    EXPECT_EQ(lwb::BackColor(w.cmdSwatch[size_t(k)]), 0);
    EXPECT_EQ(lwb::BackColor(w.txtListText[size_t(k)]), 16777215);
  }
  EXPECT_EQ(w.txtListText[0]->toPlainText(), "The Title will be used for the heading.");
  // Samples 1 and 6 come from the two options set above. Sample 3 has no stored option and is
  // therefore empty, while the heading in sample 0 is a fixed sentence.
  EXPECT_EQ(w.txtListText[1]->toPlainText(), "Free shipping");
  EXPECT_EQ(w.txtListText[3]->toPlainText(), "");
  EXPECT_EQ(w.txtListText[6]->toPlainText(), "See my other items");
  EXPECT_EQ(w.cmbCellAlign->count(), 3);
}

TEST_F(ThemeEditorTest, GetThemeOfAnUnknownNameSaysSoAndKeepsTheFields) {
  addSavedTheme(QStringLiteral("Default"), QStringLiteral("Right"));
  lwb::frmAdStudio& w = studio();
  // The lookup fails before any field is touched, so the alignment of the theme shown before,
  // Right, must still be there.
  w.GetTheme(QStringLiteral("Nowhere"));
  EXPECT_EQ(boxes(), QStringList({"Invalid Theme: The theme Nowhere was not found in the Themeset . Aborted"}));
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Right");
  clearDialogs();
  w.GetTheme(QStringLiteral("DEFAULT"));   // found in any letter case
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ThemeEditorTest, ThemeCommands) {
  struct Case {
    const char* what;
    // Points to the command's handler, so that the same steps can run Save As, New and Delete by
    // calling it directly on the editor.
    void (lwb::frmAdStudio::*command)();
    QString answer;           // the typed name (Save As, New)
    QString shownBefore;
    QStringList boxesShown;
    QStringList themesAfter;  // rows of Themes: name|QFTheme
    QString shownAfter;
  };
  const QString dupSaveAs = QStringLiteral(": There is already a theme with that name.  Please select another name.");
  const QString dupNew = QStringLiteral(": There is already a theme with that name, please enter a different name.");
  // The rows before each command. Quill is a designer theme: it is not offered in the list, but it
  // must come through every command unchanged.
  const QStringList base{"Default|false", "Blue|false", "Quill|true"};
  // A typed name is compared with existing ones without regard to letter case. Blanks alone count
  // as no name and end the command silently, yet blanks around a real name are kept, so " X " is
  // stored as typed. Default cannot be deleted, and deleting another theme brings the editor back
  // to Default.
  const QList<Case> cases = {
      {"Save As of a name in other letter case", &lwb::frmAdStudio::mnuSaveAs_Click, "BLUE", "Blue",
       {qApp->applicationName() + dupSaveAs}, base, "Blue"},
      {"New of a name in other letter case", &lwb::frmAdStudio::mnuNew_Click, "default", "Blue",
       {qApp->applicationName() + dupNew}, base, "Blue"},
      {"Save As of blanks", &lwb::frmAdStudio::mnuSaveAs_Click, "   ", "Blue", {}, base, "Blue"},
      {"New cancelled", &lwb::frmAdStudio::mnuNew_Click, "", "Blue", {}, base, "Blue"},
      {"Save As keeps surrounding blanks", &lwb::frmAdStudio::mnuSaveAs_Click, " X ", "Blue", {},
       base + QStringList{" X |false"}, " X "},
      {"New of a name with an apostrophe and a bar", &lwb::frmAdStudio::mnuNew_Click, "O'Neil|s", "Blue", {},
       base + QStringList{"O'Neil|s|false"}, "O'Neil|s"},
      {"a name with a double quote is refused", &lwb::frmAdStudio::mnuSaveAs_Click, "The \"Best\"", "Blue",
       {qApp->applicationName() + ": A theme name cannot contain a double quote (\")."}, base, "Blue"},
      {"Delete of Default", &lwb::frmAdStudio::mnuDeleteTheme_Click, "", "Default",
       {"Cannot Delete: You cannot delete the Default Theme.  You can only modify it."}, base, "Default"},
      {"Delete of another theme", &lwb::frmAdStudio::mnuDeleteTheme_Click, "", "Blue", {},
       {"Default|false", "Quill|true"}, "Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db().execute("DELETE FROM Themes");
    db().execute("DELETE FROM Items");
    addSavedTheme("Default", "Left");
    addSavedTheme("Blue", "Right");
    addTheme("Quill", QString(), true, 7);
    // One listing uses Blue and one a name that no theme has, so a deletion can be seen to touch
    // only the listings of the deleted theme.
    db().execute("INSERT INTO Items (ShortDescription, ThemeName) VALUES ('a', 'Blue'), ('b', 'Other')");
    lwb::frmAdStudio& w = studio();
    w.show();
    w.SelectTheme(c.shownBefore);
    clearDialogs();
    DialogService::instance().queueText(c.answer);
    (w.*c.command)();
    EXPECT_EQ(boxes(), c.boxesShown);
    // In ID order a newly added theme comes last, which matches the expected lists, written as the
    // base rows plus the new one.
    EXPECT_EQ(rows("SELECT Name, QFTheme FROM Themes ORDER BY ID"), c.themesAfter);
    EXPECT_EQ(w.cboThemes->currentText(), c.shownAfter);
    EXPECT_EQ(setting("States", "CurrentListingTemplate"), c.shownAfter);
    EXPECT_FALSE(w.blnThemeChanged);
    // Fewer rows than the three of the base mean that the case deleted Blue. Its listing must then
    // have moved to Default, while the listing with Other keeps its name.
    const bool deleted = c.themesAfter.size() < base.size();
    EXPECT_EQ(rows("SELECT ThemeName FROM Items ORDER BY ID"),
              QStringList({deleted ? "Default" : "Blue", "Other"}));
    // A new name is listed and found again as typed.
    if (!c.answer.trimmed().isEmpty() && c.themesAfter.size() > base.size()) {
      // Reached by the names " X " and "O'Neil|s". Saving a change and reading it back by the
      // typed name shows that neither the blanks, the apostrophe nor the bar breaks the lookup or
      // the update.
      EXPECT_TRUE(listed().contains(c.answer));
      clearDialogs();
      w.cmbCellAlign->setCurrentIndex(1);
      w.mnuSave_Click();
      EXPECT_EQ(storedRecord(c.answer).cellAlignment, "Center");
      EXPECT_TRUE(boxes().isEmpty());
    }
    lwb::Unload<lwb::frmAdStudio>();
    flushDeletes();
  }
}

TEST_F(ThemeEditorTest, NewMakesTheDefaultRecordAndSaveAsCopiesTheFieldsButNotTheSamples) {
  addSavedTheme("Default", "Right", 7);
  setOption("PayOptions", "Cash");
  lwb::frmAdStudio& w = studio();
  w.show();
  // Both edits are unsaved when Save As runs. The loop flag belongs to the theme and goes into the
  // copy; the sample text belongs to the settings and does not.
  w.txtListText[3]->setPlainText("Cards only");
  w.chkLoop->setChecked(true);
  DialogService::instance().queueText("Copy");
  w.mnuSaveAs_Click();
  ThemeRecord copy = storedRecord("Copy");
  EXPECT_EQ(copy.name, "Copy");
  EXPECT_EQ(copy.cellAlignment, "Right");
  EXPECT_EQ(copy.borderWidth, 7);
  EXPECT_TRUE(copy.loop);
  // A record written by the editor has this flag in quotes, whereas a record in the Fresh style
  // has its flags bare.
  EXPECT_TRUE(blobOf("Copy").contains(",\"#TRUE#\","));
  EXPECT_EQ(setting("Options", "PayOptions"), "Cash");   // Save As does not store the samples
  EXPECT_EQ(storedRecord("Default").loop, false);        // the theme shown before is unchanged

  // New asks first about the unsaved change; No leaves the theme as stored.
  w.slBorderWidth->setValue(9);
  ASSERT_TRUE(w.blnThemeChanged);
  clearDialogs();
  // The answers are queued in the order in which New asks: first the question about the unsaved
  // change, then the name of the new theme.
  DialogService::instance().queueAnswer(lwb::vbNo);
  DialogService::instance().queueText("Fresh");
  w.mnuNew_Click();
  EXPECT_EQ(boxes(), QStringList({qApp->applicationName() + ": Theme has been changed but not saved.  Do you want save now?"}));
  // The slider stood at 9 when No was given, so the 7 copied from Default proves that nothing was
  // saved on the way.
  EXPECT_EQ(storedRecord("Copy").borderWidth, 7);
  EXPECT_EQ(blobOf("Fresh"), lwb::EncodeThemeRecord(lwb::NewThemeRecord("Fresh"), lwb::ThemeFlagStyle::Fresh));
  EXPECT_EQ(w.cboThemes->currentText(), "Fresh");
  EXPECT_EQ(w.slBorderWidth->value(), 4);
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Left");
}

TEST_F(ThemeEditorTest, UnsavedChangesQuestionWhenTheListGetsTheFocus) {
  addSavedTheme("Default", "Left");
  addSavedTheme("Other", "Center");
  lwb::frmAdStudio& w = studio();
  w.show();
  // Focus events arrive only in an active window, so without this wait the question might not come
  // up at all.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // The focus goes to another box first, because setting it on a list that already has it sends no
  // event and would ask nothing.
  const auto focusList = [&] {
    w.txtFont[0]->setFocus(Qt::TabFocusReason);
    w.cboThemes->setFocus(Qt::TabFocusReason);
  };
  const QString question = qApp->applicationName() + ": Theme has been changed but not saved.  Do you want save now?";

  // Unchanged: no question.
  focusList();
  EXPECT_TRUE(boxes().isEmpty());

  // Changed, No: the edit stays unsaved and picking another theme loads over it.
  w.slBorderWidth->setValue(9);
  DialogService::instance().queueAnswer(lwb::vbNo);
  focusList();
  EXPECT_EQ(boxes(), QStringList{question});
  EXPECT_EQ(storedRecord("Default").borderWidth, 3);
  w.cboThemes->setCurrentIndex(1);
  // QComboBox emits activated only for a choice made by the user. Changing the index in code does
  // not, so the signal is sent by hand to make the editor load the theme.
  emit w.cboThemes->activated(1);
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Center");
  EXPECT_FALSE(w.blnThemeChanged);

  // Changed, Yes: saved.
  clearDialogs();
  w.slBorderWidth->setValue(6);
  DialogService::instance().queueAnswer(lwb::vbYes);
  focusList();
  EXPECT_EQ(boxes(), QStringList{question});
  // The question was answered with Yes while Other was shown, so the 6 must land in that theme.
  EXPECT_EQ(storedRecord("Other").borderWidth, 6);

  // Apply clears the mark: no question.
  clearDialogs();
  w.txtBorderImage->setText("x.gif");
  // Apply stores the theme just as the Yes above did, but without a question.
  w.cmdApply->click();
  focusList();
  EXPECT_TRUE(boxes().isEmpty());
  EXPECT_EQ(storedRecord("Other").borderImage, "x.gif");
}

TEST_F(ThemeEditorTest, OkSavesAndHidesCancelAndEscapeHideAndKeepTheEdits) {
  addSavedTheme("Default", "Left");
  lwb::frmAdStudio& w = studio();
  w.show();
  w.txtListText[5]->setPlainText("NO RESERVE!");
  w.cmbCellAlign->setCurrentIndex(1);
  // Cancel only hides the window. The form stays loaded with its fields and its changed mark, so
  // showing it again brings the edits back.
  w.cmdCancel->click();
  EXPECT_TRUE(w.isHidden());
  EXPECT_EQ(storedRecord("Default").cellAlignment, "Left");
  // The fallback "unset" separates an option that was never written from one that was written
  // empty.
  EXPECT_EQ(setting("Options", "NoReserve", "unset"), "unset");
  w.show();   // shown again: the edits are still there, not saved
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Center");
  EXPECT_EQ(w.txtListText[5]->toPlainText(), "NO RESERVE!");
  EXPECT_TRUE(w.blnThemeChanged);

  // Escape in a box of the window does what Cancel does.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(w.txtListText[5], Qt::Key_Escape);
  EXPECT_TRUE(w.isHidden());
  EXPECT_EQ(storedRecord("Default").cellAlignment, "Left");
  // Leaving by Escape asks nothing about the unsaved changes, since they are not lost.
  EXPECT_TRUE(lwb::DialogService::instance().shown().isEmpty());
  w.show();
  EXPECT_EQ(w.txtListText[5]->toPlainText(), "NO RESERVE!");

  // Saves both halves of the edits, the theme record to the database and the sample text to the
  // settings, and then hides the window without unloading it.
  w.mnuExitSave->trigger();
  EXPECT_TRUE(w.isHidden());
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmAdStudio>());
  EXPECT_EQ(storedRecord("Default").cellAlignment, "Center");
  EXPECT_EQ(setting("Options", "NoReserve"), "NO RESERVE!");
  EXPECT_FALSE(w.blnThemeChanged);
}

// A theme whose row holds values the editor shows in a form of its own or cannot show (an
// alignment the list does not offer, a border wider than the slider, a system colour, a
// size of 0, a path under a folder token, flags written bare) and a sample text with CR
// LF line ends stay as stored, byte for byte, when OK is pressed without a change; a value
// the seller changes is written, and the others stay as the row holds them.
TEST_F(ThemeEditorTest, OkWritesOnlyWhatTheSellerChanged) {
  ThemeRecord r = lwb::NewThemeRecord("Default");
  r.borderImage = "AppImagePath\\border.gif";
  // Splitting at the commas works because no value of this record contains one. The count of 50 is
  // checked before fixed positions are overwritten, so a change in the record's layout stops the
  // test here.
  QStringList values = lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Fresh).split(u',');
  ASSERT_EQ(values.size(), 50);
  // As a 32-bit value this is 0x8000000F, where the set high bit marks a system colour rather than
  // a plain mix of red, green and blue.
  values[1] = "-2147483633";       // a system colour
  values[4] = "25";                // wider than the slider goes
  values[5] = "\"Justify\"";       // no entry of the list
  values[27] = "0";                // the description's size
  const QString stored = values.join(u',');
  addTheme("Default", stored);
  // A QPlainTextEdit gives its text back with bare line feeds, so writing the box unconditionally
  // would lose the carriage return even though nobody edited it.
  lwb::SaveSetting(lwb::State().SettingsAppName, "Options", "NoReserve", "No\r\nreserve");
  lwb::frmAdStudio& w = studio();
  w.show();
  // The slider stops at 10 while the row holds 25. Writing back what the controls show would
  // therefore change the theme.
  EXPECT_EQ(w.slBorderWidth->value(), 10);
  w.cmdOK->click();
  EXPECT_TRUE(w.isHidden());
  EXPECT_EQ(blobOf("Default"), stored) << "OK without a change wrote the theme";
  EXPECT_EQ(setting("Options", "NoReserve"), "No\r\nreserve");
  // This option was never stored, and OK must not create it as an empty value.
  EXPECT_EQ(setting("Options", "SeeOther", "unset"), "unset");

  w.show();
  w.cmbCellAlign->setCurrentIndex(w.cmbCellAlign->findText("Center"));
  w.cmdOK->click();
  // Only this position may differ from the stored row. The border of 25, the size of 0 and the
  // system colour must still be there, although the whole record is written.
  values[5] = "\"Center\"";
  EXPECT_EQ(blobOf("Default"), values.join(u','));
  EXPECT_EQ(setting("Options", "NoReserve"), "No\r\nreserve");
}

TEST_F(ThemeEditorTest, OpensOnTheScreenWithTheFixedSamplesWhole) {
  addNewTheme("Default");   // its heading and description in large fonts
  lwb::frmAdStudio& w = studio();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(OffScreen(w), QString());
  for (const int part : {lwb::HeadingPart, lwb::DescriptionPart}) {
    SCOPED_TRACE(part);
    const QPlainTextEdit* sample = w.txtListText[size_t(part)];
    // A scroll bar whose maximum is 0 has nothing to scroll, so the text fits its box in that
    // direction.
    EXPECT_EQ(sample->horizontalScrollBar()->maximum(), 0);   // wrapped over lines
    EXPECT_EQ(sample->verticalScrollBar()->maximum(), 0);     // every line in view
  }
}

TEST_F(ThemeEditorTest, ActivationFollowsThePictureHostAndDesignerSettings) {
  struct Case {
    const char* ipix;
    const char* designer;
    bool upload, refresh, mediaTab, frame;
  };
  // With UseIPIX on, the upload command and the media tab are off and the refresh command is
  // shown. Only the text "False" turns it off in these cases: "0" acts like "True". The frame
  // depends on the designer setting alone.
  const QList<Case> cases = {
      {"True", "0", false, true, false, true},
      {"True", "1", false, true, false, false},
      {"0", "1", false, true, false, false},
      {"False", "0", true, false, true, true},
  };
  addSavedTheme("Default", "Left");
  addTheme("Quill", QString(), true, 7);
  lwb::frmAdStudio& w = studio();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ipix) + " / " + c.designer);
    setOption("UseIPIX", c.ipix);
    setOption("UseQFTemplates", c.designer);
    // The media tab is made current before each activation. The editor has to move away from it
    // when it turns the tab off, and may stay when it does not.
    w.SSTab1->setCurrentIndex(2);
    w.show();
    // The handler is called directly, so the result does not depend on when the platform activates
    // the window.
    w.Form_Activate();
    EXPECT_EQ(w.mnuUploadMedia->isVisible(), c.upload);
    EXPECT_EQ(w.mnuRefreshQFTemplates->isVisible(), c.refresh);
    EXPECT_EQ(w.SSTab1->isTabEnabled(2), c.mediaTab);
    EXPECT_EQ(w.SSTab1->isTabVisible(2), true);   // turned off shows greyed
    EXPECT_EQ(w.SSTab1->currentIndex() == 2, c.mediaTab);
    // isHidden() reads the frame's own state. isVisible() would also be false when the tab page
    // around the frame is not the current one.
    EXPECT_EQ(!w.Frame1->isHidden(), c.frame);
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
  }
}

TEST_F(ThemeEditorTest, TypedMediaPathsAreChecked) {
  addSavedTheme("Default", "Left");
  setOption("UseIPIX", "False");
  const QString file = makeFile("pics/top.gif");
  makeFile("pics/.hidden.gif");
  struct Case {
    QString typed;
    QString box;        // afterwards
    QString message;    // empty: none
  };
  const QString missing = homePath() + "/pics/none.gif";
  // Blanks are dropped for the lookup, but an accepted path stays in the box as typed. A folder, a
  // hidden file and a web address are treated like a missing file: the box is emptied and the
  // message repeats the text.
  const QList<Case> cases = {
      {"", "", ""},
      {"   ", "   ", ""},
      {"  " + file + " ", "  " + file + " ", ""},
      {missing, "", "Can't find file: " + missing + ". Please re-enter."},
      {homePath() + "/pics", "", "Can't find file: " + homePath() + "/pics. Please re-enter."},
      {homePath() + "/pics/.hidden.gif", "", "Can't find file: " + homePath() + "/pics/.hidden.gif. Please re-enter."},
      {"https://pics.example/top.gif", "", "Can't find file: https://pics.example/top.gif. Please re-enter."},
  };
  lwb::frmAdStudio& w = studio();
  w.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    clearDialogs();
    // The boxes of the cases before have set the mark, so it is cleared for each one.
    w.blnThemeChanged = false;
    w.txtTitleImage->setText(c.typed);
    w.CheckTypedPath(w.txtTitleImage);
    EXPECT_EQ(w.txtTitleImage->text(), c.box);
    EXPECT_EQ(boxes(), c.message.isEmpty() ? QStringList() : QStringList{qApp->applicationName() + ": " + c.message});
    // Setting an empty text in the box that is already empty changes nothing and leaves the mark
    // off. Any other text sets it, even a path that the check then removes.
    EXPECT_EQ(w.blnThemeChanged, !c.typed.isEmpty());
  }

  // A file whose path holds a double quote cannot go into the theme.
  const QString quoted = makeFile("pics/say \"hi\".gif");
  clearDialogs();
  w.txtTitleImage->setText(quoted);
  w.CheckTypedPath(w.txtTitleImage);
  EXPECT_EQ(w.txtTitleImage->text(), "");
  EXPECT_EQ(boxes(), QStringList{qApp->applicationName() + ": A media file path cannot contain a double quote (\")."});

  // Leaving the box runs the check.
  clearDialogs();
  // The boxes lie on this tab, and a box on a page that is not shown cannot take the focus.
  w.SSTab1->setCurrentIndex(2);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.txtSoundFile->setFocus(Qt::TabFocusReason);
  w.txtSoundFile->setText(missing);
  // Moving the focus on makes the sound box lose it, which starts the check without a direct call
  // to CheckTypedPath.
  w.txtInlineImage->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(w.txtSoundFile->text(), "");
  EXPECT_EQ(boxes().size(), 1);
}

TEST_F(ThemeEditorTest, BrowseFontAndColourDialogs) {
  addSavedTheme("Default", "Left");
  lwb::frmAdStudio& w = studio();
  w.show();
  DialogService& dialogs = DialogService::instance();

  // Browse: cancelled changes nothing; a choice sets the path and remembers its folder.
  w.cmdFindSound->click();
  EXPECT_EQ(w.txtSoundFile->text(), "");
  EXPECT_EQ(setting("States", "SoundsFolder", "unset"), "unset");
  ASSERT_EQ(dialogs.shown().size(), 1);
  EXPECT_EQ(dialogs.shown()[0].kind, lwb::ShownDialog::OpenFile);
  dialogs.queueFileName("/media/sounds/waves.wav");
  w.cmdFindSound->click();
  EXPECT_EQ(w.txtSoundFile->text(), "/media/sounds/waves.wav");
  // The folder is stored with its closing slash. Each kind of file has a folder of its own, so the
  // next browse for an inline image does not start in this one.
  EXPECT_EQ(setting("States", "SoundsFolder"), "/media/sounds/");
  EXPECT_TRUE(w.blnThemeChanged);
  dialogs.queueFileName("/media/pics/a.gif");
  w.cmdFindInlineImg->click();
  EXPECT_EQ(dialogs.shown().last().text, "");   // starts in its own remembered folder
  dialogs.queueFileName("/media/pics/b.gif");
  w.cmdFindInlineImg->click();
  EXPECT_EQ(dialogs.shown().last().text, "/media/pics/");
  EXPECT_EQ(w.txtInlineImage->text(), "/media/pics/b.gif");

  // Colour: a cancel still marks the theme changed; a choice colours swatch and sample.
  w.blnThemeChanged = false;
  w.cmdSwatch[3]->click();
  EXPECT_TRUE(w.blnThemeChanged);
  EXPECT_EQ(lwb::BackColor(w.cmdSwatch[3]), 0);
  dialogs.queueColor(QColor(255, 0, 0));
  w.cmdSwatch[3]->click();
  // Red is in the low byte, so pure red is 255. Pure blue, chosen next, is 255 * 65536 = 16711680.
  EXPECT_EQ(lwb::BackColor(w.cmdSwatch[3]), 255);
  EXPECT_EQ(lwb::ForeColor(w.txtListText[3]), 255);
  dialogs.queueColor(QColor(0, 0, 255));
  w.cmdTableColor->click();
  // The dialog for the table colour starts with the red picked for swatch 3, so the last choice is
  // shared between the colour buttons.
  EXPECT_EQ(Last(dialogs.shown()).text, "#ff0000");   // the dialog starts at the last choice
  // The table colour is the background of every sample, so a single choice changes all of them.
  for (QPlainTextEdit* sample : w.txtListText) EXPECT_EQ(lwb::BackColor(sample), 16711680);

  // Font: the family asked for is kept, even one the system does not have.
  QFont chosen(QStringLiteral("Garamond Nonexistent"));
  chosen.setPointSizeF(13.5);
  chosen.setBold(true);
  dialogs.queueFont(chosen);
  w.cmdFont[1]->click();
  EXPECT_EQ(w.txtFont[1]->text(), "Garamond Nonexistent");
  w.mnuSave_Click();
  const ThemeRecord saved = storedRecord("Default");
  EXPECT_EQ(saved.parts[1].name, "Garamond Nonexistent");
  EXPECT_TRUE(saved.parts[1].bold);
  // The half point is kept in the stored record as 13.5, although the dialog opened later starts
  // at 13.
  EXPECT_TRUE(blobOf("Default").contains(",\"Garamond Nonexistent\",0,13.5,#TRUE#,#FALSE#,"));
  EXPECT_EQ(saved.tableColor, 16711680);
  EXPECT_EQ(saved.soundFile, "/media/sounds/waves.wav");
  dialogs.clear();
  w.cmdFont[1]->click();   // cancelled
  EXPECT_EQ(w.txtFont[1]->text(), "Garamond Nonexistent");
  // The dialog starts at the sample's font, its size cut to a whole number.
  EXPECT_TRUE(Last(dialogs.shown()).text.startsWith("Garamond Nonexistent,13,")) << Last(dialogs.shown()).text.toStdString();
}

TEST_F(ThemeEditorTest, FullScreenEditingOfASampleMarksTheThemeChanged) {
  addSavedTheme("Default", "Left");
  lwb::frmAdStudio& w = studio();
  w.show();
  for (int part : {0, 4}) {
    SCOPED_TRACE(part);
    w.blnThemeChanged = false;
    const QString before = w.txtListText[size_t(part)]->toPlainText();
    bool wasSelected = false;
    QString tag;
    // The double click does not return until the full-screen editor is closed. The timer is
    // therefore started beforehand, so that its work runs while that editor is open and has filled
    // the variables by the time they are checked.
    QTimer::singleShot(0, [&] {
      lwb::frmBigInput& editor = lwb::Form<lwb::frmBigInput>();
      tag = editor.txtCalledFrom->text();
      // The editor opens with the whole text selected. selectedText() marks line breaks with a
      // character of its own instead of a line feed, so this comparison suits samples of a single
      // line.
      wasSelected = editor.txtBigInput->textCursor().selectedText() == before;
      editor.txtBigInput->setPlainText("Edited in full screen");
      editor.close();   // the close box writes back as Done does
    });
    // Mouse events for a text box go to its viewport, not to the box itself.
    QTest::mouseDClick(w.txtListText[size_t(part)]->viewport(), Qt::LeftButton);
    EXPECT_EQ(tag, part == 0 ? "ThemeHeading" : "ThemeTax");
    EXPECT_TRUE(wasSelected);
    EXPECT_EQ(w.txtListText[size_t(part)]->toPlainText(), "Edited in full screen");
    EXPECT_TRUE(w.blnThemeChanged);
  }
}

TEST_F(ThemeEditorTest, SelectingANameTheListLacksSelectsNothing) {
  addSavedTheme("Default", "Left");
  addSavedTheme("Blue", "Right");
  lwb::frmAdStudio& w = studio();
  EXPECT_TRUE(w.SelectTheme("blue"));
  EXPECT_EQ(w.cboThemes->currentText(), "Blue");
  EXPECT_EQ(w.cmbCellAlign->currentText(), "Right");
  // A name that is not in the list clears the selection instead of keeping Blue, and reports it by
  // the returned false without a message box.
  EXPECT_FALSE(w.SelectTheme("Missing"));
  EXPECT_EQ(w.cboThemes->currentIndex(), -1);
  EXPECT_EQ(w.cboThemes->currentText(), "");
  EXPECT_TRUE(boxes().isEmpty());
}

// A database that does not take the theme editor's work (a read-only database file): each
// command says, under the failure, what was not saved, and nothing the seller made goes.
// Save and OK keep the theme shown, marked changed, with its fields, and the window open;
// New asks to save first and, that save refused, stays on the theme; Save As and New add
// no theme and list none; Delete keeps the theme listed and its listings' theme.
TEST_F(ThemeEditorTest, ACommandTheDatabaseRefusesSaysSoAndKeepsTheTheme) {
  // Each command queues its own answers, because the loop clears the dialogs just before it runs.
  // Reading the failure's end from the table also checks that the box names the right theme: Blue
  // for a refused save, Copy or Fresh for a theme that was not added.
  const struct {
    const char* what;
    std::function<void(lwb::frmAdStudio&)> command;
    QString notSaved;   // the end of the failure's box
  } cases[] = {
      {"Save", [](lwb::frmAdStudio& w) { w.mnuSave->trigger(); },
       "The changes to the theme Blue could not be saved.  They stay in the theme editor as you made them."},
      {"OK", [](lwb::frmAdStudio& w) { w.cmdOK->click(); },
       "The changes to the theme Blue could not be saved.  They stay in the theme editor as you made them."},
      {"Save As",
       [](lwb::frmAdStudio& w) {
         DialogService::instance().queueText("Copy");
         w.mnuSaveAs->trigger();
       },
       "The theme Copy could not be added."},
      {"New, saving the change first",
       [](lwb::frmAdStudio& w) {
         // The refused save ends the command, so the queued name is not used and the failure
         // speaks of Blue and not of Fresh.
         DialogService::instance().queueAnswer(lwb::vbYes);
         DialogService::instance().queueText("Fresh");
         w.mnuNew->trigger();
       },
       "The changes to the theme Blue could not be saved.  They stay in the theme editor as you made them."},
      {"New, leaving the change",
       [](lwb::frmAdStudio& w) {
         DialogService::instance().queueAnswer(lwb::vbNo);
         DialogService::instance().queueText("Fresh");
         w.mnuNew->trigger();
       },
       "The theme Fresh could not be added."},
      {"Delete", [](lwb::frmAdStudio& w) { w.mnuDeleteTheme->trigger(); },
       "The theme Blue could not be deleted: it stays in the list."},
      {"choosing another theme after Yes",
       [](lwb::frmAdStudio& w) {
         DialogService::instance().queueAnswer(lwb::vbYes);
         w.cboThemes_GotFocus();
         // The list asks again before it loads another theme over the changes.
         DialogService::instance().queueAnswer(lwb::vbYes);
         // The list already points to Default when the second save is refused. The editor has to
         // set it back to Blue, as the checks after the command expect.
         const int other = w.cboThemes->findText("Default");
         w.cboThemes->setCurrentIndex(other);
         emit w.cboThemes->activated(other);
       },
       "The changes to the theme Blue could not be saved.  They stay in the theme editor as you made them."},
  };
  addSavedTheme("Default", "Left");
  addSavedTheme("Blue", "Right");
  db().execute("INSERT INTO Items (ShortDescription, ThemeName) VALUES ('a', 'Blue')");
  const QStringList themesBefore = rows("SELECT Name, ThemeBlob FROM Themes ORDER BY ID");
  // Kept to restore the row at the end of each case, since the last step of a case stores a change
  // for good.
  const QString blueBefore = blobOf("Blue");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lwb::frmAdStudio& w = studio();
    w.show();
    w.SelectTheme("Blue");
    w.cmbCellAlign->setCurrentIndex(1);
    // Blue is stored as Right and now shows Center. Without the mark the commands would have
    // nothing to save and several cases would pass for the wrong reason.
    ASSERT_TRUE(w.blnThemeChanged);
    clearDialogs();
    {
      // Lasts only for the command. The reads below and the Save that must succeed run after the
      // database accepts writes again.
      const ReadOnlyDatabase readOnly;
      c.command(w);
    }
    const QList<lwb::ShownDialog> shown = DialogService::instance().shown();
    // Stops the test when no box was shown, because last() may not be called on an empty list.
    ASSERT_FALSE(shown.isEmpty());
    // The failure is the last box; the question about unsaved changes may have come before it.
    const lwb::ShownDialog& failure = shown.last();
    EXPECT_EQ(failure.title, "Error");
    EXPECT_EQ(failure.style, lwb::vbOKOnly | lwb::vbExclamation);
    EXPECT_TRUE(failure.text.startsWith("Error #  3043 was generated by Database\n")) << failure.text.toStdString();
    EXPECT_TRUE(failure.text.endsWith("\n\n" + c.notSaved)) << failure.text.toStdString();
    EXPECT_EQ(rows("SELECT Name, ThemeBlob FROM Themes ORDER BY ID"), themesBefore);
    EXPECT_EQ(rows("SELECT ThemeName FROM Items"), QStringList{"Blue"});
    EXPECT_EQ(listed(), (QStringList{"Blue", "Default"}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.cboThemes->currentText(), "Blue");
    EXPECT_EQ(w.cmbCellAlign->currentText(), "Center");
    // The mark has to survive the refusal, or the editor would let the seller leave without being
    // asked about the change.
    EXPECT_TRUE(w.blnThemeChanged);
    // The database taking it again, Save stores the change.
    clearDialogs();
    // The edit is still in the fields, so the same command now succeeds without anything being
    // entered again.
    w.mnuSave->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(storedRecord("Blue").cellAlignment, "Center");
    // Puts the row back as it was, because every case compares the themes with the list taken
    // before the loop.
    db().execute("UPDATE Themes SET ThemeBlob = ? WHERE Name = 'Blue'", {blueBefore});
    lwb::Unload<lwb::frmAdStudio>();
    flushDeletes();
  }
}

// Sample texts that the settings file cannot take (here a folder in its place): Apply
// names the file and why, rather than the texts' length, and the texts stay in their
// boxes, the theme still changed, until an Apply stores them.
TEST_F(ThemeEditorTest, SampleTextsTheSettingsFileCannotTakeAreToldWithItsFailure) {
  addSavedTheme("Default", "Left");
  setOption("PayOptions", "Cash");
  lwb::frmAdStudio& w = studio();
  w.show();
  QPlainTextEdit* payment = w.txtListText[lwb::PaymentOptionsPart];
  // Selecting everything first makes the typed keys replace "Cash" instead of being added to it.
  payment->selectAll();
  QTest::keyClicks(payment, "Cards only");
  clearDialogs();
  {
    // The settings cannot be written while this object lives. The block ends right after Apply, so
    // the second Apply further down can store the text.
    const UnwritableSettings unwritable(configPath());
    w.cmdApply->click();
  }
  const QList<lwb::ShownDialog> shown = DialogService::instance().shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, "Texts not stored");
  // The message shows the path with the platform's own separators, so the expected path is
  // converted in the same way.
  const QString file = QDir::toNativeSeparators(configPath() + "/lotwise basic.ini");
  EXPECT_TRUE(shown[0].text.startsWith("These texts were not stored: Payment Options")) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.contains(".\n\nThe settings file " + file + " ")) << shown[0].text.toStdString();
  EXPECT_TRUE(shown[0].text.endsWith("\n\nThey are still in their boxes, as you typed them: press Apply or OK to try again."))
      << shown[0].text.toStdString();
  // Advice to shorten the texts would point to their length, which has nothing to do with a file
  // that cannot be written.
  EXPECT_FALSE(shown[0].text.contains("shorten")) << shown[0].text.toStdString();
  EXPECT_EQ(payment->toPlainText(), "Cards only");
  EXPECT_TRUE(w.blnThemeChanged);
  w.cmdApply->click();
  EXPECT_EQ(setting("Options", "PayOptions"), "Cards only");
  EXPECT_FALSE(w.blnThemeChanged);
}

TEST(HexToLongTest, ReadsHexadecimalTextsAndRefusesOthers) {
  lwb::DialogService::instance().setScripted(true);
  struct Case {
    QString text;
    double value;
    bool message;
  };
  // An empty text gives 0 without a message, while G1 and a text with a blank inside give 0 with
  // one, so only the box tells the two apart. FFFFFFFF comes back as 4294967295, beyond the range
  // of a signed 32-bit number, which is why the values are held as double.
  const QList<Case> cases = {
      {"ff", 255, false}, {"0010", 16, false}, {"9CE7FF", 10283007, false}, {"", 0, false},
      {"G1", 0, true},    {"1 2", 0, true},    {"FFFFFFFF", 4294967295.0, false},
  };
  for (const Case& c : cases) {
    // The number of boxes is checked for each text, so those of the text before must be gone.
    lwb::DialogService::instance().clear();
    EXPECT_EQ(lwb::HexToLong(c.text), c.value) << c.text.toStdString();
    const auto& shown = lwb::DialogService::instance().shown();
    ASSERT_EQ(shown.size(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(shown[0].text, "Number given is not in Hex format");
      EXPECT_EQ(shown[0].style, lwb::vbCritical);
    }
  }
}

}  // namespace
}  // namespace lwbtest

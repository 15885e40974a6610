// The marketplace import window and the first-run choice.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/forms.h"
#include "core/state.h"
#include "imports/frmfirstrunimport.h"
#include "imports/frmimportkivo.h"
#include "imports/importhost.h"
#include "imports/imports_fixture.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "support/amount_cases.h"

namespace lwbtest {
namespace {

// Puts recorders in place of the two host callbacks, so a test sees whether Import got as far as
// the refresh, with which arguments and in what order, without the real refresh running. An empty
// calls list means that the import stopped earlier or was cancelled.
class KivoImportTest : public ImportsTest {
 protected:
  void SetUp() override {
    ImportsTest::SetUp();
    lwb::ImportHost().RefreshAll = [this](qint32& days, bool& getMissing) {
      // The flag is formatted as a number, so a refresh of five days with missing listings reads
      // "RefreshAll(5, 1)".
      calls << QStringLiteral("RefreshAll(%1, %2)").arg(days).arg(getMissing);
    };
    lwb::ImportHost().cmdSort_Click = [this] { calls << QStringLiteral("cmdSort_Click"); };
  }
  // Reads the stored option itself, not the window's box; an option that was not saved compares
  // equal to an empty text.
  static QString option(const QString& key) {
    return lwb::ReadSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), key).value;
  }
  QStringList calls;
};

TEST_F(KivoImportTest, TheDaysBoxKeepsWithinTwentyNine) {
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  w.activateWindow();
  // The days rule runs when the box loses focus, and focus moves reliably only in an active
  // window, hence the wait before typing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_EQ(w.txtPastDays->text(), u"0");
  // Each pair is what is typed and what the box shows once it is left: 12 stays, 45 and 99999 come
  // down to 29, and an emptied box becomes 0.
  const std::pair<QString, QString> typed[] = {
      {QStringLiteral("12"), QStringLiteral("12")},
      {QStringLiteral("45"), QStringLiteral("29")},
      {QStringLiteral("99999"), QStringLiteral("29")},
      {QString(), QStringLiteral("0")},
  };
  for (const auto& [keys, after] : typed) {
    w.txtPastDays->setFocus();
    TypeInto(w.txtPastDays, keys);
    w.txtUserid->setFocus();   // leaving the box applies its rules
    EXPECT_EQ(w.txtPastDays->text(), after) << keys.toStdString();
  }
  // Blanks are given to the function directly, without going through the typing in the box.
  EXPECT_EQ(lwb::NormalizedPastDays(QStringLiteral("  ")), u"0");
  QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
}

// The texts of the one table of typed whole numbers in the days box, key by key: Import
// goes back that many days, or refuses the text naming the box and imports nothing ("1.5"
// is not 15 days, nor 29).
TEST_F(KivoImportTest, TheDaysBoxIsReadByTheOneTableOfWholeNumbers) {
  // The guard puts the default locale back even when an ASSERT leaves the test early; otherwise
  // later tests would run under the locale of the case that failed.
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  for (const TypedWholeNumberCase& c : TypedWholeNumberCases()) {
    SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.toStdString() + "\"");
    QLocale::setDefault(QLocale(c.locale));
    lwb::DialogService::instance().clear();
    // All cases share one fixture, so dialogs, stored options and calls are cleared each time. A
    // PastDays left by an accepted case would otherwise break the check that a refused one stores
    // nothing.
    lwb::DeleteSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"));
    calls.clear();
    lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
    w.show();
    w.txtPassword->setText(QStringLiteral("pw"));
    TypeInto(w.txtPastDays, c.text);
    // What the box shows after the keys is checked on its own, since it can differ from the text
    // that was typed.
    EXPECT_EQ(w.txtPastDays->text(), c.shown);
    QTest::mouseClick(w.cmdImport, Qt::LeftButton);
    // A case with a number must be stored, passed to the refresh and close the window; a case
    // without one must show a single dialog and leave no trace.
    if (c.number) {
      EXPECT_EQ(option(QStringLiteral("PastDays")), QString::number(*c.number));
      EXPECT_EQ(calls, QStringList({QStringLiteral("RefreshAll(%1, 1)").arg(*c.number), "cmdSort_Click"}));
      EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
    } else {
      const QList<lwb::ShownDialog>& shown = lwb::DialogService::instance().shown();
      ASSERT_EQ(shown.size(), 1);
      EXPECT_TRUE(shown[0].text.startsWith(c.refusalIn(QStringLiteral("Days in the past")))) << shown[0].text.toStdString();
      EXPECT_TRUE(calls.isEmpty());
      EXPECT_EQ(option(QStringLiteral("PastDays")), QString());
      // A refusal leaves the window open, so it is cancelled here to give the next case a fresh
      // form.
      QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
    }
  }
}

TEST_F(KivoImportTest, ImportSavesTheAccountAndRefreshesWithMissingListings) {
  lwb::SharedState& s = lwb::State();
  s.SellerUserId = QStringLiteral("old");
  s.AppDatabase->execute(QStringLiteral("DELETE FROM Settings WHERE SettingName = 'DateLastGetSellerList'"));
  // This row decides where the days come from: with it the import uses the 5 in the box, without
  // it the stored PastDays. The delete before it leaves just one row of that name.
  s.AppDatabase->execute(QStringLiteral("INSERT INTO Settings (SettingName, SettingValue) VALUES (?, ?)"),
                         {QStringLiteral("DateLastGetSellerList"), QStringLiteral("2024-01-20 10:00:00")});
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  EXPECT_EQ(w.txtUserid->text(), u"old");
  w.txtUserid->setText(QStringLiteral("  seller@example.org "));
  w.txtPassword->setText(QStringLiteral(" pw "));
  w.txtPastDays->setText(QStringLiteral("5"));
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);

  EXPECT_EQ(option(QStringLiteral("UserEmail")), u"seller@example.org");
  EXPECT_EQ(option(QStringLiteral("KivoPassword")), u"pw");
  EXPECT_EQ(option(QStringLiteral("PastDays")), u"5");
  // The seller fields keep the blanks as typed, while the stored options and the Api fields get
  // the trimmed texts.
  EXPECT_EQ(s.SellerUserId, u"  seller@example.org ");
  EXPECT_EQ(s.SellerPassword, u" pw ");
  EXPECT_EQ(s.ApiUserId, u"seller@example.org");
  EXPECT_EQ(s.ApiPassword, u"pw");
  EXPECT_EQ(calls, QStringList({"RefreshAll(5, 1)", "cmdSort_Click"}));
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
  // The password never reaches the settings file.
  EXPECT_FALSE(fileBytes(configPath() + QStringLiteral("/lotwise basic.ini")).contains("pw"));
}

// A user ID the seller leaves as the box shows it stays as stored, blanks and all: Import
// writes it back neither trimmed nor otherwise.
TEST_F(KivoImportTest, AUserIdLeftAsShownStaysAsStored) {
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("UserEmail"),
                   QStringLiteral(" pat-seller "));
  // The window fills its box from the state, not from the setting, so both must hold the same text
  // for the box to count as untouched.
  lwb::State().SellerUserId = QStringLiteral(" pat-seller ");
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  EXPECT_EQ(w.txtUserid->text(), u" pat-seller ");
  w.txtPastDays->setText(QStringLiteral("5"));
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  // An import that never ran would also leave the setting alone, so the check below proves
  // something only once this one holds.
  EXPECT_FALSE(calls.isEmpty()) << "the import did not run";
  EXPECT_EQ(option(QStringLiteral("UserEmail")), u" pat-seller ") << "the stored user ID was written over";
}

TEST_F(KivoImportTest, WithoutTheSellerListDateTheStoredDaysAreUsed) {
  lwb::State().AppDatabase->execute(QStringLiteral("DELETE FROM Settings WHERE SettingName = 'DateLastGetSellerList'"));
  // The stored 12 and the typed 3 differ on purpose: the expected RefreshAll(12, 1) shows which of
  // them was used.
  lwb::SaveSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("Options"), QStringLiteral("PastDays"),
                   QStringLiteral("12"));
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  w.txtPastDays->setText(QStringLiteral("3"));
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_EQ(calls, QStringList({"RefreshAll(12, 1)", "cmdSort_Click"}));
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
}

TEST_F(KivoImportTest, CancelChangesNothing) {
  lwb::State().SellerUserId = QStringLiteral("old");
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  // The new name exists only in the box; the state must still say "old" after Cancel, and the
  // option must stay empty.
  w.txtUserid->setText(QStringLiteral("new"));
  QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
  EXPECT_EQ(lwb::State().SellerUserId, u"old");
  EXPECT_EQ(option(QStringLiteral("UserEmail")), u"");
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
}

TEST_F(KivoImportTest, AnAccountThatCannotBeSavedStopsBeforeAnyDownload) {
  // The settings folder becomes a plain file: nothing can be written there any more.
  ASSERT_TRUE(QDir(configPath()).removeRecursively());
  QFile folder(configPath());
  ASSERT_TRUE(folder.open(QIODevice::WriteOnly));
  folder.close();
  lwb::frmImportKivo& w = lwb::Form<lwb::frmImportKivo>();
  w.show();
  w.txtUserid->setText(QStringLiteral("seller"));
  QTest::mouseClick(w.cmdImport, Qt::LeftButton);
  EXPECT_TRUE(calls.isEmpty());
  ASSERT_EQ(lwb::DialogService::instance().shown().size(), 1);
  EXPECT_TRUE(lwb::DialogService::instance().shown()[0].text.contains(u"could not be saved"));
  EXPECT_TRUE(lwb::IsLoaded<lwb::frmImportKivo>());
  // After the failed save the window stays open with Import enabled, so the seller can try again
  // without typing the account anew.
  EXPECT_TRUE(w.cmdImport->isEnabled());
  QTest::mouseClick(w.cmdCancel, Qt::LeftButton);
  EXPECT_FALSE(lwb::IsLoaded<lwb::frmImportKivo>());
}

// Without a click the preselected Kivo option is what OK confirms. Closing the window instead
// leaves the choice empty, even though the last case had already picked BW.
TEST_F(KivoImportTest, FirstRunChoice) {
  lwb::SharedState& s = lwb::State();
  struct Case {
    const char* option;
    bool confirm;
    QString expected;
  };
  const Case cases[] = {
      {nullptr, true, QStringLiteral("Kivo")},
      {"optImportBW", true, QStringLiteral("BW")},
      {"optNoImport", true, QStringLiteral("None")},
      {"optImportBW", false, QString()},
  };
  for (const Case& c : cases) {
    // The choice outlives the window, so without clearing it the "None" of the third case would
    // still be there when the fourth expects an empty text.
    s.FirstRunImportChoice.clear();
    lwb::frmFirstRunImport& w = lwb::Form<lwb::frmFirstRunImport>();
    w.show();
    EXPECT_TRUE(w.optImportKivo->isChecked());
    // A null name means no click, which keeps the default; any name other than optImportBW selects
    // the no-import button.
    if (c.option) (QLatin1String(c.option) == u"optImportBW" ? w.optImportBW : w.optNoImport)->click();
    if (c.confirm) QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    else w.close();
    EXPECT_EQ(s.FirstRunImportChoice, c.expected);
    EXPECT_FALSE(lwb::IsLoaded<lwb::frmFirstRunImport>());
    // Events queued by the closing window are handled before the next case asks for the form
    // again.
    QCoreApplication::processEvents();
  }
}

}  // namespace
}  // namespace lwbtest

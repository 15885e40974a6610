// The listing editor: reading the current listing, saving what the seller changed, and
// the locks and commands that follow the listing's state.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "platform/db.h"
#include "support/fixture.h"

namespace lwbtest {
namespace {

using lwb::State;

// Runs a ListingEditor on its own, without the main window, against a real database made anew for
// each test. A test inserts rows with add(), has show() put the shared ItemsRecordset on one of
// them and the editor read it, changes the boxes as the seller would, and then checks with field()
// what was stored. The editor and these helpers meet only in State(), so SetUp() must have filled
// it before any of them runs. What the editor asks of the menu lands in commands.
class EditorTest : public LwbTest {
 protected:
  void SetUp() override {
    LwbTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    State().ProgramFolder = homePath();
    State().SettingsAppName = QStringLiteral("Lotwise Basic");
    State().DatabasePath = homePath() + QStringLiteral("/lwbasic.db");
    lwb::CreateShippedDatabase(State().DatabasePath);
    State().AppDatabase = lwb::Database::open(State().DatabasePath);
    lwb::UpdateDatabase();
    lwb::UpdateDatabase2();
    // Stands in for the main window: the hash keeps the last state reported for each command, and
    // a key that was never reported reads as false.
    editor.setCommandEnabled = [this](const QString& key, bool on) { commands[key] = on; };
  }
  void TearDown() override {
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
    LwbTest::TearDown();
  }
  qint64 add(const QString& sql, const QVariantList& values) {
    State().AppDatabase->execute(sql, values);
    return State().AppDatabase->lastInsertId();
  }
  // Opens the recordset anew on each call, so rows added since the last one are in it. The
  // bookmark is the listing's ID, and it must be set before ReadRecord(), which reads the current
  // row.
  void show(qint64 id) {
    State().ItemsRecordset = State().AppDatabase->openRecordset(QStringLiteral("SELECT * FROM Items ORDER BY ID"));
    State().ItemsRecordset->setBookmark(id);
    editor.ReadRecord();
  }
  // Asks the database itself, not the recordset or the editor, so a test sees what was really
  // stored. A column name cannot be a bound parameter, hence the quoted insertion into the SQL.
  QVariant field(qint64 id, const char* name) {
    return State().AppDatabase->scalar(QStringLiteral("SELECT \"%1\" FROM Items WHERE ID = ?").arg(QLatin1String(name)),
                                       {id});
  }

  lwb::ListingEditor editor;
  QHash<QString, bool> commands;
};

TEST_F(EditorTest, ShowsTheListingAndSavesOnlyWhatTheSellerChanged) {
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Description, MinBid, Reserve, Quantity, "
                                       "ListingType, Active, DateAuctionEnds, KivoID, SubTitle) "
                                       "VALUES (?, ?, ?, NULL, 3, 9, 0, ?, ?, NULL)"),
                        {"Old title", "Text", 1.005, "2024-03-05 14:30:00", ""});
  show(id);
  EXPECT_EQ(editor.txtID->text(), QString::number(id));
  EXPECT_EQ(editor.txtShortDescription->text(), QStringLiteral("Old title"));
  EXPECT_EQ(editor.txtMinBid->text(), QStringLiteral("1.00"));   // shown with two decimals
  EXPECT_EQ(editor.txtReserve->text(), QString());
  EXPECT_EQ(editor.txtQuantity->text(), QStringLiteral("3"));
  EXPECT_EQ(editor.SSDBListingType->currentText(), QStringLiteral("Fixed Price"));
  EXPECT_EQ(editor.cboStatus->currentText(), QStringLiteral("Archived"));
  EXPECT_EQ(editor.txtDateAuctionEnds->text(), QStringLiteral("2024-03-05 14:30:00"));

  editor.txtShortDescription->setText(QStringLiteral("New title"));
  editor.cboStatus->setCurrentIndex(0);
  editor.txtQuantity->setText(QStringLiteral("5"));
  // Three boxes differ from what was read, so three fields may change. Writing every box back
  // would turn MinBid 1.005 into 1.00 and the NULL of Reserve into an empty text or a zero.
  editor.SaveRecord();
  EXPECT_EQ(field(id, "ShortDescription"), QStringLiteral("New title"));
  EXPECT_EQ(field(id, "Active"), true);
  EXPECT_EQ(field(id, "Quantity"), 5);
  // What the editor only showed is left as it is stored.
  EXPECT_EQ(field(id, "MinBid"), 1.005);
  EXPECT_TRUE(field(id, "Reserve").isNull());
  EXPECT_TRUE(field(id, "SubTitle").isNull());
  EXPECT_EQ(field(id, "ListingType"), 9);

  // Saving again without a change writes nothing.
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Elsewhere' WHERE ID = ?"), {id});
  // The title box still holds "New title" while the row says "Elsewhere". The save must therefore
  // compare with what the editor last read or saved, not with the row.
  editor.SaveRecord();
  EXPECT_EQ(field(id, "ShortDescription"), QStringLiteral("Elsewhere"));
}

TEST_F(EditorTest, NeverWritesOneListingsEditsIntoAnother) {
  const qint64 first = add(QStringLiteral("INSERT INTO Items (ShortDescription) VALUES (?)"), {"First"});
  const qint64 second = add(QStringLiteral("INSERT INTO Items (ShortDescription) VALUES (?)"), {"Second"});
  show(first);
  editor.txtShortDescription->setText(QStringLiteral("Typed for the first"));
  // The recordset moves on without the editor reading the row: the edit goes to the
  // listing the editor shows.
  State().ItemsRecordset->setBookmark(second);
  editor.SaveRecord();
  EXPECT_EQ(field(second, "ShortDescription"), QStringLiteral("Second"));
  EXPECT_EQ(field(first, "ShortDescription"), QStringLiteral("Typed for the first"));
}

TEST_F(EditorTest, ARowThatCannotBeWrittenKeepsItsValuesAndReportsTheFailure) {
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Quantity) VALUES (?, 1)"), {"Short"});
  show(id);
  editor.txtShortDescription->setText(QStringLiteral("Fits"));
  editor.txtQuantity->setText(QStringLiteral("100000"));   // beyond a 16-bit field
  // A 16-bit field ends at 32767, so 100000 is refused. The new title is valid, yet it must not be
  // stored without the quantity.
  EXPECT_THROW(editor.SaveRecord(), lwb::DbError);
  EXPECT_EQ(field(id, "ShortDescription"), QStringLiteral("Short"));
  // An edit left open after the failure would carry over into the next use of the shared
  // recordset.
  EXPECT_FALSE(State().ItemsRecordset->editing());
}

TEST_F(EditorTest, ListingsOnTheMarketplaceLockTheirDefinition) {
  struct Case {
    QString kivoId, bidder;
    QVariant ends;
    bool locked;
  } cases[] = {
      {"", "", QVariant(), false},
      {"12345", "", QVariant(), true},
      {"", "buyer1", QVariant(), true},
      {"", "", "2024-01-01 10:00:00", true},
  };
  // One of the three values is enough to lock the listing. The commands hash lives on between
  // cases, so the third case also shows that the commands turned on by the second go off again.
  for (const Case& c : cases) {
    const qint64 id = add(QStringLiteral("INSERT INTO Items (KivoID, CurrentBidder, DateAuctionEnds) VALUES (?, ?, ?)"),
                          {c.kivoId, c.bidder, c.ends});
    show(id);
    EXPECT_EQ(editor.txtShortDescription->isEnabled(), !c.locked) << c.kivoId.toStdString();
    EXPECT_EQ(editor.txtMinBid->isEnabled(), !c.locked);
    EXPECT_EQ(editor.SSDBListingType->isEnabled(), !c.locked);
    EXPECT_TRUE(editor.txtGroup->isEnabled());
    // The item number decides the after-sale and refresh commands.
    EXPECT_EQ(commands.value(QStringLiteral("Ended")), !c.kivoId.isEmpty());
    EXPECT_EQ(commands.value(QStringLiteral("KList")), !c.kivoId.isEmpty());
  }
}

TEST_F(EditorTest, PreviewCommandsNeedATitleAndADescription) {
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Description) VALUES (?, ?)"), {"T", ""});
  show(id);
  EXPECT_FALSE(commands.value(QStringLiteral("Locally")));
  // Nothing is saved or read again here: the change of the text alone must make the editor report
  // the commands anew.
  editor.txtDescription->setPlainText(QStringLiteral("Some text"));
  EXPECT_TRUE(commands.value(QStringLiteral("Locally")));
  EXPECT_TRUE(commands.value(QStringLiteral("Remotely")));
  editor.txtShortDescription->clear();
  EXPECT_FALSE(commands.value(QStringLiteral("Remotely")));
}

}  // namespace
}  // namespace lwbtest

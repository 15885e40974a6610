// The listing editor: reading the current listing, saving what the seller changed, and
// the locks and commands that follow the listing's state.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/state.h"
#include "editor/listingeditor.h"
#include "editor_fixture.h"
#include "platform/db.h"

namespace lwbtest {
namespace {

using lwb::State;

// Listings added with SQL of their own; the editor and its recorded commands are the
// fixture's.
class EditorTest : public EditorFixture {
 protected:
  // Columns left out of the SQL take the table's defaults. The ID is read straight after the
  // insert, before another one can replace it.
  qint64 add(const QString& sql, const QVariantList& values) {
    State().AppDatabase->execute(sql, values);
    return State().AppDatabase->lastInsertId();
  }
  // This overload hides the base class's field() within these tests, so it names the base
  // explicitly; without that it would not reach the QString version.
  QVariant field(qint64 id, const char* name) { return EditorFixture::field(id, QString::fromLatin1(name)); }
};

TEST_F(EditorTest, ShowsTheListingAndSavesOnlyWhatTheSellerChanged) {
  // The row mixes the cases a save could spoil: a price with more than two decimals, a NULL
  // number, a NULL text and an empty text.
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Description, MinBid, Reserve, Quantity, "
                                       "ListingType, Active, DateAuctionEnds, KivoID, SubTitle) "
                                       "VALUES (?, ?, ?, NULL, 3, 9, 0, ?, ?, NULL)"),
                        {"Old title", "Text", 1.005, "2024-03-05 14:30:00", ""});
  show(id);
  EXPECT_EQ(editor.txtID->text(), QString::number(id));
  EXPECT_EQ(editor.txtShortDescription->text(), QStringLiteral("Old title"));
  // The double nearest to 1.005 lies just below it, so it rounds to 1.00 and not 1.01. Writing the
  // box's text back would therefore change the stored price.
  EXPECT_EQ(editor.txtMinBid->text(), QStringLiteral("1.00"));   // shown with two decimals
  EXPECT_EQ(editor.txtReserve->text(), QString());
  EXPECT_EQ(editor.txtQuantity->text(), QStringLiteral("3"));
  EXPECT_EQ(editor.SSDBListingType->currentText(), QStringLiteral("Fixed Price"));
  EXPECT_EQ(editor.cboStatus->currentText(), QStringLiteral("Archived"));
  EXPECT_EQ(editor.txtDateAuctionEnds->text(), QStringLiteral("2024-03-05 14:30:00"));

  // The end date locks this listing's title box, but setText works on a disabled box, so the edit
  // still counts as a change to save.
  editor.txtShortDescription->setText(QStringLiteral("New title"));
  // Index 0 is the active status, stored as true; the row began as archived, stored as false.
  editor.cboStatus->setCurrentIndex(0);
  editor.txtQuantity->setText(QStringLiteral("5"));
  editor.SaveRecord();
  EXPECT_EQ(field(id, "ShortDescription"), QStringLiteral("New title"));
  EXPECT_EQ(field(id, "Active"), true);
  EXPECT_EQ(field(id, "Quantity"), 5);
  // What the editor only showed is left as it is stored.
  EXPECT_EQ(field(id, "MinBid"), 1.005);
  // An empty box must not turn a NULL into an empty text or a zero.
  EXPECT_TRUE(field(id, "Reserve").isNull());
  EXPECT_TRUE(field(id, "SubTitle").isNull());
  EXPECT_EQ(field(id, "ListingType"), 9);

  // Saving again without a change writes nothing.
  State().AppDatabase->execute(QStringLiteral("UPDATE Items SET ShortDescription = 'Elsewhere' WHERE ID = ?"), {id});
  // The title box still holds "New title". A save has to compare it with what the previous save
  // stored; compared with the "Old title" first read, it would count as changed and overwrite
  // "Elsewhere".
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
  // The save must find its row by the ID the editor read, since the recordset's current row is now
  // the second listing.
  editor.SaveRecord();
  EXPECT_EQ(field(second, "ShortDescription"), QStringLiteral("Second"));
  EXPECT_EQ(field(first, "ShortDescription"), QStringLiteral("Typed for the first"));
}

TEST_F(EditorTest, ARowThatCannotBeWrittenKeepsItsValuesAndReportsTheFailure) {
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Quantity) VALUES (?, 1)"), {"Short"});
  show(id);
  editor.txtShortDescription->setText(QStringLiteral("Fits"));
  // The new title alone would be accepted, but 100000 is above 32767, the largest signed 16-bit
  // number. Pairing them shows that one refused value holds back the whole save, not just its own
  // column.
  editor.txtQuantity->setText(QStringLiteral("100000"));   // beyond a 16-bit field
  EXPECT_THROW(editor.SaveRecord(), lwb::DbError);
  EXPECT_EQ(field(id, "ShortDescription"), QStringLiteral("Short"));
  // A failed save must also close its edit, or the recordset would stay in editing mode with
  // half-entered values.
  EXPECT_FALSE(State().ItemsRecordset->editing());
}

// An item number, a bidder or an end date is each enough to lock the listing. An item number of
// blanks counts as none, so the second case stays unlocked.
TEST_F(EditorTest, ListingsOnTheMarketplaceLockTheirDefinition) {
  struct Case {
    QString kivoId, bidder;
    QVariant ends;
    bool locked;
  } cases[] = {
      {"", "", QVariant(), false},
      {"  ", "", QVariant(), false},
      {"12345", "", QVariant(), true},
      {"", "buyer1", QVariant(), true},
      {"", "", "2024-01-01 10:00:00", true},
  };
  for (const Case& c : cases) {
    const qint64 id = add(QStringLiteral("INSERT INTO Items (KivoID, CurrentBidder, DateAuctionEnds) VALUES (?, ?, ?)"),
                          {c.kivoId, c.bidder, c.ends});
    show(id);
    // The list's type is spelled out because the controls are of different classes, from which the
    // compiler could not deduce a common element type.
    for (QWidget* w : std::initializer_list<QWidget*>{editor.txtShortDescription, editor.txtMinBid, editor.txtReserve,
                                                      editor.SSDBListingType, editor.cboAuctionLength, editor.chkBold,
                                                      editor.txtCategoryNumber, editor.cmdCategory[1]})
      EXPECT_EQ(w->isEnabled(), !c.locked) << c.kivoId.toStdString() << " " << w->objectName().toStdString();
    // Group and cost stay open in every case, locked or not.
    EXPECT_TRUE(editor.txtGroup->isEnabled());
    EXPECT_TRUE(editor.txtCost->isEnabled());
    // The item number decides the after-sale and refresh commands.
    EXPECT_EQ(commands.value(QStringLiteral("Ended")), !c.kivoId.trimmed().isEmpty());
    EXPECT_EQ(commands.value(QStringLiteral("KList")), !c.kivoId.trimmed().isEmpty());
  }
}

TEST_F(EditorTest, PreviewCommandsNeedATitleAndADescription) {
  const qint64 id = add(QStringLiteral("INSERT INTO Items (ShortDescription, Description) VALUES (?, ?)"), {"T", ""});
  show(id);
  EXPECT_FALSE(commands.value(QStringLiteral("Locally")));
  // Nothing is saved or read again from here on, so the commands must follow the text as it
  // changes in the boxes.
  editor.txtDescription->setPlainText(QStringLiteral("Some text"));
  EXPECT_TRUE(commands.value(QStringLiteral("Locally")));
  EXPECT_TRUE(commands.value(QStringLiteral("Remotely")));
  // The description is still filled in, so this shows that a missing title alone turns the preview
  // off.
  editor.txtShortDescription->clear();
  EXPECT_FALSE(commands.value(QStringLiteral("Remotely")));
}

}  // namespace
}  // namespace lwbtest

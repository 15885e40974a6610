// The item-specifics window of a listing's category: what the More button does before
// any window (the category's kind, the default selection, the stored definitions), and
// the window on its page: Cancel keeps the default selection, OK stores the answers.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEngineView>
#include <optional>

#include "core/state.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "specifics/definitions.h"
#include "specifics/frmadditionalattributes.h"
#include "specifics/frmattributes.h"
#include "windows_fixture.h"

namespace lwbtest {
namespace {

using lwb::State;

// Set 1785 is the id that SetUp's mapping row gives category 377, so the definitions, the mapping
// and the AttributeSet expected in the listing fields have to agree on it.
const QString kDefinitions = QStringLiteral(
    "<Kivo><Characteristics><CharacteristicsSet id=\"1785\"><CharacteristicsList><Initial>"
    "<Attribute id=\"20\"><Label>Wood</Label></Attribute></Initial></CharacteristicsList></CharacteristicsSet>"
    "</Characteristics></Kivo>");

// A page with a text entry showing the value stored before, and two more (a form of fewer
// than four elements reads as no answers).
const QString kStyle = QStringLiteral(
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
    "<xsl:variable name=\"set\" select=\"Kivo/SelectedAttributes/AttributeSet/@id\"/>"
    "<xsl:template match=\"/\"><html><body><form name=\"attrs\" method=\"post\" action=\"atts.html\">"
    "<input type=\"hidden\" name=\"vcsid\" value=\"{$set}\"/>"
    "<input type=\"text\" id=\"t20\" name=\"attr_t{$set}_20\" "
    "value=\"{Kivo/SelectedAttributes/AttributeSet/Attribute[@id=20]/Value/Name}\"/>"
    "<input type=\"text\" name=\"attr_t{$set}_21\"/><input type=\"text\" name=\"attr_t{$set}_22\"/>"
    "</form></body></html></xsl:template></xsl:stylesheet>");

// The argument goes in as it is, without encoding, so a test can also pass text that is not Base64
// and see the decoding fail.
QString styleAnswer(const QByteArray& base64) {
  return QStringLiteral("<Kivo><AttributesXSL><XslFile name=\"syi_attributes.xsl\" version=\"1\">") +
         QString::fromLatin1(base64) + QStringLiteral("</XslFile></AttributesXSL></Kivo>");
}

// Every test starts with two plain categories, of which only 377 is mapped to a characteristics
// set, one vehicle category, and a definition and a style sheet in Domains. A test then spoils or
// picks just the piece it is about.
class ItemSpecificsWindowTest : public WindowsFixture {
 protected:
  void SetUp() override {
    WindowsFixture::SetUp();
    QString error;
    // A failed assertion here ends SetUp and the test body does not run, with the control's own
    // error text in the output.
    ASSERT_TRUE(lwb::RegisterControl(QStringLiteral(LWB_HTMLQZV_CONTROL), &error)) << error.toStdString();
    addCategory(377, 0, QStringLiteral("Fiction"));
    addCategory(378, 0, QStringLiteral("Poetry"));
    // The last argument sets this category apart from the two above, and
    // AVehicleCategoryOpensTheAttributeWindow relies on it to get the other window.
    addCategory(6025, 0, QStringLiteral("Touring"), 2);
    lwb::Database& db = *State().AppDatabase;
    if (!db.tableExists(QStringLiteral("Domains"))) lwb::CreateDomainsTable();
    // The mapping as its download makes it.
    if (db.tableExists(QStringLiteral("DomainMappings"))) db.dropTable(QStringLiteral("DomainMappings"));
    // Category 378 gets no row on purpose: it is the "no mapping" case below.
    db.execute(QStringLiteral("CREATE TABLE DomainMappings (CategoryID VARCHAR(20), CSID VARCHAR(20), CatEnabled VARCHAR(1))"));
    db.execute(QStringLiteral("INSERT INTO DomainMappings (CategoryID, CSID, CatEnabled) VALUES ('377', '1785', '0')"));
    setDomain(QStringLiteral("GetAttributesCSMaster"), kDefinitions);
    // Base64 as mail carries it, in lines.
    QByteArray base64 = kStyle.toUtf8().toBase64();
    // The first break goes in at 76. Each break adds two bytes, so the next one belongs at 76 + 2
    // + 76 = 154, which is 78 further on, and every full line keeps 76 characters.
    for (qsizetype at = 76; at < base64.size(); at += 78) base64.insert(at, "\r\n");
    setDomain(QStringLiteral("GetAttributesXSLMaster"), styleAnswer(base64));
  }
  // The old row is deleted first, so a key has one row however often a test replaces its value.
  static void setDomain(const QString& key, const QString& xml) {
    State().AppDatabase->execute(QStringLiteral("DELETE FROM Domains WHERE Key = ?"), {key});
    State().AppDatabase->execute(QStringLiteral("INSERT INTO Domains (Key, XMLBlob) VALUES (?, ?)"), {key, xml});
  }
  // Dialogs of every kind are returned, so a test that expects one box, or none, also rules out
  // dialogs other than messages.
  static QList<lwb::ShownDialog> boxes() { return lwb::DialogService::instance().shown(); }
};

// The expected selection shows how far each run came. The unmapped category ends with an empty
// selection, while the bad style sheet is noticed only after the default selection for set 1785
// has been stored.
TEST_F(ItemSpecificsWindowTest, WithoutWhatThePageNeedsAMessageAndNoWindow) {
  const struct {
    const char* name;
    const char* category;
    const char* styleBase64;   // null: the stored one
    const char* message;
    const char* selection;     // XMLBlob2 afterwards
  } cases[] = {
      {"no category", "", nullptr, "Choose the category first.", " "},
      {"unknown category", "4242", nullptr, "The category 4242 is not in the category list.", " "},
      {"no mapping", "378", nullptr, "The Domain Key: 378 was not found in the Domains table.", ""},
      {"style sheet not Base64", "377", "@@not base64@@", "Lotwise Basic could not load your item specifics.",
       "<SelectedAttributes><AttributeSet id=\"1785\"></AttributeSet></SelectedAttributes>"},
  };
  for (const auto& c : cases) {
    lwb::DialogService::instance().clear();
    // The replaced style sheet stays for the rest of the loop, so this case has to remain the last
    // one, or later cases would run with it too.
    if (c.styleBase64) setDomain(QStringLiteral("GetAttributesXSLMaster"), styleAnswer(c.styleBase64));
    const qint64 id = showListing();
    editor->txtCategoryNumber2->setText(QString::fromLatin1(c.category));
    // Index 1 stands for the listing's second category, which is why the number is typed into
    // txtCategoryNumber2 and the result is read from XMLBlob2. Index 0 in the other tests goes
    // with CategoryNumber and XMLBlob.
    lwb::EditItemSpecifics(*editor, 1);
    ASSERT_EQ(boxes().size(), 1) << c.name;
    EXPECT_TRUE(boxes().first().text.startsWith(QString::fromLatin1(c.message))) << boxes().first().text.toStdString();
    EXPECT_EQ(field(id, "XMLBlob2").toString(), c.selection) << c.name;
  }
}

TEST_F(ItemSpecificsWindowTest, AVehicleCategoryOpensTheAttributeWindow) {
  showListing({{"CategoryNumber", 6025}});
  bool shown = false;
  // The handler is set up before the call, because EditItemSpecifics returns only after the window
  // is closed.
  whenModal([&](QWidget* window) {
    auto* vehicle = qobject_cast<lwb::frmAdditionalAttributes*>(window);
    ASSERT_NE(vehicle, nullptr);
    shown = vehicle->fraMotorcycles->isVisible();
    QTest::mouseClick(vehicle->cmdCancel, Qt::LeftButton);
  });
  lwb::EditItemSpecifics(*editor, 0);
  // The flag also fails the test when no window opened at all, since the handler would then never
  // have set it.
  EXPECT_TRUE(shown);
}

#ifndef LWB_SANITIZE
// Runs a script in the page of the window's control; its result.
QVariant js(QWidget* window, const QString& script) {
  auto* view = window->findChild<QWebEngineView*>(QStringLiteral("webMain"));
  if (!view) return {};
  // The callback can arrive after the wait below has given up and this function has returned, so
  // it shares ownership of the result instead of pointing at a local variable.
  auto result = std::make_shared<std::optional<QVariant>>();
  view->page()->runJavaScript(script, [result](const QVariant& v) { *result = v; });
  // qWait keeps the event loop running, which the page needs to deliver its answer. After 100
  // waits of 50 ms, about 5 seconds, the result is a null QVariant, which reads as false or as an
  // empty string.
  for (int i = 0; i < 100 && !*result; ++i) QTest::qWait(50);
  return result->value_or(QVariant());
}

// The page loads on its own time, so the entry is polled for. A round takes 50 ms when the script
// answers at once and about 5 seconds more when it does not.
bool waitForEntry(QWidget* window) {
  for (int i = 0; i < 100; ++i) {
    if (js(window, QStringLiteral("document.getElementById('t20') !== null")).toBool()) return true;
    QTest::qWait(50);
  }
  return false;
}

// Three openings on the same listing build on each other: the first leaves the default selection,
// the second stores an answer over it, and the third must read that answer back.
TEST_F(ItemSpecificsWindowTest, CancelKeepsTheDefaultSelectionAndOkStoresTheAnswers) {
  const qint64 id = showListing({{"CategoryNumber", 377}});
  bool cancelled = false;
  QList<QRect> places;   // where each opening shows the window: where the one before left it
  whenModal([&](QWidget* window) {
    ASSERT_TRUE(qobject_cast<lwb::frmAttributes*>(window));
    places << QRect(window->pos(), window->size());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(waitForEntry(window));
    QTest::keyClick(window, Qt::Key_Escape);
    cancelled = true;
  });
  lwb::EditItemSpecifics(*editor, 0);
  ASSERT_TRUE(cancelled);
  // The selection is written before the window opens, so it is there although the window was
  // cancelled. The answers field stays blank.
  EXPECT_EQ(field(id, "XMLBlob").toString(), "<SelectedAttributes><AttributeSet id=\"1785\"></AttributeSet></SelectedAttributes>");
  EXPECT_EQ(field(id, "AddItemXMLBlob").toString().trimmed(), "");

  whenModal([&](QWidget* window) {
    auto* page = qobject_cast<lwb::frmAttributes*>(window);
    ASSERT_TRUE(page);
    places << QRect(window->pos(), window->size());
    ASSERT_TRUE(waitForEntry(window));
    // js waits for the script's result, so the value is in the entry before OK is clicked. The
    // ampersand must be escaped in the stored XML and come back plain in the third opening.
    js(window, QStringLiteral("document.getElementById('t20').value = \"Oak & O'Neil\"; true"));
    QTest::mouseClick(page->cmdOK, Qt::LeftButton);
  });
  lwb::EditItemSpecifics(*editor, 0);
  EXPECT_TRUE(field(id, "XMLBlob").toString().contains("Oak &amp; O'Neil")) << field(id, "XMLBlob").toString().toStdString();
  EXPECT_TRUE(field(id, "AddItemXMLBlob").toString().contains("<AttributeSet id=\"1785\">"))
      << field(id, "AddItemXMLBlob").toString().toStdString();
  EXPECT_TRUE(boxes().isEmpty());

  // The answer stored shows again.
  QString shown;
  whenModal([&](QWidget* window) {
    places << QRect(window->pos(), window->size());
    ASSERT_TRUE(waitForEntry(window));
    shown = js(window, QStringLiteral("document.getElementById('t20').value")).toString();
    QTest::mouseClick(qobject_cast<lwb::frmAttributes*>(window)->cmdCancel, Qt::LeftButton);
  });
  lwb::EditItemSpecifics(*editor, 0);
  EXPECT_EQ(shown, "Oak & O'Neil");
  // This must stop the test before the list is indexed, and it shows that all three handlers ran.
  ASSERT_EQ(places.size(), 3);
  EXPECT_EQ(places[1], places[0]);
  EXPECT_EQ(places[2], places[0]);
}
#endif

}  // namespace
}  // namespace lwbtest

// The designer templates of the marketplace and the designer themes made from them.
#include <QApplication>
#include <QComboBox>
#include <QFile>

#include "core/state.h"
#include "description/designertemplates.h"
#include "description/themerecord.h"
#include "description_fixture.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "support/fake_marketplace.h"
#include "support/program_database.h"

namespace lwbtest {
namespace {

// Runs the refresh against a fake marketplace that answers GetDescriptionTemplates from a file.
// The helpers read back the rows, themes and log that a refresh leaves, so the tests compare whole
// tables rather than single values.
class DesignerTemplatesTest : public DescriptionTest {
 protected:
  void SetUp() override {
    DescriptionTest::SetUp();
    lwb::State().ApiUserId = QStringLiteral("seller-one");
    lwb::State().ApiPassword = QStringLiteral("Pw-templates");
    market = std::make_unique<FakeMarketplace>();
    market->connectProgram();
    market->answerFile("GetDescriptionTemplates", "description/getdescriptiontemplates.xml");
  }
  void TearDown() override {
    // The fake goes before the base class tears down, in the reverse order of SetUp.
    market.reset();
    DescriptionTest::TearDown();
  }
  // The last column tells whether template XML was stored: 0 for a row that has it, 1 for a row
  // whose TemplateXML is null.
  static QStringList templates() {
    return rows("SELECT Id, GroupId, Name, ImageURL, Type, TemplateXML IS NULL FROM DesignerTemplates ORDER BY Id");
  }
  static QStringList themes() { return rows("SELECT Name, QFTheme, QFThemeId FROM Themes ORDER BY Name"); }
  static QString logText() {
    QFile log(lwb::LogFilePath());
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  static QString designerBlob(const QString& name, qint32 colour) {
    return lwb::EncodeThemeRecord(lwb::DesignerThemeRecord(name, colour), lwb::ThemeFlagStyle::Fresh);
  }

  std::unique_ptr<FakeMarketplace> market;
};

// Rows come in Id order. The layout, 201, is kept with group 0 and no XML, and for that reason has
// no entry in kThemeRows, which holds the Theme rows alone, in name order.
const QStringList kTemplateRows = {
    "101|1|Nightlife|https://designer.quillframe.example/thumbs/nightlife.gif|Theme|0",
    "102|2|Harbour|https://designer.quillframe.example/thumbs/harbour.gif|Theme|0",
    "103|1|Sports|https://designer.quillframe.example/thumbs/sports.gif|Theme|0",
    "201|0|Two Columns|https://designer.quillframe.example/thumbs/columns.gif|Layout|1",
};
const QStringList kThemeRows = {"Harbour|true|102", "Nightlife|true|101", "Sports|true|103"};

TEST_F(DesignerTemplatesTest, TemplatesBecomeRowsAndDesignerThemesWithTheirColours) {
  ASSERT_TRUE(lwb::RefreshDesignerTemplates());
  EXPECT_EQ(templates(), kTemplateRows);
  EXPECT_EQ(themes(), kThemeRows);
  EXPECT_EQ(blobOf("Nightlife"), designerBlob("Nightlife", 10040115));
  // Colours are stored with red in the low byte, so #FFE79C becomes 0x9C * 65536 + 0xE7 * 256 +
  // 0xFF = 10283007. The #0000FF that comes before it in the same element is passed over.
  EXPECT_EQ(blobOf("Harbour"), designerBlob("Harbour", 10283007));   // the last colour of ThemeUserContent
  EXPECT_EQ(blobOf("Sports"), designerBlob("Sports", 16777215));      // fixed, whatever the template holds
  EXPECT_EQ(boxes(), QStringList({"Templates updated: Quillframe Templates are up to date."}));
  EXPECT_FALSE(lwb::GetSetting("Lotwise Basic", "Maint", "LastRefreshQFTemplates").isEmpty());

  // The stored template is the whole element and parses again on its own.
  lwb::XmlDocument stored;
  // Loading the column as a document of its own fails unless the TemplateXML element was stored
  // with its tags. The text read below must come back with its markup unescaped, since the colour
  // search works on that text.
  ASSERT_TRUE(stored.loadXml(
      db().scalar("SELECT TemplateXML FROM DesignerTemplates WHERE Id = 102").toString()));
  EXPECT_EQ(stored.selectSingleNode("TemplateXML/ThemeUserContent").text(),
            "<td bgcolor=\"#0000FF\"><td bgcolor=\"#FFE79C\">");

  const auto calls = market->calls("GetDescriptionTemplates");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].element("Verb"), "GetDescriptionTemplates");
  EXPECT_EQ(calls[0].element("SiteId"), "0");
  EXPECT_EQ(calls[0].element("DetailLevel"), "0");
  EXPECT_EQ(calls[0].element("ErrorLevel"), "1");

  // A second run adds nothing and renews the designer records.
  db().execute("UPDATE Themes SET ThemeBlob = 'stale' WHERE Name = 'Harbour'");
  // The blob was just overwritten with 'stale', so finding the designer record again proves that
  // the run rewrote it. The unchanged row lists show that templates and themes are matched to
  // existing rows instead of being added twice.
  ASSERT_TRUE(lwb::RefreshDesignerTemplates());
  EXPECT_EQ(templates(), kTemplateRows);
  EXPECT_EQ(themes(), kThemeRows);
  EXPECT_EQ(blobOf("Harbour"), designerBlob("Harbour", 10283007));
}

TEST_F(DesignerTemplatesTest, ASellersOwnThemeOfATemplatesNameSurvives) {
  // QFTheme is false here, which marks the theme as the seller's own. The refresh still succeeds
  // and makes the other two themes, but leaves this row and its blob alone and names it once in
  // the log.
  addTheme("Harbour", "\"Harbour\",255", false, 10);
  ASSERT_TRUE(lwb::RefreshDesignerTemplates());
  EXPECT_EQ(themes(), QStringList({"Harbour|false|10", "Nightlife|true|101", "Sports|true|103"}));
  EXPECT_EQ(blobOf("Harbour"), "\"Harbour\",255");
  EXPECT_EQ(logText().count("Harbour"), 1);
}

TEST_F(DesignerTemplatesTest, FailuresEndTheRefresh) {
  struct Case {
    const char* what;
    std::optional<FakeMarketplace::Answer> answer;
    const char* firstRun;   // Maint/FirstRun; null: not set
    QStringList boxesShown;   // one that ends "...": its start and end
    QStringList templatesAfter;
    bool readOnly = false;    // a read-only database file
  };
  // A null name leaves the Name element out altogether, which is not the same as sending an empty
  // one.
  const auto templateXml = [](const char* id, const char* name, const char* type) {
    return std::string("<DescriptionTemplate><GroupId>1</GroupId><Id>") + id + "</Id><ImageURL>u</ImageURL>" +
           (name ? std::string("<Name>") + name + "</Name>" : std::string()) +
           "<TemplateXML><ThemeTop>t</ThemeTop></TemplateXML><Type>" + type + "</Type></DescriptionTemplate>";
  };
  // Templates are stored one by one, so a bad one stops the run but does not undo those before it:
  // with 8, 9 and 10 sent and 9 lacking a name, 8 stays and 10 is not reached. Themes are made
  // only after all templates are through, which is why the loop expects no theme in any case, not
  // even for template 8.
  const QList<Case> cases = {
      {"a failed call during the first run is not shown", FakeMarketplace::Answer::error(10007, 1), nullptr, {}, {}},
      {"a failed call later is shown", FakeMarketplace::Answer::error(10007, 1), "False",
       {"QTAPPNAME: Attempting to get the Quillframe Templates. You will need to be connected to the Internet to do "
        "this.\nError #: 10007\nSummary: Short message\nDetails: Long message\n\nInformation not retrieved.\n"},
       {}},
      {"no DescriptionTemplates element changes nothing",
       FakeMarketplace::Answer::xml("<?xml version=\"1.0\"?><Kivo><Templates/></Kivo>"), "False", {}, {}},
      {"only layouts: no themes to make",
       FakeMarketplace::Answer::xml("<Kivo><DescriptionTemplates>" + templateXml("7", "Grid", "Layout") +
                                    "</DescriptionTemplates></Kivo>"),
       "False", {"Missing Quillframe Templates: No Quillframe Templates found."}, {"7|0|Grid|u|Layout|1"}},
      {"a template without a name ends it; the one before stays",
       FakeMarketplace::Answer::xml("<Kivo><DescriptionTemplates>" + templateXml("8", "Kept", "Theme") +
                                    templateXml("9", nullptr, "Theme") + templateXml("10", "Never", "Theme") +
                                    "</DescriptionTemplates></Kivo>"),
       "False", {}, {"8|1|Kept|u|Theme|0"}},
      {"an Id that is no number ends it",
       FakeMarketplace::Answer::xml("<Kivo><DescriptionTemplates>" + templateXml("x1", "Odd", "Theme") +
                                    "</DescriptionTemplates></Kivo>"),
       "False", {}, {}},
      {"a database that refuses the templates says so",
       FakeMarketplace::Answer::xml("<Kivo><DescriptionTemplates>" + templateXml("8", "Kept", "Theme") +
                                    "</DescriptionTemplates></Kivo>"),
       "False", {"Error: Error #  3043 was generated by Database\n...\n\nThe Quillframe Templates could not be stored."},
       {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case names the exact rows it leaves behind, so the rows of the case before must go
    // first.
    db().execute("DELETE FROM DesignerTemplates");
    clearDialogs();
    // A missing FirstRun value counts as the first run, when a failed call stays silent. Any case
    // that expects a box therefore has to store "False".
    if (c.firstRun) lwb::SaveSetting("Lotwise Basic", "Maint", "FirstRun", c.firstRun);
    else lwb::DeleteSetting("Lotwise Basic", "Maint", "FirstRun");
    market->failNext("GetDescriptionTemplates", *c.answer);
    {
      // The database is read-only just for the refresh. Leaving the block makes it writable again,
      // which the DELETE at the start of the next case needs.
      std::optional<ReadOnlyDatabase> readOnly;
      if (c.readOnly) readOnly.emplace();
      EXPECT_FALSE(lwb::RefreshDesignerTemplates());
    }
    QStringList expected = c.boxesShown;
    expected.replaceInStrings("QTAPPNAME", qApp->applicationName());
    QStringList shown = boxes();
    // An expected text with "..." stands for its start and its end. When the shown box fits both,
    // it is replaced by the expected text, so that the list comparison below passes; when it does
    // not, the comparison prints the box as it was shown. The smaller of the two sizes bounds the
    // loop, as either list can be the longer one.
    for (qsizetype i = 0; i < std::min(shown.size(), expected.size()); ++i) {
      const QStringList ends = expected[i].split(QStringLiteral("..."));
      if (ends.size() == 2 && shown[i].startsWith(ends[0]) && shown[i].endsWith(ends[1])) shown[i] = expected[i];
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(templates(), c.templatesAfter);
    EXPECT_TRUE(themes().isEmpty());
  }
}

TEST(PickDesignerThemeColorTest, FixedNamesThenTheTemplatesBackgroundColour) {
  // This test uses no fixture, so it has to switch the dialogs to scripted answers itself.
  lwb::DialogService::instance().setScripted(true);
  const auto xml = [](const QString& top, const QString& cellTop, const QString& content) {
    const auto part = [](const char* name, const QString& text) {
      return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), text.toHtmlEscaped());
    };
    // The parts hold HTML as escaped text. Without the escaping, an open tag such as <td
    // bgcolor="#FF0000"> would become an unclosed element and make the whole template unreadable.
    return "<TemplateXML>" + part("ThemeTop", top) + part("ThemeUserCellTop", cellTop) +
           part("ThemeUserContent", content) + "</TemplateXML>";
  };
  struct Case {
    QString name;
    QString templateXml;
    qint32 colour;
  };
  // A fixed name wins over the template: Sports gives white, 16777215, although its XML says
  // #123456. For other names a colour in the content beats one in the top, and the last in the
  // content counts. The attribute may be in either letter case and the # may be absent: 00FF00
  // gives 0xFF * 256 = 65280. Empty XML, broken XML or XML without a colour gives white.
  const QList<Case> cases = {
      {"Sports", xml("<table bgcolor=\"#123456\">", "", ""), 16777215},
      {"Nightlife", "", 10040115},
      {"Photography", "", 12632256},
      {"Clothing and Accessories", "", 10283007},
      {"Elegant Swirls", "", 15793404},
      {"Other", "", 16777215},
      {"Other", xml("<table BGCOLOR=\"#000080\">", "", "<td BGCOLOR=\"#FF0000\"><td BGCOLOR=\"#FFE79C\">"), 10283007},
      {"Other", xml("<table bgcolor=\"#FFE79C\">", "", ""), 10283007},
      {"Other", xml("<b>no colour</b>", "<table bgcolor=\"00FF00\">", "<p>none</p>"), 65280},
      {"Other", xml("<b>plain</b>", "", ""), 16777215},
      {"Other", "<TemplateXML><ThemeTop>not closed", 16777215},
      {"other", xml("<table bgcolor=\"#FF0000\">", "", ""), 255},   // names match in exact case only
  };
  for (const Case& c : cases)
    EXPECT_EQ(lwb::PickDesignerThemeColor(c.templateXml, c.name), c.colour) << c.name.toStdString() << " "
                                                                            << c.templateXml.toStdString();
}

TEST_F(DesignerTemplatesTest, TheThemeEditorListsTheDesignerThemes) {
  setOption("UseQFTemplates", "1");
  addNewTheme("Default");
  // No designer theme yet: loading the editor fetches them and lists them.
  lwb::frmAdStudio& w = studio();
  EXPECT_EQ(market->calls("GetDescriptionTemplates").size(), 1u);
  // With UseQFTemplates on, the seller's own theme Default is left out, so the three designer
  // themes remain. Harbour is first in name order and is therefore shown and remembered.
  ASSERT_EQ(w.cboThemes->count(), 3);
  EXPECT_EQ(w.cboThemes->currentText(), "Harbour");
  EXPECT_EQ(setting("States", "CurrentListingTemplate"), "Harbour");

  // The menu command refills the list and stays on the theme shown.
  w.show();
  market->answer("GetDescriptionTemplates",
                 "<Kivo><DescriptionTemplates><DescriptionTemplate><GroupId>1</GroupId><Id>104</Id><ImageURL>u"
                 "</ImageURL><Name>Anchor</Name><TemplateXML><ThemeTop/></TemplateXML><Type>Theme</Type>"
                 "</DescriptionTemplate></DescriptionTemplates></Kivo>");
  w.cboThemes->setCurrentIndex(w.cboThemes->findText("Sports"));
  w.mnuRefreshQFTemplates->trigger();
  // The new answer holds only Anchor, yet the three earlier themes stay listed. Anchor sorts first
  // and moves the others down by one, so Sports can stay selected only if it is found again by
  // name and not by its old position.
  ASSERT_EQ(w.cboThemes->count(), 4);
  EXPECT_EQ(w.cboThemes->itemText(0), "Anchor");
  EXPECT_EQ(w.cboThemes->currentText(), "Sports");
  EXPECT_EQ(setting("States", "CurrentListingTemplate"), "Sports");
}

}  // namespace
}  // namespace lwbtest

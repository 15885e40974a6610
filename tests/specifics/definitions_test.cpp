// The item-specifics downloads: the definitions, the style sheet and the category mapping.
#include <QRegularExpression>

#include "core/state.h"
#include "platform/xml.h"
#include "specifics/definitions.h"
#include "specifics_fixture.h"

namespace lwbtest {
namespace {

using lwb::State;
using Answer = FakeMarketplace::Answer;

// Checks the downloads of the definitions, the style sheet and the category mapping against a fake
// marketplace. A test fills the catalogue, serves it to the market, runs a download and then looks
// at the Domains and DomainMappings tables and at the calls that were sent. A call with detail
// level 0 asks for the version and one with level 1 fetches content, in full or, when a version is
// sent along, the changes since it. A change to the catalogue is followed by another serve before
// the next download.
class DefinitionsTest : public SpecificsTest {
 protected:
  // The catalogue is filled before it is served. The account is stored because the downloads send
  // nothing without one.
  void SetUp() override {
    SpecificsTest::SetUp();
    storeAccount();
    catalogue.definitions = fixtureText("definitions.xml");
    catalogue.definitionsChanges = fixtureText("definitions-changes.xml");
    catalogue.mapping = fixtureText("mapping.xml");
    catalogue.mappingChanges = fixtureText("mapping-changes.xml");
    catalogue.serve(*market);
  }
  // The order matters to the tests that list the rows of Domains or the calls sent.
  static void downloadAll() {
    lwb::DownloadAttributesCS(false);
    lwb::DownloadAttributesXSL(false);
    lwb::DownloadCategory2CS(false);
  }
  // Sorting by rowid shows the masters in the order they were inserted.
  static QStringList masters() { return rows("SELECT Key, Name FROM Domains ORDER BY rowid"); }
  static QString stored(const QString& key) {
    return db().scalar("SELECT XMLBlob FROM Domains WHERE Key = ?", {key}).toString();
  }
  static QString storedText(const QString& key, const QString& xpath) {
    lwb::XmlDocument doc;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot stand in a
    // function that returns one.
    EXPECT_TRUE(doc.loadXml(stored(key))) << key.toStdString();
    return doc.selectSingleNode(xpath).text();
  }
  // A row reads category, characteristics set, enabled flag, as in "267|1785|1". The sort makes
  // the result independent of the insert order.
  static QStringList mapping() {
    return rows("SELECT CategoryID, CSID, CatEnabled FROM DomainMappings ORDER BY CategoryID");
  }
  // A snapshot of both tables in one text, for comparing the state before and after a run.
  static QString everything() { return (rows("SELECT * FROM Domains") + mapping()).join('\n'); }
};

TEST_F(DefinitionsTest, AnEmptyDatabaseGetsEverythingAndLaterRunsOnlyCheckVersions) {
  // Makes sure the downloads themselves create the table.
  ASSERT_FALSE(db().tableExists("Domains"));
  downloadAll();
  EXPECT_EQ(masters(), (QStringList{"GetAttributesCSMaster|GetAttributesCSMaster",
                                    "GetAttributesXSLMaster|GetAttributesXSLMaster",
                                    "GetCategory2CSMaster|GetCategory2CSMaster"}));
  EXPECT_TRUE(stored("GetAttributesCSMaster").startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  EXPECT_EQ(storedText("GetAttributesCSMaster", "Kivo/Attributes/AttributeSet[@id=1786]/DomainName"), "Records");
  // The style sheet is stored as base64 inside the XML, so it is decoded before the comparison.
  // Latin-1 is enough for base64 text.
  EXPECT_EQ(QByteArray::fromBase64(
                storedText("GetAttributesXSLMaster", "Kivo/AttributesXSL/XslFile[@name='syi_attributes.xsl']").toLatin1()),
            QByteArray::fromStdString(catalogue.styleSheet));
  // The mapping's master holds the bare version text, not a document; the mapping itself lives in
  // DomainMappings.
  EXPECT_EQ(stored("GetCategory2CSMaster"), "M1");
  EXPECT_EQ(mapping(), (QStringList{"267|1785|1", "377|1785|0", "378|1786|0"}));
  EXPECT_EQ(db().field("DomainMappings", "CategoryID")->size, 20);
  // An empty database needs no version check, so one full call per download is sent.
  for (const char* call : {"GetAttributesCS", "GetAttributesXSL", "GetCategory2CS"})
    EXPECT_EQ(levels(call), QStringList{"1"}) << call;
  EXPECT_TRUE(boxes().isEmpty());

  const QString before = everything();
  downloadAll();
  EXPECT_EQ(everything(), before);
  // The second run adds one level 0 call to each list. The versions match, so no content is
  // fetched and the tables stay as they were.
  for (const char* call : {"GetAttributesCS", "GetAttributesXSL", "GetCategory2CS"})
    EXPECT_EQ(levels(call), (QStringList{"1", "0"})) << call;
}

TEST_F(DefinitionsTest, RequestsAreOneLineOfIso88591ForSiteZero) {
  // A site other than 0 is set to show that these calls ignore it and still go out for site 0, in
  // the body and in the header.
  State().CurrentSiteId = "3";
  // The string is split before the 1 because a hex escape takes in all hex digits that follow, and
  // \xac1 would be read as one escape.
  catalogue.definitions = "<Kivo><Version>D\xc3\xa9\xe2\x82\xac" "1</Version></Kivo>";   // "Dé€1"
  catalogue.serve(*market);
  lwb::DownloadAttributesCS(false);
  // A new version at the marketplace makes the next run send two calls: the check, and then the
  // request for the changes since the stored version. With the first full download that makes
  // three.
  catalogue.definitionsVersion = "D2";
  catalogue.serve(*market);
  lwb::DownloadAttributesCS(false);
  lwb::DownloadAttributesXSL(false);
  const std::vector<FakeMarketplace::Call> cs = market->calls("GetAttributesCS");
  ASSERT_EQ(cs.size(), 3u);
  // Builds the expected body around the token of the call itself, so the rest can be compared byte
  // for byte, including the order of the elements.
  auto body = [](const FakeMarketplace::Call& call, const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><request><RequestToken>" +
           call.element("RequestToken").toStdString() + "</RequestToken>" + elements + "</request>";
  };
  EXPECT_EQ(cs[0].body, body(cs[0], "<ErrorLevel>1</ErrorLevel><DetailLevel>1</DetailLevel>"
                                    "<Verb>GetAttributesCS</Verb><SiteId>0</SiteId>"));
  EXPECT_EQ(cs[1].body, body(cs[1], "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel>"
                                    "<Verb>GetAttributesCS</Verb><SiteId>0</SiteId>"));
  // The version goes as ISO-8859-1 bytes; what that cannot carry, as a reference.
  EXPECT_EQ(cs[2].body, body(cs[2], "<ErrorLevel>1</ErrorLevel><DetailLevel>1</DetailLevel>"
                                    "<Version>D\xe9&#8364;1</Version><Verb>GetAttributesCS</Verb><SiteId>0</SiteId>"));
  for (const FakeMarketplace::Call& call : cs) {
    EXPECT_EQ(call.header("X-KIVO-API-SITEID"), "0");
    EXPECT_EQ(call.header("X-KIVO-API-CALL-NAME"), "GetAttributesCS");
  }
  const std::vector<FakeMarketplace::Call> xsl = market->calls("GetAttributesXSL");
  ASSERT_EQ(xsl.size(), 1u);
  // This call carries an ErrorLanguage element ahead of ErrorLevel, which the other two calls do
  // not have.
  EXPECT_EQ(xsl[0].body, body(xsl[0], "<ErrorLanguage>1</ErrorLanguage><ErrorLevel>1</ErrorLevel>"
                                      "<DetailLevel>1</DetailLevel><Verb>GetAttributesXSL</Verb><SiteId>0</SiteId>"));
  lwb::DownloadCategory2CS(false);
  const std::vector<FakeMarketplace::Call> mapping = market->calls("GetCategory2CS");
  ASSERT_EQ(mapping.size(), 1u);
  EXPECT_EQ(mapping[0].body, body(mapping[0], "<ErrorLevel>1</ErrorLevel><DetailLevel>1</DetailLevel>"
                                              "<Verb>GetCategory2CS</Verb><SiteId>0</SiteId>"));
  // The first token came for the seller's stored account.
  EXPECT_EQ(market->calls("GetToken").front().element("RequestUserId"), kUser);
}

// Merging the changes leaves the stored version at D1, so later runs still see a difference to D2
// and fetch the same changes again. The merge therefore has to replace sets by id: adding them
// would make the text grow with each run.
TEST_F(DefinitionsTest, ChangesMergedTwiceGiveOneText) {
  lwb::DownloadAttributesCS(false);
  catalogue.definitionsVersion = "D2";
  catalogue.serve(*market);
  lwb::DownloadAttributesCS(false);
  const QString merged = stored("GetAttributesCSMaster");
  lwb::XmlDocument doc;
  ASSERT_TRUE(doc.loadXml(merged));
  QStringList sets;
  for (const lwb::XmlNode& set : doc.selectNodes("Kivo/Attributes/AttributeSet"))
    sets << set.attribute("id") + "=" + set.selectSingleNode("DomainName").text();
  // The changed set keeps its place, the new one comes last, the bad id stays out.
  EXPECT_EQ(sets, (QStringList{"1785=Books", "1786=Records and tapes", "1787=Films"}));
  EXPECT_EQ(doc.selectNodes("Kivo/Characteristics/CharacteristicsSet").length(), 3);
  // The version of the first full download stays, as the base for the next request for changes.
  EXPECT_EQ(doc.selectSingleNode("Kivo/Version").text(), "D1");
  EXPECT_TRUE(logText().contains("the AttributeSet with the id \"17x\" has no whole number as its id"));

  lwb::DownloadAttributesCS(false);
  EXPECT_EQ(stored("GetAttributesCSMaster"), merged);
  // The full download, then twice a check followed by the changes since D1.
  EXPECT_EQ(levels("GetAttributesCS"), (QStringList{"1", "0", "1 since D1", "0", "1 since D1"}));
}

// A master that cannot be used leads straight to a full download, without a version check before
// it. The cases run one after the other on the same database, so each starts from what the one
// before repaired.
TEST_F(DefinitionsTest, BrokenMastersAreDownloadedInFull) {
  // The mapping's master holds only a version text, so only a missing one is broken.
  struct Case {
    const char* what;
    QVariant blob;
    bool mappingBroken;
  };
  const QList<Case> cases = {{"blank", QStringLiteral("   "), true},
                             {"Null", QVariant(), true},
                             {"not XML", QStringLiteral("<Kivo><Version>"), false}};
  downloadAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* key : {"GetAttributesCSMaster", "GetAttributesXSLMaster"})
      db().execute("UPDATE Domains SET XMLBlob = ? WHERE Key = ?", {c.blob, QString::fromLatin1(key)});
    // In the "not XML" case the mapping's master is left as it was, so its download just checks
    // the version and the last call expected below has level 0.
    if (c.mappingBroken) db().execute("UPDATE Domains SET XMLBlob = ? WHERE Key = 'GetCategory2CSMaster'", {c.blob});
    // Calls pile up in the market over the whole test, so the loop below starts at the first new
    // one.
    const size_t before = market->calls().size();
    downloadAll();
    QStringList sent;
    // Token calls are left out, as they say nothing about which download was due.
    for (size_t i = before; i < market->calls().size(); ++i)
      if (market->calls()[i].name != "GetToken")
        sent << QString::fromStdString(market->calls()[i].name) + " " + market->calls()[i].element("DetailLevel");
    EXPECT_EQ(sent, (QStringList{"GetAttributesCS 1", "GetAttributesXSL 1",
                                 c.mappingBroken ? "GetCategory2CS 1" : "GetCategory2CS 0"}));
    // The broken rows are replaced and not joined by new ones.
    EXPECT_EQ(masters().size(), 3);
    EXPECT_EQ(storedText("GetAttributesCSMaster", "Kivo/Version"), "D1");
    EXPECT_EQ(stored("GetCategory2CSMaster"), "M1");
  }
}

TEST_F(DefinitionsTest, TheStyleSheetIsReplacedWhenItsVersionOrTextChanges) {
  lwb::DownloadAttributesXSL(false);
  const QString first = stored("GetAttributesXSLMaster");
  catalogue.styleSheet = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/></xsl:stylesheet>";
  catalogue.serve(*market);
  // The changed text is not noticed here, since the check compares versions.
  lwb::DownloadAttributesXSL(false);   // same version: left alone
  EXPECT_EQ(stored("GetAttributesXSLMaster"), first);

  catalogue.styleSheetVersion = "S2";
  catalogue.serve(*market);
  lwb::DownloadAttributesXSL(false);
  const QString second = stored("GetAttributesXSLMaster");
  // Without this difference the later comparison with the second text would prove little.
  EXPECT_NE(second, first);

  // A stored entry without text is replaced even at the same version.
  db().execute("UPDATE Domains SET XMLBlob = ? WHERE Key = 'GetAttributesXSLMaster'",
               {QString(second).replace(QRegularExpression(">[A-Za-z0-9+/=]+</XslFile>"), "></XslFile>")});
  // The version still matches, but the emptied entry makes the download go on to the full fetch
  // and restore the text.
  lwb::DownloadAttributesXSL(false);
  EXPECT_EQ(stored("GetAttributesXSLMaster"), second);
  // The four runs one by one: a full download (1), an unchanged version (0), a new version (0, 1)
  // and a missing text (0, 1).
  EXPECT_EQ(levels("GetAttributesXSL"), (QStringList{"1", "0", "0", "1", "0", "1"}));
  EXPECT_EQ(masters().size(), 1);
}

TEST_F(DefinitionsTest, MappingUpdatesReplaceTheNamedCategoriesAndKeepTheVersion) {
  // No other download runs before this one, so the test makes the table itself.
  lwb::CreateDomainsTable();
  lwb::DownloadCategory2CS(false);
  catalogue.mappingVersion = "M2";
  catalogue.serve(*market);
  lwb::DownloadCategory2CS(false);
  // Compared with the first download, 267 is gone, 377 has moved from set 1785 to 1786 and is
  // enabled, and 380 is new. 378 keeps its row.
  EXPECT_EQ(mapping(), (QStringList{"377|1786|1", "378|1786|0", "380|1787|0"}));
  EXPECT_EQ(stored("GetCategory2CSMaster"), "M1");
  lwb::DownloadCategory2CS(false);
  // The version stays M1, so the same changes arrive again; applying them a second time must not
  // alter or double a row.
  EXPECT_EQ(mapping(), (QStringList{"377|1786|1", "378|1786|0", "380|1787|0"}));
  EXPECT_EQ(levels("GetCategory2CS"), (QStringList{"1", "0", "1 since M1", "0", "1 since M1"}));
}

// A mapping table with a DomainKey column is replaced by one with the current columns, and its old
// rows go with it.
TEST_F(DefinitionsTest, TheEarlierMappingLayoutIsRebuilt) {
  lwb::DownloadAttributesCS(false);
  db().dropTable("DomainMappings");
  db().createTable("DomainMappings", {lwb::FieldDef{.name = "CategoryID", .type = lwb::JetType::Text, .size = 10, .required = true},
                                      lwb::FieldDef{.name = "DomainKey", .type = lwb::JetType::Text, .size = 100}});
  db().execute("INSERT INTO DomainMappings (CategoryID, DomainKey) VALUES ('999', 'old')");
  // A stored version would normally lead to a check first. The old layout overrides it, which is
  // why a single level 1 call is expected at the end.
  db().execute("INSERT INTO Domains (Key, Name, XMLBlob) VALUES ('GetCategory2CSMaster', 'GetCategory2CSMaster', 'M0')");
  lwb::DownloadCategory2CS(false);
  EXPECT_EQ(mapping(), (QStringList{"267|1785|1", "377|1785|0", "378|1786|0"}));
  EXPECT_FALSE(db().fieldExists("DomainMappings", "DomainKey"));
  // One row with the new version: M0 was replaced and no second master was added.
  EXPECT_EQ(rows("SELECT XMLBlob FROM Domains WHERE Key = 'GetCategory2CSMaster'"), QStringList{"M1"});
  EXPECT_EQ(levels("GetCategory2CS"), QStringList{"1"});
}

// Whatever goes wrong with the answer, the old mapping has to stay whole and no master may be
// written. Without a master the mapping remains due in full, so each case again starts with a full
// download.
TEST_F(DefinitionsTest, AFailedMappingDownloadKeepsTheOldMapping) {
  downloadAll();
  db().execute("DELETE FROM Domains WHERE Key = 'GetCategory2CSMaster'");   // due in full
  // The second answer has a good category before the one without an id, so it would show a mapping
  // that was changed halfway. The last two lack one half each, the mapping or the version, and
  // both are refused with the same message.
  const QList<std::pair<Answer, QString>> failures = {
      {Answer::error(123, 1, "Short message", "Long message"),
       "An error occurred while getting the attributes. - 123 - Short message - Long message\n"},
      {Answer::xml("<Kivo><Version>M3</Version><Category2CS><Mapped><Categories>"
                   "<Category id=\"1\"><CharacteristicsSet><CSId>5</CSId></CharacteristicsSet></Category>"
                   "<Category><CharacteristicsSet><CSId>6</CSId></CharacteristicsSet></Category>"
                   "</Categories></Mapped></Category2CS></Kivo>"),
       "An error occurred while getting the attributes. - 1 - The answer from Kivo maps a category without a "
       "number. - The mapping was not changed."},
      // Answers without errors that are not a whole mapping.
      {Answer::xml("<Kivo><Version>M3</Version></Kivo>"),
       "An error occurred while getting the attributes. - 1 - The answer from Kivo holds no category mapping. - "
       "The mapping was not changed."},
      {Answer::xml("<Kivo><Category2CS><Mapped><Categories>"
                   "<Category id=\"1\"><CharacteristicsSet><CSId>5</CSId></CharacteristicsSet></Category>"
                   "</Categories></Mapped></Category2CS></Kivo>"),
       "An error occurred while getting the attributes. - 1 - The answer from Kivo holds no category mapping. - "
       "The mapping was not changed."},
  };
  for (const auto& [answer, message] : failures) {
    SCOPED_TRACE(message.toStdString());
    // Clears the boxes of the case before, so that the count of one below belongs to this case.
    lwb::DialogService::instance().clear();
    // Puts the bad answer in place of the next GetCategory2CS reply.
    market->failNext("GetCategory2CS", answer);
    lwb::DownloadCategory2CS(false);
    EXPECT_EQ(mapping(), (QStringList{"267|1785|1", "377|1785|0", "378|1786|0"}));
    EXPECT_TRUE(rows("SELECT Key FROM Domains WHERE Key = 'GetCategory2CSMaster'").isEmpty());
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, message);
    EXPECT_EQ(boxes()[0].style, lwb::vbOKOnly);
  }
}

// The same word arrives once as UTF-8 and once as ISO-8859-1 bytes and must be decoded by the
// encoding its declaration names. The euro sign appears just in the first, as ISO-8859-1 has no
// such character.
TEST_F(DefinitionsTest, NonAsciiTextSurvivesBothEncodings) {
  const QList<std::pair<const char*, std::string>> answers = {
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Kivo><Version>D1</Version><Attributes>"
                "<AttributeSet id=\"1\"><DomainName>Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac</DomainName></AttributeSet>"
                "</Attributes></Kivo>"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Kivo><Version>D1</Version><Attributes>"
                     "<AttributeSet id=\"1\"><DomainName>Gr\xf6\xdf" "e</DomainName></AttributeSet></Attributes></Kivo>"},
  };
  const QStringList expected = {QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac"),
                                QString::fromUtf8("Gr\xc3\xb6\xc3\x9f" "e")};
  for (int i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(answers[i].first);
    // Both answers have the version D1, so with the first still stored the second run would stop
    // after the version check. On the first pass the table may not exist yet.
    if (db().tableExists("Domains")) db().execute("DELETE FROM Domains");
    catalogue.definitions = answers[i].second;
    catalogue.serve(*market);
    lwb::DownloadAttributesCS(false);
    EXPECT_EQ(storedText("GetAttributesCSMaster", "Kivo/Attributes/AttributeSet/DomainName"), expected[i]);
  }
}

// An empty SubscribedPassword makes the downloads fall back to the seller's own login from the
// options.
TEST_F(DefinitionsTest, WithoutAnAccountStoredForThemTheSellersOwnIsSent) {
  setOption("SubscribedPassword", "");
  setOption("UserEmail", "seller@example.com");
  setOption("KivoPassword", "own-secret");
  downloadAll();
  QStringList users;
  for (const FakeMarketplace::Call& call : market->calls("GetToken")) users << call.element("RequestUserId");
  // One entry for three downloads: the token is fetched once and used again.
  EXPECT_EQ(users, QStringList{"seller@example.com"});
  EXPECT_EQ(levels("GetAttributesCS"), QStringList{"1"});
  EXPECT_TRUE(boxes().isEmpty());
}

// With neither account there is no request at all, not even for a token. The tables are still
// prepared, each skipped download is logged under its call name, and the user sees no message box.
TEST_F(DefinitionsTest, WithoutAnyAccountNothingIsSent) {
  setOption("SubscribedPassword", "");
  downloadAll();
  EXPECT_TRUE(market->calls().empty());
  // The table is created before the account is looked at, or at least regardless of it, so later
  // code can query it.
  EXPECT_TRUE(db().tableExists("Domains"));
  for (const char* verb : {"GetAttributesCS", "GetAttributesXSL", "GetCategory2CS"})
    EXPECT_TRUE(logText().contains(QStringLiteral("The item specifics (%1) were not downloaded").arg(verb))) << verb;
  EXPECT_TRUE(boxes().isEmpty());
}

}  // namespace
}  // namespace lwbtest

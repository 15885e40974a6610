// The description builder: the HTML of whole descriptions against stored files, its
// refusals, the parts that settings and listing values switch, and the preview commands.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QUrl>

#include "core/forms.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/descriptionbuilder.h"
#include "description/preview.h"
#include "description/themerecord.h"
#include "description_fixture.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/settings.h"
#include "support/url_catcher.h"

namespace lwbtest {
namespace {

using lwb::CreateASListing;
using lwb::EditorSnapshot;
using lwb::ThemeEditorValues;
using lwb::ThemeRecord;

using lwbtest::UrlCatcher;

// Fixture for whole builds. SetUp fills the shared state, the options, one stored theme and a
// complete listing with its editor values; a test then changes one of these and calls build(),
// which returns the HTML while the builder also writes listing.htm in the home folder. Tests
// therefore have three results to look at: the returned text, the file and the message boxes
// collected by the base fixture.
class BuilderTest : public DescriptionTest {
 protected:
  void SetUp() override {
    DescriptionTest::SetUp();
    // This is a reference to the program's shared state, so the texts set here are what the
    // builder reads later. Tests that change one of them inside a case loop have to put it back
    // themselves.
    lwb::SharedState& s = lwb::State();
    s.BuildDateText = QStringLiteral("2026-01-15");
    s.ImageBaseUrl = QStringLiteral("https://host.example/pics");
    s.KivoSellerReportUrl = QStringLiteral("https://cgi.kivo.example/ws/KivoISAPI.dll?ViewListedItemsWithEmails&userid=");
    s.SellerUserId = QStringLiteral(" seller one ");
    setOption("UseIPIX", "False");
    lwb::SaveSetting(lwb::LoadResString(879), "Options", "LWHomePage", "https://www.lotwise.example/");
    // The own theme: border 2 in red, centred cell, a bold italic heading, the loop on.
    ThemeRecord r = lwb::NewThemeRecord("Blue Sky");
    // Colours hold red in the lowest byte: 255 is 0x0000FF and appears in the HTML as FF0000,
    // which a later test looks for as bgcolor. The 65280 below is 0x00FF00, green in either byte
    // order.
    r.tableColor = 255;
    r.borderWidth = 2;
    r.cellAlignment = "Center";
    r.loop = true;
    // The file names contain blanks on purpose, so the stored descriptions also cover how such
    // paths are written into the page. makeFile really creates the file, which a local preview
    // insists on.
    r.backgroundImage = makeFile("media/sky back.gif");
    r.soundFile = makeFile("media/a b.wav");
    r.parts[0].name = "Arial";
    r.parts[0].bold = true;
    r.parts[0].italic = true;
    r.parts[0].size = 24;
    r.parts[1].color = 65280;
    r.parts[6].bold = true;
    // The theme reaches the builder through the database: the record is encoded into the row here,
    // and build() passes just the theme name. Changing r after this line has no effect on a build.
    addTheme("Blue Sky", lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Saved));

    // The blanks around the title and the CR LF inside the description below are part of the test
    // data; the stored files fix what becomes of them.
    listing.title = "  Brass lamp ";
    listing.description = "A lamp.\r\nWorks.";
    listing.reserve = 0.0;
    // The number matters to the catalogue cases, which insert the category '1234' into
    // DomainMappings to match it.
    listing.categoryNumber = 1234;
    listing.imageLocation = "Left";
    // The blank and the # need escaping in a web address: this name becomes lamp%201%23a.jpg, as
    // the entity test checks.
    listing.pictures[0] = makeFile("pics/lamp 1#a.jpg");
    listing.pictures[2] = makeFile("pics/lamp3.jpg");
    // A slot holding just a blank counts as no picture. The local preview test runs with it and
    // expects no message, while a missing file in a slot would refuse the build.
    listing.pictures[3] = " ";
    // The position decides the meaning: index 1 is the sub heading, 3 the payment message and 5
    // the no-reserve message. The entries reading "ignored" hold places so that the others keep
    // their index.
    values.sampleTexts = {"ignored", "Sub heading", "ignored", "Cash or cheque", "PA adds 6%", "NO RESERVE!",
                          "See my other items"};
    values.borderImage = makeFile("media/border.gif");
    values.titleImage = makeFile("media/title.gif");
    values.inlineImage = makeFile("media/inline.gif");
    // The media paths exist twice, in the theme record and in these editor values, and start out
    // equal. The local preview refusal for a missing sound file is provoked through the values,
    // the web build messages through the record, so a test must change the right copy.
    values.backgroundImage = r.backgroundImage;
    values.soundFile = r.soundFile;
    values.borderTop = values.borderBottom = values.titleLeft = values.titleRight = values.includeInline = true;
  }

  // Passes the fixture's listing and values as they are at the time of the call. It does not look
  // at the includePayment field; a test that uses that field has to call CreateASListing itself.
  QString build(int kind, const QString& theme = "Blue Sky", bool entities = false, bool payment = true) {
    return CreateASListing(listing, values, theme, kind, entities, payment);
  }
  QByteArray listingFile() const { return fileBytes(homePath() + "/listing.htm"); }
  // A stored description with the values of this run put in.
  QByteArray golden(const char* name) const {
    // Stored files carry marks for whatever differs between runs or builds: the temporary home
    // folder, the version number and the program's footer text. All are replaced as UTF-8 bytes,
    // so the result can be compared with the written file byte for byte.
    QByteArray text = fileBytes(fixturePath(QStringLiteral("description/") + QLatin1String(name)));
    text.replace("@HOME@", homePath().toUtf8());
    text.replace("@VERSION@", QStringLiteral("%1.%2.%3").arg(LWB_VERSION_MAJOR).arg(LWB_VERSION_MINOR).arg(LWB_VERSION_PATCH).toUtf8());
    text.replace("@FOOTER@", lwb::ProgramVersionText().toUtf8());
    return text;
  }
  // Builds the Blue Sky theme and checks file, return value and silence together. It takes no
  // theme name, so a test of another theme must do its own comparison.
  void expectGolden(const char* name, int kind) {
    const QString result = build(kind);
    const QByteArray expected = golden(name);
    // The comparison as text comes first because a difference is far easier to read there than in
    // the byte comparison that follows.
    EXPECT_EQ(QString::fromUtf8(listingFile()), QString::fromUtf8(expected)) << name;
    EXPECT_EQ(listingFile(), expected) << name;   // byte for byte: the mark, the line ends
    // Ties the two outputs together: the file is the UTF-8 mark, the returned HTML and one closing
    // CR LF. This holds for texts without control characters; the returned HTML has those
    // replaced, the file does not.
    EXPECT_EQ("\xEF\xBB\xBF" + result.toUtf8() + "\r\n", expected);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
  }


 public:   // the cases of a table change them
  // The lambdas in the case tables get a plain BuilderTest reference. C++ does not let a derived
  // test class reach protected fields through a reference to its base, so these have to be public.
  EditorSnapshot listing;
  ThemeEditorValues values;
  // Read just by the table test for settings, which sets it to true before each case.
  bool includePayment = true;
  // Gives the same lambdas a public way to the test database.
  static lwb::Database& database() { return db(); }
};

TEST_F(BuilderTest, OwnThemeWebPreview) { expectGolden("own-web.htm", lwb::WebPreview); }

// A local preview refuses to build when a file it refers to is missing, so this also depends on
// SetUp having created every picture and media file it names.
TEST_F(BuilderTest, OwnThemeLocalPreview) { expectGolden("own-local.htm", lwb::LocalPreview); }

TEST_F(BuilderTest, SubmissionWithInlinePictureServicePicturesOnTop) {
  setOption("UseIPIX", "True");
  setOption("DisplayIpixInline", "1");
  listing.imageLocation = "Top";
  // One entry per picture slot, six in all. The empty ones stand for slots without a service
  // picture.
  listing.pictureServiceUrls = {"https://kps.example/1.jpg", "https://kps.example/2.jpg", "https://kps.example/3.jpg",
                                "", "", ""};
  expectGolden("ipix-submission.htm", lwb::Submission);
}

TEST_F(BuilderTest, PictureServiceWithoutInlinePictures) {
  setOption("UseIPIX", "True");
  setOption("DisplayIpixInline", "0");
  expectGolden("ipix-off-web.htm", lwb::WebPreview);
}

TEST_F(BuilderTest, DesignerTheme) {
  setOption("UseQFTemplates", "1");
  const QString designer = "https://designer.quillframe.example/html/projects/";
  // The markup inside each section is escaped, so that the XML reader sees it as text and not as
  // child elements. Unescaped, the div opened in ThemeTop and closed in ThemeBottom would make the
  // template malformed.
  const QString sections =
      "<ThemeTop>&lt;div class=\"top\"&gt;&lt;img src=\"" + designer + "top.gif\"&gt;</ThemeTop>"
      "<ThemeUserCellTop>&lt;div class=\"celltop\"&gt;</ThemeUserCellTop>"
      "<ThemeUserContent>&lt;span class=\"content\"&gt;</ThemeUserContent>"
      "<ThemeUserCellBottom>&lt;/div&gt;</ThemeUserCellBottom>"
      "<ThemeBottom>&lt;img src=\"" + designer + "fatherDayBotFlex_10x90.gif\"&gt;&lt;img src=\"" + designer +
      "other.gif\"&gt;&lt;/div&gt;</ThemeBottom>";
  db().execute("INSERT INTO DesignerTemplates (Id, GroupId, Name, ImageURL, TemplateXML, Type) VALUES "
               "(77, 1, 'Fathers', 'u', ?, 'Theme')",
               {"<TemplateXML>" + sections + "</TemplateXML>"});
  ThemeRecord r = lwb::DesignerThemeRecord("Fathers", 10040115);
  // The 77 links this theme row to the DesignerTemplates row inserted above; the two numbers must
  // stay equal or the builder finds no template and falls back to an own theme.
  addTheme("Fathers", lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Fresh), true, 77);
  // Drops the paths that SetUp took over from the Blue Sky record, since another theme is built
  // here.
  values.backgroundImage = values.soundFile = QString();
  listing.imageLocation = "Right";
  // expectGolden builds Blue Sky, so its file comparison is repeated here for the designer theme.
  const QString result = build(lwb::WebPreview, "Fathers");
  const QByteArray expected = golden("designer-web.htm");
  EXPECT_EQ(QString::fromUtf8(listingFile()), QString::fromUtf8(expected));
  EXPECT_EQ(listingFile(), expected);
  EXPECT_FALSE(result.isEmpty());
}

TEST_F(BuilderTest, RefusalsWriteNothingAndSayWhy) {
  const QString app = qApp->applicationName();
  const QString missingGraphic = "Can't find a graphic file.\nA full valid path name to an image file must be "
                                 "provided.\nYou cannot put a URL in as an image path. It must be a path to an image "
                                 "on the hard drive.";
  // Nothing creates this file, which makes it the missing path for all cases below.
  const QString gone = homePath() + "/pics/gone.jpg";
  struct Case {
    const char* what;
    int kind;
    QString theme;
    std::function<void(BuilderTest&)> change;
    QString box;
  };
  // The order of the checks is part of what is tested. The first case has an unknown theme and no
  // title, and just the theme is reported; the second lacks title and description, and just the
  // title is reported. Texts made of blanks count as missing.
  const QList<Case> cases = {
      {"a theme the table lacks", lwb::WebPreview, "Nowhere", [](BuilderTest& t) { t.listing.title.clear(); },
       app + ": Could not find theme Nowhere in the database."},
      {"no title, no description: only the title is asked for", lwb::WebPreview, "Blue Sky",
       [](BuilderTest& t) {
         t.listing.title = "   ";
         t.listing.description.clear();
       },
       "Missing Information: A Title is required. Please supply."},
      {"no description", lwb::Submission, "Blue Sky", [](BuilderTest& t) { t.listing.description = "  "; },
       "Missing Information: A long description is required. Please supply."},
      {"local preview, picture 1 missing", lwb::LocalPreview, "Blue Sky",
       [gone](BuilderTest& t) { t.listing.pictures[0] = gone + " "; },
       "File: " + gone + "  not found.: " + missingGraphic},
      {"local preview, picture 6 missing", lwb::LocalPreview, "Blue Sky",
       [gone](BuilderTest& t) { t.listing.pictures[5] = gone; }, "File: " + gone + " not found.: " + missingGraphic},
      {"local preview, a web address as a picture", lwb::LocalPreview, "Blue Sky",
       [](BuilderTest& t) { t.listing.pictures[1] = "https://host.example/pics/x.jpg"; },
       "File: https://host.example/pics/x.jpg not found.: " + missingGraphic},
      {"local preview, a border image missing with its switches off", lwb::LocalPreview, "Blue Sky",
       [gone](BuilderTest& t) {
         // The leading blank shows which text is trimmed: the first part of the message keeps the
         // path as entered, with two blanks after "File:", while the second part names the trimmed
         // path. The file is required even though both border switches are off.
         t.values.borderImage = " " + gone;
         t.values.borderTop = t.values.borderBottom = false;
       },
       "File:  " + gone + " not found.: Could not find the border image " + gone + " specified in Ad Studio."},
      {"local preview, the sound file missing", lwb::LocalPreview, "Blue Sky",
       [gone](BuilderTest& t) { t.values.soundFile = gone; },
       "File: " + gone + " not found.: Could not find the sound file " + gone + " specified in Ad Studio."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BuilderTest& self = *this;
    // Each case edits the fixture's own listing and values, so copies are kept and put back at the
    // end of the pass. Otherwise the first cleared title would decide all later cases.
    const EditorSnapshot keptListing = listing;
    const ThemeEditorValues keptValues = values;
    c.change(self);
    // A marker in place of an earlier listing. A refusal has to leave it untouched, which shows
    // that the checks run before the file is opened for writing.
    makeFile("listing.htm", "previous");
    clearDialogs();
    EXPECT_EQ(build(c.kind, c.theme), "");
    EXPECT_EQ(listingFile(), "previous");
    // Comparing the whole list also proves that there was exactly one message.
    EXPECT_EQ(boxes(), QStringList{c.box});
    listing = keptListing;
    values = keptValues;
  }
  // The same files are not tested in a web preview.
  listing.pictures[5] = gone;
  values.inlineImage = gone;
  clearDialogs();
  // Two files are missing here, a picture and the inline image, yet a web preview builds without a
  // word.
  EXPECT_FALSE(build(lwb::WebPreview).isEmpty());
  EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(BuilderTest, ListingValuesAndSettingsSwitchParts) {
  struct Case {
    const char* what;
    std::function<void(BuilderTest&)> change;
    // The kinds are written as numbers in this table: 1 is the local preview, 2 the web preview
    // and 3 the submission, as the catalogue cases show.
    int kind;
    QStringList present;
    QStringList absent;
  };
  // The closing tags are included so that the text is found as a finished part of the page.
  const QString reserve = "NO RESERVE!</font><br>";
  const QString catalogue = "(Your Catalog information will appear here.)";
  const QString service = "(Your Kivo Picture Services images will go here.)";
  // The reserve cases show the rule: 0 and below print the message, while 25 and an unset reserve
  // do not. The category must match as a whole, so an entry for 12345 does nothing for 1234, and a
  // database without the mapping table counts as having no entry and raises no message.
  const QList<Case> cases = {
      {"reserve 0", [](BuilderTest& t) { t.listing.reserve = 0.0; }, 2, {reserve}, {}},
      {"reserve below 0", [](BuilderTest& t) { t.listing.reserve = -1.0; }, 2, {reserve}, {}},
      {"no reserve given", [](BuilderTest& t) { t.listing.reserve.reset(); }, 2, {}, {reserve}},
      {"reserve 25", [](BuilderTest& t) { t.listing.reserve = 25.0; }, 2, {}, {reserve}},
      {"no reserve sample", [](BuilderTest& t) { t.values.sampleTexts[5] = "  "; }, 2, {}, {"NO RESERVE"}},
      {"catalogue category, web preview",
       [](BuilderTest& t) { t.database().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '1')"); },
       2, {catalogue}, {}},
      {"catalogue category, local preview",
       [](BuilderTest& t) { t.database().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '1')"); },
       1, {catalogue}, {}},
      {"catalogue category, submission",
       [](BuilderTest& t) { t.database().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '1')"); },
       3, {}, {catalogue}},
      {"category not enabled",
       [](BuilderTest& t) { t.database().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('1234', '0')"); },
       2, {}, {catalogue}},
      {"another category enabled",
       [](BuilderTest& t) { t.database().execute("INSERT INTO DomainMappings (CategoryID, CatEnabled) VALUES ('12345', '1')"); },
       2, {}, {catalogue}},
      {"no mapping table", [](BuilderTest& t) { t.database().execute("DROP TABLE DomainMappings"); }, 2, {}, {catalogue}},
      {"picture service: no media, no message, its placeholder", [](BuilderTest&) { setOption("UseIPIX", "1"); }, 2,
       {service, "<!-- ImagePlacement: OFF -->", "Sub heading"},
       {"<img align", "<embed", "SCRIPT", "<td align=Center width='1%'>"}},
      {"picture service, submission: no placeholder", [](BuilderTest&) { setOption("UseIPIX", "1"); }, 3, {},
       {service, "<img align"}},
      {"no payment message asked for", [](BuilderTest& t) { t.includePayment = false; }, 2, {}, {"Cash or cheque"}},
      {"border 0: no table colour",
       [](BuilderTest& t) {
         // Neither statement names a theme, so both count on Blue Sky being the only row in
         // Themes. The same goes for the statement that restores the blob after each case.
         ThemeRecord r =
             lwb::DecodeThemeRecord(t.database().scalar("SELECT ThemeBlob FROM Themes").toString(), QString());
         // Without a border the colour attribute disappears altogether: the tag ends after
         // cellspacing=0, and bgcolor may not occur anywhere in the page.
         r.borderWidth = 0;
         r.loop = false;
         t.database().execute("UPDATE Themes SET ThemeBlob = ?", {lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Saved)});
       },
       2, {"border=0 cellspacing=0 >", "loop=false>"}, {"bgcolor"}},
      {"a logo with a quote takes the default; a home page that is no web address is left out",
       [](BuilderTest&) {
         // The logo address is written between double quotes, so a quote inside it would end the
         // attribute early. The logo then falls back to the standard picture, whereas an
         // unsuitable home page leaves an empty HREF.
         lwb::SaveSetting(lwb::LoadResString(879), "Options", "LWLogo", "https://evil.example/a.gif\"onload=\"x");
         lwb::SaveSetting(lwb::LoadResString(879), "Options", "LWHomePage", "javascript:alert(1)");
       },
       2, {"src= \"https://pics.kivo.example/aw/pics/viewitem/viewItemLogo_88x33.gif\"", "<A HREF=\"\" target"},
       {"evil", "javascript"}},
      {"a logo of its own",
       [](BuilderTest&) { lwb::SaveSetting(lwb::LoadResString(879), "Options", "LWLogo", "https://logo.example/l.gif"); },
       2, {"src= \"https://logo.example/l.gif\""}, {}},
      {"a seller-report address with a quote is left out",
       [](BuilderTest&) { lwb::State().KivoSellerReportUrl = "https://cgi.kivo.example/x?a='b"; }, 2,
       {"<b><a href='&since=-1&sort=2' target='_blank'>"}, {"cgi.kivo"}},
      {"unusual picture placement: no picture cell", [](BuilderTest& t) { t.listing.imageLocation = "Top Center"; }, 2,
       {"<!-- ImagePlacement: Top Center -->"}, {"lamp3.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the mapping an earlier case inserted; an enabled 1234 left over would bring the
    // catalogue text into every later preview.
    db().execute("DELETE FROM DomainMappings");
    const EditorSnapshot keptListing = listing;
    const ThemeEditorValues keptValues = values;
    const QString keptBlob = blobOf("Blue Sky");
    includePayment = true;
    c.change(*this);
    clearDialogs();
    // Called directly and not through build(), because the payment switch comes from the field
    // that a case may have changed.
    const QString html = CreateASListing(listing, values, "Blue Sky", c.kind, false, includePayment);
    // An empty result would satisfy every "absent" check below, so the test stops here if the
    // build was refused.
    ASSERT_FALSE(html.isEmpty());
    for (const QString& text : c.present) EXPECT_TRUE(html.contains(text)) << text.toStdString();
    for (const QString& text : c.absent) EXPECT_FALSE(html.contains(text)) << text.toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
    listing = keptListing;
    values = keptValues;
    db().execute("UPDATE Themes SET ThemeBlob = ?", {keptBlob});
    setOption("UseIPIX", "False");
    // Deleting the setting, not blanking it, returns the logo to its unset state. The home page is
    // written back instead, because SetUp gave it a value. Both this and the report address below
    // must match what SetUp stores.
    lwb::DeleteSetting(lwb::LoadResString(879), "Options", "LWLogo");
    lwb::SaveSetting(lwb::LoadResString(879), "Options", "LWHomePage", "https://www.lotwise.example/");
    lwb::State().KivoSellerReportUrl = "https://cgi.kivo.example/ws/KivoISAPI.dll?ViewListedItemsWithEmails&userid=";
    // One case drops the table. It has to exist again before the next pass, which starts by
    // deleting its rows.
    if (!db().tableExists("DomainMappings"))
      db().execute("CREATE TABLE DomainMappings (CategoryID VARCHAR(10), CatEnabled VARCHAR(1))");
  }
}

TEST_F(BuilderTest, MissingBackgroundOrSoundInAWebBuildIsLeftOutWithAMessage) {
  const QString gone = homePath() + "/media/gone.gif";
  ThemeRecord r = lwb::DecodeThemeRecord(blobOf("Blue Sky"), homePath());
  // Changes the record in the database and leaves the editor values pointing to existing files, so
  // the messages below can come just from the stored theme.
  r.backgroundImage = gone;
  r.soundFile = gone + ".wav";
  db().execute("UPDATE Themes SET ThemeBlob = ?", {lwb::EncodeThemeRecord(r, lwb::ThemeFlagStyle::Saved)});
  // Left in the shared state to show that old text does not find its way into the new messages;
  // the exact comparison of the boxes would reveal it.
  lwb::State().MessageText = "stale text of an earlier operation";
  const QString html = build(lwb::Submission);
  ASSERT_FALSE(html.isEmpty());
  EXPECT_FALSE(html.contains("SCRIPT"));
  EXPECT_FALSE(html.contains("<embed"));
  const QString lines = "Can't find a graphic file.\nA full valid path name to an image file must be provided.\nYou "
                        "cannot put a URL in as an image path. It must be a path to an image on the hard drive.";
  // The order counts: the background is reported before the sound. Unlike the refusals of a local
  // preview, both messages appear in one build and the HTML is still returned.
  EXPECT_EQ(boxes(), QStringList({"File: " + gone + " not found.  No background image will be used.: " + lines,
                                  "File: " + gone + ".wav not found.  No background sound will be used.: " + lines}));
}

TEST_F(BuilderTest, TheFileKeepsWhatTheResultCleansAndTheSharedWebFolderIsLeftAlone) {
  // Two control characters and a tab. In the returned HTML each control character becomes one
  // blank and the tab stays: "Bell", the replaced character and the blank after it give two blanks
  // before "and", and the second one gives three before "tab".
  listing.description = QStringLiteral("Bell\u0001 and \u0007 tab\there");
  // With no base address the source of "lamp 1#a.jpg" becomes /lamp%201%23a.jpg.
  lwb::State().ImageBaseUrl.clear();
  const QString html = build(lwb::WebPreview, "Blue Sky", true);
  EXPECT_TRUE(QString::fromUtf8(listingFile()).contains(QStringLiteral("Bell\u0001 and \u0007 tab\there")));
  EXPECT_TRUE(html.contains("Bell  and   tab\there"));
  // The entity pass encodes the whole text, tags included, but never "&".
  EXPECT_TRUE(html.startsWith("&lt;/BLOCKQUOTE&gt;\r\n&lt;!-- LWBASIC Version"));
  // The ampersands of the address stay as they are, while the closing single quote becomes &#39;.
  // Text that already contains entities is therefore not encoded twice.
  EXPECT_TRUE(html.contains("&since=-1&sort=2&#39;"));
  EXPECT_FALSE(html.contains('<') || html.contains('"'));
  // Web sources begin with "/" when the folder is not set; the setting itself stays empty.
  EXPECT_TRUE(html.contains("src=&#39;/lamp%201%23a.jpg&#39;"));
  EXPECT_EQ(lwb::State().ImageBaseUrl, "");
}

// A theme row marked as a designer theme still has to give a page when its template cannot be
// used; the builder then works from the theme's own record.
TEST_F(BuilderTest, ADesignerTemplateThatCannotBeReadGivesAnOwnTheme) {
  setOption("UseQFTemplates", "1");
  struct Case {
    const char* what;
    QVariant templateXml;   // null: no template row
    qint32 templateId;
    // A log entry is expected when a template row exists but its content is unusable. A row that
    // is not there is passed over silently.
    bool logged;
  };
  const QList<Case> cases = {
      {"not XML", "<TemplateXML><ThemeTop>", 50, true},
      {"a section missing", "<TemplateXML><ThemeTop>x</ThemeTop></TemplateXML>", 51, true},
      {"no such template", QVariant(), 52, false},
      {"the theme names no template", QVariant(), 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The check at the end of the pass is whether the log file exists, so one written by an
    // earlier case has to go first.
    QFile::remove(lwb::LogFilePath());
    if (!c.templateXml.isNull())
      db().execute("INSERT INTO DesignerTemplates (Id, Name, TemplateXML, Type) VALUES (?, 'T', ?, 'Theme')",
                   {c.templateId, c.templateXml});
    // Only the link to the template changes. The blob is still that of Blue Sky, which is why its
    // red table colour can serve as proof of the fallback.
    db().execute("UPDATE Themes SET QFTheme = -1, QFThemeId = ?", {c.templateId});
    const QString html = build(lwb::WebPreview);
    EXPECT_TRUE(html.contains("bgcolor=\"FF0000\""));   // an own theme's table colour
    EXPECT_EQ(QFile::exists(lwb::LogFilePath()), c.logged);
  }
}

TEST_F(BuilderTest, ListingFileThatCannotBeWritten) {
  // A folder of that name makes opening the file for writing fail, whatever rights the user
  // running the test has.
  QDir().mkpath(homePath() + "/listing.htm");   // a folder where the file should be
  EXPECT_EQ(build(lwb::WebPreview), "");
  EXPECT_EQ(boxes(), QStringList({"Missing file: A file is bad or missing. Please ensure the drive with any referenced "
                                  "graphic files is available.\n\nThis includes any images in the Picture X boxes, or "
                                  "any of the media files chosen for the current theme."}));
  clearDialogs();
  // A missing program folder gives the message about the directory, not the one about a bad file,
  // although the obstacle from the first half is still in place under the home folder.
  lwb::State().ProgramFolder = homePath() + "/not-there";
  EXPECT_EQ(build(lwb::WebPreview), "");
  EXPECT_EQ(boxes(), QStringList({"Invalid directory: You have entered an invalid path for listing files. \n\nPlease "
                                  "enter a correct path under the Directories tab on the Options panel."}));
}

TEST_F(BuilderTest, PreviewOpensTheFileOnlyAfterABuild) {
  // Collects the file addresses that would otherwise go to the desktop, and must live as long as
  // previews are made.
  UrlCatcher opened("file");
  addNewTheme("Default");
  lwb::frmAdStudio& studioWindow = studio();
  ASSERT_TRUE(studioWindow.SelectTheme("Blue Sky"));
  // PreviewListing is given no theme or values; it takes them from the editor window. This box is
  // the sub heading, and its text must turn up in the file.
  studioWindow.txtListText[1]->setPlainText("From the theme editor");

  lwb::PreviewListing(listing, lwb::WebPreview);
  // Has to stop the test on failure, because the next line reads the first entry.
  ASSERT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(opened.urls[0].toLocalFile(), homePath() + "/listing.htm");
  EXPECT_TRUE(QString::fromUtf8(listingFile()).contains("<!-- Theme: Blue Sky -->"));
  EXPECT_TRUE(QString::fromUtf8(listingFile()).contains("From the theme editor"));

  // Refused: nothing opened, the older file not shown.
  listing.pictures[1] = homePath() + "/pics/gone.jpg";
  // A local preview is used because a web preview would not notice the missing picture.
  lwb::PreviewListing(listing, lwb::LocalPreview);
  EXPECT_EQ(opened.urls.size(), 1);
  listing.title.clear();
  lwb::PreviewListing(listing, lwb::WebPreview);
  EXPECT_EQ(opened.urls.size(), 1);
  // The message of the refusal before is still in the list, so just the newest one is compared.
  EXPECT_EQ(Last(boxes()), "Missing Information: A Title is required. Please supply.");

  // A theme the list lacks is not silently replaced by the one shown before.
  listing.title = "Lamp";
  // A failed selection leaves no theme selected. The name handed to the builder is then empty,
  // which is why the message below has two blanks between "theme" and "in".
  EXPECT_FALSE(studioWindow.SelectTheme("Removed Theme"));
  clearDialogs();
  lwb::PreviewListing(listing, lwb::WebPreview);
  EXPECT_EQ(opened.urls.size(), 1);
  EXPECT_EQ(boxes(), QStringList({qApp->applicationName() + ": Could not find theme  in the database."}));
}

}  // namespace
}  // namespace lwbtest

// The theme record line, and the two small HTML conversions of the description.
#include <gtest/gtest.h>

#include "description/htmltext.h"
#include "description/themerecord.h"
#include "support/fixture.h"

namespace {

using lwb::DecodeThemeRecord;
using lwb::EncodeThemeRecord;
using lwb::ThemeFlagStyle;
using lwb::ThemeRecord;

// Every decode here is given this folder, but only the path token case gets a result that depends
// on it: there the folder takes the place of the token.
const QString kFolder = QStringLiteral("/home/seller/lwb");

// The whole line is compared as text, so field order, quoting and default values are all pinned. A
// line holds 15 theme fields followed by seven groups of five, one per text part: font name,
// colour, size, bold, italic.
TEST(ThemeRecordTest, NewThemeLineIsTheKnownLineAndLoadsAsTheDefaults) {
  const QString line = EncodeThemeRecord(lwb::NewThemeRecord(QStringLiteral("Blue")), ThemeFlagStyle::Fresh);
  EXPECT_EQ(line,
            "\"Blue\",16777215,\"\",\"\",4,\"Left\",1,\"\",#TRUE#,#TRUE#,\"\",#TRUE#,#TRUE#,\"\",#TRUE#,"
            "\"MS Sans Serif\",0,16,#FALSE#,#FALSE#,\"MS Sans Serif\",0,10,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,12,#FALSE#,#FALSE#,\"MS Sans Serif\",0,8,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,8,#FALSE#,#FALSE#,\"MS Sans Serif\",0,10,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,10,#FALSE#,#FALSE#");

  // The line just encoded is fed back in, so the defaults are checked through both directions at
  // once.
  const ThemeRecord r = DecodeThemeRecord(line, kFolder);
  EXPECT_EQ(r.name, "Blue");
  EXPECT_EQ(r.tableColor, 16777215);
  EXPECT_EQ(r.borderWidth, 4);
  EXPECT_EQ(r.cellAlignment, "Left");
  EXPECT_FALSE(r.loop);   // stored as 1, which is not #TRUE#
  EXPECT_TRUE(r.borderTop && r.borderBottom && r.titleLeft && r.titleRight && r.includeInline);
  // One size per text part, in the order of the groups in the line. The loop indexes this array up
  // to kThemeTextParts, so the two must stay the same length.
  const double sizes[] = {16, 10, 12, 8, 8, 10, 10};
  for (int k = 0; k < lwb::kThemeTextParts; ++k) {
    EXPECT_EQ(r.parts[size_t(k)].name, "MS Sans Serif");
    EXPECT_EQ(r.parts[size_t(k)].size, sizes[k]);
    EXPECT_EQ(r.parts[size_t(k)].color, 0);
    EXPECT_FALSE(r.parts[size_t(k)].bold || r.parts[size_t(k)].italic);
  }
}

// In the Saved style the flags among the first 15 fields are quoted and the loop flag is written
// as "#TRUE#" instead of 1, so it loads as on. Bold and italic stay unquoted in both styles.
TEST(ThemeRecordTest, SavedLineQuotesFlagsKeepsDecimalSizesAndPathsWithCommas) {
  // A double quote marks the end of a field, so those inside the name are written as single
  // quotes: the line holds Red 'Sale'.
  ThemeRecord r = lwb::NewThemeRecord(QStringLiteral("Red \"Sale\""));
  r.tableColor = 255;
  // The comma lies inside quotes and must not split the field; if it did, every later value would
  // shift by one.
  r.backgroundImage = QStringLiteral("C:\\My Pics\\sky, blue.gif");
  r.borderWidth = 2;
  r.cellAlignment = QStringLiteral("Center");
  r.loop = true;
  r.borderBottom = false;
  // The line keeps 8.25 and 9.125 in full, but loading gives 8 and 9, so a save followed by a load
  // loses the fraction.
  r.parts[1].size = 8.25;
  r.parts[2].size = 9.125;
  r.parts[0].bold = true;
  r.parts[6].italic = true;
  r.parts[3].color = 65280;
  const QString line = EncodeThemeRecord(r, ThemeFlagStyle::Saved);
  EXPECT_EQ(line,
            "\"Red 'Sale'\",255,\"C:\\My Pics\\sky, blue.gif\",\"\",2,\"Center\",\"#TRUE#\",\"\",\"#TRUE#\","
            "\"#FALSE#\",\"\",\"#TRUE#\",\"#TRUE#\",\"\",\"#TRUE#\","
            "\"MS Sans Serif\",0,16,#TRUE#,#FALSE#,\"MS Sans Serif\",0,8.25,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,9.125,#FALSE#,#FALSE#,\"MS Sans Serif\",65280,8,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,8,#FALSE#,#FALSE#,\"MS Sans Serif\",0,10,#FALSE#,#FALSE#,"
            "\"MS Sans Serif\",0,10,#FALSE#,#TRUE#");

  const ThemeRecord back = DecodeThemeRecord(line, kFolder);
  EXPECT_EQ(back.backgroundImage, "C:\\My Pics\\sky, blue.gif");
  EXPECT_EQ(back.soundFile, "");
  EXPECT_EQ(back.borderWidth, 2);
  EXPECT_TRUE(back.loop);
  EXPECT_FALSE(back.borderBottom);
  EXPECT_EQ(back.parts[1].size, 8);   // read as a whole number
  EXPECT_EQ(back.parts[2].size, 9);
  EXPECT_EQ(back.parts[3].color, 65280);
  EXPECT_TRUE(back.parts[0].bold);
  EXPECT_TRUE(back.parts[6].italic);
}

// Decoding has no failure result: whatever the line holds, a record comes back, with absent or
// unreadable fields left empty, zero or off. Each case pairs a line with its own check.
TEST(ThemeRecordTest, DecodesWhatOlderAndDamagedLinesHold) {
  struct Case {
    const char* what;
    QString line;
    std::function<void(const ThemeRecord&)> check;
  };
  // Follows the 15 theme fields, so it fills the first text part, with the size as its third
  // value.
  const QString tail = QStringLiteral(",\"Arial\",0,%1,#FALSE#,#FALSE#");
  // The size is passed as text so that forms such as 1e9 reach the decoder unchanged. Of the
  // halves, 13.5 gives 14 and 10.5 gives 10, which rules out both truncation and rounding up; 1e9
  // stops at 32767, the largest signed 16-bit number.
  const auto withSize = [&](const QString& size) {
    return QStringLiteral("\"T\",0,\"\",\"\",0,\"Left\",1,\"\",1,1,\"\",1,1,\"\",1") + tail.arg(size);
  };
  const QList<Case> cases = {
      {"empty line: empty texts, zeros, flags off", QString(),
       [](const ThemeRecord& r) {
         EXPECT_EQ(r.name, "");
         EXPECT_EQ(r.tableColor, 0);
         // Zero, not the 4 of a new theme: decoding does not fall back on the new theme defaults.
         EXPECT_EQ(r.borderWidth, 0);
         EXPECT_FALSE(r.borderTop || r.includeInline);
         EXPECT_EQ(r.parts[6].name, "");
         EXPECT_EQ(r.parts[6].size, 0);
       }},
      {"short line loads the values present", QStringLiteral("\"Short\",255,\"a.gif\""),
       [](const ThemeRecord& r) {
         EXPECT_EQ(r.name, "Short");
         EXPECT_EQ(r.tableColor, 255);
         EXPECT_EQ(r.backgroundImage, "a.gif");
         EXPECT_EQ(r.cellAlignment, "");
         EXPECT_FALSE(r.borderTop);
       }},
      {"garbage is a name and nothing else", QStringLiteral("garbage \u0001 text"),
       [](const ThemeRecord& r) {
         EXPECT_EQ(r.name, "garbage \u0001 text");
         EXPECT_EQ(r.tableColor, 0);
       }},
      {"an unclosed quote runs to the end", QStringLiteral("\"Open, 255"),
       [](const ThemeRecord& r) {
         // The comma comes after the opening quote, so it belongs to the name and 255 never
         // becomes a second field.
         EXPECT_EQ(r.name, "Open, 255");
         EXPECT_EQ(r.tableColor, 0);
       }},
      {"text where a number is wanted is 0; blanks around fields are ignored",
       QStringLiteral("  \"N\" , red ,\"b\"  ,\"s\", 3 "),
       [](const ThemeRecord& r) {
         EXPECT_EQ(r.name, "N");
         EXPECT_EQ(r.tableColor, 0);
         EXPECT_EQ(r.backgroundImage, "b");
         // The unreadable colour still takes up its place, so the fifth field is read as the
         // width.
         EXPECT_EQ(r.borderWidth, 3);
       }},
      {"flag forms: only #TRUE# is on, quoted or not",
       QStringLiteral("\"F\",0,\"\",\"\",0,\"Left\",#TRUE#,\"\",\"#TRUE#\",#true#,\"\",1,-1,\"\",#FALSE#"),
       [](const ThemeRecord& r) {
         EXPECT_TRUE(r.loop);
         EXPECT_TRUE(r.borderTop);
         EXPECT_FALSE(r.borderBottom);
         EXPECT_FALSE(r.titleLeft);
         EXPECT_FALSE(r.titleRight);
         EXPECT_FALSE(r.includeInline);
       }},
      {"sizes round half to even: 8.25", withSize("8.25"), [](const ThemeRecord& r) { EXPECT_EQ(r.parts[0].size, 8); }},
      {"13.5", withSize("13.5"), [](const ThemeRecord& r) { EXPECT_EQ(r.parts[0].size, 14); }},
      {"10.5", withSize("10.5"), [](const ThemeRecord& r) { EXPECT_EQ(r.parts[0].size, 10); }},
      {"9.75", withSize("9.75"), [](const ThemeRecord& r) { EXPECT_EQ(r.parts[0].size, 10); }},
      {"a size far out of range is held", withSize("1e9"), [](const ThemeRecord& r) { EXPECT_EQ(r.parts[0].size, 32767); }},
      {"bold and italic read as logical values",
       QStringLiteral("\"B\"") + QStringLiteral(",0").repeated(14) + QStringLiteral(",\"Arial\",0,10,-1,\"#TRUE#\""),
       [](const ThemeRecord& r) {
         // Here -1 counts as on, whereas the same -1 in a theme flag such as titleRight counts as
         // off. The two kinds of flag follow different rules.
         EXPECT_TRUE(r.parts[0].bold);
         EXPECT_TRUE(r.parts[0].italic);
       }},
      {"path tokens, in exact case and in their own values only",
       QStringLiteral("\"P\",0,\"AppBackgrPath\\sky.gif\",\"AppSoundPath\\sub\\a.wav\",0,\"Left\",1,"
                      "\"AppImagePath\\b.gif\",1,1,\"appimagepath\\t.gif\",1,1,\"AppBackgrPath\\i.gif\",1"),
       [](const ThemeRecord& r) {
         // The token becomes a subfolder of the given folder and the remaining backslashes turn
         // into forward slashes.
         EXPECT_EQ(r.backgroundImage, kFolder + "/Backgr/sky.gif");
         EXPECT_EQ(r.soundFile, kFolder + "/Sounds/sub/a.wav");
         EXPECT_EQ(r.borderImage, kFolder + "/Images/b.gif");
         EXPECT_EQ(r.titleImage, "appimagepath\\t.gif");
         // Spelled exactly, yet left alone, because this token is replaced in the background image
         // and not in the inline image.
         EXPECT_EQ(r.inlineImage, "AppBackgrPath\\i.gif");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check(DecodeThemeRecord(c.line, kFolder));
  }
}

// The ampersand is left as it is, so entities already in the text are not encoded twice. As a
// result, a typed &lt; and an encoded < look the same afterwards.
TEST(HtmlTextTest, EntitiesReplaceTheFourCharactersOnly) {
  const QList<QPair<QString, QString>> cases = {
      {"a<b>\"c'd", "a&lt;b&gt;&quot;c&#39;d"},
      {"&lt; & &amp;", "&lt; & &amp;"},
      {"<font face='Arial'>x</font>", "&lt;font face=&#39;Arial&#39;&gt;x&lt;/font&gt;"},
      {"line\r\nnext \u00e9\u20ac", "line\r\nnext \u00e9\u20ac"},
      {"", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(lwb::HtmlEncodeEntities(text), encoded) << text.toStdString();
}

// The pairs sit on both sides of the steps: 17 points give 5 and 18 give 6, 23 give 6 and 24 give
// 7. Small sizes fall to zero and below, and not evenly: 3 and 1 both give -2.
TEST(HtmlTextTest, PointSizesBecomeFontTagSizes) {
  const QList<QPair<int, int>> cases = {
      {8, 1},  {9, 2},  {10, 2}, {11, 2}, {12, 3},  {13, 4},  {14, 5},  {17, 5},  {18, 6}, {23, 6},
      {24, 7}, {72, 7}, {7, 0},  {5, 0},  {6, 0},   {4, -1},  {3, -2},  {1, -2},  {0, -3}, {-1, -4},
  };
  for (const auto& [points, size] : cases) EXPECT_EQ(lwb::ConvertAbsFontToRel(points), size) << points;
}

}  // namespace

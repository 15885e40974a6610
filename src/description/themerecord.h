#pragma once
// A description theme as one text line of 50 comma-separated values (Themes.ThemeBlob):
// name; table colour; background image; sound file; border width; cell alignment; loop;
// border image, border at top, at bottom; title image, title at left, at right; inline
// image, include inline; then for each of the seven text parts its font name, colour,
// size, bold and italic.
//
// The line is written in the style of a sequential text file's Write statement: texts in
// double quotes with no escaping, whole numbers in decimal, sizes with "." and at most
// four decimals, logical values as #TRUE# / #FALSE#.  A flag is on only when its field,
// without its quotes, is exactly #TRUE#; any other value (#FALSE#, 1, empty) is off.
//
// Colours are red + 256 x green + 65536 x blue.
#include <QString>
#include <array>

namespace lwb {

// The text parts of a description, in the order of the record and of the theme editor.
enum ThemeTextPart : int {
  HeadingPart = 0,
  SubHeadingPart = 1,
  DescriptionPart = 2,
  PaymentOptionsPart = 3,
  TaxMessagePart = 4,
  ReserveMessagePart = 5,
  SeeOtherLinkPart = 6,
};
inline constexpr int kThemeTextParts = 7;

struct ThemeFont {
  QString name = QStringLiteral("MS Sans Serif");
  qint32 color = 0;
  double size = 10;
  bool bold = false;
  bool italic = false;
};

// The values of one theme; the defaults are those of a new theme.
struct ThemeRecord {
  QString name;
  qint32 tableColor = 16777215;
  QString backgroundImage;
  QString soundFile;
  int borderWidth = 4;
  QString cellAlignment = QStringLiteral("Left");
  bool loop = false;
  QString borderImage;
  bool borderTop = true;
  bool borderBottom = true;
  QString titleImage;
  bool titleLeft = true;
  bool titleRight = true;
  QString inlineImage;
  bool includeInline = true;
  std::array<ThemeFont, kThemeTextParts> parts;

  ThemeRecord();
};

// How a writer puts the six flags into the line.
enum class ThemeFlagStyle {
  Saved,   // the theme editor's Save: every flag as the text "#TRUE#" / "#FALSE#"
  Fresh,   // a new or designer theme: the image flags as bare #TRUE#, an off loop as 1
};

// The record line, without a line end.  A double-quote character inside a text value
// becomes an apostrophe, so the line always splits back into its 50 values.
QString EncodeThemeRecord(const ThemeRecord& record, ThemeFlagStyle style);

// The record line of a stored theme after an editor showed it as the record shown and
// left it as now: each value that differs between the two in the form style writes, every
// other value as the stored line holds it, byte for byte (a value the editor shows in a
// form of its own, or cannot show, stays as stored).  Nothing changed gives the stored
// line.
QString ThemeLineKeepingUnchanged(const QString& stored, const ThemeRecord& shown, const ThemeRecord& now,
                                  ThemeFlagStyle style);

// The values of a record line.  Missing values (a short line) load as empty texts, 0 and
// off; a field that is not a number where one is wanted loads as 0; decimals read into
// the whole-number values (border width, colours, sizes) are rounded half to even.
// A path that begins with a token for a sub-folder of the program folder, in exact
// case, is expanded: AppBackgrPath in the background image, AppSoundPath in the sound
// file and AppImagePath in the three image paths become the program folder and
// "/Backgr", "/Sounds" or "/Images", followed by the rest with "/" for every backslash.
ThemeRecord DecodeThemeRecord(const QString& line, const QString& programFolder);

// The record of a new theme, and of a theme made from a designer template (no border,
// centred cell, the template's colour).
ThemeRecord NewThemeRecord(const QString& name);
ThemeRecord DesignerThemeRecord(const QString& name, qint32 tableColor);

}  // namespace lwb

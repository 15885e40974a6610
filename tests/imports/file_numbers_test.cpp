// The numbers of the files a seller brings (the imports' files, an older database) carry no
// locale: no reader of them reads a number by the running locale.  And the imports split
// a line of such a file into its values only in the readers that hold each line to the
// file's own form.
#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <optional>

#include "imports/importcommon.h"
#include "support/fixture.h"
#include "support/object_files.h"

namespace lwbtest {
namespace {

// The imports and the database conversions read the numbers of their files one way
// (ReadFileNumber and the stored readers, or the point form a database writes): none reads
// one by the running locale, as a box's typed text is read.
TEST(FileNumbersSourceTest, TheFileReadersReadNoNumberByTheRunningLocale) {
  QStringList otherFolders;
  for (const QString& folder : QDir(sourceTreePath(QStringLiteral("src"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (folder != u"imports" && folder != u"database") otherFolders << folder + u'/';
  ExpectCalledOnlyByTheAllowed(
      {"a number read by the running locale, as a box's typed text is read",
       QRegularExpression(R"(^(lwb::(ReadTyped\w*|ReadSignedNumber|ReadRuleNumber|PortNumber)|)"
                          R"(QLocale::to(Double|Float|Short|UShort|Int|UInt|Long|ULong|LongLong|ULongLong)))"
                          R"(\()"),
       {"imports/frmimportkivo.cpp"}},   // the count of days the seller types
      otherFolders);
}

// A number of a file reads as the one number it stands for, or is refused, the same in
// every locale: the locales that write a million as "1000.000" (es_ES and its kin, ia_001)
// or "1000,000" (ee_GH), and -1251 as "\u22121.251" (sl_SI, hr_HR, eu_ES, fo_FO, kl_GL),
// read none of these texts as 1000 or -1.251, nor does any other; the point form a file
// of the program writes reads as written.
TEST(FileNumbersTest, AFilesNumberIsTheOneNumberItStandsForInEveryLocale) {
  const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
  const std::optional<double> no;
  const struct {
    const char* text;
    int decimals;
    bool negative;
    std::optional<double> number;
  } cases[] = {
      {"1000.000", 2, false, no},       {"1000.000", 0, false, no},       {"1000,000", 2, false, no},
      {"1000,000", 0, false, no},       {"\u22121.251", 2, true, no},     {"\u22121.251", 0, true, no},
      {"\u22121.251", 4, true, no},     {"-1.251", 4, true, no},          {"12345.678", 4, true, no},
      {"1.250", 2, false, no},          {"1,250", 0, false, no},          {"0.500", 2, false, 0.5},
      {"1000000.00", 2, false, 1000000}, {"1000000", 0, false, 1000000}, {"-1251", 0, true, -1251},
      {"\u22121251", 0, true, -1251},   {"\u221212,50", 2, true, -12.5}, {"-12.5", 4, true, -12.5},
      {"1.234,50", 2, false, 1234.5},   {"1,000,000", 0, false, 1000000}, {"12,50", 2, false, 12.5},
  };
  for (const char* locale : {"en_US", "de_DE", "fr_FR", "es_ES", "es_EA", "es_IC", "es_GQ", "es_PH", "ia_001",
                             "ee_GH", "sl_SI", "hr_HR", "eu_ES", "fo_FO", "kl_GL", "C"}) {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    for (const auto& c : cases)
      EXPECT_EQ(lwb::ReadFileNumber(QString::fromUtf8(c.text), c.decimals, c.negative).value, c.number)
          << locale << " \"" << c.text << "\" with " << c.decimals << " decimals";
  }
}

// A listing whose values do not line up with the file's columns is refused by its reader,
// never imported one column on or cut in two: the Fleetlot reader splits an export into
// its listings (a line end inside a quoted field ends none) and holds each to the header;
// the Batchwell record's tab-delimited reader, which no import calls, holds its line to its
// two forms; a collection's texts are counted, read by the record.  The text of an import's
// file is decoded in those readers too, each telling its encoding as its form says.
// Another split or decoding of an import file would have to do the same, and is to be
// added here once it does.
TEST(FileLinesSourceTest, TheImportsSplitAFilesLinesOnlyInTheReadersThatHoldThemToTheForm) {
  QStringList otherFolders;
  for (const QString& folder : QDir(sourceTreePath(QStringLiteral("src"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (folder != u"imports") otherFolders << folder + u'/';
  ExpectCalledOnlyByTheAllowed(
      {"a text split into values",
       QRegularExpression(R"(^(QString::split|QStringView::split|QByteArray::split|QByteArrayView::split|)"
                          R"(QStringTokenizer|QtPrivate::Tok::|QRegularExpression::split|)"
                          R"(lwb::CAuction::FileReadTabDelimLive)\b)"),
       {"imports/fleetlotcsv.cpp",     // the header's column names
        "imports/cauction.cpp",        // the tab-delimited record line
        "imports/importcommon.cpp"}},  // a file dialog's filter, no file
      otherFolders);
  ExpectCalledOnlyByTheAllowed(
      {"a file's bytes read as lines or decoded as text",
       QRegularExpression(R"(^(QIODevice::readLine|QTextStream::|QString::fromUtf8|QString::fromLocal8Bit|)"
                          R"(QUtf8::|QStringConverter::encodingInterfaces|QStringConverter::QStringConverter|)"
                          R"(lwb::(FromAnsi|AppendAnsi|FromUtf8OrAnsi|TellFileEncoding))\b)"),
       {"imports/fleetlotcsv.cpp",          // the export, UTF-8 or Windows-1252 as its bytes are
        "imports/cauction.cpp",             // a record's counted texts (Windows-1252)
        "imports/cauctioncollection.cpp"}},  // the collection header's texts (Windows-1252)
      otherFolders);
}

// The text of a file that may be UTF-8 or Windows-1252, or is Windows-1252 by its form, is
// decoded in these places alone, each reading a byte-order mark as its form says: a new one
// is to be looked at for a mark over bytes of the other encoding before it is added here.
TEST(FileLinesSourceTest, FilesOfTwoEncodingsAreDecodedOnlyWhereTheirMarkIsHeldToTheirBytes) {
  ExpectCalledOnlyByTheAllowed(
      {"a file's text decoded as Windows-1252 or told from UTF-8",
       QRegularExpression(R"(^(QStringConverter::QStringConverter\(char const\*|)"
                          R"(lwb::(FromAnsi|AppendAnsi|FromUtf8OrAnsi|TellFileEncoding)\b))"),
       {"imports/fleetlotcsv.cpp",          // the Fleetlot export: a mark over other bytes is left out, logged
        "imports/cauction.cpp",             // a collection's counted texts: no mark in the form
        "imports/cauctioncollection.cpp",   // the same, in its header
        "maintenance/makerfiles.cpp",       // the upgrade file, found by its tags
        "updater/cabinet/cabfile.cpp",      // a cabinet's file names, by the cabinet's own flag
        "database/theme_files.cpp",         // theme files, Windows-1252 by their form
        "specifics/partsdata.cpp"}});       // the parts data's texts, Windows-1252 by their form
}

}  // namespace
}  // namespace lwbtest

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

// A text split into values: at a separator, by a pattern, cut at a separator (section).
const QRegularExpression kSplits(R"(^(QString::split|QStringView::split|QByteArray::split|QByteArrayView::split|)"
                                 R"(QStringTokenizer|QtPrivate::Tok::|QRegularExpression::split|QString::section|)"
                                 R"(lwb::CAuction::FileReadTabDelimLive)\b)");
// A file's bytes read as lines or decoded as text, in any encoding (Latin-1 too).
const QRegularExpression kDecodes(R"(^(QIODevice::readLine|QTextStream::|QString::fromUtf8|QString::fromLocal8Bit|)"
                                  R"(QString::fromLatin1|QString::fromUtf16|QString::fromUcs4|QString::fromWCharArray|)"
                                  R"(QUtf8::|QStringConverter::encodingInterfaces|QStringConverter::QStringConverter|)"
                                  R"(lwb::(FromAnsi|AppendAnsi|FromUtf8OrAnsi|TellFileEncoding))\b)");
// A file's bytes read (or a device's: a peer's reply, a program's output).
const QRegularExpression kReadsAFile(R"(^(QIODevice::(readAll|readLine|read|peek)\(|QTextStream::QTextStream\(|)"
                                     R"(QFile::open\(|lwb::OpenForReading\())");
// A device's text read a line or a word at a time: its lines split as they are read.
const QRegularExpression kReadsLines(R"(^(QIODevice::readLine(Data|Into)?|QTextStream::readLine(Into)?|)"
                                     R"(QTextStream::operator>>|std::getline|std::basic_istream<.*>::getline)\b)");

// The sources outside the imports that read a file and split a text, or read a file's
// lines one by one, of the program's build, or of the planted one given.
QStringList sourcesThatSplitAFilesLines(const PlantedBuild* planted = nullptr) {
  const auto referring = [&](const QRegularExpression& symbol) {
    return planted ? planted->referringTo(symbol) : SourcesReferringTo(symbol);
  };
  const QMap<QString, QStringList> reading = referring(kReadsAFile);
  QStringList splitting = referring(kReadsLines).keys();
  for (const QString& source : referring(kSplits).keys())
    if (reading.contains(source)) splitting << source;
  QStringList found;
  for (const QString& source : splitting)
    if (!source.startsWith(QLatin1String("imports/")) && !source.contains(QLatin1String("_autogen/")) &&
        !found.contains(source))
      found << source;
  found.sort();
  return found;
}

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
// added here once it does.  A text cut at a separator (section) is split too, and bytes
// read as Latin-1 are decoded (as no file of an import is: its 8-bit form is
// Windows-1252, whose letters and signs at 0x80 to 0x9F Latin-1 reads as control codes).
TEST(FileLinesSourceTest, TheImportsSplitAFilesLinesOnlyInTheReadersThatHoldThemToTheForm) {
  QStringList otherFolders;
  for (const QString& folder : QDir(sourceTreePath(QStringLiteral("src"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (folder != u"imports") otherFolders << folder + u'/';
  ExpectCalledOnlyByTheAllowed({"a text split into values", kSplits,
                                {"imports/fleetlotcsv.cpp",     // the header's column names
                                 "imports/cauction.cpp",        // the tab-delimited record line
                                 "imports/importcommon.cpp"}},  // a file dialog's filter, no file
                               otherFolders);
  ExpectCalledOnlyByTheAllowed({"a file's bytes read as lines or decoded as text", kDecodes,
                                {"imports/fleetlotcsv.cpp",          // the export, UTF-8 or Windows-1252 as its bytes are
                                 "imports/cauction.cpp",             // a record's counted texts (Windows-1252)
                                 "imports/cauctioncollection.cpp",   // the collection header's texts (Windows-1252)
                                 "imports/frmbwimport.cpp",          // these three: their own texts, written in the
                                 "imports/frmimportkivo.cpp",        //   source as Latin-1 (the names of columns and
                                 "imports/frmimportql.cpp"}},        //   labels), no file's
                               otherFolders);
}

// Outside the imports, a source that reads a file (or a peer's reply) and splits a text,
// or reads its lines one by one, is one of these, each with what it splits and the form
// that holds it: a new one that splits the lines of a file it reads fails here until its
// form is decided.
TEST(FileLinesSourceTest, AFilesLinesAreSplitOutsideTheImportsOnlyInTheseReaders) {
  EXPECT_EQ(sourcesThatSplitAFilesLines(),
            (QStringList{
                "app/startup.cpp",                 // the build folder's note, one line the build writes
                "core/hunspellchecker.cpp",        // the seller's word list, a word a line, as the checker writes it
                "core/strings.cpp",                // the string table, a number and a text a line, shipped with it
                "database/theme_files.cpp",        // a theme file's name cut at its ending; the file is read whole
                "maintenance/settingsbackup.cpp",  // the settings backup, in the form the program writes it
                "mainwindow/gridlayout.cpp",       // a layout file's name cut at its ending; the file is read whole
                "pictures/ftprun.cpp",             // the web host's listing of names and the stored part files
                "platform/browserengine.cpp",      // the browser engine's report, in the program's own check
                "platform/ftp.cpp",                // an FTP host's listing, a name a line
                "platform/paths.cpp",              // a path cut into its folders; a file read only to be copied
                "platform/settings_file.cpp",      // a settings file, in the form the program writes it
                "specifics/partsdata.cpp",         // the parts data's text (Windows-1252 by its form), and a version
                "submission/pictureservice.cpp",   // the service's list of addresses; the picture read only to be sent
                "updater/updater.cpp",             // the updater's list of files, in the form the program writes it
            }));
}

// The guards find a source of their own: of a small build's sources, the one that reads a
// file and splits its lines, the one that reads a file's bytes as Latin-1 and cuts them at
// a separator, and the one that reads a file's lines one by one; not the one that splits a
// text it reads from no file.
TEST(FileLinesSourceTest, TheGuardsFindASplitOrADecodingOfTheirOwn) {
  PlantedBuild build;
  const char* declarations = "#include <QtCore/QFile>\n#include <QtCore/QStringList>\n#include <QtCore/QTextStream>\n";
  const struct {
    const char* name;
    const char* body;
  } sources[] = {
      {"lines.cpp",
       "QStringList lines(QFile& file) { return QString::fromUtf8(file.readAll()).split(u'\\n'); }\n"},
      {"latin1.cpp",
       "QString field(QFile& file) { return QString::fromLatin1(file.readLine()).section(u',', 1, 1); }\n"},
      {"nofile.cpp", "QStringList words(const QString& text) { return text.split(u' '); }\n"},
      {"readlines.cpp",
       "QStringList lines(QFile& file) {\n"
       "  QTextStream stream(&file);\n"
       "  QStringList lines;\n"
       "  while (!stream.atEnd()) lines << stream.readLine();\n"
       "  return lines;\n"
       "}\n"},
  };
  for (const auto& source : sources)
    ASSERT_TRUE(build.compile(QLatin1String(source.name), QByteArray(declarations) + source.body, {LWB_QT_CORE_INCLUDES}));
  EXPECT_EQ(sourcesThatSplitAFilesLines(&build),
            (QStringList{"elsewhere/latin1.cpp", "elsewhere/lines.cpp", "elsewhere/readlines.cpp"}));
  EXPECT_EQ(build.referringTo(kSplits).keys(), (QStringList{"elsewhere/latin1.cpp", "elsewhere/lines.cpp", "elsewhere/nofile.cpp"}));
  EXPECT_EQ(build.referringTo(kDecodes).keys(),
            (QStringList{"elsewhere/latin1.cpp", "elsewhere/lines.cpp", "elsewhere/readlines.cpp"}));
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

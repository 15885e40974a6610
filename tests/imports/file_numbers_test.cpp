// The numbers of the files a seller brings (the imports' files, an older database) carry no
// locale: no reader of them reads a number by the running locale.  And the imports split
// a line of such a file into its values only in the readers that hold each line to the
// file's own form.
#include <QDir>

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

// A line whose values do not line up with the file's columns is refused by its reader,
// never imported one column on: the Fleetlot reader splits the lines of an export and holds
// each to the header; the Batchwell record's tab-delimited reader, which no import calls,
// takes its fields by position.  Another split of an import file's lines would have to do
// the same, and is to be added here once it does.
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
}

}  // namespace
}  // namespace lwbtest

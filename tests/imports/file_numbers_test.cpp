// The numbers of the files a seller brings (the imports' files, an older database) carry no
// locale: no reader of them reads a number by the running locale.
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

}  // namespace
}  // namespace lwbtest

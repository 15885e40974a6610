// What is done in one place only, so that a new way of doing it cannot appear unseen: the
// program's object files and source (src/) are read, and each test names the files
// allowed to do the thing.
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "support/fixture.h"
#include "support/object_files.h"

namespace {

// The code of a C++ source with its comments taken out, read as the compiler reads it: a
// "//" in a string or character literal starts no comment, a quote in a comment starts no
// string, a raw string ends only at its own delimiter, a line comment ended by "\" goes
// on.  The literals stay as they are written.
// Whether the quote at i separates the digits of a number (1'000), not a character literal
// (u'x'): the word before it begins with a digit.
bool inNumber(const QString& source, qsizetype i) {
  qsizetype start = i;
  while (start > 0 && (source[start - 1].isLetterOrNumber() || source[start - 1] == u'_')) --start;
  return start < i && source[start].isDigit();
}

QString codeOf(const QString& source) {
  QString code;
  code.reserve(source.size());
  const qsizetype n = source.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = source[i];
    const QChar next = i + 1 < n ? source[i + 1] : QChar();
    if (c == u'/' && next == u'/') {
      while (i < n && source[i] != u'\n') i += source[i] == u'\\' ? 2 : 1;
      continue;
    }
    if (c == u'/' && next == u'*') {
      const qsizetype end = source.indexOf(QStringLiteral("*/"), i + 2);
      i = end < 0 ? n : end + 2;
      code += u' ';
      continue;
    }
    qsizetype end = i + 1;
    // A raw string, R"delimiter( ... )delimiter" (u8R, uR, UR or LR as well), not a name
    // that ends in R.
    static const QRegularExpression rawStart(QStringLiteral(R"((?<![A-Za-z0-9_])(u8|u|U|L)?R"([^()\\\s]{0,16})\()"));
    if (const QRegularExpressionMatch raw =
            QStringView(u"uULR").contains(c) ? rawStart.match(source, i, QRegularExpression::NormalMatch,
                                                                QRegularExpression::AnchorAtOffsetMatchOption)
                                              : QRegularExpressionMatch();
        raw.hasMatch()) {
      const QString closing = u')' + raw.captured(2) + u'"';
      const qsizetype close = source.indexOf(closing, raw.capturedEnd());
      end = close < 0 ? n : close + closing.size();
    } else if (c == u'"' || (c == u'\'' && !inNumber(source, i))) {
      while (end < n && source[end] != c && source[end] != u'\n') end += source[end] == u'\\' ? 2 : 1;
      end = std::min(end + 1, n);
    }
    code += QStringView(source).mid(i, end - i);
    i = end;
  }
  return code;
}

// The code (codeOf) of each source of src/, by its path under it.
QMap<QString, QString> sourceCode() {
  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QMap<QString, QString> code;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
      continue;
    }
    code.insert(file.fileName().mid(root.size() + 1), codeOf(QString::fromUtf8(file.readAll())));
  }
  return code;
}

// The code without the arguments of the calls of the function: what is given to it
// answers to it.
QString withoutCallsOf(QString code, const QString& function) {
  const QRegularExpression call(QStringLiteral(R"(\b%1\s*\()").arg(function));
  for (QRegularExpressionMatch found = call.match(code); found.hasMatch(); found = call.match(code, found.capturedStart() + 1)) {
    qsizetype end = found.capturedEnd();
    for (int depth = 1; end < code.size() && depth > 0; ++end)
      depth += code[end] == u'(' ? 1 : code[end] == u')' ? -1 : 0;
    code.replace(found.capturedEnd(), end - 1 - found.capturedEnd(), QString());
  }
  return code;
}

// The code of the program's sources, read once for every scan.
const QMap<QString, QString>& programCode() {
  static const QMap<QString, QString> code = sourceCode();
  return code;
}

// The files of src/ (by their path under it; of another tree's code when given) whose code
// (codeOf), without the arguments of the calls of the function exceptCallsOf when one is
// named, matches.
QStringList filesMatching(const QRegularExpression& pattern, const QString& exceptCallsOf = {},
                          const QMap<QString, QString>& code = programCode()) {
  QStringList found;
  for (auto file = code.cbegin(); file != code.cend(); ++file)
    if ((exceptCallsOf.isEmpty() ? file.value() : withoutCallsOf(file.value(), exceptCallsOf)).contains(pattern))
      found << file.key();
  return found;
}

// Every file and folder the programs make, and every mode they set, goes through one
// place (platform/paths.cpp), which makes whatever lies in the program's folders (the data
// folder, the settings folder) the seller's alone from the moment it is made.  The object
// files answer what the programs call, however the source spells it; the source is read
// for what they cannot show: the mode a file is opened in.
TEST(OnePlaceTest, FilesAndFoldersAreMadeAndTheirModesSetInOnePlace) {
  // Each with the sources that may, for the reason given beside it.
  const lwbtest::Calls calls[] = {
      {"a mode set",
       QRegularExpression(R"(^(chmod|fchmod|fchmodat|lchmod|umask)$|^Q(File|FileDevice|SaveFile|TemporaryFile)::setPermissions\(|^std::filesystem::(__cxx11::)?permissions\()"),
       {}},
      {"a folder made",
       QRegularExpression(R"(^(mkdir|mkdirat)$|^QDir::(mkpath|mkdir)\(|^std::filesystem::(__cxx11::)?create_director(y|ies)\()"),
       {}},
      {"a file opened by the system's calls",
       QRegularExpression(R"(^(open|open64|openat|openat64|creat|creat64|mkfifo|mknod|fopen|fopen64|freopen|fdopen)$|^std::basic_(i|o)?fstream|^std::basic_filebuf<[^>]*>::open\()"),
       {"platform/settings_file.cpp",      // reads a settings file without waiting on a pipe
        "platform/singleinstance.cpp"}},   // locks the data folder's lock file, made by MakePrivateFile, not following a link
      {"a file copied", QRegularExpression(R"(^QFile::copy\(|^std::filesystem::(__cxx11::)?copy)"), {}},
      {"a file written by the toolkit",
       QRegularExpression(R"(^QSaveFile::open\(|^QFile::open\(.*Permission|^Q(Image|Pixmap|Picture)::save\(|^QImageWriter::(QImageWriter\(QString|setFileName\()|^QTextDocumentWriter::|^QPdfWriter::QPdfWriter\(QString|^QLockFile::QLockFile\()"),
       {}},
      {"a temporary file or folder", QRegularExpression(R"(^QTemporary(File|Dir)::QTemporary)"),
       {"database/archive.cpp",            // the toolkit makes it the owner's alone
        "maintenance/maintenance.cpp"}},   // the same
      {"a database's files", QRegularExpression(R"(^sqlite3_open)"),
       {"platform/db.cpp"}},   // a new database is an empty file made here first; its journals take its modes
      {"a cabinet's files", QRegularExpression(R"(^mspack_create_cab_decompressor$)"),
       {"updater/cabinet/cabfile.cpp"}},   // each file opened for the reader by OpenForWriting
  };
  for (const auto& call : calls) lwbtest::ExpectCalledOnlyByTheAllowed(call, {"platform/paths.cpp"});

  // A file opened to be written is opened by OpenForWriting.
  const QRegularExpression writing(QStringLiteral(
      R"(\b(QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile|QTemporaryFile|OpenModeFlag)::(WriteOnly|Append|ReadWrite|Truncate|NewOnly)\b)"));
  QStringList found = filesMatching(writing, QStringLiteral("OpenForWriting"));
  found.removeAll(QStringLiteral("platform/paths.cpp"));
  found.removeAll(QStringLiteral("platform/paths.h"));
  EXPECT_EQ(found, QStringList{"core/picturefile.cpp"});   // a picture's bytes, in memory
}

// A mode is changed through the file or folder opened (fchmod), never by its name: a name
// checked and then changed may lead elsewhere by the time of the change, through a link
// put in its place.  Nor through the toolkit's setPermissions, which changes a file that is
// not open by its name and takes the set-group-ID bit of one that is.  For the same reason
// no code walks a tree by names to change, move or remove what it finds: the program's
// folders are walked from one open folder to the next (KeepToOwnerIn).
TEST(OnePlaceTest, ModesAreChangedAndTreesWalkedThroughWhatWasOpened) {
  const lwbtest::Calls calls[] = {
      {"a mode changed by name",
       QRegularExpression(R"(^(chmod|lchmod|fchmodat)$|^Q(File|FileDevice|SaveFile|TemporaryFile)::setPermissions\(|^std::filesystem::(__cxx11::)?permissions\()"),
       {}},
      {"a tree walked by name",
       QRegularExpression(R"(^(opendir|ftw|ftw64|nftw|nftw64|fts_open)$|^QDirIterator::QDirIterator\(|^QDir::removeRecursively\(|^std::filesystem::(__cxx11::)?(recursive_directory_iterator|remove_all))"),
       // Moves what the cabinet reader put in a folder it made a moment before (0700,
       // nobody else's to change) into place: each entry renamed, a link as a link.
       {"maintenance/maintenance.cpp"}},
  };
  for (const auto& call : calls) lwbtest::ExpectCalledOnlyByTheAllowed(call);
  // A file object's setPermissions is called through the object's table of functions, which
  // its object file does not name: the source is read for it.
  EXPECT_EQ(filesMatching(QRegularExpression(QStringLiteral(R"(\bsetPermissions\s*\()"))), QStringList());
}

// The source scans read the code as the compiler does: a "//" in a string (an address) or
// in a raw string hides nothing after it, a quote in a comment starts no string, and a
// comment, or a call of the function named, hides only itself.
TEST(OnePlaceTest, TheSourceScanReadsTheCode) {
  const struct {
    const char* source;
    const char* code;
  } cases[] = {
      {"get(\"https://x\"); f.open(QIODevice::WriteOnly);  // note\n", "get(\"https://x\"); f.open(QIODevice::WriteOnly);  \n"},
      {"a /* QIODevice::WriteOnly */ b", "a   b"},
      {"R\"x(// not a comment)x\" c;  // gone", "R\"x(// not a comment)x\" c;  "},
      {"q(u'\"'); // \" gone\nd", "q(u'\"'); \nd"},
      {"e // a line that goes on \\\n  in the next\nf", "e \nf"},
      {"n = 1'000; // ' gone", "n = 1'000; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(codeOf(QString::fromUtf8(c.source)), QString::fromUtf8(c.code));
  }
  EXPECT_EQ(withoutCallsOf(QStringLiteral("if (OpenForWriting(f, QIODevice::WriteOnly | (m)) && g.open(QIODevice::Append))"),
                           QStringLiteral("OpenForWriting")),
            QStringLiteral("if (OpenForWriting() && g.open(QIODevice::Append))"));
}

// What removes, renames or lists the entries of a folder, told by what the built program
// calls, with the sources that may besides the one place.
const lwbtest::Calls kEntriesRemovedRenamedListed[] = {
    {"an entry removed or renamed by its name",
     QRegularExpression(R"(^(remove|unlink|unlinkat|rmdir|rename|renameat|renameat2|truncate)$|^Q(File|FileDevice|SaveFile|TemporaryFile)::(remove|rename|moveToTrash)\(|^QDir::(remove|rename|rmdir|removeRecursively)\(|^std::filesystem::(__cxx11::)?(remove|remove_all|rename)\()"),
     {}},
    {"a folder's entries listed",
     QRegularExpression(R"(^(opendir|fdopendir|readdir|readdir64|scandir|scandir64|scandirat|glob|glob64|getdents|getdents64|ftw|nftw|fts_open)$|^QDir::entry(Info)?List\(|^QDirIterator::QDirIterator\(|^QFileSystemModel::|^std::filesystem::(__cxx11::)?(recursive_)?directory_iterator)"),
     // Walks the folder the cabinet reader filled a moment before (0700, made there),
     // each file renamed into place by ReplaceFile.
     {"maintenance/maintenance.cpp"}},
};

// What writes over, empties or deletes a file by its name, told by what the built program
// calls (the one place's calls, a file saved by the toolkit, a file cut to a size), with
// the sources that may, each with where the files it writes lie and what proves each its
// own or the seller's word.  A file the program writes in its folders is one it names
// itself there; the one place (platform/paths.cpp) is left out.
const lwbtest::Calls kFilesWrittenOver[] = {
    {"a file written over, emptied or deleted by its name",
     QRegularExpression(R"(^lwb::(OpenForWriting|ReplaceFile|RemoveFile|WriteFileBytes|ExportSettings)\(|^QSaveFile::(QSaveFile\(QString|setFileName\()|^Q(File|FileDevice|SaveFile)::resize\()"),
     {// Files the seller names, each written over only on their word:
      "database/archive.cpp",                 // the archive: one the program marked as its own, or asked
                                              // (WriteOverConsent); besides, its own work and partial copies
                                              // and the database in use, never a safety copy
      "mainwindow/frmexportmultiview.cpp",    // the export, asked (WriteOverConsent)
      "maintenance/maintenance.cpp",          // the settings backup, named in the save dialog, which asks;
                                              // the parts data's files moved into its folder
      "maintenance/settingsbackup.cpp",       // that backup, and the safety copy of the settings under a new name
      "pictures/picturesession.cpp",          // the picture the seller opened in the Picture Studio, at OK
                                              // with an edit, after asking who else uses it, or a new
                                              // file under a free name; its work files
      "core/picturefile.cpp",                 // WriteFileBytes, for the Picture Studio
      "description/filesinuse.cpp",           // a picture no other listing or theme uses, on the seller's tick
                                              // (the cleanup's, or a removal's that deletes from this computer)
      // The program's own files in its folders, under its own names:
      "controls/htmlqzv/logic/attspage.cpp",  // the item specifics page
      "core/hunspellchecker.cpp",             // the seller's word list, userdict.txt (appended to)
      "database/legacy_conversion.cpp",       // the converted database's work file
      "database/shipped_database.cpp",        // the new database's work file
      "description/descriptionbuilder.cpp",   // listing.htm
      "submission/frmpreview.cpp",            // listing.htm
      "maintenance/versioncheck.cpp",         // Controls/Updater.txt
      "mainwindow/frmitems_commands.cpp",     // the activity log and start results when cleared, a grid layout
                                              // deleted
      "mainwindow/gridlayout.cpp",            // the grid layouts
      "marketplace/apierror.cpp",             // the activity log (appended to)
      "platform/db.cpp",                      // a database file it made a moment before that did not open
      "platform/http.cpp",                    // a download, at the file its request names (kDownloadsFile)
      "platform/secrets.cpp",                 // secrets.conf, once it holds nothing
      "platform/settings_file.cpp",           // the settings files
      "specifics/frmcatalog.cpp",             // the catalogue's page files
      "specifics/partsdata.cpp",              // the parts data's cabinet and its download
      "updater/cabinet/cabfile.cpp",          // the files of a cabinet, in a folder its caller makes its own
      "updater/updater.cpp"}},                // the files of the Controls folder and their downloads
    {"the toolkit's file dialogs", QRegularExpression(R"(^QFileDialog::)"),
     {"platform/dialogs.cpp"}},   // the one dialog service, whose save dialog asks before it returns a file there
};

// Opening a database, told by what the built program calls, with the sources that may.
const lwbtest::Calls kDatabasesOpened{
    "a database opened", QRegularExpression(R"(^lwb::Database::open\()"),
    {"database/shared_connection.cpp",    // the live database, once the folder is locked, and again after an
                                          // archive or a restore failed; any archive's mark goes there
     "database/archive.cpp",              // the copy to be restored, tried before it is put in place
     "database/legacy_conversion.cpp",    // the new file of the conversion, before it is put in place
     "database/shipped_database.cpp",     // the new database's work file, before it is put in place
     "imports/frmimportql.cpp",           // the database file the seller chose to import into
     "wizard/frmwizard_fields.cpp",       // the set-up wizard reads its lists, and writes nothing
     "wizard/wizardstores.cpp"}};         // the larger edition's database, not this program's

// Escape and the close box do what Cancel does.  The windows (by class) whose Cancel does
// more than close the window (asks, puts back, clears what it leaves) while neither their
// reject(), which Escape and the close box call, nor their closeEvent with CancelOnEscape
// does it too.  Cancel's work is the body of a slot named for it (cmdCancel_Click,
// btnCancel_Click, on_cancel_clicked), or of whatever is connected to the clicks of a
// button named for Cancel, or to a button box's rejected(): a slot of any name, or a
// lambda, whose window is the class of the function that connects it.
//
// The body of the function or lambda whose "{" is at open.
QString bodyAt(const QString& text, qsizetype open) {
  qsizetype end = open + 1;
  for (int depth = 1; end < text.size() && depth > 0; ++end) depth += text[end] == u'{' ? 1 : text[end] == u'}' ? -1 : 0;
  return text.mid(open + 1, end - 2 - open);
}

// The class of the member function defined around position at: the last definition that
// begins a line before it ("frmX::frmX(...) : ... {", "void frmX::build() {").
QString classAround(const QString& text, qsizetype at) {
  static const QRegularExpression definition(
      QStringLiteral(R"((?:^|\n)[\w:<>*&, ]*?\b(\w+)::~?\w+\s*\([^;{}]*\)[\w\s]*(?::[^;{]*)?\{)"));
  QString found;
  for (QRegularExpressionMatchIterator d = definition.globalMatch(text); d.hasNext();) {
    const QRegularExpressionMatch m = d.next();
    if (m.capturedStart() >= at) break;
    found = m.captured(1);
  }
  return found;
}

// The body of the member function Class::name() in the code, empty when none is defined.
std::optional<QString> memberBody(const QMap<QString, QString>& code, const QString& window, const QString& name) {
  const QRegularExpression definition(QStringLiteral(R"(\b%1::%2\s*\(\s*\)\s*\{)").arg(window, name));
  for (const QString& text : code)
    if (const QRegularExpressionMatch m = definition.match(text); m.hasMatch()) return bodyAt(text, m.capturedEnd() - 1);
  return std::nullopt;
}

QStringList cancelsThatEscapeSkips(const QMap<QString, QString>& code = programCode()) {
  static const QRegularExpression namedSlot(
      QStringLiteral(R"(\bvoid\s+(\w+)::(\w*[Cc]ancel\w*_(?:Click|clicked))\s*\(\s*\)\s*\{)"));
  // connect(sender, signal, [receiver,] handler), the handler "&Class::slot", "SLOT(slot())"
  // or a lambda; a sender named for Cancel and its clicks, or a button box's rejected().
  static const QRegularExpression connection(QStringLiteral(
      R"(\bconnect\s*\(\s*((?:[^,;()]|\([^(),;]*\))*)\s*,\s*(&\s*\w+::\w+|SIGNAL\s*\(\s*\w+\s*\([^()]*\)\s*\))\s*,\s*)"
      R"((?:(?!\[|&|SLOT\b)[^,;]+,\s*)?(?:&\s*(\w+)::(\w+)|SLOT\s*\(\s*(\w+)\s*\(|(\[)))"));
  static const QRegularExpression cancelButton(QStringLiteral(R"(ancel)"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression clicks(QStringLiteral(R"(^(&\s*\w*Button::clicked|SIGNAL\s*\(\s*clicked\b))"));
  static const QRegularExpression buttonBoxRejected(QStringLiteral(R"(^&\s*QDialogButtonBox::rejected$)"));
  static const QRegularExpression closing(QStringLiteral(R"(^((this->)?(reject|close|hide)\(\);)?$|^done\((QDialog::)?Rejected\);$)"));
  const auto defines = [&code](const QString& function) {
    for (const QString& text : code)
      if (text.contains(QRegularExpression(QStringLiteral(R"(\b%1\s*\()").arg(QRegularExpression::escape(function)))))
        return true;
    return false;
  };
  QMap<QString, QStringList> works;   // window -> the bodies of its Cancel
  for (const QString& text : code) {
    for (QRegularExpressionMatchIterator found = namedSlot.globalMatch(text); found.hasNext();) {
      const QRegularExpressionMatch m = found.next();
      works[m.captured(1)] << bodyAt(text, m.capturedEnd() - 1);
    }
    for (QRegularExpressionMatchIterator found = connection.globalMatch(text); found.hasNext();) {
      const QRegularExpressionMatch m = found.next();
      const QString signal = m.captured(2).simplified();
      if (!(m.captured(1).contains(cancelButton) && signal.contains(clicks)) && !signal.contains(buttonBoxRejected))
        continue;
      if (!m.captured(6).isEmpty()) {
        const qsizetype open = text.indexOf(u'{', m.capturedEnd());
        if (open >= 0) works[classAround(text, m.capturedStart())] << bodyAt(text, open);
        continue;
      }
      const QString window = m.captured(3).isEmpty() ? classAround(text, m.capturedStart()) : m.captured(3);
      const QString slot = m.captured(3).isEmpty() ? m.captured(5) : m.captured(4);
      if (QStringList{"reject", "close", "hide"}.contains(slot)) continue;
      if (const std::optional<QString> body = memberBody(code, window, slot)) works[window] << *body;
    }
  }
  QStringList skipped;
  for (auto window = works.cbegin(); window != works.cend(); ++window) {
    bool closesOnly = true;
    for (const QString& body : window.value()) closesOnly = closesOnly && QString(body).simplified().remove(u' ').contains(closing);
    if (closesOnly || defines(window.key() + QStringLiteral("::reject"))) continue;
    if (defines(window.key() + QStringLiteral("::closeEvent")) && defines(QStringLiteral("CancelOnEscape"))) continue;
    skipped << window.key();
  }
  return skipped;
}

// A download is written to the output file its request names (platform/http.cpp writes it
// whole, then puts it in place of what was there), which the page download and the
// updater's window set from their LocalFile: these names are named only in the sources
// that set them to a file of the program's own, or read them, however the code writes
// to them (set, added to, changed in place, passed on to be filled).  The reply kind
// NetError::LocalFile is another name.  And no dialog is told to return a file there
// unasked.
const QRegularExpression kDownloadsFile(QStringLiteral(R"((?<!::)\b(outputFile|LocalFile)\b)"));
const QRegularExpression kUnaskedSaveDialog(QStringLiteral(R"(\bDontConfirmOverwrite\b)"));

// Every entry of the program's folders is removed, renamed and listed in one place
// (platform/paths.cpp: RemoveFile, RenameFile, ReplaceFile, FolderEntries), from the
// descriptor of the folder that holds it, reached without following a link: a link in
// place of a folder leads none of them outside, and an entry is removed or renamed as
// itself.  Each kind is kept there on its own, whichever sources do the others.
TEST(OnePlaceTest, EntriesAreRemovedRenamedAndListedInOnePlace) {
  for (const auto& call : kEntriesRemovedRenamedListed) lwbtest::ExpectCalledOnlyByTheAllowed(call, {"platform/paths.cpp"});
}

// Every file of the settings folder is written by the settings file (SettingsFile), whose
// every write keeps within what its read takes and never writes over a file it did not
// read: no other code knows where the folder is, but the start's check that it can be made.
TEST(OnePlaceTest, OnlyTheSettingsFilesKnowTheSettingsFolder) {
  const QRegularExpression folder(QStringLiteral(R"(\b(ConfigFolder|SettingsFolder)\()"));
  EXPECT_EQ(filesMatching(folder), (QStringList{"app/startup.cpp", "platform/paths.cpp", "platform/paths.h",
                                                "platform/secrets.cpp", "platform/settings.cpp",
                                                "platform/settings_file.h"}));
}

// The secrets of one settings name go to another only through TakeOverSecrets, which
// keeps what the keyring did not give waiting until it does, and writes over nothing.
TEST(OnePlaceTest, SecretsAreTakenOverFromAnotherSettingsNameInOnePlace) {
  const QRegularExpression all(QStringLiteral(R"(\bReadSecretSettings\()"));
  EXPECT_EQ(filesMatching(all), (QStringList{"platform/settings.cpp", "platform/settings.h"}));
}

// What gives a request a proxy of its own, told by what the built program calls, with the
// sources that may.
const lwbtest::Calls kProxiesOfTheirOwn[] = {
    {"a proxy of the toolkit", QRegularExpression(R"(^QNetworkProxy|::setProxy(Factory)?\()"),
     {"platform/ftp.cpp", "platform/net.cpp"}},   // their sockets take no proxy at all (NoProxy)
    {"the toolkit's own web access", QRegularExpression(R"(^QNetwork(AccessManager|Request)::)"), {}},
    // The transport, whose proxy is the request's; a proxy given to the library anywhere
    // else (CURLOPT_PROXY) is a call of it.
    {"the HTTP library", QRegularExpression(R"(^curl_)"), {"platform/http.cpp"}},
    // The desktop's proxy settings, read through libproxy (and GNOME's mode through
    // GSettings) in one place.
    {"the desktop's proxy settings", QRegularExpression(R"(^(px_proxy_factory_|g_settings_))"),
     {"platform/desktopproxy.cpp"}},
};

// A request goes through a proxy only as it is given in one place (UseProxy), with the
// proxy's user name and password: whole, or with the request's refusal naming the one that
// is missing and the window where it is set.  No other source names a proxy or the keys of
// its user name and password (the windows that show them take the keys from its header),
// or gives them its own way, and every request takes its proxy there: the page download
// and the file transfer beside it, and these, each of which tells a proxy's refusal as the
// proxy's (TellProxyRefusal, the updater's own message), and the marketplace's calls and
// its picture service (SendThroughProxy), which tell it as the call's failure.  The
// proxy's server and port are read there alone (the system's: the Internet settings of the
// settings folder, else the desktop's; where it gives none at all, the server and port
// that the set-up wizard's proxy step stores), so that no request of any program goes
// another way; the wizard shows the system's as the downloads read it.
TEST(OnePlaceTest, EveryRequestTakesTheProxyFromOnePlace) {
  const QRegularExpression proxy(
      QStringLiteral(R"re(\.proxy(Fallbacks|\.(host|port|user|password))?\s*=[^=]|"Server(Name|Pass)")re"));
  EXPECT_EQ(filesMatching(proxy), (QStringList{"core/pagedownload.cpp", "core/pagedownload.h",
                                               "platform/http.cpp"}));   // the transport, which takes the fallbacks in turn
  const QRegularExpression server(QStringLiteral(R"re("Proxy(Server|Port)")re"));
  EXPECT_EQ(filesMatching(server), (QStringList{"core/pagedownload.cpp", "wizard/frmwizard_steps.cpp"}));
  for (const auto& calls : kProxiesOfTheirOwn) lwbtest::ExpectCalledOnlyByTheAllowed(calls);
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a proxy read from the system", QRegularExpression(R"(^lwb::(DesktopProxy|SystemProxyFor|PageDownloadProxy)\()"),
       {"core/pagedownload.cpp",            // UseProxy's own
        "wizard/wizardservices.cpp"}});     // the wizard's proxy step, which shows the system's
  const QRegularExpression useProxy(QStringLiteral(R"(^lwb::(Use(Download)?Proxy|SendThroughProxy)\()"));
  lwbtest::ExpectCalledOnlyByTheAllowed({"a request through the proxy", useProxy,
                                         {"maintenance/makerfiles.cpp",      // the maker's files
                                          "specifics/partsdata.cpp",         // the parts data's cabinet
                                          "updater/downloadwindow.cpp",      // the updater's
                                          "marketplace/callapi.cpp",         // the marketplace's interface
                                          "submission/pictureservice.cpp"}});   // the marketplace's picture service
  const QMap<QString, QStringList> taking = lwbtest::SourcesReferringTo(useProxy);
  QStringList direct;
  for (const QString& source : lwbtest::SourcesReferringTo(QRegularExpression(R"(^lwb::HttpRequest::send\()")).keys())
    if (!taking.contains(source)) direct << source;
  EXPECT_EQ(direct, (QStringList{"core/pagedownload.cpp"}));   // UseProxy's own, which it calls within
}

// Return and Enter on a check box or an option button press the window's default button in
// every program, whatever the desktop's style (ReturnPressesTheDefaultButton): each
// program's application object takes it, the main program's through its own class.
TEST(OnePlaceTest, EveryProgramsReturnPressesTheDefaultButton) {
  const QStringList made = lwbtest::SourcesReferringTo(QRegularExpression(R"(^QApplication::QApplication\()")).keys();
  EXPECT_EQ(made, (QStringList{"platform/application.cpp", "updater/main.cpp", "wizard/main.cpp"}))
      << "a program whose application object is made elsewhere";
  QStringList others = made;
  others.removeOne(QStringLiteral("platform/application.cpp"));   // its class takes it as it is made
  EXPECT_EQ(lwbtest::SourcesReferringTo(QRegularExpression(R"(^lwb::ReturnPressesTheDefaultButton\()")).keys(), others)
      << "a program whose Return on a check box may press the check box";
}

// The key of the day of the daily check.
const QString kDailyCheckKey = QStringLiteral("DateUpgraded");

// The day of the daily check is written in one place, the start-up checks', as soon as
// the maker's host was asked, before the version check may hand over to the updater and
// end the program; the start reads it.  Another place that wrote it (after the hand-over,
// say) would let an update that failed or was cancelled bring the check back that day.
// The object files answer, whatever the source's spelling of the key (two literals the
// compiler joins, another case, which the settings store reads as the same key).
TEST(OnePlaceTest, TheDayOfTheDailyCheckIsWrittenInOnePlace) {
  EXPECT_EQ(lwbtest::SourcesHoldingText(kDailyCheckKey), (QStringList{"app/startup.cpp", "maintenance/updates.cpp"}));
}

// A locked keyring shows its unlock prompt when a secret is read or stored outside a
// SecretStore::WithoutPrompt, so each place that reads or stores one is a place that may
// ask the seller to unlock it.  These are those places, each with the moment it asks: a
// new one is weighed first (a window fills its password boxes without asking and asks once
// it is shown, the wizard once in its run; a command asks for what it is about to use).
TEST(OnePlaceTest, TheKeyringIsAskedToUnlockOnlyInThesePlaces) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a secret read or stored",
       QRegularExpression(
           R"(^lwb::(ReadSetting|WriteSetting|SecretStore::(read|write|entries|remove)|TakeOverSecrets|RereadSharedSecret|SharedSecretAtHand|SharedSecretReadAgain|OptionSecretAtHand|ReadStoredAccount|CopySharedSecret|ReadSettingsAgain|UseProxy|UseDownloadProxy|SendThroughProxy|ReadWizardSecret|WriteWizardSecret|WizardDefaultScreenName|SecretBoxes::(refill|atHand|store))\()"),
       {"platform/settings.cpp",                    // the settings store, which keeps the secrets there
        "app/startup.cpp",                          // the start, whose WithoutPrompt asks nothing
        "database/upgrade_pass1.cpp",               // the database upgrade's account, read under the start's
        "database/upgrade_pass2.cpp",               //   WithoutPrompt
        "core/sharedsecrets.cpp",                   // the passwords of the shared state, for a command about
        "marketplace/callapi.cpp",                  //   to use them: a marketplace call,
        "submission/pictureservice.cpp",            //   the pictures it sends,
        "marketplace/account.cpp",                  //   the accounts of the marketplace's data,
        "marketplace/storecategories.cpp",
        "specifics/account.cpp",
        "description/mediafiles.cpp",               //   an upload to the seller's FTP host,
        "pictures/frmftp.cpp",
        "submission/webpictures.cpp",
        "followup/frmendingauction_commands.cpp",   //   the after-sale commands,
        "followup/frmnote.cpp",
        "followup/refreshlisting.cpp",
        "imports/frmimportkivo.cpp",                //   the import, which also stores the password typed
        "core/pagedownload.cpp",                    // the proxy's password, for a download about to go
        "maintenance/makerfiles.cpp",
        "specifics/partsdata.cpp",
        "updater/downloadwindow.cpp",
        "maintenance/maintenance.cpp",              // the settings taken in again after a restore or the
        "mainwindow/frmitems_menus.cpp",            //   wizard's run, which asks nothing (noted as not read)
        "options/frmoptions_secrets.cpp",           // the Options window: once it is shown, its tests, Apply
        "wizard/frmwizard_steps.cpp",               // the wizard: once in its run for its steps' boxes, its
        "wizard/wizardstores.cpp"}});               //   test, a password typed, the default screen name
}

// A message sends the seller to the window and tab where a setting is entered
// (SettingPlace), not to the setting's key in the store ("Options/ServerName"), which no
// window shows.  These name a key, each of a setting that the window telling it shows: a
// stored number refused while its box is filled (with the place of its box), and the
// Options window's errors while it loads or applies its own settings.
TEST(OnePlaceTest, AMessageNamesTheWindowOfASettingNotItsKey) {
  const QRegularExpression key(QStringLiteral(R"re("[^"\n]*\b(Options|SystemData|States|Maint|Screen)/)re"));
  EXPECT_EQ(filesMatching(key),
            (QStringList{"core/numbers.cpp", "options/frmoptions_apply.cpp", "options/frmoptions_load.cpp"}));
}

// The edition is told from the command line, and its settings name made, in one place
// (core/program.h), which the program, the updater and the wizard each ask: so the
// programs that start one another work on the same edition's settings.
TEST(OnePlaceTest, TheEditionIsToldFromTheCommandLineInOnePlace) {
  EXPECT_EQ(filesMatching(QRegularExpression(QStringLiteral(R"(/BLD:|" International")"))),
            QStringList{"core/program.cpp"});
}

// The settings read and written under the base edition's settings name (text 879,
// "Lotwise Basic") whatever edition runs, each "<source>: <call> <section>/<key>": the
// source's calls of the settings store whose settings name is spelled as the base
// edition's, directly or through a name of the source bound to it.
QStringList settingsUnderTheBaseEditionsName() {
  const QString spelled = QStringLiteral(R"((?:LoadResString|text)\(879\)|QStringLiteral\("Lotwise Basic"\)|"Lotwise Basic"|\b(?:apitexts::)?baseSettingsName\(\))");
  const QRegularExpression function(QStringLiteral(R"(\bQString\s+(\w+)\s*\(\s*\)\s*(?:const\s*)?\{\s*return\s+(?:%1))").arg(spelled));
  const QRegularExpression variable(QStringLiteral(R"(\bQString\s+(\w+)\s*=\s*(?:%1))").arg(spelled));
  const QRegularExpression wrapped(QStringLiteral(R"((?:QStringLiteral|QLatin1String|QString::fromLatin1)\(([^()]*)\))"));
  QStringList found;
  const QMap<QString, QString> sources = sourceCode();
  for (auto source = sources.cbegin(); source != sources.cend(); ++source) {
    const QString& code = source.value();
    QStringList names{spelled};
    for (const QRegularExpression& binding : {function, variable})
      for (const QRegularExpressionMatch& bound : binding.globalMatch(code))
        names << QStringLiteral(R"(\b%1\b)").arg(bound.captured(1)) + (binding == function ? QStringLiteral(R"(\(\))") : QString());
    const QRegularExpression call(
        QStringLiteral(R"(\b(GetSetting|SaveSetting|DeleteSetting|GetAllSettings|ReadSetting|WriteSetting|ReadStoredAccount|)"
                       R"(ReadSecretSettings|GetSettingSections|TakeOverSecrets|option)\s*\(\s*(?:%1)\s*,)")
            .arg(names.join(u'|')));
    for (const QRegularExpressionMatch& match : call.globalMatch(code)) {
      // The arguments after the settings name, up to the call's closing bracket.
      QString rest;
      int depth = 0;
      for (qsizetype i = match.capturedEnd(); i < code.size() && depth >= 0; ++i) {
        depth += code[i] == u'(' ? 1 : code[i] == u')' ? -1 : 0;
        if (depth >= 0) rest += code[i];
      }
      rest.replace(wrapped, QStringLiteral("\\1")).remove(u'"');
      QStringList arguments;
      for (const QString& argument : rest.split(u',').mid(0, 2)) arguments << argument.simplified();
      found << source.key() + QStringLiteral(": ") + match.captured(1) + u' ' + arguments.join(u'/');
    }
  }
  found.sort();
  return found;
}

// Each edition keeps its settings under its own name (the International edition's are
// apart from the base edition's, which it takes over once at its first start).  Under the
// base edition's name, whatever edition runs, are read and written only the settings that
// every edition shares, each written and read under that name alike: a setting of the
// edition read there would be the base edition's, as the International edition's first
// start once read whether it was a first start.
TEST(OnePlaceTest, OnlySettingsThatTheEditionsShareAreReadUnderTheBaseEditionsName) {
  QStringList shared{
      // The International edition's first start takes over the base edition's
      // options and passwords, if the base edition has started (its AppPath).
      "app/startup.cpp: GetAllSettings kOptions",
      "app/startup.cpp: GetSetting kSystemData/appPath",
      "app/startup.cpp: TakeOverSecrets s.SettingsAppName/kOptions",
      // The upgrade file's later rows, written under the base edition's name
      // (maintenance/upgradefile.cpp): the logo and home page of the descriptions,
      // the marketplace's compatibility level, the link pages, the smallest start
      // price of a multiple-item listing, and the parts data's file and version
      // list; the parts data's version and switch are written beside them.
      "description/descriptionbuilder.cpp: GetSetting Options/LWHomePage",
      "description/descriptionbuilder.cpp: GetSetting Options/LWLogo",
      "mainwindow/frmitems_menus.cpp: option KivoStores",
      "mainwindow/frmitems_menus.cpp: option SellerServices",
      "maintenance/maintenance.cpp: GetSetting kMaint/GetMotorsPartsFinder",
      "maintenance/maintenance.cpp: GetSetting kMaint/MPFDataFileName",
      "maintenance/maintenance.cpp: SaveSetting kMaint/GetMotorsPartsFinder",
      "maintenance/maintenance.cpp: SaveSetting kMaint/GetMotorsPartsFinder",
      "maintenance/versioncheck.cpp: GetSetting Maint/MPFVersionURL",
      "marketplace/callapi.cpp: GetSetting Options/APICompatibilityLevel",
      "specifics/partsdata.cpp: GetSetting kMaint/MPFDataFileName",
      "specifics/partsdata.cpp: GetSetting kMaint/MPFVersion",
      "specifics/partsdata.cpp: GetSetting kMaint/MPFVersionURL",
      "specifics/partsdata.cpp: SaveSetting kMaint/MPFVersion",
      "submission/submitcheck.cpp: GetSetting Options/DutchMinStart",
      // The day the designer templates were last refreshed, for every edition.
      "description/designertemplates.cpp: SaveSetting Maint/LastRefreshQFTemplates",
      // The after-sale windows' choices (States/EndCode, AfterbidCompleteOpt),
      // through ProgramSetting and SaveProgramSetting, and the subscribed account,
      // which no window writes: the International edition's first start takes it
      // over with the options.
      "followup/followupbase.cpp: GetSetting section/key",
      "followup/followupbase.cpp: SaveSetting section/key",
      "marketplace/account.cpp: ReadStoredAccount Options/SubscribedUserid",
      // The picture editor's automatic width, its own, the same for every edition.
      "pictures/frmprocessimage.cpp: GetSetting Options/key",
      "pictures/frmprocessimage.cpp: SaveSetting Options/AutoImageWidth",
      "pictures/frmprocessimage.cpp: SaveSetting Options/AutoImageWidthFlag",
      // The data folder, shared by the editions (each start writes it under its own
      // name): where the Fleetlot import writes and the catalogue's page goes, with
      // the import's last folder.
      "imports/frmimportql.cpp: GetSetting Maint/QLImportPath",
      "imports/frmimportql.cpp: GetSetting SystemData/AppPath",
      "imports/frmimportql.cpp: SaveSetting Maint/QLImportPath",
      "specifics/frmcatalog.cpp: GetSetting SystemData/AppPath",
  };
  shared.sort();
  EXPECT_EQ(settingsUnderTheBaseEditionsName(), shared);
}

// The sources of the program's dialogs (by their path under src/): those of each header
// that declares a class made on QDialog, the source of its name and those whose names
// start with its name and "_".
QStringList dialogSources() {
  const QRegularExpression dialog(QStringLiteral(R"(\bclass\s+\w+\s*:\s*public\s+QDialog\b)"));
  const QMap<QString, QString> sources = sourceCode();
  QStringList stems;
  for (auto source = sources.cbegin(); source != sources.cend(); ++source)
    if (source.key().endsWith(QLatin1String(".h")) && source.value().contains(dialog)) stems << source.key().chopped(2);
  QStringList found;
  for (const QString& source : sources.keys())
    for (const QString& stem : stems)
      if (source == stem + QStringLiteral(".cpp") || (source.startsWith(stem + u'_') && source.endsWith(QLatin1String(".cpp"))))
        found << source;
  return found;
}

// A dialog whose own code waits for work (a download, a mail, a server, the marketplace, a
// program, an event loop of its own) keeps its window while the work runs: Escape and the
// close box stop the work, as the dialog's Cancel does, or they wait for its end
// (WindowAtWork); they never hide the window and leave the work running with no window on
// screen.  Each dialog that waits is named here with the way it keeps its window; a new
// one fails here until its Escape is decided.
TEST(OnePlaceTest, ADialogThatWaitsForWorkKeepsItsWindowWhileItRuns) {
  const QRegularExpression waits(QStringLiteral(
      R"(^lwb::(HttpRequest::send|SmtpClient::|FtpClient::|CallApi\(|LoadWebPage\(|RunAndWait|Pause\(|SendBySmtp\(|)"
      R"(StartFtpTransfer\(|FetchUpgradeFile\(|FetchMakerFile\(|GetCategoryServices\(|ImportHost\(|)"
      R"(RefreshStoreCategories\(|ShowStatusMessage\()|^QEventLoop::exec\(|^QCoreApplication::processEvents\()"));
  const QStringList dialogs = dialogSources();
  ASSERT_TRUE(dialogs.contains(QStringLiteral("updater/downloadwindow.cpp"))) << dialogs.join(u' ').toStdString();
  QStringList waiting;
  for (const QString& source : lwbtest::SourcesReferringTo(waits).keys())
    if (dialogs.contains(source)) waiting << source;
  const QMap<QString, QStringList> kept =
      lwbtest::SourcesReferringTo(QRegularExpression(QStringLiteral(R"(^lwb::WindowAtWork::WindowAtWork\()")));
  QStringList keptByWindowAtWork;
  for (const QString& source : waiting)
    if (kept.contains(source)) keptByWindowAtWork << source;
  EXPECT_EQ(keptByWindowAtWork, (QStringList{"followup/frmnote.cpp",                // the note sent
                                             "imports/frmbwimport.cpp",             // the collection read
                                             "imports/frmimportkivo.cpp",           // the listings imported
                                             "maintenance/maintenance.cpp",         // the categories refreshed
                                             "marketplace/officialtime.cpp",        // the clock set
                                             "options/frmoptions_connections.cpp",  // the mail and FTP tests
                                             "options/frmoptions_rules.cpp"}));     // the store categories refreshed
  for (const QString& source : keptByWindowAtWork) waiting.removeAll(source);
  EXPECT_EQ(waiting, (QStringList{
                         "core/pagedownload.cpp",            // Escape and Abort stop the page's download
                         "database/legacy_conversion.cpp",   // Escape asks to cancel the conversion, as Cancel
                         "imports/frmimportql.cpp",          // its import lets no event through: no Escape
                                                             // comes before its end
                         "maintenance/updates.cpp",          // no close while the checks run: Done ends them
                         "pictures/frmftp.cpp",              // Escape waits for the transfer; Abort stops it
                         "pictures/frmuploadimages.cpp",     // the transfer's own window shows over it
                         "specifics/frmcatalog.cpp",         // Escape closes it: the search's answer is dropped
                         "submission/frmpreview.cpp",        // no close while a request runs
                         "updater/downloadwindow.cpp",       // Escape stops the download, as Cancel
                         "wizard/frmwizard_ftptest.cpp",     // no close while the FTP test runs
                     }));
}

// The guards find what they keep in one place done in a source of its own: a small build
// whose one source sets a proxy through the toolkit, gives one to the HTTP library, reads
// the desktop's through libproxy, removes a file by its name and lists a folder, writes
// over a file through the toolkit's save file, asks the toolkit's save dialog for a file it
// returns unasked, empties a file by its name, sends a download to a file of its choosing
// and adds to where another goes, opens a database, and names the daily check's key in two
// literals, and in capitals.
TEST(OnePlaceTest, TheGuardsFindCallsInASourceOfItsOwn) {
  const QByteArray planted =
      "#include <QNetworkProxy>\n#include <QtCore/QDir>\n#include <QtCore/QFile>\n#include <QtCore/QSaveFile>\n"
      "#include <QtWidgets/QFileDialog>\n#include <curl/curl.h>\n#include <proxy.h>\n"
      "struct Download { QString outputFile; };\n"
      "namespace lwb { struct Database { static void* open(const QString& path, bool create = false); }; }\n"
      "struct Transfer { QString LocalFile; };\n"
      "void plant(CURL* curl, const QString& path, Download& download, Transfer& transfer) {\n"
      "  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, \"proxy.lan\", 3128));\n"
      "  curl_easy_setopt(curl, CURLOPT_PROXY, \"proxy.lan:3128\");\n"
      "  px_proxy_factory_free(px_proxy_factory_new());\n"
      "  for (const QString& name : QDir(\"GridLayouts\").entryList()) QFile::remove(name);\n"
      "  QSaveFile saved(path);\n"
      "  if (saved.open(QIODevice::WriteOnly)) saved.commit();\n"
      "  QFileDialog::getSaveFileName(nullptr, QString(), path, QString(), nullptr, QFileDialog::DontConfirmOverwrite);\n"
      "  QFile::resize(path, 0);\n"
      "  download.outputFile = path;\n"
      "  transfer.LocalFile += path;\n"
      "  lwb::Database::open(path);\n"
      "}\n"
      "QString dailyCheck() { return QStringLiteral(\"Date\" \"Upgraded\"); }\n"
      "struct frmPlanted { void restore(); void reject(); void cmdCancel_Click(); };\n"
      "void frmPlanted::cmdCancel_Click() {\n"
      "  restore();\n"
      "  reject();\n"
      "}\n";
  lwbtest::PlantedBuild build;
  ASSERT_TRUE(build.compile(QStringLiteral("planted.cpp"), planted, {LWB_QT_NETWORK_INCLUDES, LWB_QT_WIDGETS_INCLUDES}));
  ASSERT_TRUE(build.compile(QStringLiteral("capitals.cpp"), "const char* dailyCheck() { return \"DATEUPGRADED\"; }\n"));
  EXPECT_EQ(build.holdingText(kDailyCheckKey), (QStringList{"elsewhere/capitals.cpp", "elsewhere/planted.cpp"}));

  const struct {
    const lwbtest::Calls& calls;
    const char* call;
  } cases[] = {
      {kProxiesOfTheirOwn[0], "QNetworkProxy::setApplicationProxy(QNetworkProxy const&)"},
      {kProxiesOfTheirOwn[2], "curl_easy_setopt"},
      {kProxiesOfTheirOwn[3], "px_proxy_factory_new"},
      {kEntriesRemovedRenamedListed[0], "QFile::remove(QString const&)"},
      {kEntriesRemovedRenamedListed[1], "QDir::entryList(QFlags<QDir::Filter>, QFlags<QDir::SortFlag>) const"},
      {kFilesWrittenOver[0], "QSaveFile::QSaveFile(QString const&)"},
      {kFilesWrittenOver[0], "QFile::resize(QString const&, long long)"},
      {kFilesWrittenOver[1],
       "QFileDialog::getSaveFileName(QWidget*, QString const&, QString const&, QString const&, QString*, "
       "QFlags<QFileDialog::Option>)"},
      {kDatabasesOpened, "lwb::Database::open(QString const&, bool)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls.what);
    const QMap<QString, QStringList> found = build.referringTo(c.calls.symbol);
    EXPECT_EQ(found.keys(), QStringList{"elsewhere/planted.cpp"});
    EXPECT_TRUE(found.value(QStringLiteral("elsewhere/planted.cpp")).contains(QLatin1String(c.call)))
        << found.value(QStringLiteral("elsewhere/planted.cpp")).join(u'\n').toStdString();
  }
  // What the object file cannot show, the source scans find.
  const QMap<QString, QString> code{{QStringLiteral("elsewhere/planted.cpp"), codeOf(QString::fromUtf8(planted))}};
  for (const QRegularExpression& scan : {kDownloadsFile, kUnaskedSaveDialog}) {
    SCOPED_TRACE(scan.pattern().toStdString());
    EXPECT_EQ(filesMatching(scan, {}, code), QStringList{"elsewhere/planted.cpp"});
  }
  EXPECT_EQ(cancelsThatEscapeSkips(code), QStringList{"frmPlanted"});
  // Its reject() doing the same, Escape and the close box do it too.
  const QMap<QString, QString> rejecting{
      {QStringLiteral("elsewhere/planted.cpp"),
       codeOf(QString::fromUtf8(planted) + QStringLiteral("void frmPlanted::reject() { restore(); }\n"))}};
  EXPECT_EQ(cancelsThatEscapeSkips(rejecting), QStringList());
  // Each way of writing where a download goes is found on its own; a reply kind of the
  // same name, and a name that only begins as it does, are not.
  const struct {
    const char* code;
    bool found;
  } downloads[] = {
      {"transfer.LocalFile += path;", true},
      {"LocalFile.append(u\"/part\");", true},
      {"std::swap(download.outputFile, path);", true},
      {"fillIn(transfer.LocalFile);", true},
      {"return net::failure(NetError::LocalFile, neterr::kLocalFile);", false},
      {"outputFile_ = path;", false},
  };
  for (const auto& d : downloads) {
    SCOPED_TRACE(d.code);
    const QMap<QString, QString> one{{QStringLiteral("elsewhere/download.cpp"), codeOf(QString::fromUtf8(d.code))}};
    EXPECT_EQ(filesMatching(kDownloadsFile, {}, one),
              d.found ? QStringList{"elsewhere/download.cpp"} : QStringList());
  }
}

// The lengths of the program's text boxes are set in one place (SetTextLimit, the program's
// rule of any length, LimitedTextArea), where no length cuts what is typed or pasted: a
// paste past a box's own limit is refused whole, with a word naming the box.
TEST(OnePlaceTest, TheLengthsOfTextBoxesAreSetInOnePlace) {
  const QRegularExpression lengths(QStringLiteral(R"(\b(setMaxLength|setMaximumBlockCount)\s*\()"));
  EXPECT_EQ(filesMatching(lengths), QStringList{"platform/typedinput.cpp"});
}

// What a text box takes of a paste is decided in one place (platform/typedinput.cpp): a
// paste goes in whole, or is refused whole with a word naming the box, never cut down to
// the characters the box takes ("1e3" into 13).  No window sets a validator or takes a
// drop or a paste of its own, which could keep part of one; the listing editor's boxes
// are TypedInputValidators of their own kinds.
TEST(OnePlaceTest, WhatABoxTakesOfAPasteIsDecidedInOnePlace) {
  const QRegularExpression pastes(
      QStringLiteral(R"(\bsetValidator\s*\(|\binsertFromMimeData\s*\(|\bpublic\s+Q\w*Validator\b)"));
  EXPECT_EQ(filesMatching(pastes),
            (QStringList{"editor/listingeditor_record.cpp", "platform/typedinput.cpp", "platform/typedinput.h"}));
  const QMap<QString, QString> planted{
      {QStringLiteral("elsewhere/digits.cpp"),
       codeOf(QStringLiteral("void digits(QLineEdit* box) { box->setValidator(new QIntValidator(0, 99, box)); }\n"))},
      {QStringLiteral("elsewhere/dropped.cpp"),
       codeOf(QStringLiteral("void Box::insertFromMimeData(const QMimeData* m) { insertPlainText(digitsOf(m)); }\n"))},
  };
  EXPECT_EQ(filesMatching(pastes, {}, planted), (QStringList{"elsewhere/digits.cpp", "elsewhere/dropped.cpp"}));
}

// The lists in which the listing editor shows a field of the listing (the controls of its
// bindings of a list, in editor/listingeditor_record.cpp, and the second insurance list).
QStringList editorsListsOfFields() {
  QFile file(lwbtest::sourceTreePath(QStringLiteral("src/editor/listingeditor_record.cpp")));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  static const QRegularExpression binding(
      QStringLiteral(R"(\{QStringLiteral\("\w+"\),\s*(\w+),\s*B::(ComboText|ComboIndex|ComboData|Status|Insurance|PackageName|ServiceName)\b)"));
  QStringList lists{QStringLiteral("cboShipping")};
  for (QRegularExpressionMatchIterator b = binding.globalMatch(QString::fromUtf8(file.readAll())); b.hasNext();)
    lists << b.next().captured(1);
  return lists;
}

// Where code outside the editor changes the entries of one of those lists, or holds one by a
// pointer of its own (which may change them anywhere): the code given to
// ListingEditor::ChangeListEntries answers to it.
QStringList listsOfFieldsChanged(const QStringList& lists, const QMap<QString, QString>& code = programCode()) {
  const QRegularExpression changed(
      QStringLiteral(R"((\beditor\b|\binstance\(\))\s*(->|\.)\s*(%1)\s*(->\s*(clear|addItems?|insertItems?|removeItem|)"
                     R"(setModel|setItemText|setItemData|AddItem|RemoveAll)\s*\(|[,;)]))")
          .arg(lists.join(u'|')));
  QStringList found;
  for (const QString& file : filesMatching(changed, QStringLiteral("ChangeListEntries"), code))
    if (!file.startsWith(u"editor/")) found << file;
  return found;
}

// What a list of the editor shows a listing's field in changes only by the seller's choice:
// the program's own changes of its entries (the theme list copied from the theme editor,
// emptied by the settings dialog, the "Store Item" type offered or taken out, the lists
// filled from their tables) go through ListingEditor::ChangeListEntries, after which a save
// writes the field only where the seller chose another entry.  A new place that changes
// such a list's entries otherwise, or takes the list for its own, shows here.
TEST(OnePlaceTest, TheEntriesOfTheEditorsListsChangeOnlyWhereTheListingKeepsWhatItStores) {
  const QStringList lists = editorsListsOfFields();
  EXPECT_GE(lists.size(), 10) << lists.join(u' ').toStdString();
  EXPECT_EQ(listsOfFieldsChanged(lists), QStringList());
  const QMap<QString, QString> planted{
      {QStringLiteral("elsewhere/cleared.cpp"),
       codeOf(QStringLiteral("void Host::ClearMainThemeList() { Form<frmItems>().editor->cboThemes->clear(); }\n"))},
      {QStringLiteral("elsewhere/aliased.cpp"),
       codeOf(QStringLiteral("void frmItems::Form_Activate() {\n  QComboBox* types = editor->SSDBListingType;\n"
                             "  if (types->count() == 3) types->removeItem(2);\n}\n"))},
      {QStringLiteral("elsewhere/passed.cpp"),
       codeOf(QStringLiteral("void frmItems::Form_Load() { CopyThemeList(editor->cboThemes); }\n"))},
      {QStringLiteral("elsewhere/kept.cpp"),
       codeOf(QStringLiteral("void frmItems::Form_Activate() {\n"
                             "  editor->ChangeListEntries(editor->cboThemes, [](QComboBox& themes) { themes.clear(); });\n"
                             "  chosen = editor->cboThemes->currentText();\n}\n"))},
  };
  EXPECT_EQ(listsOfFieldsChanged(lists, planted),
            (QStringList{"elsewhere/aliased.cpp", "elsewhere/cleared.cpp", "elsewhere/passed.cpp"}));
}

// What the seller types stays as typed: a box refuses a text whole, with a word naming it
// (platform/typedinput.cpp, core/numbers.cpp), and no handler of a box's edits puts another
// text in it, taking out the characters it refuses ("1e3" into 13) or adding its own.  The
// object files tell the sources that follow what is typed in a box (its edit signals,
// connected as functions or named in SIGNAL()) and those that put a text in a box; a source
// that does both is named here with what its handlers do, and a new one shows here until
// its handlers are weighed.
const QRegularExpression kFollowsTyping(QStringLiteral(
    R"(^(QLineEdit::(textEdited|textChanged|cursorPositionChanged|inputRejected)|Q(PlainText|Text)Edit::textChanged|)"
    R"(QComboBox::editTextChanged|QTextDocument::contentsChanged?)\()"));
const QString kFollowsTypingByName = QStringLiteral("2textEdited(");
const QRegularExpression kPutsText(QStringLiteral(
    R"(^(QLineEdit::(setText|insert|del|backspace|clear|undo|redo|paste)|)"
    R"(Q(PlainText|Text)Edit::(setText|setPlainText|setHtml|insertPlainText|clear|undo|redo|paste)|)"
    R"(QComboBox::(setEditText|setCurrentText)|QTextCursor::(insertText|removeSelectedText|deleteChar|deletePreviousChar))\()"));

using Referring = std::function<QMap<QString, QStringList>(const QRegularExpression&)>;
using Holding = std::function<QStringList(const QString&)>;

QStringList followingTypingAndPuttingText(const Referring& referring, const Holding& holding) {
  QStringList following = referring(kFollowsTyping).keys() + holding(kFollowsTypingByName);
  following.removeDuplicates();
  following.sort();
  const QMap<QString, QStringList> putting = referring(kPutsText);
  QStringList both;
  for (const QString& source : following)
    if (putting.contains(source)) both << source;
  return both;
}

TEST(OnePlaceTest, NoHandlerOfABoxsEditsChangesWhatWasTyped) {
  EXPECT_EQ(followingTypingAndPuttingText([](const QRegularExpression& symbol) { return lwbtest::SourcesReferringTo(symbol); },
                                          [](const QString& text) { return lwbtest::SourcesHoldingText(text); }),
            (QStringList{
                "core/numbers.cpp",                 // notes that the seller typed in a number box; shows a stored number
                "description/frmadstudio.cpp",      // marks the theme changed; shows the theme's values
                "editor/listingeditor.cpp",         // a typed category number shows its name in the box beside it; an
                                                    // emptied slot 4 to 6 holds one blank, which its column needs
                "followup/frmafterbid.cpp",         // an emptied price box shows 0
                "followup/frmendingauction.cpp",    // marks the column changed and offers the commands it allows
                "imports/frmbwimport.cpp",          // offers Import once a file is named
                "imports/frmimportkivo.cpp",        // beeps at a key the box refuses
                "imports/frmimportql.cpp",          // offers Import once both files are named
                "options/frmoptions.cpp",           // marks a setting typed; an emptied bid box shows 0
                "platform/typedinput.cpp",          // the one place: a paste goes in whole or is refused whole
            }));
  lwbtest::PlantedBuild build;
  const struct {
    const char* name;
    const char* code;
  } plants[] = {
      {"stripped.cpp",
       "#include <QtWidgets/QLineEdit>\n#include <QtCore/QRegularExpression>\n"
       "void plant(QLineEdit* box) {\n"
       "  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& typed) {\n"
       "    box->setText(QString(typed).remove(QRegularExpression(QStringLiteral(\"[^0-9]\"))));\n  });\n}\n"},
      {"byname.cpp",
       "#include <QtWidgets/QLineEdit>\n"
       "struct Digits : QObject { QLineEdit* box; void only(const QString& t); };\n"
       "void Digits::only(const QString& t) { box->setText(t.left(3)); }\n"
       "void plant(Digits* d) { QObject::connect(d->box, SIGNAL(textEdited(QString)), d, SLOT(only(QString))); }\n"},
      {"noted.cpp",
       "#include <QtWidgets/QLineEdit>\n"
       "void plant(QLineEdit* box, bool* typed) {\n"
       "  QObject::connect(box, &QLineEdit::textEdited, box, [typed] { *typed = true; });\n}\n"},
  };
  for (const auto& plant : plants)
    ASSERT_TRUE(build.compile(QLatin1String(plant.name), plant.code, {LWB_QT_WIDGETS_INCLUDES}));
  EXPECT_EQ(followingTypingAndPuttingText([&](const QRegularExpression& symbol) { return build.referringTo(symbol); },
                                          [&](const QString& text) { return build.holdingText(text); }),
            (QStringList{"elsewhere/byname.cpp", "elsewhere/stripped.cpp"}));
}

// What a window does when it is shown or becomes the active window: a show event of its
// own, a change event (whichever change it looks at), an event of showing, exposure,
// activation or a change of its state (as QEvent::Show or QEvent::Type::Show), a look at
// whether it is the active window, a signal of the active window or of a window shown,
// exposed or active again (the window system's QWindow too).
const QRegularExpression kShownOrActivated(QStringLiteral(
    R"(\b(showEvent|changeEvent)\s*\(|\bisActiveWindow\b|)"
    R"(\bQEvent::(Type::)?(Show|ShowToParent|Expose|WindowActivate|ActivationChange|ApplicationStateChange|)"
    R"(WindowStateChange)\b|\b(focusWindowChanged|applicationStateChanged|focusChanged|focusObjectChanged|)"
    R"(activeChanged|visibleChanged|visibilityChanged|windowStateChanged)\b)"));

// The windows of the files that match, each once ("wizard/frmftp" for its .h and .cpp).
QStringList windowsMatching(const QRegularExpression& pattern, const QMap<QString, QString>& code = programCode()) {
  QStringList windows;
  for (const QString& file : filesMatching(pattern, {}, code)) windows << file.left(file.lastIndexOf(u'.'));
  windows.removeDuplicates();
  return windows;
}

// A window reads what it shows when it opens (ReadOnOpening), not each time it is shown:
// shown again after it or the main window was minimised, or active again when the seller
// comes back to it, it keeps what the seller typed.  Each window that does anything when
// it is shown or activated is named here with what it does; none reads the seller's things
// anew.  A new one fails here until it reads through ReadOnOpening or its work is weighed.
TEST(OnePlaceTest, AWindowReadsWhatItShowsWhenItOpens) {
  EXPECT_EQ(windowsMatching(kShownOrActivated),
            (QStringList{
                "core/fitwindow",             // places a window, whole on the screen, at its first showing
                "description/frmadstudio",    // activation shows the menus and the Media tab the stored
                                              // settings allow; no value of the seller's
                "followup/frmendingauction",  // activation follows the main window's listing, writing the one
                                              // it leaves; every box the seller changed stays
                "maintenance/updates",        // starts its checks at its first showing
                "mainwindow/frmitems",        // (its show event, in frmitems_load)
                "mainwindow/frmitems_load",   // first showing: its size, its activation once; active again
                                              // after another of the program's windows: the settings those
                                              // stored (menus, lists), the editor's values kept
                "pictures/frmftp",            // starts the transfers asked of it
                "pictures/frmprocessimage",   // loads the picture at its first showing only
                "platform/dialogs",           // a message box kept within the screen
                "platform/firstshowing",      // reports the first exposure, for timing a start
                "platform/opening",           // ReadOnOpening: the program's showings, not the window system's
                "specifics/frmcategory",      // turns a maximised window back
                "submission/frmpreview",      // its first showing's pass, once
                "wizard/frmftp",              // chooses the first profile when none is chosen
            }));
  // The guard finds a window of its own that reads its row at each showing or activation.
  const QMap<QString, QString> planted{
      {QStringLiteral("elsewhere/shown.cpp"),
       codeOf(QStringLiteral("void frmPlanted::showEvent(QShowEvent* e) { QDialog::showEvent(e); readRow(); }\n"))},
      {QStringLiteral("elsewhere/activated.cpp"),
       codeOf(QStringLiteral("bool frmPlanted::event(QEvent* e) {\n"
                             "  if (e->type() == QEvent::WindowActivate) readRow();  // each activation\n"
                             "  return QDialog::event(e);\n}\n"))},
      {QStringLiteral("elsewhere/opened.cpp"),
       codeOf(QStringLiteral("frmPlanted::frmPlanted() { ReadOnOpening(*this, [this] { readRow(); }); }\n"
                             "// a showEvent here is only a word\n"))},
  };
  EXPECT_EQ(windowsMatching(kShownOrActivated, planted), (QStringList{"elsewhere/activated", "elsewhere/shown"}));
  // Nor does it pass over the everyday ways of reading at activation without naming the
  // event, by the event type's full name, or through the window system's window.
  const QMap<QString, QString> everyday{
      {QStringLiteral("elsewhere/changed.cpp"),
       codeOf(QStringLiteral("void frmPlanted::changeEvent(QEvent* e) {\n  QDialog::changeEvent(e);\n"
                             "  if (isActiveWindow()) readRow();\n}\n"))},
      {QStringLiteral("elsewhere/typed.cpp"),
       codeOf(QStringLiteral("bool frmPlanted::event(QEvent* e) {\n  if (e->type() == QEvent::Type::Show) readRow();\n"
                             "  return QDialog::event(e);\n}\n"))},
      {QStringLiteral("elsewhere/windowactive.cpp"),
       codeOf(QStringLiteral("frmPlanted::frmPlanted() {\n  winId();\n"
                             "  connect(windowHandle(), &QWindow::activeChanged, this, [this] { readRow(); });\n}\n"))},
  };
  EXPECT_EQ(windowsMatching(kShownOrActivated, everyday),
            (QStringList{"elsewhere/changed", "elsewhere/typed", "elsewhere/windowactive"}));
}

// The database is opened by the main program once it holds its data folder's lock (one
// copy per folder: no other copy has the database open when one restores, archives or
// converts it), and elsewhere only where nothing is replaced under a copy that runs.  A new
// place that opens a database, in a program of its own above all, is weighed against the
// lock first.
TEST(OnePlaceTest, TheDatabaseIsOpenedOnlyInPlacesThatKeepToTheFoldersLock) {
  lwbtest::ExpectCalledOnlyByTheAllowed(kDatabasesOpened);
}

// Escape and the close box do what Cancel does: a window whose Cancel asks, puts the
// seller's things back or clears what it leaves does it from reject() as well (or from its
// closeEvent and CancelOnEscape).  A new one shows here until it does.
TEST(OnePlaceTest, EscapeAndTheCloseBoxDoWhatCancelDoes) {
  EXPECT_EQ(cancelsThatEscapeSkips(),
            (QStringList{"frmExportMultiview",   // clears the caller's mark, which every opener sets anew
                         "frmImportQL",          // tells the first start that no import was chosen
                         "frmSaveGridLayout",    // clears the name, which its exec() clears first
                         "frmSpellCheck"}));     // decides Cancel, the decision each question starts with
  // The guard finds Cancel's work however the window connects it: in a lambda connected to
  // the button, in a slot of another name, behind a button box's rejected(); not a Cancel
  // that only closes, nor one whose reject() does the work.
  const QMap<QString, QString> planted{
      {QStringLiteral("elsewhere/lambda.cpp"),
       codeOf(QStringLiteral("frmLambda::frmLambda(QWidget* parent)\n    : QDialog(parent), cmdCancel(new QPushButton) {\n"
                             "  connect(cmdCancel, &QPushButton::clicked, this, [this] {\n"
                             "    SaveSetting(app, \"Options\", \"Width\", shown);  // puts the width back\n"
                             "    reject();\n  });\n}\n"))},
      {QStringLiteral("elsewhere/named.cpp"),
       codeOf(QStringLiteral("void frmNamed::build() {\n"
                             "  connect(ui->cancelButton, &QAbstractButton::clicked, this, &frmNamed::onCancel);\n}\n"
                             "void frmNamed::onCancel() { restore(); close(); }\n"))},
      {QStringLiteral("elsewhere/buttonbox.cpp"),
       codeOf(QStringLiteral("frmBox::frmBox() {\n"
                             "  connect(buttons, &QDialogButtonBox::rejected, this, [this] { restore(); reject(); });\n}\n"))},
      {QStringLiteral("elsewhere/closes.cpp"),
       codeOf(QStringLiteral("frmCloses::frmCloses() {\n"
                             "  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });\n"
                             "  connect(cmdCancel2, &QPushButton::clicked, this, &QDialog::reject);\n}\n"))},
      {QStringLiteral("elsewhere/rejects.cpp"),
       codeOf(QStringLiteral("frmRejects::frmRejects() {\n"
                             "  connect(cmdCancel, &QPushButton::clicked, this, &frmRejects::cancelled);\n}\n"
                             "void frmRejects::cancelled() { restore(); reject(); }\n"
                             "void frmRejects::reject() { restore(); QDialog::reject(); }\n"))},
  };
  EXPECT_EQ(cancelsThatEscapeSkips(planted), (QStringList{"frmBox", "frmLambda", "frmNamed"}));
}

// A file the seller names for the program to write (an archive, an export) is written over
// only with the seller's word, through WriteOverConsent: the save dialog's own question for
// the file it returned, or the question asked when a typed name is about to be written.
// Every window that offers the save dialog asks through it, but the settings backup, whose
// file is named in the save dialog only.  A new window that names a file to write over
// shows here until it asks too; so does a new place that writes over, empties or deletes a
// file by its name, whatever names it, or sets where a download goes.
TEST(OnePlaceTest, AFileTheSellerNamesIsWrittenOverOnlyWithTheirWord) {
  const QMap<QString, QStringList> asking =
      lwbtest::SourcesReferringTo(QRegularExpression(R"(^lwb::WriteOverConsent::ask\()"));
  QStringList unasked;
  for (const QString& source :
       lwbtest::SourcesReferringTo(QRegularExpression(R"(^lwb::DialogService::saveFileName\()")).keys())
    if (!asking.contains(source)) unasked << source;
  EXPECT_EQ(unasked, QStringList{"maintenance/maintenance.cpp"})
      << "these name a file to write in the save dialog and may write over a typed one unasked";
  EXPECT_EQ(asking.keys(), (QStringList{"database/archive.cpp", "mainwindow/frmexportmultiview.cpp"}));

  for (const auto& calls : kFilesWrittenOver) lwbtest::ExpectCalledOnlyByTheAllowed(calls, {"platform/paths.cpp"});
  EXPECT_EQ(filesMatching(kDownloadsFile),
            (QStringList{"core/pagedownload.cpp",         // the file transfer's, from its LocalFile, set by no caller
                         "core/pagedownload.h",
                         "platform/http.cpp",             // writes the download there
                         "platform/http.h",
                         "platform/net.h",                // the reply kind NetError::LocalFile, another name
                         "specifics/partsdata.cpp",       // the parts data's cabinet, beside its place
                         "updater/cabinet/cabfile.cpp",   // a name of its own: the file a cabinet's entry is
                         "updater/cabinet/cabfile.h",     //   written to, in a folder its caller makes its own
                         "updater/downloadwindow.cpp",    // the updater's window, from its LocalFile, which
                         "updater/downloadwindow.h",
                         "updater/updater.cpp"}));        //   the updater sets beside a file of the Controls folder
  EXPECT_EQ(filesMatching(kUnaskedSaveDialog), QStringList());
}

// A program started and waited for is read by how it ended: where it did not end normally
// (it could not start, it was killed or stopped), it has not done its work.  RunAndWait and
// RunAndWaitAtMost give back the way it ended, which the compiler has every caller read
// (ProgramRun is [[nodiscard]]); the other places that wait read it themselves.
TEST(OnePlaceTest, AProgramWaitedForIsReadByHowItEnded) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a program waited for", QRegularExpression(R"(^QProcess::(waitForFinished|finished)\()"),
       {"core/helpers.cpp",                // RunAndWait, RunAndWaitAtMost
        "platform/browserengine.cpp",      // reads the check's exit status and code
        "followup/mailsend.cpp",           // reads the mail composer's exit status and code
        "platform/childprocesses.cpp"}});  // waits for the programs it ends
}

// The TLS of the FTP and mail connections is set up, and its certificates judged, in one
// place (platform/net.cpp): the authorities' store ($LWBASIC_CA_FILE or the system's),
// the host name checked, and a certificate no authority signs taken only as the seller
// trusted it.  A socket secured, or a certificate error passed over, anywhere else would
// go around that; the HTTP library's own checks are set where every other option of it is
// (platform/http.cpp, kProxiesOfTheirOwn).  A small build whose one source passes over a
// socket's certificate errors shows that the guard finds it.
const lwbtest::Calls kTlsJudged{
    "TLS set up or its certificates judged",
    QRegularExpression(R"(^QSsl(Socket|Configuration)::(ignoreSslErrors|start(Client|Server)Encryption|)"
                       R"(setSslConfiguration|setPeerVerify\w*|setDefaultConfiguration|(set|add)\w*CaCertificates?)\()"),
    {"platform/net.cpp"}};

TEST(OnePlaceTest, TlsIsSetUpAndItsCertificatesJudgedInOnePlace) {
  lwbtest::ExpectCalledOnlyByTheAllowed(kTlsJudged);
  lwbtest::PlantedBuild build;
  ASSERT_TRUE(build.compile(QStringLiteral("planted.cpp"),
                            "#include <QtNetwork/QSslSocket>\n"
                            "void plant(QSslSocket& socket) { socket.ignoreSslErrors(); }\n",
                            {LWB_QT_NETWORK_INCLUDES}));
  const QMap<QString, QStringList> found = build.referringTo(kTlsJudged.symbol);
  EXPECT_EQ(found.keys(), QStringList{"elsewhere/planted.cpp"});
  EXPECT_EQ(found.value(QStringLiteral("elsewhere/planted.cpp")), QStringList{"QSslSocket::ignoreSslErrors()"});
}

// The guards that read the object files answer for the source only when the build is up
// to date: an object file older than its source, or than a header its compile read (by
// Ninja's record of the dependencies), makes the build stale, naming the file that
// changed and the sources it was built into; a build made since is up to date again.
TEST(ObjectFilesTest, AnObjectFileOlderThanItsSourceOrAHeaderMakesTheBuildStale) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString tree = folder.filePath(QStringLiteral("tree"));
  const QString build = folder.filePath(QStringLiteral("build"));
  ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/src/core")));
  ASSERT_TRUE(QDir().mkpath(build));
  const auto write = [](const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
  };
  const auto setChanged = [](const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(when, QFileDevice::FileModificationTime))
        << path.toStdString();
  };
  const QString header = tree + QStringLiteral("/src/core/a.h");
  const QString aSource = tree + QStringLiteral("/src/core/a.cpp");
  const QString bSource = tree + QStringLiteral("/src/core/b.cpp");
  write(header, "#define A 1\n");
  write(aSource, "#include \"a.h\"\nint a() { return A; }\n");
  write(bSource, "int b() { return 2; }\n");
  write(build + QStringLiteral("/build.ninja"),
        "rule cc\n  command = c++ -MD -MF $out.d -c $in -o $out\n  deps = gcc\n  depfile = $out.d\n"
        "build src/core/CMakeFiles/t.dir/a.cpp.o: cc ../tree/src/core/a.cpp\n"
        "build src/core/CMakeFiles/t.dir/b.cpp.o: cc ../tree/src/core/b.cpp\n");
  const QDateTime written = QDateTime::currentDateTime().addSecs(-120);
  for (const QString& path : {header, aSource, bSource}) setChanged(path, written);
  QProcess ninja;
  ninja.setProcessChannelMode(QProcess::MergedChannels);
  ninja.start(QStringLiteral("ninja"), {QStringLiteral("-C"), build});
  ASSERT_TRUE(ninja.waitForFinished(60000));
  ASSERT_EQ(ninja.exitCode(), 0) << ninja.readAll().toStdString();
  EXPECT_EQ(lwbtest::StaleBuild(build, tree), QStringList());

  const QString aObject = build + QStringLiteral("/src/core/CMakeFiles/t.dir/a.cpp.o");
  const QDateTime built = QFileInfo(aObject).lastModified();
  const struct {
    QString changed;
    QString said;
  } cases[] = {
      {header, QStringLiteral("The build is stale: src/core/a.h changed after the object file of src/core/a.cpp was "
                              "built.  Build the whole program again first.")},
      {bSource, QStringLiteral("The build is stale: src/core/b.cpp changed after the object file of src/core/b.cpp was "
                               "built.  Build the whole program again first.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changed.toStdString());
    setChanged(c.changed, built.addSecs(1));
    EXPECT_EQ(lwbtest::StaleBuild(build, tree), QStringList{c.said});
    setChanged(c.changed, written);
  }
}

}  // namespace

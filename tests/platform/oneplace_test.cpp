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

#include "support/fixture.h"
#include "support/object_files.h"

namespace {

// The code of each file of src/ (by its path under it), comments and the lines that match
// besides (when given) left out.
QMap<QString, QString> sourceCode(const QRegularExpression& besides = {}) {
  const QString root = lwbtest::sourceTreePath(QStringLiteral("src"));
  QMap<QString, QString> sources;
  QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) {
      ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
      continue;
    }
    QString code;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
      if (besides.pattern().isEmpty() || !line.contains(besides)) code += line.section(QStringLiteral("//"), 0, 0) + u'\n';
    sources.insert(file.fileName().mid(root.size() + 1), code);
  }
  return sources;
}

// The files of src/ (by their path under it) whose code, comments and the lines that
// match besides (when given) left out, matches.
QStringList filesMatching(const QRegularExpression& pattern, const QRegularExpression& besides = {}) {
  QStringList found;
  const QMap<QString, QString> sources = sourceCode(besides);
  for (auto source = sources.cbegin(); source != sources.cend(); ++source)
    if (source.value().contains(pattern)) found << source.key();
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
  QStringList found = filesMatching(writing, QRegularExpression(QStringLiteral(R"(\bOpenForWriting\()")));
  found.removeAll(QStringLiteral("platform/paths.cpp"));
  found.removeAll(QStringLiteral("platform/paths.h"));
  EXPECT_EQ(found, QStringList{"core/picturefile.cpp"});   // a picture's bytes, in memory
}

// A mode is changed through the file or folder opened (fchmod), never by its name: a name
// checked and then changed may lead elsewhere by the time of the change, through a link
// put in its place.  Nor through the toolkit's setPermissions, which changes a file that is
// not open by its name and takes the set-group-ID bit of one that is.  For the same reason
// no code walks a tree by names to change, move or remove what it finds: the program's
// folders are walked from one open folder to the next (KeepToOwnerIn).  A folder's entries
// listed by name and then removed, renamed or changed by their names are a walk too (a
// folder among them listed in turn is one followed by its name), and are allowed only where
// one folder's own entries are changed as themselves, a link as a link.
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
      {"a folder's entries listed and removed, moved or changed by their names",
       QRegularExpression(R"(^(readdir|readdir64|scandir|scandir64|scandirat|glob|glob64)$|^QDir::entry(Info)?List\(|^std::filesystem::(__cxx11::)?directory_iterator)"),
       // Each lists one folder, whose entries it removes or renames as themselves: the
       // leftovers of a copy beside the database, the theme files taken in, and the
       // libraries of a cabinet put in the Controls folder.
       {"database/archive.cpp", "database/theme_files.cpp", "updater/updater.cpp"},
       QRegularExpression(R"(^(remove|unlink|unlinkat|rmdir|rename|renameat|renameat2|chmod|lchmod|fchmodat|chown|lchown|fchownat|truncate)$|^QFile::(remove|rename|moveToTrash|setPermissions)\(|^QDir::(remove|rename|rmdir)\(|^std::filesystem::(__cxx11::)?(remove|rename|permissions)\()")},
  };
  for (const auto& call : calls) lwbtest::ExpectCalledOnlyByTheAllowed(call);
  // A file object's setPermissions is called through the object's table of functions, which
  // its object file does not name: the source is read for it.
  EXPECT_EQ(filesMatching(QRegularExpression(QStringLiteral(R"(\bsetPermissions\s*\()"))), QStringList());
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
};

// A request goes through a proxy only as it is given in one place (UseProxy), with the
// proxy's user name and password: whole, or with the request's refusal naming the setting
// that is missing.  No source names a proxy or gives them its own way, and every download
// takes its proxy there: the page download and the file transfer beside it, and these,
// each of which tells a proxy's refusal as the proxy's (TellProxyRefusal, the updater's
// own message).  The marketplace's own calls go to the marketplace directly.
TEST(OnePlaceTest, EveryDownloadTakesTheProxyFromOnePlace) {
  const QRegularExpression proxy(QStringLiteral(R"re(\bproxy(Host|User|Password)\s*=[^=]|"Server(Name|Pass)")re"));
  EXPECT_EQ(filesMatching(proxy), QStringList{"core/pagedownload.cpp"});
  for (const auto& calls : kProxiesOfTheirOwn) lwbtest::ExpectCalledOnlyByTheAllowed(calls);
  const QRegularExpression useProxy(QStringLiteral(R"(^lwb::Use(Download)?Proxy\()"));
  lwbtest::ExpectCalledOnlyByTheAllowed({"a download through the proxy", useProxy,
                                         {"maintenance/makerfiles.cpp",      // the maker's files
                                          "specifics/partsdata.cpp",         // the parts data's cabinet
                                          "updater/downloadwindow.cpp"}});   // the updater's
  const QMap<QString, QStringList> taking = lwbtest::SourcesReferringTo(useProxy);
  QStringList direct;
  for (const QString& source : lwbtest::SourcesReferringTo(QRegularExpression(R"(^lwb::HttpRequest::send\()")).keys())
    if (!taking.contains(source)) direct << source;
  EXPECT_EQ(direct, (QStringList{"core/pagedownload.cpp",            // UseProxy's own, which it calls within
                                 "marketplace/callapi.cpp",          // the marketplace's interface
                                 "submission/pictureservice.cpp"}));   // the marketplace's picture service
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

// The proxy guard finds a proxy set through the toolkit or given to the HTTP library in a
// source of its own: a small build whose one source does both.
TEST(OnePlaceTest, TheProxyGuardFindsAProxyOfItsOwn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString tree = folder.filePath(QStringLiteral("tree"));
  const QString objects = folder.filePath(QStringLiteral("build/src/elsewhere/CMakeFiles/t.dir"));
  ASSERT_TRUE(QDir().mkpath(tree + QStringLiteral("/src/elsewhere")));
  ASSERT_TRUE(QDir().mkpath(objects));
  const QString source = tree + QStringLiteral("/src/elsewhere/planted.cpp");
  {
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#include <QNetworkProxy>\n#include <curl/curl.h>\n"
               "void plant(CURL* curl) {\n"
               "  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, \"proxy.lan\", 3128));\n"
               "  curl_easy_setopt(curl, CURLOPT_PROXY, \"proxy.lan:3128\");\n"
               "}\n");
  }
  QStringList arguments{QStringLiteral("-std=c++20"), QStringLiteral("-fPIC"), QStringLiteral("-c"), source,
                        QStringLiteral("-o"), objects + QStringLiteral("/planted.cpp.o")};
  for (const QString& headers : QStringLiteral(LWB_QT_NETWORK_INCLUDES).split(u'|', Qt::SkipEmptyParts))
    arguments << QStringLiteral("-I") + headers;
  QProcess compiler;
  compiler.setProcessChannelMode(QProcess::MergedChannels);
  compiler.start(QStringLiteral("c++"), arguments);
  ASSERT_TRUE(compiler.waitForFinished(60000));
  ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAll().toStdString();

  const struct {
    const lwbtest::Calls& calls;
    const char* call;
  } cases[] = {
      {kProxiesOfTheirOwn[0], "QNetworkProxy::setApplicationProxy(QNetworkProxy const&)"},
      {kProxiesOfTheirOwn[2], "curl_easy_setopt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.calls.what);
    const QMap<QString, QStringList> found =
        lwbtest::SourcesReferringTo(c.calls.symbol, folder.filePath(QStringLiteral("build")), tree);
    EXPECT_EQ(found.keys(), QStringList{"elsewhere/planted.cpp"});
    EXPECT_TRUE(found.value(QStringLiteral("elsewhere/planted.cpp")).contains(QLatin1String(c.call)))
        << found.value(QStringLiteral("elsewhere/planted.cpp")).join(u'\n').toStdString();
  }
}

// The lengths of the program's text boxes are set in one place (SetTextLimit, the program's
// rule of any length, LimitedTextArea), where no length cuts what is typed or pasted: a
// paste past a box's own limit is refused whole, with a word naming the box.
TEST(OnePlaceTest, TheLengthsOfTextBoxesAreSetInOnePlace) {
  const QRegularExpression lengths(QStringLiteral(R"(\b(setMaxLength|setMaximumBlockCount)\s*\()"));
  EXPECT_EQ(filesMatching(lengths), QStringList{"platform/typedinput.cpp"});
}

// The database is opened by the main program once it holds its data folder's lock (one
// copy per folder: no other copy has the database open when one restores, archives or
// converts it), and elsewhere only where nothing is replaced under a copy that runs.  A new
// place that opens a database, in a program of its own above all, is weighed against the
// lock first.
TEST(OnePlaceTest, TheDatabaseIsOpenedOnlyInPlacesThatKeepToTheFoldersLock) {
  lwbtest::ExpectCalledOnlyByTheAllowed(
      {"a database opened", QRegularExpression(R"(^lwb::Database::open\()"),
       {"app/startup.cpp",                   // the shared connection, once the folder is locked
        "database/shared_connection.cpp",    // the same again, after an archive or a restore failed
        "database/archive.cpp",              // the copy to be restored, tried before it is put in place
        "database/legacy_conversion.cpp",    // the new file of the conversion, before it is put in place
        "database/shipped_database.cpp",     // the new database's work file, before it is put in place
        "imports/frmimportql.cpp",           // the database file the seller chose to import into
        "wizard/frmwizard_fields.cpp",       // the set-up wizard reads its lists, and writes nothing
        "wizard/wizardstores.cpp"}});        // the larger edition's database, not this program's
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

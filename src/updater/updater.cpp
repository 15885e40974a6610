/*
 * Carries one update from the arguments to the restart: Main works out the edition, parses the
 * list and lets Run fetch, check and install the records in list order. A failed step throws,
 * which ends the run at that record; the records before it stay installed. The unwinding destroys
 * Run and its download window before Main catches the error and has tellFailure show it. Main then
 * starts the program on either path.
 */
#include "updater/updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <memory>

#include "core/program.h"
#include "core/strings.h"
#include "platform/childprocesses.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "updater/cabinet/cabfile.h"
#include "updater/downloadwindow.h"

namespace lwb::updater {

namespace {

// Numbers of the updater's own refusals.
constexpr int kRefused = 5;         // an address, target or kind the updater does not install
constexpr int kDigestMismatch = 13; // the download is not the file listed

bool isControlLibrary(const QString& path) { return path.endsWith(QLatin1String(".so"), Qt::CaseInsensitive); }

// Waits that long while the windows stay alive.
void waitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The edition the run is for: its name, which names its settings too, and the program it
// starts again, with that program's arguments.  The seller's boxes name the edition, so
// that one who starts it by hand starts the edition that was running, with its settings.
struct Edition {
  QString name;
  QString program;       // its file in the install folder
  QStringList arguments;
};

// The "/Basic" test comes first because the arguments after it may hold "/Pro" themselves: "/Basic
// /Pro" starts lwbasic with "/Pro", whereas "/Pro" alone starts lwpro with no arguments. For an
// empty list value(0) is an empty string, so a start by hand reaches the last return.
Edition editionOf(const QStringList& arguments) {
  if (arguments.value(0) == u"/Basic") {
    const QStringList own = arguments.mid(1);
    return {EditionSettingsName(EditionOf(own.join(QLatin1Char(' ')))), QStringLiteral("lwbasic"), own};
  }
  if (arguments.join(QLatin1Char(' ')).contains(QLatin1String("/Pro")))
    return {QStringLiteral("Lotwise Pro"), QStringLiteral("lwpro"), {}};
  return {LoadResString(879), QStringLiteral("lwbasic"), {}};
}

// Tells the seller why the run stopped before every record was installed; the program
// starts again after the message.
void tellFailure(int number, const QString& description, const QString& program) {
  const QString again = QStringLiteral("\n\n%1 starts again now.").arg(program);
  const QString title = QStringLiteral("Update Failure");
  // The description is shown for a proxy refusal only; the last branch gives just the number, so
  // Main can pass an empty text for a CabError.
  if (number == kTransferInterrupted)
    MsgBox(QStringLiteral("Transfer interrupted.  The controls were not updated.") + again, vbInformation, title);
  else if (number == kProxyRefused)
    MsgBox(description + QStringLiteral("\n\nThe controls were not updated.") + again, vbExclamation, title);
  else
    MsgBox(QStringLiteral("Error #%1 Unable to update controls, contact Lotwise Tech support.").arg(number) + again,
           vbCritical, title);
}

class Run {
 public:
  Run(const QString& settingsName, const RunOptions& options) : settingsName_(settingsName), options_(options) {
    controls_ = QDir::cleanPath(options.dataFolder + QStringLiteral("/Controls"));
  }

  // The list's records, each downloaded and installed in turn.
  void install(const QList<UpdateRecord>& records) {
    window_ = std::make_unique<frmHTTP>(settingsName_);
    window_->show();
    window_->raise();
    for (const UpdateRecord& record : records) installOne(record);
    window_->Label1[1]->setText(QStringLiteral("Done Transfer."));
    window_.reset();
    QCoreApplication::processEvents();
  }

 private:
  void installOne(const UpdateRecord& record) {
    // Target, address and digest are all checked before anything is sent for the record.
    const QString target = checkedTarget(record);
    checkAddress(record.address);
    // Two hexadecimal digits for each of the 32 bytes of a SHA-256; a record without a third field
    // fails here.
    static const QRegularExpression digest(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!digest.match(record.sha256).hasMatch())
      throw UpdateError(kRefused, QStringLiteral("No digest is listed for %1.").arg(record.target));

    // The temporary file lies beside its target, "x.cab.download" for "x.cab", and takes the
    // target's name only after its digest has matched.
    const QString partial = target + QStringLiteral(".download");
    window_->LocalFile = partial;
    window_->Label1[1]->setText(FileNamePart(record.address) + QStringLiteral("..."));
    download(record.address);
    if (!sameDigest(partial, record.sha256)) {
      RemoveFile(partial);
      throw UpdateError(kDigestMismatch, QStringLiteral("%1 is not the file listed.").arg(record.address));
    }
    if (!ReplaceFile(partial, target)) {
      RemoveFile(partial);
      throw UpdateError(kRefused, QStringLiteral("%1 cannot be replaced.").arg(target));
    }

    const QString kind = target.right(4).toLower();
    if (kind == u".cab") {
      // "x.cab" is unpacked into Controls/x; the control libraries found there are copied up into
      // Controls and registered from that place, while the other files stay in the subfolder.
      const QString folder = controls_ + u'/' + FileNamePart(target).chopped(4);
      CabFile cab;
      cab.CabName = target;
      cab.Extract(QString(), folder, QString());
      for (const QString& name : FolderEntries(folder, {QStringLiteral("*")}, Listed::PlainFiles)) {
        if (!isControlLibrary(name)) continue;
        const QString copy = controls_ + u'/' + name;
        RemoveFile(copy);
        if (!CopyFile(folder + u'/' + name, copy))
          throw UpdateError(kRefused, QStringLiteral("%1 cannot be replaced.").arg(copy));
        registerControl(copy);
      }
    } else if (isControlLibrary(target)) {
      registerControl(target);
    }
  }

  // The target as a path in the Controls folder; anything else is refused.
  QString checkedTarget(const UpdateRecord& record) const {
    const QString name = FileNamePart(record.target);
    // cleanPath resolves ".." and drops the trailing slash, as it did for controls_, so the two
    // compare as plain text. With controls_ "/d/Controls", the target "/d/Controls/x.so" gives
    // "/d/Controls" and passes, while "/d/Controls/../x.so" gives "/d" and is refused.
    const QString folder = QDir::cleanPath(FolderPart(record.target));
    if (name.isEmpty() || name == u"." || name == u".." || folder != controls_)
      throw UpdateError(kRefused, QStringLiteral("%1 is not a file of the Controls folder.").arg(record.target));
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
      throw UpdateError(kRefused, QStringLiteral("Programs are not installed by the updater: %1.").arg(name));
    return controls_ + u'/' + name;
  }

  static void checkAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
      throw UpdateError(kRefused, QStringLiteral("%1 is not an https address.").arg(address));
  }

  // Downloads into the window's local file.  A server that answers with an error status
  // is asked again a few times, a little apart; a proxy that refuses is not, as it refuses
  // every download the same way.
  void download(const QString& address) {
    // With 3 tries and a delay of 2000 ms, a server error on attempts 1 and 2 waits and asks
    // again; on attempt 3 the test 3 < 3 fails and kServerError is thrown, after 4 seconds of
    // waiting in all.
    for (int attempt = 1;; ++attempt) {
      const HttpResponse response = window_->Get(address);
      if (response.ok()) return;
      if (response.proxyFailed())
        throw UpdateError(kProxyRefused, response.errorText);
      const bool serverError = response.error == HttpResponse::Error::HttpStatus;
      if (serverError && attempt < options_.tries) {
        waitMs(options_.retryDelayMs);
        continue;
      }
      const int number = serverError ? kServerError : kTransferInterrupted;
      // This box gives the error's text, which tellFailure leaves out for these numbers. A
      // download the seller cancelled skips it and gets tellFailure's message alone.
      if (response.error != HttpResponse::Error::Aborted)
        MsgBox(QStringLiteral("Error:  %1 %2").arg(number).arg(response.errorText), vbOKOnly,
               QStringLiteral("Updater"), window_.get());
      throw UpdateError(number, response.errorText);
    }
  }

  // A file that cannot be opened or read counts as a mismatch. toHex gives lower-case digits, so
  // the listed digest is lowered before the comparison.
  static bool sameDigest(const QString& path, const QString& expected) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return false;
    return hash.result().toHex() == expected.toLower().toLatin1();
  }

  static void registerControl(const QString& path) {
    QString error;
    if (!RegisterControl(path, &error)) throw UpdateError(kDigestMismatch, error);
  }

  QString settingsName_;
  // A reference: the options must outlive the Run, as they do for the temporary one in Main.
  const RunOptions& options_;
  QString controls_;
  std::unique_ptr<frmHTTP> window_;
};

}  // namespace

UpdateError::UpdateError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number(number) {}

QList<UpdateRecord> ParseUpdateList(const QByteArray& text) {
  QList<UpdateRecord> records;
  for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    // Commas outside quotes separate the fields; the quotes themselves are dropped.
    QStringList fields(QString{});
    // The state starts afresh on each line, so an unclosed quote cannot reach into the next
    // record. The line "a,b","c" gives the two fields a,b and c; blanks outside the quotes are
    // kept.
    bool quoted = false;
    for (const QChar c : line) {
      if (c == u'"')
        quoted = !quoted;
      else if (c == u',' && !quoted)
        fields.append(QString());
      else
        fields.last() += c;
    }
    // Missing fields become empty strings, which installOne refuses; fields after the third are
    // ignored.
    records.append({fields.value(0), fields.value(1), fields.value(2)});
  }
  return records;
}

QString FileNamePart(const QString& path) {
  // lastIndexOf gives -1 for a separator that is absent, so with neither present mid(0) returns
  // the whole text.
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return path.mid(slash + 1);
}

QString FolderPart(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
  return slash < 0 ? QString() : path.left(slash + 1);
}

RunOptions::RunOptions()
    : installFolder(QCoreApplication::applicationDirPath()),
      dataFolder(ProgramDataFolder()),
      start(HandOverProgram) {}

int Main(const QStringList& arguments, const RunOptions& options) {
  const Edition edition = editionOf(arguments);
  bool installed = false;
  try {
    QFile list(options.dataFolder + QStringLiteral("/Controls/Updater.txt"));
    // A missing list is no failure: nothing is installed and the run still counts as complete.
    if (list.exists()) {
      if (!list.open(QIODevice::ReadOnly))
        throw UpdateError(kRefused, QStringLiteral("The update list cannot be read."));
      const QList<UpdateRecord> records = ParseUpdateList(list.readAll());
      list.close();
      Run(edition.name, options).install(records);
    }
    installed = true;
  } catch (const UpdateError& error) {
    tellFailure(error.number, QString::fromUtf8(error.what()), edition.name);
  } catch (const CabError& error) {
    tellFailure(error.number, QString(), edition.name);
  }
  const QString program = options.installFolder + u'/' + edition.program;
  QString why;
  if (!options.start(program, edition.arguments, &why)) {
    MsgBox(QStringLiteral("%1 could not be started again: %2 cannot be started (%3).\n\nStart %1 by hand.")
               .arg(edition.name, program, why),
           vbCritical, QStringLiteral("Updater"));
    return 1;
  }
  // The program has started by now, so a 1 here means that the update itself failed.
  return installed ? 0 : 1;
}

}  // namespace lwb::updater

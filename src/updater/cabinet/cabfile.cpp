/*
 * Wraps libmspack to count and extract the files of a cabinet, turning its failures into CabError
 * with system error numbers and texts. FileCount and Extract each open the cabinet afresh through
 * a Decompressor, which closes it when they return or throw. Extract works in two passes: the
 * first checks names and plans the targets, the second creates folders, writes files and calls the
 * hooks.
 */
#include "updater/cabinet/cabfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <memory>
#include <mspack.h>
#include <vector>

#include "platform/ansi.h"
#include "platform/paths.h"

namespace lwb {

namespace {

const QString kSource = QStringLiteral("CabFile");
const QString kCallbackSource = QStringLiteral("CabFile.CabCallBack");

// Longest name of one folder or file, and of a whole path, in bytes.
constexpr qsizetype kMaxNameBytes = 255;
constexpr qsizetype kMaxPathBytes = 4095;

// Never returns, which is why the switch cases that call it need no break.
[[noreturn]] void fail(qint32 code, const QString& source = kSource) {
  throw CabError(code, source, Win32ErrorText(code));
}

// The system error number of a failed file operation on the target.
qint32 writeErrorCode(int error, qint32 otherwise) {
  // Translates errno from a failed open or write. The caller supplies the number for values not
  // listed: 82 when creating the file failed, 29 when writing to it did.
  switch (error) {
    case ENOENT: return 3;
    case EACCES: case EPERM: case EISDIR: return 5;
    case ENOMEM: return 8;
    case EROFS: return 19;
    case EBUSY: case ETXTBSY: return 32;
    case ENOSPC: case EDQUOT: return 112;
    case ENAMETOOLONG: return 111;
    default: return otherwise;
  }
}

// Owns the libmspack decompressor and the cabinet opened with it. The cabinet has to be closed
// before the decompressor that made it is destroyed. Copying is disabled because two copies would
// release the same pointers twice.
struct Decompressor {
  Decompressor() : cabd(mspack_create_cab_decompressor(nullptr)) {
    if (!cabd) fail(8);
  }
  ~Decompressor() {
    if (cabinet) cabd->close(cabd, cabinet);
    mspack_destroy_cab_decompressor(cabd);
  }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  // Opens the cabinet; throws what the failure means.
  void open(const QString& path) {
    // The reader keeps the name's address for later reads: it lives as long as this.
    name = QFile::encodeName(path);
    cabinet = cabd->open(cabd, name.constData());
    if (cabinet) return;
    switch (cabd->last_error(cabd)) {
      case MSPACK_ERR_OPEN: {
        const QFileInfo info(path);
        // The library reports only that opening failed, so the file is examined to find out why: 2
        // when just the file is missing, 3 when its folder is missing too, 5 for a folder or an
        // unreadable file, and 4 otherwise.
        if (!info.exists()) fail(info.dir().exists() ? 2 : 3);
        fail(info.isReadable() && !info.isDir() ? 4 : 5);
      }
      case MSPACK_ERR_READ: fail(30);
      case MSPACK_ERR_SEEK: fail(25);
      case MSPACK_ERR_NOMEMORY: fail(8);
      default: fail(13);   // not a cabinet, or a damaged one
    }
  }

  mscab_decompressor* cabd;
  QByteArray name;
  // Stays null until open succeeds, and the destructor relies on that to know whether there is
  // anything to close.
  mscabd_cabinet* cabinet = nullptr;
};

// The name of a file inside the cabinet, with "/" for "\".
QString entryName(const mscabd_file* file) {
  const QByteArray bytes(file->filename);
  // Each entry has its own flag for UTF-8; names without it are read as ANSI text.
  const QString name = (file->attribs & MSCAB_ATTRIB_UTF_NAME) ? QString::fromUtf8(bytes) : FromAnsi(bytes);
  return QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A name that could lead out of the output folder: empty, absolute, with a drive
// prefix, or with a ".." part.
bool unsafeName(const QString& name) {
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch()) return true;
  // Expects "\" to have been turned into "/" already, or "..\x" would be a single part. Only a
  // part that is exactly ".." counts: "a/../b" is refused and "a..b" is not.
  for (const QString& part : name.split(QLatin1Char('/')))
    if (part == u"..") return true;
  return false;
}

bool tooLong(const QString& path) {
  // Limits are counted in encoded bytes, not characters: a name of 200 "é" takes 400 bytes in
  // UTF-8 and exceeds 255.
  if (QFile::encodeName(path).size() > kMaxPathBytes) return true;
  for (const QString& part : path.split(QLatin1Char('/')))
    if (QFile::encodeName(part).size() > kMaxNameBytes) return true;
  return false;
}

// The folder part of the cabinet's path (up to its last "/" or "\"), empty when none.
QString cabFolderOf(const QString& path) {
  // Either slash may come last. The slash is kept, so "pkg/data.cab" gives "pkg/".
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return slash < 0 ? QString() : path.left(slash + 1);
}

struct Planned {
  // Belongs to the open cabinet, so a plan is valid only as long as its Decompressor lives.
  mscabd_file* file;
  QString name;
  QString target;
};

}  // namespace

CabError::CabError(qint32 number, const QString& source, const QString& description)
    : std::runtime_error(description.toStdString()),
      number(number),
      source(source),
      description(description) {}

qint32 CabFile::FileCount() {
  if (CabName.isEmpty()) throw CabError(kCabNameMissing, kSource, CabErrorText(kCabNameMissing));
  Decompressor cab;
  cab.open(CabName);
  qint32 count = 0;
  // The library keeps the entries as a linked list without a total, so they are counted one by
  // one.
  for (mscabd_file* f = cab.cabinet->files; f; f = f->next) ++count;
  return count;
}

bool CabFile::Extract(const QString& fileToExtract, const QString& outputPath, const QString& outputFile) {
  if (CabName.isEmpty()) throw CabError(kCabNameMissing, kSource, CabErrorText(kCabNameMissing));
  // Recorded before the cabinet is opened, so the accessors show these arguments even when opening
  // or extracting fails.
  requestedFile_ = fileToExtract;
  outputFolder_ = outputPath;
  outputFile_ = outputFile;

  Decompressor cab;
  cab.open(CabName);

  const QString folder = QDir::cleanPath(outputPath.isEmpty() ? cabFolderOf(CabName) : outputPath);
  const QString wanted = QString(fileToExtract).replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString file = QString(outputFile).replace(QLatin1Char('\\'), QLatin1Char('/'));

  // Every name is checked before anything is written.
  std::vector<Planned> planned;
  for (mscabd_file* f = cab.cabinet->files; f; f = f->next) {
    const QString name = entryName(f);
    // Comes before the filter, so one bad name refuses the cabinet even when another file was
    // asked for.
    if (unsafeName(name)) fail(123, kCallbackSource);
    if (!wanted.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    const QString relative = file.isEmpty() ? name : file;
    if (unsafeName(relative)) fail(123, kCallbackSource);
    // Without a folder the target remains relative, and the file lands under the current folder.
    const QString target = folder.isEmpty() || folder == u"." ? QDir::cleanPath(relative)
                                                               : QDir::cleanPath(folder + u'/' + relative);
    if (tooLong(target)) fail(111, kCallbackSource);
    planned.push_back({f, name, target});
  }

  for (const Planned& p : planned) {
    bool cancel = false;
    // The hook gets the name inside the cabinet, not the target path, and runs before the folder
    // is made, so a cancelled file leaves nothing behind.
    if (BeforeExtract) BeforeExtract(p.name, cancel);
    if (cancel) continue;
    const QString targetFolder = QFileInfo(p.target).path();
    if (!MakeDirTree(targetFolder)) continue;   // a folder that cannot be made skips the file
    // The file is opened here, as every file the program writes (in the program's folders
    // the seller's alone, through no link), and the reader writes it through its
    // descriptor's own name.
    QFile out(p.target);
    if (!OpenForWriting(out)) fail(writeErrorCode(errno, 82));
    // Cleared so that an error number found after extract comes from that call and not from an
    // earlier one.
    errno = 0;
    // On Linux this path leads to the file that out already has open, so out must stay open until
    // extract returns.
    const int result =
        cab.cabd->extract(cab.cabd, p.file, QStringLiteral("/proc/self/fd/%1").arg(out.handle()).toLatin1().constData());
    if (result != MSPACK_ERR_OK) {
      // Saved first, because removing the file can overwrite errno.
      const int error = errno;
      RemoveFile(p.target);   // never leave half a file behind
      switch (result) {
        case MSPACK_ERR_OPEN: fail(writeErrorCode(error, 82));
        case MSPACK_ERR_WRITE: fail(writeErrorCode(error, 29));
        case MSPACK_ERR_NOMEMORY: fail(8);
        case MSPACK_ERR_READ: fail(30);
        case MSPACK_ERR_SEEK: fail(25);
        default: fail(23);   // damaged data
      }
    }
    // Called for files fully written only; skipped and cancelled ones do not reach it.
    if (AfterExtract) AfterExtract(p.target);
  }
  // Also reached when no name matched or every file was skipped, so true does not mean that a file
  // was written.
  return true;
}

bool MakeDirTree(const QString& path) {
  // An empty path names no folder and counts as a failure, which makes Extract skip the file.
  if (path.isEmpty()) return false;
  return MakeFolder(path);
}

// A fixed table, so the texts stay the same whatever the system or its language. A new number
// passed to fail needs an entry here, or its CabError reads "Unknown error.".
QString Win32ErrorText(qint32 code) {
  switch (code) {
    case 2: return QStringLiteral("The system cannot find the file specified.");
    case 3: return QStringLiteral("The system cannot find the path specified.");
    case 4: return QStringLiteral("The system cannot open the file.");
    case 5: return QStringLiteral("Access is denied.");
    case 8: return QStringLiteral("Not enough storage is available to process this command.");
    case 13: return QStringLiteral("Invalid data.");
    case 14: return QStringLiteral("Not enough storage is available to complete this operation.");
    case 15: return QStringLiteral("The system cannot find the drive specified.");
    case 19: return QStringLiteral("The media is write protected.");
    case 20: return QStringLiteral("The system cannot find the device specified.");
    case 21: return QStringLiteral("The device is not ready.");
    case 23: return QStringLiteral("Data error (cyclic redundancy check).");
    case 25: return QStringLiteral("The drive cannot locate a specific area or track on the disk.");
    case 26: return QStringLiteral("The specified disk or diskette cannot be accessed.");
    case 27: return QStringLiteral("The drive cannot find the sector requested.");
    case 29: return QStringLiteral("The system cannot write to the specified device.");
    case 30: return QStringLiteral("The system cannot read from the specified device.");
    case 31: return QStringLiteral("A device attached to the system is not functioning.");
    case 32: return QStringLiteral("The process cannot access the file because it is being used by another process.");
    case 33:
      return QStringLiteral(
          "The process cannot access the file because another process has locked a portion of the file.");
    case 39: return QStringLiteral("The disk is full.");
    case 82: return QStringLiteral("The directory or file cannot be created.");
    case 111: return QStringLiteral("The file name is too long.");
    case 112: return QStringLiteral("There is not enough space on the disk.");
    case 123: return QStringLiteral("The filename, directory name, or volume label syntax is incorrect.");
    default: return QStringLiteral("Unknown error.");
  }
}

QString CabErrorText(qint32 code) {
  // Kept apart from the system numbers because this one reports wrong use of the class, not a
  // failed file operation.
  if (code == kCabNameMissing)
    return QStringLiteral("You must set the CabName property before taking any action on the CabFile object.");
  return QStringLiteral("Unknown error.");
}

}  // namespace lwb

#pragma once
// Cabinet files: counts and extracts the files of a cabinet (libmspack).
//
//   CabFile cab;
//   cab.CabName = folder + "/data.cab";
//   cab.Extract("", outputFolder, "");   // every file, under its own name
//
// Names inside a cabinet are read with "\" as "/".  A cabinet that holds an absolute
// name, a drive prefix, an empty name or a ".." part is refused whole (error 123) before
// anything is written, so every target stays inside the output folder.  Failures throw
// CabError with a number, a source and a description; files written before a failure
// stay.
#include <QString>
#include <functional>
#include <stdexcept>

namespace lwb {

struct CabError : std::runtime_error {
  CabError(qint32 number, const QString& source, const QString& description);
  qint32 number;
  QString source;
  QString description;
};

// The number of a CabFile used before its CabName was set.
constexpr qint32 kCabNameMissing = qint32(0x800407A4u);

class CabFile {
 public:
  QString CabName;   // path of the cabinet

  // Called before each file is written with its name in the cabinet; setting cancel
  // skips the file.
  std::function<void(const QString& fileName, bool& cancel)> BeforeExtract;
  // Called after each file was written, with the path written.
  std::function<void(const QString& path)> AfterExtract;

  // The number of files in the cabinet.
  qint32 FileCount();

  // Extracts the file named fileToExtract (compared without regard to case; empty: every
  // file) into outputPath (empty: the cabinet's own folder, or the current folder when
  // CabName names none) under outputFile (empty: the file's own name, with the folders
  // the cabinet gives it).  Returns true once the whole cabinet was read.
  bool Extract(const QString& fileToExtract, const QString& outputPath, const QString& outputFile);

  // The arguments of the last Extract.
  const QString& requestedFile() const { return requestedFile_; }
  const QString& outputFolder() const { return outputFolder_; }
  const QString& outputFile() const { return outputFile_; }

 private:
  QString requestedFile_;
  QString outputFolder_;
  QString outputFile_;
};

// The text of a system error number as the cabinet errors use it ("Unknown error." for
// numbers it does not know).
QString Win32ErrorText(qint32 code);
// The text of the class's own error number ("Unknown error." for any other).
QString CabErrorText(qint32 code);

// Creates the folder and every missing folder above it; true when it exists afterwards.
bool MakeDirTree(const QString& path);

}  // namespace lwb

#pragma once
// The seller's word before the program writes over a file that the seller names for it to
// write (an archive, an export).
#include <QString>

class QWidget;

namespace lwb {

// Kept by a window where the seller names a file to be written, typed into a box or chosen
// in the save dialog.  The save dialog asks itself before it returns a file that is there;
// a name typed, or changed after the dialog, is asked about when its file is about to be
// written.
class WriteOverConsent {
 public:
  // The file the save dialog returned (empty when it was cancelled).
  void chosen(const QString& path);
  // Whether the file at path may be written over: yes when nothing is there, when it is the
  // file the seller confirmed in the save dialog, or when the seller answers Yes to the
  // question.  The question names the file, says what would be written in its place (what:
  // "the archive") and anything the seller should know of the file (note, put after "is
  // there already": ", and it is not marked as an archive of Lotwise Basic").
  bool ask(const QString& path, const QString& what, const QString& note, QWidget* parent) const;

 private:
  QString confirmed_;
};

}  // namespace lwb

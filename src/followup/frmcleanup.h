#pragma once
// The post-sale cleanup ("Cleanup") of one sold listing: archive it, erase its picture
// files from the disk and from the seller's web host, leave feedback for the buyer.  The
// ticked boxes are kept in the settings (Options/CleanupArchive, EraseHDImgs,
// EraseWebImgs, LeaveFeedbackNow; "1" or "0") the moment they change.
//
// OK carries out the ticked actions in that order and closes; only then, when archiving
// was ticked, is State().ArchiveListing set, so a Cancel never archives.  A missing FTP
// host or port stops OK with the dialog open.  Only files of a picture type are erased
// from the disk, and only those that no other listing and no theme uses
// (AskFilesStillInUse).  The web host's copies go through the FTP window (not waited for).
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace lwb {

// The cleanup of the listing in State().CurrentItemID: the after-sale window (made, not
// shown, when needed) is placed on it, State().PictureFiles gets the listing's picture
// paths as the caller has them (the main window's command: the six of the editor) and
// State().ArchiveListing is cleared; the dialog is shown and waited for.  False when the
// listing was not found (after the after-sale window has said so).
bool RunCleanup(const QStringList& pictureFiles);

// True for a path whose name ends in one of the picture types the program uses.
bool IsPictureFileName(const QString& path);

class frmCleanup : public QDialog {
  Q_OBJECT
 public:
  explicit frmCleanup(QWidget* parent = nullptr);

  // The web box follows Options/UseIPIX: pictures on the marketplace's service leave
  // nothing on the seller's host to erase.  Runs when the dialog opens (ReadOnOpening).
  void Form_Activate();

  // The listing the cleanup is for: feedback is left only while the after-sale window
  // holds it.
  qint32 listingId = 0;

  QLabel* lblCleanup;
  QLabel* lblActions;
  QCheckBox* chkArchive;
  QCheckBox* chkEraseHDImgs;
  QCheckBox* chkEraseWebImgs;
  QCheckBox* chkLeaveFeedback;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void cmdOK_Click();
  void cmdCancel_Click();

 protected:
  void done(int result) override;

 private:
  // Erases the listing's picture files from the disk, but those that another listing or
  // a theme still uses: the box names them and who uses them.
  void eraseLocalPictures(const QStringList& files);
  // Asks the FTP window to remove the files from the web host; false when the host or
  // port is missing (after saying so).
  static bool eraseWebPictures();
};

}  // namespace lwb

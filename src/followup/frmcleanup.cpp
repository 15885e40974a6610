/*
 * Clears up after a sale in a dialog that works through the shared State. RunCleanup places the
 * after-sale window on the listing, puts the picture paths and a cleared archive flag into State,
 * then shows the dialog and waits until it is gone. OK reads the paths back from State and leaves
 * its results there: the archive flag and the action for the FTP window. The check boxes, their
 * settings and their defaults come from one table that the constructor walks, so a box and its
 * stored choice stay paired.
 */
#include "followup/frmcleanup.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/helpers.h"
#include "core/mainwindowhost.h"
#include "core/numbers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "description/filesinuse.h"
#include "description/handoffs.h"
#include "followup/frmendingauction.h"
#include "options/frmoptions.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/opening.h"
#include "platform/paths.h"
#include "platform/settings.h"

namespace lwb {

namespace {

QString option(const QString& key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("Options"), key, def);
}

// The boxes and their settings, with the state a missing setting gives.
struct Remembered {
  // A pointer to member, since the table is built before a dialog exists; the constructor applies
  // it to its own instance.
  QCheckBox* frmCleanup::*box;
  const char* key;
  bool def;
};
// The order here is also the order of the boxes in the window.
constexpr Remembered kRemembered[] = {
    {&frmCleanup::chkArchive, "CleanupArchive", false},
    {&frmCleanup::chkEraseHDImgs, "EraseHDImgs", true},
    {&frmCleanup::chkEraseWebImgs, "EraseWebImgs", true},
    {&frmCleanup::chkLeaveFeedback, "LeaveFeedbackNow", true},
};

// The default goes in twice: as "1" or "0" for a setting that is missing, and as the fallback
// handed to SettingToNumber. A stored number other than 0 counts as ticked.
bool remembered(const char* key, bool def) {
  return SettingToNumber(option(QString::fromLatin1(key), def ? QStringLiteral("1") : QStringLiteral("0")), def) != 0;
}

}  // namespace

// Judges the name alone, by what follows its last dot and without regard to case: "Lot7.JPG"
// passes, "Lot7.jpg.txt" does not, and neither does a name without a dot.
bool IsPictureFileName(const QString& path) {
  static const QStringList kTypes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                     QStringLiteral("png"), QStringLiteral("bmp"),  QStringLiteral("pcx"),
                                     QStringLiteral("tif"), QStringLiteral("tiff")};
  return kTypes.contains(QFileInfo(path).suffix().toLower());
}

bool RunCleanup(const QStringList& pictureFiles) {
  SharedState& s = State();
  frmEndingAuction& afterSale = Form<frmEndingAuction>();
  // This must succeed before listingId() is read below; on failure State keeps the pictures and
  // the archive flag it had.
  if (!afterSale.PositionOnCurrentListing()) return false;
  s.PictureFiles = pictureFiles;
  s.PictureFileCount = qint16(s.PictureFiles.size());
  s.PictureListings = {afterSale.listingId()};
  s.ArchiveListing = false;
  frmCleanup& dialog = Form<frmCleanup>();
  // Set before the dialog shows, because the feedback and picture steps both work from this id and
  // not from whatever State().CurrentItemID becomes meanwhile.
  dialog.listingId = afterSale.listingId();
  dialog.show();
  // done() unloads the dialog, so the reference must not be used after this wait.
  WaitWhileShown(&dialog);
  return true;
}

frmCleanup::frmCleanup(QWidget* parent)
    : QDialog(parent),
      lblCleanup(new QLabel(LoadResString(157), this)),
      lblActions(new QLabel(LoadResString(158), this)),
      chkArchive(new QCheckBox(LoadResString(733), this)),
      chkEraseHDImgs(new QCheckBox(LoadResString(159), this)),
      chkEraseWebImgs(new QCheckBox(LoadResString(160), this)),
      chkLeaveFeedback(new QCheckBox(LoadResString(161), this)),
      cmdOK(new QPushButton(LoadResString(2), this)),
      cmdCancel(new QPushButton(LoadResString(3), this)) {
  setObjectName(QStringLiteral("frmCleanup"));
  setWindowIcon(ProgramIcon());
  setWindowTitle(LoadResString(156));
  lblActions->setWordWrap(true);
  QFont big = lblCleanup->font();
  big.setBold(true);
  lblCleanup->setFont(big);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblCleanup);
  layout->addWidget(lblActions);
  for (const Remembered& r : kRemembered) {
    QCheckBox* box = this->*r.box;
    box->setChecked(remembered(r.key, r.def));
    layout->addWidget(box);
    // The seller's choice is kept at once, also when the dialog is then cancelled.
    const QString key = QString::fromLatin1(r.key);
    // clicked, unlike toggled, does not fire for setChecked. So when Form_Activate unticks the web
    // box because the picture service is in use, the seller's stored choice survives and comes
    // back once the service is turned off.
    connect(box, &QCheckBox::clicked, this, [key](bool ticked) {
      SaveSetting(State().SettingsAppName, QStringLiteral("Options"), key,
                  ticked ? QStringLiteral("1") : QStringLiteral("0"));
    });
  }
  layout->addLayout(ButtonRow({cmdOK, cmdCancel}));
  resize(460, layout->sizeHint().height());

  connect(cmdOK, &QPushButton::clicked, this, &frmCleanup::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCleanup::cmdCancel_Click);
  ReadOnOpening(*this, [this] { Form_Activate(); });
}

void frmCleanup::Form_Activate() {
  // A missing setting reads as True, which leaves the web box unticked and grey.
  const bool pictureService = SettingToBool(option(QStringLiteral("UseIPIX"), QStringLiteral("True")), true);
  chkEraseWebImgs->setChecked(!pictureService && remembered("EraseWebImgs", true));
  chkEraseWebImgs->setEnabled(!pictureService);
}

// Both buttons call close(), and QDialog turns that into reject() and so into this method; Escape
// comes the same way. The base call goes first, while the object surely still exists.
void frmCleanup::done(int result) {
  QDialog::done(result);
  // Unloaded: the next cleanup starts with a new dialog.
  if (IsLoaded<frmCleanup>() && &Form<frmCleanup>() == this) Unload<frmCleanup>();
  else deleteLater();
}

// The order matters when the web step returns early: the dialog stays open, no feedback is left
// and the archive flag stays false, but the local pictures are already erased. A second OK passes
// over those, as eraseLocalPictures takes only files that exist.
void frmCleanup::cmdOK_Click() {
  SharedState& s = State();
  if (chkEraseHDImgs->isChecked()) eraseLocalPictures(s.PictureFiles.mid(0, s.PictureFileCount));
  if (chkEraseWebImgs->isChecked() && !eraseWebPictures()) return;
  if (chkLeaveFeedback->isChecked()) {
    frmEndingAuction& afterSale = Form<frmEndingAuction>();
    if (afterSale.listingId() == listingId)
      afterSale.mnuFeedbackLeave_Click();
    else
      MsgBox(QStringLiteral("The after-sale window shows another listing now: no feedback was left."), vbExclamation,
             QString(), this);
  }
  // Comes after the early return above, so an OK that was stopped does not archive.
  if (chkArchive->isChecked()) s.ArchiveListing = true;
  close();
}

void frmCleanup::cmdCancel_Click() { close(); }

void frmCleanup::eraseLocalPictures(const QStringList& files) {
  QStringList pictures;
  for (const QString& entry : files) {
    const QString path = TrimBlanks(entry);
    // Only the listing's picture files: a path of another kind of file is left alone.
    if (!path.isEmpty() && IsPictureFileName(path) && QFileInfo(path).isFile()) pictures << path;
  }
  if (pictures.isEmpty()) return;
  // A picture that another listing or a theme still uses stays, named in the box.
  std::optional<FilesAnswer<Road::DeleteHere>> answer;
  // The answer is optional so that it can outlive the try block. When the listings cannot be read
  // nothing is deleted, because a picture in use could not be told from a free one.
  try {
    answer = AskFilesStillInUse(pictures, {listingId});
  } catch (const DbError& e) {
    MsgBox(QStringLiteral("The picture files were not erased from the hard drive: the listings that may still use "
                          "them could not be read.\n\n") +
               e.message(),
           vbExclamation, LoadResString(156), this);
    return;
  }
  // Takes out the pictures still in use, so that the preview is cleared only when at least one
  // file is to be deleted.
  pictures.removeIf([&](const QString& path) { return !answer->leaves(path); });
  // The main window's preview shows none of them any more once they are gone: it is
  // cleared before the first is deleted.
  if (!pictures.isEmpty())
    if (MainWindowHost* host = HostWindow()) host->clearPicturePreview();
  for (const QString& path : pictures) RemoveFileNotInUse(*answer, path);   // a file that cannot be deleted stays
  if (!answer->used().isEmpty())
    MsgBox(QStringLiteral("These picture files were not erased from the hard drive: another listing or a theme still "
                          "uses them.\n") +
               FilesInUseLines(answer->used()),
           vbInformation, LoadResString(156), this);
}

bool frmCleanup::eraseWebPictures() {
  SharedState& s = State();
  // The host is looked at before the port, so with both empty the seller is told of the host
  // first. 312 and 313 are the string-table numbers of the two messages; 0 means that both are
  // filled in.
  const int missing = TrimBlanks(s.FtpHost).isEmpty() ? 312 : TrimBlanks(s.FtpPort).isEmpty() ? 313 : 0;
  if (missing) {
    MsgBox(LoadResString(missing), vbExclamation, LoadResString(163));
    Form<frmOptions>().show();
    return false;
  }
  // Set before the window opens, so that the request is already in State when the FTP window
  // starts.
  s.FTPAction = QStringLiteral("RemoveImages");
  OpenFtpWindow();
  return true;
}

}  // namespace lwb

/*
 * Lets the seller choose between uploading and deleting web pictures, and starts the transfer. The
 * constructor restores the choices from the settings, and the click slots write each change back.
 * The transfer button turns the radio buttons into the shared FTPAction, builds a request from the
 * shared state and hands it to the FTP window. Every way of closing passes through done.
 */
#include "pictures/frmuploadimages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "pictures/frmftp.h"
#include "platform/settings.h"

namespace lwb {

namespace {

QString state(const char* key, const QString& def) {
  return GetSetting(State().SettingsAppName, QStringLiteral("States"), QString::fromLatin1(key), def);
}

void saveState(const char* key, const QString& value) {
  SaveSetting(State().SettingsAppName, QStringLiteral("States"), QString::fromLatin1(key), value);
}

}  // namespace

frmUploadImages::frmUploadImages(QWidget* parent)
    : QDialog(parent),
      optUpload(new QRadioButton(QStringLiteral("UPLOAD the web images for the selected auctions."))),
      optDelete(new QRadioButton(QStringLiteral("DELETE the web images for the selected auctions."))),
      chkDeleteLocalImages(new QCheckBox(QStringLiteral("Also Delete these images from my hard drive."))),
      cmdUploadNow(new QPushButton(LoadResString(2))),
      cmdCancel(new QPushButton(LoadResString(3))) {
  setObjectName(QStringLiteral("frmUploadImages"));
  setWindowTitle(QStringLiteral("Manage Web Images"));
  setWindowIcon(ProgramIcon());
  cmdUploadNow->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  // The widgets were created without a parent; the layout makes them children of the dialog, which
  // then deletes them and keeps the two radio buttons mutually exclusive.
  layout->addWidget(optUpload);
  layout->addWidget(optDelete);
  auto* indented = new QHBoxLayout;
  indented->addSpacing(24);
  indented->addWidget(chkDeleteLocalImages);
  layout->addLayout(indented);
  layout->addStretch();
  layout->addLayout(ButtonRow({cmdUploadNow, cmdCancel}));

  // A missing setting means upload, but any stored text other than exactly "Upload" selects
  // delete.
  const bool upload = state("FTPSet", QStringLiteral("Upload")) == u"Upload";
  (upload ? optUpload : optDelete)->setChecked(true);
  chkDeleteLocalImages->setVisible(!upload);
  chkDeleteLocalImages->setChecked(state("FTPDeleteLocal", QStringLiteral("False")) == u"True");

  connect(optUpload, &QRadioButton::clicked, this, &frmUploadImages::optUpload_Click);
  connect(optDelete, &QRadioButton::clicked, this, &frmUploadImages::optDelete_Click);
  connect(chkDeleteLocalImages, &QCheckBox::clicked, this, &frmUploadImages::chkDeleteLocalImages_Click);
  connect(cmdUploadNow, &QPushButton::clicked, this, &frmUploadImages::cmdUploadNow_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmUploadImages::cmdCancel_Click);
}

void frmUploadImages::optUpload_Click() {
  saveState("FTPSet", QStringLiteral("Upload"));
  chkDeleteLocalImages->hide();
}

void frmUploadImages::optDelete_Click() {
  saveState("FTPSet", QStringLiteral("Delete"));
  chkDeleteLocalImages->show();
}

void frmUploadImages::chkDeleteLocalImages_Click() {
  saveState("FTPDeleteLocal", chkDeleteLocalImages->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
}

void frmUploadImages::cmdUploadNow_Click() {
  SharedState& s = State();
  const bool upload = optUpload->isChecked();
  s.FTPAction = upload ? QStringLiteral("UploadImages") : QStringLiteral("RemoveImages");
  // Hiding the check box keeps its tick, so a remembered "True" must not count when uploading.
  const bool deleteLocal = !upload && chkDeleteLocalImages->isChecked();
  // FTPAction must be set before this, because FtpRequestFromState copies it. With a count of 0 no
  // transfer starts, yet the dialog still closes as accepted.
  if (s.PictureFileCount > 0) StartFtpTransfer(FtpRequestFromState(deleteLocal), true);
  accept();
}

void frmUploadImages::cmdCancel_Click() { reject(); }

void frmUploadImages::done(int result) {
  // The base class hides the window and sets the result first; accept, reject, Escape and the
  // close box all arrive here.
  QDialog::done(result);
  Unload<frmUploadImages>();
}

}  // namespace lwb

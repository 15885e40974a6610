/*
 * Keeps the profiles in four parallel lists, one row per profile, so that a single index picks a
 * whole profile. Choosing a name in cmbFTP moves the other three lists to the same row, and Ok
 * copies the current texts and the passive flag into the wizard. The rows must therefore stay in
 * the same order in all four lists.
 */
#include "wizard/frmftp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "platform/dialogs.h"
#include "wizard/frmwizard.h"

namespace lwb {

frmFTP::frmFTP(frmWizard& wizard, const QList<FtpProfile>& profiles)
    : QDialog(&wizard),
      cmbFTP(new QComboBox),
      cmbFTPHost(new QComboBox),
      cmbFTPUserid(new QComboBox),
      cmbFTPRemoteDirectory(new QComboBox),
      wizard_(wizard) {
  setObjectName(QStringLiteral("frmFTP"));
  setWindowTitle(QStringLiteral("FTP Settings "));
  cmbFTP->setObjectName(QStringLiteral("cmbFTP"));
  cmbFTPHost->setObjectName(QStringLiteral("cmbFTPHost"));
  cmbFTPUserid->setObjectName(QStringLiteral("cmbFTPUserid"));
  cmbFTPRemoteDirectory->setObjectName(QStringLiteral("cmbFTPRemoteDirectory"));
  for (const FtpProfile& profile : profiles) {
    cmbFTP->addItem(profile.name, profile.passive ? 1 : 0);
    cmbFTPHost->addItem(profile.host);
    cmbFTPUserid->addItem(profile.userId);
    cmbFTPRemoteDirectory->addItem(profile.directory);
  }
  // Adding the first item to an empty list makes it current, so that choice is taken back here.
  // The step from -1 to 0 in showEvent is then a real change, which emits the signal that runs
  // cmbFTP_Click.
  cmbFTP->setCurrentIndex(-1);
  for (QComboBox* list : {cmbFTPHost, cmbFTPUserid, cmbFTPRemoteDirectory}) list->setEnabled(false);
  cmbFTPRemoteDirectory->hide();

  const char* captions[] = {"&Ok", "&Cancel"};
  for (int i = 0; i < 2; ++i) {
    Command1[i] = new QPushButton(QLatin1String(captions[i]));
    Command1[i]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
    connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
  }
  // Connected after the filling, so the slot does not run while the lists are still incomplete.
  connect(cmbFTP, &QComboBox::currentIndexChanged, this, &frmFTP::cmbFTP_Click);

  auto* intro = new QLabel(QStringLiteral(
      "These FTP connection settings have been detected on your computer. If you wish to use "
      "them, select one and click Ok otherwise click Cancel. You will still need to enter your "
      "password."));
  intro->setWordWrap(true);
  auto* fields = new QFormLayout;
  fields->setLabelAlignment(Qt::AlignRight);
  fields->addRow(QStringLiteral("FTP Profile Name:"), cmbFTP);
  fields->addRow(QStringLiteral("FTP Host:"), cmbFTPHost);
  fields->addRow(QStringLiteral("FTP Userid:"), cmbFTPUserid);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(fields);
  // Though hidden, the list is in the layout, which makes it a child of the dialog; Command1_Click
  // reads the directory from it.
  layout->addWidget(cmbFTPRemoteDirectory);
  layout->addLayout(ButtonRow({Command1[0], Command1[1]}));
  setMinimumWidth(312);
}

void frmFTP::showEvent(QShowEvent* event) {
  // A choice already made is kept when the dialog is shown again, and without profiles the index
  // stays at -1.
  if (cmbFTP->currentIndex() < 0 && cmbFTP->count() > 0) cmbFTP->setCurrentIndex(0);
  QDialog::showEvent(event);
}

void frmFTP::cmbFTP_Click() {
  const int index = cmbFTP->currentIndex();
  for (QComboBox* list : {cmbFTPHost, cmbFTPUserid, cmbFTPRemoteDirectory}) list->setCurrentIndex(index);
}

void frmFTP::Command1_Click(int index) {
  if (index != 0) {
    reject();
    return;
  }
  wizard_.setFTPHost(cmbFTPHost->currentText());
  wizard_.setFTPUserid(cmbFTPUserid->currentText());
  wizard_.setFTPRemoteDirectory(cmbFTPRemoteDirectory->currentText());
  wizard_.setFTPPassive(cmbFTP->currentData().toInt() != 0);
  // The message has this dialog as its parent, so it comes before accept() closes the dialog.
  MsgBox(QStringLiteral("FTP Settings Imported, please enter your Password."), vbOKOnly,
         QStringLiteral("Settings Imported"), this);
  accept();
}

}  // namespace lwb

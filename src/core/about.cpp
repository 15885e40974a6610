/*
 * Builds the About window and answers its two buttons. The constructor fills the labels once, from
 * the string resources, the program version and the build date in State(), so that date must be
 * set before the window is made. One button closes the window, the other opens a message box over
 * it.
 */
#include "core/about.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <sqlite3.h>

#include "core/buttonrow.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "platform/dialogs.h"

namespace lwb {

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent),
      imgLogo(new QLabel(this)),
      lblVersion(new QLabel(this)),
      lblCopyright(new QLabel(this)),
      lblCompanyName(new QLabel(this)),
      cmdOK(new QPushButton(this)),
      cmdSysInfo(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmAbout"));
  // Closing deletes the window, so it must be created with new, and pointers to it are invalid
  // afterwards.
  setAttribute(Qt::WA_DeleteOnClose);

  imgLogo->setPixmap(ProgramIcon().pixmap(64, 64));
  lblVersion->setText(LoadResString(102) + QLatin1Char(' ') + ProgramVersionText() +
                      QLatin1Char(' ') + State().BuildDateText);
  cmdOK->setText(LoadResString(2));
  cmdOK->setDefault(true);
  cmdSysInfo->setText(QStringLiteral("&System Info..."));
  lblCopyright->setText(LoadResString(4));
  lblCompanyName->setText(LoadResString(5));
  setWindowTitle(LoadResString(1071));
  setWindowIcon(ProgramIcon());

  QHBoxLayout* buttons = ButtonRow({cmdSysInfo, cmdOK});
  auto* layout = new QGridLayout(this);
  layout->setHorizontalSpacing(20);
  // The logo spans the three text rows, and the button row below spans both columns.
  layout->addWidget(imgLogo, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(lblVersion, 0, 1);
  layout->addWidget(lblCopyright, 1, 1);
  layout->addWidget(lblCompanyName, 2, 1);
  layout->addLayout(buttons, 3, 0, 1, 2);

  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
}

// qVersion() and sqlite3_libversion() report the libraries loaded at run time, which may differ
// from the headers compiled against.
void frmAbout::StartSysInfo() {
  MsgBox(LoadResString(101) + QLatin1Char(' ') + ProgramVersionText() + QStringLiteral("\nQt ") +
             QString::fromLatin1(qVersion()) + QStringLiteral("\nSQLite ") +
             QString::fromLatin1(sqlite3_libversion()),
         vbOKOnly | vbInformation, QStringLiteral("System Information"), this);
}

void frmAbout::cmdOK_Click() { close(); }

void frmAbout::cmdSysInfo_Click() { StartSysInfo(); }

}  // namespace lwb

/*
 * Asks for the name under which a grid layout is to be saved and hands it back through the shared
 * NewLayoutName. exec() empties that field and the text box, then runs the modal loop. OK cleans
 * and tests the typed text in a fixed order, and either leaves the dialog open after a message or
 * stores the name and accepts.
 */
#include "mainwindow/frmsavegridlayout.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"
#include "mainwindow/gridlayout.h"
#include "platform/dialogs.h"

namespace lwb {

frmSaveGridLayout::frmSaveGridLayout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSaveGridLayout"));
  setWindowIcon(ProgramIcon());
  lblGridLayout = new QLabel;
  txtNewGridLayout = new QLineEdit;
  txtNewGridLayout->setObjectName(QStringLiteral("txtNewGridLayout"));
  cmdOK = new QPushButton;
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton;
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* column = new QVBoxLayout(this);
  column->addWidget(lblGridLayout);
  column->addWidget(txtNewGridLayout);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  column->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmSaveGridLayout::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmSaveGridLayout::cmdCancel_Click);
  setWindowTitle(LoadResString(122));
  lblGridLayout->setText(LoadResString(112));
  cmdOK->setText(LoadResString(2));
  cmdCancel->setText(LoadResString(3));
}

int frmSaveGridLayout::exec() {
  // Esc, the window control and Cancel all leave no name.
  State().NewLayoutName.clear();
  txtNewGridLayout->clear();
  return QDialog::exec();
}

void frmSaveGridLayout::cmdOK_Click() {
  SharedState& s = State();
  // Emptied first so that each early return below leaves no name behind; only the step just before
  // accept() fills it.
  s.NewLayoutName.clear();
  const QString name = ReplaceAll(TrimBlanks(txtNewGridLayout->text()), QStringLiteral("\""), QString());
  // The cleaned text goes back into the box, so after a refusal the user goes on editing what was
  // really tested: My "Big" grid becomes My Big grid.
  txtNewGridLayout->setText(name);
  if (name.toUpper() == LoadResString(113).toUpper() || name.toUpper() == LoadResString(114).toUpper()) {
    MsgBox(LoadResString(115), vbOKOnly | vbInformation, LoadResString(116), this);
    return;
  }
  if (name.isEmpty()) {
    MsgBox(LoadResString(117), vbOKOnly | vbInformation, LoadResString(118), this);
    return;
  }
  // The name becomes a file of the layout folder: it may not lead out of it.
  if (!IsValidLayoutName(name)) {
    MsgBox(QStringLiteral("A grid layout name may not hold \"/\", \"\\\", \".\" or control characters.  "
                          "Please choose another name."),
           vbOKOnly | vbInformation, LoadResString(122), this);
    return;
  }
  // GridLayoutPath gives an empty path for a name that is not valid, so this test tells something
  // only after the check above. Cancel in the question keeps the dialog open with the name still
  // in the box.
  if (QFileInfo::exists(GridLayoutPath(name))) {
    s.MessageResult = MsgBox(LoadResString(119) + u' ' + name + LoadResString(120), vbOKCancel | vbInformation,
                             LoadResString(121), this);
    if (s.MessageResult == vbCancel) return;
  }
  s.NewLayoutName = name;
  accept();
}

void frmSaveGridLayout::cmdCancel_Click() {
  State().NewLayoutName.clear();
  reject();
}

}  // namespace lwb

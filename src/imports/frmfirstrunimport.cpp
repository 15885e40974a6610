/*
 * Puts one question with three exclusive answers and hands the answer on through the shared state,
 * not through a return value. The constructor builds the widgets, and cmdOk_Click turns the
 * checked button into a short text. Both ways out, Ok and reject, finish the dialog first and then
 * call Unload.
 */
#include "imports/frmfirstrunimport.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/forms.h"
#include "core/program.h"
#include "core/state.h"

namespace lwb {

frmFirstRunImport::frmFirstRunImport(QWidget* parent)
    : QDialog(parent),
      Label1(new QLabel(QStringLiteral(
                            "Before trying Lotwise Basic, you will probably want to load your data.  "
                            "Lotwise Basic allows you to import existing Kivo listings so you can jump "
                            "right into using LW with your current data.  "),
                        this)),
      Label2(new QLabel(QStringLiteral(
                            "Please indicate your import preference.  If you do not want to import your "
                            "data now, you can always import it later from File>Import from Kivo."),
                        this)),
      optImportKivo(new QRadioButton(QStringLiteral("I would like to import my listings directly from Kivo."), this)),
      optImportBW(new QRadioButton(QStringLiteral("I would like to import listings from a Batchwell collection."), this)),
      optNoImport(new QRadioButton(QStringLiteral("I do not want to import any listings now."), this)),
      cmdOk(new QPushButton(QStringLiteral("&Ok"), this)) {
  setObjectName(QStringLiteral("frmFirstRunImport"));
  setWindowTitle(QStringLiteral("Initial Data Import"));
  setWindowIcon(ProgramIcon());
  Label1->setWordWrap(true);
  Label2->setWordWrap(true);
  // Radio buttons under one parent exclude each other, so with one checked from the start exactly
  // one stays checked. Pressing Enter at once therefore stores "Kivo".
  optImportKivo->setChecked(true);
  cmdOk->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Label2);
  layout->addWidget(optImportKivo);
  layout->addWidget(optImportBW);
  layout->addWidget(optNoImport);
  layout->addLayout(ButtonRow({cmdOk}));
  resize(440, sizeHint().height());

  connect(cmdOk, &QPushButton::clicked, this, &frmFirstRunImport::cmdOk_Click);
}

void frmFirstRunImport::cmdOk_Click() {
  SharedState& s = State();
  // Stored before accept(), whose signals run at once, so a handler of them already finds the new
  // choice.
  if (optImportKivo->isChecked()) s.FirstRunImportChoice = QStringLiteral("Kivo");
  else if (optImportBW->isChecked()) s.FirstRunImportChoice = QStringLiteral("BW");
  else if (optNoImport->isChecked()) s.FirstRunImportChoice = QStringLiteral("None");
  accept();
  // accept() does not pass through reject(), so this path needs its own Unload.
  Unload<frmFirstRunImport>();
}

// Escape and the title bar's close button both arrive here, and FirstRunImportChoice is not
// touched.
void frmFirstRunImport::reject() {
  QDialog::reject();
  Unload<frmFirstRunImport>();
}

}  // namespace lwb

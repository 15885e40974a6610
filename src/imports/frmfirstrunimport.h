#pragma once
// The first start's question: import existing listings from the marketplace, from a
// Batchwell collection, or not at all.  Ok leaves the choice in the shared
// FirstRunImportChoice ("Kivo", "BW" or "None"); closing the window otherwise leaves
// it as it was.  The start-up checks show it modally and run the chosen import.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace lwb {

class frmFirstRunImport : public QDialog {
  Q_OBJECT
 public:
  explicit frmFirstRunImport(QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label2;
  QRadioButton* optImportKivo;
  QRadioButton* optImportBW;
  QRadioButton* optNoImport;
  QPushButton* cmdOk;

 public slots:
  void cmdOk_Click();

 protected:
  void reject() override;
};

}  // namespace lwb

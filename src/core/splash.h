#pragma once
// The splash window: the program's version and build date, shown without waiting while
// the start procedure loads the main window, then unloaded by it.
#include <QWidget>

class QLabel;

namespace lwb {

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* lblVersion;
  QLabel* lblDate;
  QLabel* lblCopyright;
  QLabel* lblLoading;
};

}  // namespace lwb

#pragma once
// The status window: one label shown without being modal while a long operation runs.
// The operation loads it, sets the text, shows it and closes it at the end:
//   ShowStatusMessage("Updating Database.", 12);
//   ... work, with QCoreApplication::processEvents() now and then ...
//   CloseStatusMessage();
#include <QString>
#include <QWidget>

class QLabel;

namespace lwb {

class frmStatusMessage : public QWidget {
  Q_OBJECT
 public:
  explicit frmStatusMessage(QWidget* parent = nullptr);

  QLabel* lblMessage;
};

// Loads the status window when needed, puts the text into lblMessage (at that font size
// in points when pointSize > 0), shows it without making it modal (centred over the
// active window, which started the work, when it was not shown), paints it and processes
// pending events, so the text is on screen before the caller's work goes on.
frmStatusMessage& ShowStatusMessage(const QString& text, int pointSize = 0);

// Closes (unloads) the status window; nothing happens when it is not loaded.
void CloseStatusMessage();

}  // namespace lwb

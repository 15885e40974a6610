/*
 * Puts a progress text on screen at once, even though the caller's work keeps the event loop from
 * running. While the window is visible, further calls change the text and leave its place alone.
 */
#include "core/statusmessage.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "core/fitwindow.h"
#include "core/forms.h"

namespace lwb {

// Naming only the title hint leaves out the close button.
frmStatusMessage::frmStatusMessage(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      lblMessage(new QLabel(this)) {
  setObjectName(QStringLiteral("frmStatusMessage"));
  setWindowTitle(QApplication::applicationName());
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setAlignment(Qt::AlignCenter);
  lblMessage->setWordWrap(true);
  lblMessage->setMinimumWidth(360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->addWidget(lblMessage);
}

frmStatusMessage& ShowStatusMessage(const QString& text, int pointSize) {
  frmStatusMessage& window = Form<frmStatusMessage>();
  // With 0 the label keeps its present font, including one set by an earlier call on this window.
  if (pointSize > 0) {
    QFont font = window.lblMessage->font();
    font.setPointSize(pointSize);
    window.lblMessage->setFont(font);
  }
  window.lblMessage->setText(text);
  // Over the window the seller works in, which started the work.
  if (!window.isVisible()) {
    window.adjustSize();
    QWidget* active = QApplication::activeWindow();
    FitCentred(window, active != &window ? active : nullptr);
  }
  window.show();
  window.raise();
  window.repaint();
  // Pending input and timers run here too, so callers must expect other slots to run before this
  // returns.
  QCoreApplication::processEvents();
  return window;
}

void CloseStatusMessage() { Unload<frmStatusMessage>(); }

}  // namespace lwb

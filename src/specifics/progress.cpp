/*
 * Shows the progress of long category work in one shared status window or in the start-up checks
 * list, and lets windows repaint meanwhile through EventPump.
 */
#include "specifics/progress.h"

#include <QApplication>
#include <QLabel>

#include "core/forms.h"
#include "core/statusmessage.h"
#include "marketplace/neighbours.h"

namespace lwb::specifics {

namespace {

// Often enough for windows that repaint and answer clicks without a felt delay.
constexpr int kPumpMs = 30;

}  // namespace

void ShowCategoryStatus(const QString& caption) {
  frmStatusMessage& window = Form<frmStatusMessage>();
  QFont font = window.lblMessage->font();
  font.setPointSize(8);
  window.lblMessage->setFont(font);
  window.lblMessage->setText(caption);
  // The caption is already set here, so the window holds it even while it stays hidden.
  if (QApplication::activeModalWidget()) return;
  window.show();
  window.repaint();
  QCoreApplication::processEvents();
}

bool StatusShown() { return IsLoaded<frmStatusMessage>() && Form<frmStatusMessage>().isVisible(); }

void SetStatusCaption(const QString& caption) { Form<frmStatusMessage>().lblMessage->setText(caption); }

void SetChecksLine(const QString& line) {
  if (StartupChecksList* list = Neighbours().startupChecks) list->setLastLine(line);
}

EventPump::EventPump() { since_.start(); }

void EventPump::operator()() {
  if (since_.elapsed() < kPumpMs) return;
  QCoreApplication::processEvents();
  // Restarted after the events ran, so the next 30 ms count from the end of their processing.
  since_.restart();
}

}  // namespace lwb::specifics

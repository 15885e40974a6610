/*
 * Tells the seller of a failed save and, when a window closes, asks whether to let the work go; an
 * unattended program end gets a log entry instead of the question.
 */
#include "marketplace/notsaved.h"

#include "core/programend.h"
#include "core/strings.h"
#include "marketplace/apierror.h"
#include "platform/dialogs.h"

namespace lwb {

void ReportNotSaved(const QString& notSaved, const QString& why, QWidget* parent) {
  MsgBox(why + QStringLiteral("\r\n\r\n") + notSaved, vbOKOnly | vbExclamation, LoadResString(12), parent);
}

bool CloseWithoutSaving(const QString& what, const QString& why, QWidget* parent) {
  if (EndingProgram() == ProgramEnd::Unattended) {
    LogError(QStringLiteral("Lotwise Basic closed without saving %1.\r\n").arg(what) + why, QString());
    return true;
  }
  QString subject = what;
  // The name opens a sentence here, so "the changes" becomes "The changes"; an empty name has no
  // first letter to touch.
  if (!subject.isEmpty()) subject[0] = subject[0].toUpper();
  const QString question =
      why + QStringLiteral("\r\n\r\n") +
      QStringLiteral("%1 could not be saved.  Close the window without them?\r\n\r\n"
                     "Yes: close without these changes.\r\nNo: go back to the window, as you typed them.")
          .arg(subject);
  // No is the default button, and only Yes gives up the work.
  return MsgBox(question, vbYesNo | vbExclamation | vbDefaultButton2, LoadResString(12), parent) == vbYes;
}

}  // namespace lwb

// The wizard window's step engine: which step is shown, its number and title, the
// navigation buttons, the focus and the information box, and the window's life.
#include "wizard/frmwizard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "core/helpers.h"
#include "core/twocolumncombo.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "wizard/wizardservices.h"
#include "wizard/wizardstores.h"
#include "wizard/wizardstrings.h"

namespace lwb {

frmWizard::frmWizard(QWidget* parent)
    : QDialog(parent),
      sites_(QStringLiteral("SiteID"), QStringLiteral("SiteName")),
      regions_(QStringLiteral("RegionID"), QStringLiteral("RegionName")),
      countries_(QStringLiteral("CountryCode"), QStringLiteral("CountryName")),
      states_(QStringLiteral("State"), QStringLiteral("State")) {
  FinishAllowed = false;
  buildWindow();
  wireFields();
  BindDataLists();
  LocalizeControls(this);
  if (!Wizard().ProEdition) lblIntro[5]->setText(QStringLiteral("Enter your state and sales tax information."));
  SetStep(0, Direction::None);
}

frmWizard::~frmWizard() {
  // The controls outlive this part of the window while it is taken down.
  for (QWidget* w : findChildren<QWidget*>()) w->removeEventFilter(this);
}

// ---- the texts of the string table ----------------------------------------------------

void frmWizard::LocalizeControls(QWidget* window) {
  bool ok = false;
  const int windowTag = window->property("Tag").toInt(&ok);
  if (ok && windowTag) window->setWindowTitle(LoadWizardString(windowTag));
  for (QLabel* label : window->findChildren<QLabel*>()) {
    const int tag = label->property("Tag").toInt(&ok);
    if (ok && tag) label->setText(LoadJoinedString(tag));
  }
}

// ---- showing a step -------------------------------------------------------------------

void frmWizard::SetStep(int step, Direction direction) {
  if (direction == Direction::Back) keepTyped(CurrentStep);
  LoadWizardSettings(step);
  if (CurrentStep == 1 && direction == Direction::Back) txtInfo->setVisible(false);
  const int target = SkipTarget(CurrentStep, direction, step, Wizard().ProEdition, skipFtpStep());
  if (target != step) {
    step = target;
    LoadWizardSettings(step);
  } else if (CurrentStep == 3 && direction == Direction::Next &&
             TrimBlanks(txtRemoteHost->text()).isEmpty()) {
    DetectWsFtpSettings();
  }
  fraStep[CurrentStep]->setEnabled(false);
  stepStack->setCurrentWidget(fraStep[step]);
  fraStep[step]->setEnabled(true);
  SetStepTitle(step);
  SetNavButtons(step);
  SetStepFocus(step);
  QTimer::singleShot(0, this, [this, step] {
    if (CurrentStep == step) askForSecrets();
  });
}

void frmWizard::LoadWizardSettings(int step) {
  const bool p = optIpix[0]->isChecked() || optIpix[2]->isChecked();
  StepNumber = StepNumberFor(step, Wizard().ProEdition, p);
  txtStep->setVisible(step != 0 && step != kStepCount - 1);
  fillingStep_ = step;
  fillStep(step);
  for (QWidget* w : fraStep[step]->findChildren<QWidget*>()) filled_.note(w);
  restoreTyped(step);
  // The seller's Yes to the desktop's proxy is a change of theirs, which Next stores.
  if (step == 16) offerDesktopProxy();
  txtStep->setText(QStringLiteral("Step %1 of %2").arg(StepNumber).arg(StepCount));
}

void frmWizard::SetStepTitle(int step) {
  setWindowTitle(QStringLiteral("Lotwise Configuration Wizard - ") +
                 LoadWizardString(fraStep[step]->property("Tag").toInt()));
}

void frmWizard::SetNavButtons(int step) {
  CurrentStep = step;
  cmdNav[2]->setEnabled(step != 0);
  cmdNav[3]->setEnabled(step != kStepCount - 1);
  cmdNav[4]->setEnabled(FinishAllowed);
  // Enter presses Next, on the last step Finish.
  cmdNav[3]->setDefault(step != kStepCount - 1);
  cmdNav[4]->setDefault(step == kStepCount - 1);
}

void frmWizard::SetStepFocus(int step) {
  const bool pro = Wizard().ProEdition;
  switch (step) {
    case 1: focusField(pro ? txtUserid[0] : txtUserid[1]); break;
    case 2: focusField(txtLocation); break;
    case 3:
      if (optIpix[0]->isChecked()) showHelp(optIpix[0]);
      else if (optIpix[2]->isChecked() && aolUser()) showHelp(optIpix[2]);
      else showHelp(optIpix[1]);
      break;
    case 4: focusField(txtFTPUserid); break;
    case 5: focusField(pro ? static_cast<QWidget*>(txtBusName) : dbcomboStates); break;
    case 6: showHelp(chkPayment[0]); break;
    case 8: showHelp(chkShipping[0]); break;
    case 9:
      if (optHomeCountry->isChecked()) showHelp(optHomeCountry);
      else if (optInternationally->isChecked()) showHelp(optInternationally);
      else if (optHomeAndOthers->isChecked()) showHelp(optHomeAndOthers);
      break;
    case 10: focusField(txtFromAddress); break;
    case 11: focusField(txtFields[0]); break;
    case 12: focusField(txtPayMsg); break;
    case 13: if (!pro) focusField(txtFeedback); break;
    case 14: focusField(txtMinBidDef); break;
    case 15: showHelp(optMAPI->isChecked() ? optMAPI : optSMTP); break;
    case 17: if (pro) focusField(txtPackListMsg); break;
    case 18: showHelp(chkPayCondition); break;
    case 20: showHelp(optScheduling[1]->isChecked() ? optScheduling[1] : optScheduling[0]); break;
    default: break;
  }
  // A step that puts the focus on none of its fields above starts on its first field,
  // keeping the help text shown; a step without fields on the default button.
  if (fraStep[step]->isAncestorOf(focusWidget())) return;
  const QString help = txtInfo->toPlainText();
  if (QWidget* field = firstField(step)) field->setFocus();
  else (cmdNav[4]->isDefault() ? cmdNav[4] : cmdNav[3])->setFocus();
  txtInfo->setPlainText(help);
}

QWidget* frmWizard::firstField(int step) const {
  QWidget* frame = fraStep[step];
  for (QWidget* w = frame->nextInFocusChain(); w != frame; w = w->nextInFocusChain()) {
    if (!frame->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(this))
      continue;
    // Of a choice's buttons, the chosen one.
    if (auto* option = qobject_cast<QRadioButton*>(w); option && !option->isChecked())
      for (QRadioButton* partner : option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (partner->isChecked() && partner->isVisibleTo(this)) return partner;
    return w;
  }
  return nullptr;
}

void frmWizard::showHelp(QWidget* control) {
  bool ok = false;
  const int id = control->property("Tag").toInt(&ok);
  if (!ok || !id) return;
  txtInfo->setPlainText(
      LoadWizardString(id).replace(QLatin1String("{AOLMailDomain}"), aolMailDomain()));
}

void frmWizard::focusField(QWidget* field) {
  field->setFocus();
  showHelp(field);
}

// ---- what the seller typed on a step left by Back ----------------------------------------

void frmWizard::keepTyped(int step) {
  QList<QPair<QWidget*, QVariant>> values;
  for (QWidget* w : fraStep[step]->findChildren<QWidget*>()) {
    // A password box left empty because its password could not be read holds nothing typed:
    // shown again, it shows the password the keyring may give by then.
    if (auto* box = qobject_cast<QLineEdit*>(w);
        box && !qobject_cast<QComboBox*>(w->parentWidget()) && !(secrets_.unread(box) && box->text().isEmpty()))
      values.append({w, box->text()});
    else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) values.append({w, area->toPlainText()});
    else if (auto* combo = qobject_cast<TwoColumnCombo*>(w)) values.append({w, combo->text()});
    else if (auto* list = qobject_cast<QComboBox*>(w)) values.append({w, list->currentText()});
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
      values.append({w, button->isChecked()});
  }
  typed_.insert(step, values);
}

void frmWizard::restoreTyped(int step) {
  const auto kept = typed_.constFind(step);
  if (kept == typed_.cend()) return;
  // Choices first: their click rules show fields and change lists, then the texts.
  for (const auto& [w, value] : *kept) {
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (button && (value.toBool() || qobject_cast<QCheckBox*>(w))) button->setChecked(value.toBool());
  }
  for (const auto& [w, value] : *kept) {
    if (auto* combo = qobject_cast<TwoColumnCombo*>(w)) {
      const int row = combo->findText(value.toString());
      if (row < 0) {
        combo->setText(value.toString());
        continue;
      }
      combo->setCurrentRow(row);
      // A location list's current row is what Next reads (its rows are the combo's).
      if (combo == ssdbcomboSites) sites_.setCurrent(row);
      else if (combo == SSDBComboRegions) regions_.setCurrent(row);
      else if (combo == SSDBComboCountries) countries_.setCurrent(row);
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      if (list->isEditable()) list->setCurrentText(value.toString());
      else list->setCurrentIndex(list->findText(value.toString()));
    } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
      box->setText(value.toString());
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
      area->setPlainText(value.toString());
    }
  }
}

// ---- the buttons ----------------------------------------------------------------------

void frmWizard::cmdNav_Click(int index) {
  txtInfo->clear();
  switch (index) {
    case 0:
      HelpStarted = true;
      WizardHelp().showContext(CurrentStep * 10 + 1010);
      break;
    case 1:
    case 4:
      close();
      break;
    case 2:
      SetStep(CurrentStep - 1, Direction::Back);
      break;
    case 3:
      if (!saveStep(CurrentStep)) break;
      typed_.remove(CurrentStep);   // the store holds it now
      SetStep(CurrentStep + 1, Direction::Next);
      break;
    default:
      break;
  }
}

// Escape, like Cancel, closes the window.
void frmWizard::reject() { close(); }

// Enter presses the default button as a click does: the focus goes to the button first,
// so the box left runs its leaving rules, and a box that refuses what it holds keeps the
// focus and the step.
void frmWizard::keyPressEvent(QKeyEvent* event) {
  QPushButton* button = cmdNav[4]->isDefault() ? cmdNav[4] : cmdNav[3];
  const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                     !(event->modifiers() & ~Qt::KeypadModifier);
  if (!enter || !button->isDefault() || !button->isEnabled()) {
    QDialog::keyPressEvent(event);
    return;
  }
  button->setFocus();
  if (focusWidget() == button) button->click();
}

// Every way out (Cancel, Finish, Escape, the title bar) ends here.  The dialog's own close
// handling is not called: it would reject() and so close() again inside this close.
void frmWizard::closeEvent(QCloseEvent* event) {
  if (testingFtp_) {   // the test waits on the server with the window alive
    event->ignore();
    return;
  }
  // The window really closes: only now do the stores go.
  if (HelpStarted) WizardHelp().close();
  closeStores();
  event->accept();
}

void frmWizard::closeStores() {
  listDatabase_.reset();
  CloseWizardStores();
}

// ---- failures -------------------------------------------------------------------------

void frmWizard::fillField(const std::function<void()>& fill) {
  try {
    fill();
  } catch (const WizardError& error) {
    reportFillError(error);
  } catch (const DbError& error) {
    reportFillError({error.number(), error.message()});
  }
}

void frmWizard::reportFillError(const WizardError& error) {
  MsgBox(QStringLiteral("Error #%1 in Step %2(%3) - %4")
             .arg(error.number)
             .arg(StepNumber)
             .arg(fillingStep_)
             .arg(error.description),
         vbCritical, QStringLiteral("Wizard Error"), this);
}

void frmWizard::refuse(QWidget* field, const QString& text, int style, const QString& title) {
  MsgBox(text, style, title, this);
  field->setFocus();
}

void frmWizard::reportUnstoredChoice(const SettingsWriteCheck& check) {
  if (check.refusals().isEmpty()) return;
  MsgBox(QStringLiteral("Your choice was not stored:\r\n\r\n") + check.refusals().join(QStringLiteral("\r\n")) +
             QStringLiteral("\r\n\r\nThe settings keep the one stored before: choose again once they can store it."),
         vbExclamation, QStringLiteral("Settings not stored"), this);
}

// ---- the field families ---------------------------------------------------------------

bool frmWizard::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto filter = widget->property("KeyFilter");
      if (!filter.isValid()) break;
      auto* key = static_cast<QKeyEvent*>(event);
      // Combinations with Ctrl, Alt or Meta (select all, copy, paste...) type no character.
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
      const QString text = key->key() == Qt::Key_Backspace ? QStringLiteral("\b") : key->text();
      if (text.isEmpty() || KeyAccepted(static_cast<KeyFilter>(filter.toInt()), text[0])) break;
      QApplication::beep();
      return true;
    }
    case QEvent::FocusIn: {
      showHelp(widget);
      auto* box = qobject_cast<QLineEdit*>(widget);
      if (!box) break;
      enteredText_ = box->text();
      // Typing replaces the whole text, also after a click (the click has placed the
      // cursor by the time this runs).
      if (box->property("SelectOnFocus").toBool())
        QTimer::singleShot(0, box, [box] { box->setSelection(0, box->text().size()); });
      break;
    }
    case QEvent::FocusOut: {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      const auto handler = lostFocus_.constFind(watched);
      if (handler != lostFocus_.cend()) (*handler)();
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace lwb

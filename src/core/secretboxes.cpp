/*
 * Tracks, for each password box, what it was filled with and whether that value was read and kept,
 * so that saving writes only what needs writing. A window calls fill first, may call refill or
 * atHand later, then calls store for each password and reportUnstored once at the end. The boxes
 * are only keys here and are not owned.
 */
#include "core/secretboxes.h"

#include <QLineEdit>

#include "platform/dialogs.h"

namespace lwb {

void SecretBoxes::fill(QLineEdit* box, const SettingRead& read, bool kept) {
  box->setText(read.value);
  filled_.insert(box, read.value);
  if (kept) unkept_.remove(box);
  else unkept_.insert(box);
  if (read.status == SecretStatus::Ok) {
    unread_.remove(box);
    box->setPlaceholderText(QString());
  } else {
    unread_.insert(box, read.status);
    box->setPlaceholderText(QStringLiteral("Not read: ") + SecretStatusText(read.status, SecretCount::One));
  }
}

// A box that was never filled compares with an empty string, so it counts as touched once it holds
// text.
bool SecretBoxes::touched(const QLineEdit* box) const { return box->text() != filled_.value(box); }

bool SecretBoxes::refill(QLineEdit* box, const std::function<SettingRead()>& read) {
  if (!unread(box) || !box->text().isEmpty()) return false;
  // The kept mark is carried over, so a value from an older store is still due to be stored after
  // a second read.
  fill(box, read(), !unkept_.contains(box));
  return true;
}

void SecretBoxes::store(QLineEdit* box, const QString& value, const QString& name,
                        const std::function<SecretStatus()>& write) {
  const bool typed = !box || value != filled_.value(box);
  // An untouched box is written only when its value was read but is not kept yet. An unread box
  // left empty stops here, so its blank does not replace the stored password.
  if (!typed && (unread(box) || !unkept_.contains(box))) return;
  const SecretStatus status = write();
  if (status == SecretStatus::Ok) {
    if (!box) return;
    // The stored value becomes the new baseline: after "abc" is changed to "xyz" and stored, a
    // second store of "xyz" writes nothing. On failure the baseline stays, so the next store tries
    // again.
    filled_.insert(box, value);
    unkept_.remove(box);
    unread_.remove(box);
    box->setPlaceholderText(QString());
  } else if (typed) {
    unstored_.append(QStringLiteral("The %1: %2.").arg(name, SecretStatusText(status, SecretCount::One)));
  }
}

bool SecretBoxes::atHand(QLineEdit* box, const QString& name, const std::function<SettingRead()>& read,
                         const QString& title, QWidget* parent) {
  refill(box, read);
  // Typed text is enough for the test, even when the stored password is still unread.
  if (!unread(box) || !box->text().isEmpty()) return true;
  MsgBox(QStringLiteral("The %1 could not be read: %2.  The test was not run: unlock the keyring or type the "
                        "password, then test again.")
             .arg(name, SecretStatusText(unread_.value(box), SecretCount::One)),
         vbExclamation, title, parent);
  return false;
}

bool SecretBoxes::reportUnstored(const QString& then, QWidget* parent) {
  if (unstored_.isEmpty()) return true;
  MsgBox(QStringLiteral("These passwords were not stored:\r\n\r\n") + unstored_.join(QStringLiteral("\r\n")) +
             QStringLiteral("\r\n\r\n") + then,
         vbExclamation, QStringLiteral("Passwords not stored"), parent);
  unstored_.clear();
  return false;
}

}  // namespace lwb

#pragma once
// The password boxes of a settings window.  A password the keyring cannot give (locked, or
// its service gone) leaves its box empty with the reason shown in it, and is not stored
// back until something is typed there.  A box the seller did not touch stores nothing.  A
// typed password that cannot be stored is noted with the reason, to be told to the seller;
// it stays in its box for another try.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/settings.h"

class QLineEdit;
class QWidget;

namespace lwb {

class SecretBoxes {
 public:
  // Shows what was read in the box, whole; a password that could not be read leaves it
  // empty with the reason shown in it.  A value read that is not kept where it belongs yet
  // (kept false: a password still in an older store) is stored by store() even when the
  // box is not touched.
  void fill(QLineEdit* box, const SettingRead& read, bool kept = true);
  // True while the box's password is one that could not be read.
  bool unread(const QLineEdit* box) const { return unread_.contains(box); }
  // True once the box holds other than what it was filled with: the seller changed it.
  bool touched(const QLineEdit* box) const;
  // A box whose password could not be read and that holds nothing is filled again through
  // read (the keyring may ask to be unlocked), and true returned: a window fills its boxes
  // without asking the keyring to unlock, and asks so once it is shown.
  bool refill(QLineEdit* box, const std::function<SettingRead()>& read);
  // Stores value through write, unless it is what the box was filled with: a box the
  // seller did not touch keeps what is stored.  A value other than the one the box was
  // filled with that cannot be stored is noted under name ("FTP password").  A value
  // without a box of its own (null) is stored, and noted whenever it cannot be.
  void store(QLineEdit* box, const QString& value, const QString& name,
             const std::function<SecretStatus()>& write);
  // refill, and false, with the seller told under title that the test was not run, when
  // the password still cannot be read.
  bool atHand(QLineEdit* box, const QString& name, const std::function<SettingRead()>& read,
              const QString& title, QWidget* parent);
  // Tells the seller which passwords were not stored and why, then what to do (then), and
  // forgets them; true when there were none.
  bool reportUnstored(const QString& then, QWidget* parent);

 private:
  QHash<const QLineEdit*, SecretStatus> unread_;
  QHash<const QLineEdit*, QString> filled_;   // what each box was filled with
  QSet<const QLineEdit*> unkept_;              // filled with a value not kept where it belongs
  QStringList unstored_;
};

}  // namespace lwb

#include "core/writeover.h"

#include <QFileInfo>

#include "platform/dialogs.h"

namespace lwb {

namespace {

// Something that a file written at path would take the place of: a file, or a link.  A
// folder is not: writing a file there fails, and says so.
bool present(const QString& path) {
  const QFileInfo file(path);
  return (file.exists() && !file.isDir()) || file.isSymLink();
}

}  // namespace

void WriteOverConsent::chosen(const QString& path) { confirmed_ = present(path) ? path : QString(); }

bool WriteOverConsent::ask(const QString& path, const QString& what, const QString& note, QWidget* parent) const {
  if (!present(path) || (!confirmed_.isEmpty() && path == confirmed_)) return true;
  return MsgBox(QStringLiteral("The file %1 is there already%2.\n\nReplace it with %3?  Choose No to keep it and "
                               "give %3 another name.")
                    .arg(path, note, what),
                vbYesNo | vbExclamation | vbDefaultButton2, QStringLiteral("File Already There"), parent) == vbYes;
}

}  // namespace lwb

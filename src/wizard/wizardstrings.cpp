#include "wizard/wizardstrings.h"

#include "core/strings.h"

// The resource lives in a static library: register it explicitly, or the linker may drop
// it.  Q_INIT_RESOURCE must be used outside any namespace.
static void initWizardResource() { Q_INIT_RESOURCE(wizard); }

namespace lwb {

QString LoadWizardString(int id) {
  static const QHash<int, QString> table = [] {
    initWizardResource();
    return ReadStringTable(QStringLiteral(":/lwwizard/strings.tsv"));
  }();
  return table.value(id);
}

QString LoadJoinedString(int id) {
  QString result;
  for (;; ++id) {
    const QString text = LoadWizardString(id);
    if (!text.endsWith(u'_')) return result + text;
    result += text.chopped(1);
  }
}

}  // namespace lwb

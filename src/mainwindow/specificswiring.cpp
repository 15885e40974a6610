/*
 * Splits an editor request into a name and an optional index, then opens the window that belongs
 * to the name.
 */
#include "mainwindow/specificswiring.h"

#include <QRegularExpression>

#include "editor/listingeditor.h"
#include "specifics/frmattributes.h"
#include "specifics/frmcatalog.h"
#include "specifics/frmcategory.h"

namespace lwb {

bool OpenSpecificsWindow(ListingEditor& editor, const QString& call) {
  // Takes exactly one digit: "cmdMore_Click(3)" gives the name and 3, while "cmdMore_Click(12)"
  // does not match, is compared whole and returns false.
  static const QRegularExpression withIndex(QStringLiteral("^(\\w+)\\((\\d)\\)$"));
  const QRegularExpressionMatch m = withIndex.match(call);
  const QString name = m.hasMatch() ? m.captured(1) : call;
  // A call without brackets counts as index 0.
  const int index = m.hasMatch() ? m.captured(2).toInt() : 0;
  if (name == u"cmdCategory_Click") {
    ChooseCategory(editor, index);
    return true;
  }
  if (name == u"cmdCatalogs_Click") {
    ChooseCatalogueProduct(editor);
    return true;
  }
  if (name == u"cmdMore_Click") {
    EditItemSpecifics(editor, index);
    return true;
  }
  return false;
}

}  // namespace lwb

#pragma once
// How a column of the listing row is bound to its editor control (the editor's own
// files only).
#include <QString>

#include "editor/listingeditor.h"

namespace lwb {

struct ListingEditor::Binding {
  enum Kind {
    Text, Memo, Number, Money, Date, Check, FlatRate, ComboText, ComboIndex, ComboData, Status,
    ServiceName, PackageName, Insurance,
  };
  enum Rule { None = 0, ShowOnly = 1, OnlyWhenFilled = 2, ZeroWhenEmpty = 4, BlankWhenEmpty = 8 };
  QString field;
  QWidget* control;
  Kind kind;
  const char* caption;   // how messages name the field (a number field's: ListingNumberFields())
  int rules = None;
};

}  // namespace lwb

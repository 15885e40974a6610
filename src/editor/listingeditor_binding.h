#pragma once
// How a column of the listing row is bound to its editor control (the editor's own
// files only).
#include <QString>
#include <QVariant>
#include <concepts>
#include <optional>

#include "editor/listingeditor.h"
#include "platform/db.h"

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

// A control's value as its column takes it, or why the column cannot take it (the kind of
// the database's error and the reason, without the control's name).
struct ListingEditor::FieldValue {
  FieldValue() = default;
  template <class T>
    requires std::constructible_from<QVariant, const T&> && (!std::same_as<T, FieldValue>)
  FieldValue(const T& taken) : value(taken) {}
  FieldValue(const QVariant& taken, DbErrorKind kind, const QString& reason) : value(taken), refused(kind), why(reason) {}
  QVariant value;
  std::optional<DbErrorKind> refused;
  QString why;
};

}  // namespace lwb

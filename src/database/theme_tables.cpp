// The description themes and the marketplace's designer templates.
#include "core/state.h"
#include "database/schema_procedures.h"
#include "database/schema_steps.h"
#include "platform/dialogs.h"

namespace lwb {

void CreateThemesTable() {
  // ThemeBlob holds one theme record whole; its fields belong to the theme editor.
  static const QList<FieldDef> themes = {
      CounterField(QStringLiteral("ID")),
      TextField(QStringLiteral("Name"), 200, false),
      MemoField(QStringLiteral("ThemeBlob"), false),
  };
  static const FieldDef themeName = TextField(QStringLiteral("ThemeName"), 200, true);
  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    CreateMissingTable(db, QStringLiteral("Themes"), themes);
    AddMissingField(db, QStringLiteral("Items"), themeName, false);
  });
  if (failure) ShowEngineError(*failure);
}

void CreateDesignerTemplatesTable() {
  static const QList<FieldDef> templates = {
      KeyField(QStringLiteral("Id"), JetType::Long, QStringLiteral("0")),
      Field(QStringLiteral("GroupId"), JetType::Long, QStringLiteral("0")),
      TextField(QStringLiteral("Name"), 255, true),
      TextField(QStringLiteral("ImageURL"), 255, true),
      MemoField(QStringLiteral("TemplateXML"), true),
      TextField(QStringLiteral("Type"), 30, true),
  };
  // Themes stored before the designer columns existed are the seller's own (QFTheme
  // false) with the designer template number 10.
  static const QList<FieldDef> themeColumns = {
      Field(QStringLiteral("QFTheme"), JetType::Boolean, QStringLiteral("No")),
      Field(QStringLiteral("QFThemeId"), JetType::Long, QStringLiteral("10")),
  };
  Database& db = *State().AppDatabase;
  const auto failure = RunInTransaction(db, [&] {
    CreateMissingTable(db, QStringLiteral("DesignerTemplates"), templates);
    for (const FieldDef& field : themeColumns) AddMissingField(db, QStringLiteral("Themes"), field, true);
  });
  if (failure)
    MsgBox(QStringLiteral("Could not add Designer Template Table. Error: %1:%2")
               .arg(failure->number())
               .arg(failure->message()),
           vbInformation, QStringLiteral("Error adding Table"));
}

}  // namespace lwb

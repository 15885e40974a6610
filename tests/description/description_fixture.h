#pragma once
// Shared set-up of the description and theme tests: a program folder with a database
// brought to the full schema, the settings name of the program, scripted dialogs.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/forms.h"
#include "description/frmadstudio.h"
#include "platform/dialogs.h"
#include "support/fixture.h"

namespace lwb {
class Database;
}

namespace lwbtest {

class DescriptionTest : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static lwb::Database& db();
  static void setOption(const QString& key, const QString& value);
  static QString setting(const QString& section, const QString& key, const QString& def = QString());
  // A row of Themes.
  static void addTheme(const QString& name, const QString& blob, bool designer = false, int templateId = 10);
  // A row of Themes with the record of a new theme of that name.
  static void addNewTheme(const QString& name);
  static QString blobOf(const QString& name);
  // Every row of a query, each row's values joined by "|".
  static QStringList rows(const QString& sql);
  // The message boxes shown so far (title, then text).
  static QStringList boxes();
  static void clearDialogs() { lwb::DialogService::instance().clear(); }
  // The theme editor, made (and so loaded) on first use.
  static lwb::frmAdStudio& studio() { return lwb::Form<lwb::frmAdStudio>(); }
  // Deletes the windows unloaded since.
  static void flushDeletes();
  // A file in the program folder with that content; its path.
  QString makeFile(const QString& name, const QByteArray& content = "x") const;
};

}  // namespace lwbtest

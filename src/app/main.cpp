// Shows the main window over the database of the program folder, made and brought to
// the full schema as every start does.  The full start procedure (edition, start-up
// checks, splash) takes this place later.
#include <QApplication>
#include <QFileInfo>

#include "core/country.h"
#include "core/forms.h"
#include "core/state.h"
#include "core/strings.h"
#include "database/shipped_database.h"
#include "database/upgrade.h"
#include "mainwindow/frmitems.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lotwise Basic"));
  lwb::SharedState& s = lwb::State();
  s.SettingsAppName = lwb::LoadResString(879);
  s.ProgramFolder = lwb::ProgramDataFolder();
  s.DatabasePath = s.ProgramFolder + QStringLiteral("/lwbasic.db");
  s.CurrentSiteId = lwb::GetSetting(s.SettingsAppName, QStringLiteral("SystemData"), QStringLiteral("SiteID"),
                                    QStringLiteral("0"));
  lwb::SetCountryBehavior();
  try {
    if (!QFileInfo::exists(s.DatabasePath)) lwb::CreateShippedDatabase(s.DatabasePath);
    s.AppDatabase = lwb::Database::open(s.DatabasePath);
    lwb::UpdateDatabase();
    lwb::UpdateDatabase2();
    s.ItemsRecordset = s.AppDatabase->openRecordset(QStringLiteral("Items"));
  } catch (const lwb::DbError& e) {
    lwb::MsgBox(s.DatabasePath + QStringLiteral("\n") + e.message(), lwb::vbOKOnly | lwb::vbCritical);
    return 1;
  }
  lwb::frmItems& items = lwb::Form<lwb::frmItems>();
  items.Form_Load();
  items.show();
  return app.exec();
}

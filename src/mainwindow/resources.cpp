/*
 * Registers the compiled-in files once and turns picture keys into toolbar icons. A lookup goes
 * from the key to a theme icon name, then to the desktop theme, with a compiled-in PNG as the
 * fallback. ToolbarPicture does the registration itself, so its callers need no set-up call.
 */
#include "mainwindow/resources.h"

#include <QFile>
#include <QHash>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initResources() { Q_INIT_RESOURCE(mainwindow); }

namespace lwb {

void InitMainWindowResources() {
  // A static local is initialised only on the first pass, so later calls skip the registration.
  // The comma expression is there because initResources returns nothing and the variable needs a
  // value.
  static const bool done = (initResources(), true);
  Q_UNUSED(done);
}

// The key is matched exactly, with case: "First" finds "go-first" and falls back to
// ":/lwb/mainwindow/icons/First.png", while "first" gives an empty icon. Two keys may share a
// theme name, as "Locally" and "PrintSelected" do; they then look alike under a desktop theme but
// keep separate fallback files.
QIcon ToolbarPicture(const QString& pictureKey) {
  // Picture key -> the icon theme's name for the same command.
  static const QHash<QString, QString> themeNames{
      {QStringLiteral("Options"), QStringLiteral("preferences-system")},
      {QStringLiteral("Add"), QStringLiteral("document-new")},
      {QStringLiteral("Del"), QStringLiteral("edit-delete")},
      {QStringLiteral("First"), QStringLiteral("go-first")},
      {QStringLiteral("Prev"), QStringLiteral("go-previous")},
      {QStringLiteral("Next"), QStringLiteral("go-next")},
      {QStringLiteral("Last"), QStringLiteral("go-last")},
      {QStringLiteral("SpellCheck"), QStringLiteral("tools-check-spelling")},
      {QStringLiteral("Find"), QStringLiteral("edit-find")},
      {QStringLiteral("Upload"), QStringLiteral("folder-remote")},
      {QStringLiteral("PGStudio"), QStringLiteral("applications-graphics")},
      {QStringLiteral("AutoMail"), QStringLiteral("mail-message-new")},
      {QStringLiteral("Locally"), QStringLiteral("document-print-preview")},
      {QStringLiteral("Remotely"), QStringLiteral("applications-internet")},
      {QStringLiteral("AddItem"), QStringLiteral("document-send")},
      {QStringLiteral("Relist"), QStringLiteral("edit-redo")},
      {QStringLiteral("ResendCheckout"), QStringLiteral("mail-forward")},
      {QStringLiteral("ViewListing"), QStringLiteral("view-refresh")},
      {QStringLiteral("ViewAllAuc"), QStringLiteral("emblem-synchronizing")},
      {QStringLiteral("Help"), QStringLiteral("help-contents")},
      {QStringLiteral("PrintAll"), QStringLiteral("document-print")},
      {QStringLiteral("PrintSelected"), QStringLiteral("document-print-preview")},
      {QStringLiteral("TgsStudio"), QStringLiteral("x-office-address-book")},
      {QStringLiteral("ClearAll"), QStringLiteral("edit-clear")},
      {QStringLiteral("SelectAll"), QStringLiteral("edit-select-all")},
      {QStringLiteral("Hide"), QStringLiteral("list-remove")},
      {QStringLiteral("Show"), QStringLiteral("list-add")},
      {QStringLiteral("ExportMultiview"), QStringLiteral("document-save-as")},
      {QStringLiteral("Totals"), QStringLiteral("accessories-calculator")},
      {QStringLiteral("ViewLog"), QStringLiteral("text-x-generic")},
      {QStringLiteral("ClearLog"), QStringLiteral("edit-clear-all")},
      {QStringLiteral("Timeline"), QStringLiteral("x-office-calendar")},
      {QStringLiteral("Scheduler"), QStringLiteral("appointment-new")},
      {QStringLiteral("ChangeStatus"), QStringLiteral("document-properties")},
      {QStringLiteral("SaveGL"), QStringLiteral("document-save")},
      {QStringLiteral("DelGL"), QStringLiteral("user-trash")},
  };
  const auto name = themeNames.constFind(pictureKey);
  if (name == themeNames.cend()) return {};
  // This comes before the fallback path is used, since a ":/" path finds nothing until its
  // resource is registered.
  InitMainWindowResources();
  // The fallback file is named after the picture key and not the theme name, so a new table entry
  // also needs a PNG under its own key.
  return QIcon::fromTheme(*name, QIcon(QStringLiteral(":/lwb/mainwindow/icons/%1.png").arg(pictureKey)));
}

}  // namespace lwb

#pragma once
// Grid layouts: the columns of the listings grid (name, caption, data field, width,
// shown state, alignment, check-box display, money format) and the layout files that
// keep them, one ".grd" file per named layout in the folder GridLayouts of the program
// folder.
//
// A layout file is a JSON document of this program's own:
//   {"format": "Lotwise Basic grid layout", "version": 1, "caption": "Auctions Multiview",
//    "columns": [{"name": "ID", "caption": "ID", "field": "ID", "width": 1058,
//                 "visible": true, "alignment": "left", "style": "text", "format": ""}, ...]}
// Columns are listed in the order the grid shows them.  Widths are in twips (1/1440 inch);
// alignment is "left", "right" or "center"; style "text" or "checkbox"; format "" or
// "Currency".  A file that is not such a document, or of another version, is refused
// as a whole.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lwb {

struct GridColumn {
  enum class Align { Left, Right, Center };
  QString name;          // the key by which code finds the column
  QString caption;       // header text
  QString dataField;     // the Items field the column shows; empty: none
  int width = 3200;      // twips
  bool visible = true;
  Align alignment = Align::Left;
  bool checkBox = false; // a Yes/No field shown as a check box
  bool currency = false; // money shown in the "Currency" format
  bool operator==(const GridColumn&) const = default;
};

struct GridLayout {
  QString caption;
  QList<GridColumn> columns;
  bool operator==(const GridLayout&) const = default;
};

// The 63 columns the grid holds before any layout is loaded, under "Auctions Multiview".
GridLayout InitialGridLayout();

// Reads a layout file; nothing when it is missing, damaged or of an unknown version, or
// when a link stands in its place or in place of the layout folder (none is followed).
std::optional<GridLayout> ReadGridLayout(const QString& path);
// Writes a layout file whole (a new file that replaces the old one); false on failure, with
// the reason in *why.
bool WriteGridLayout(const QString& path, const GridLayout& layout, QString* why = nullptr);

// The layout folder: GridLayouts in the program folder.
QString GridLayoutFolder();
// A layout name names a file of the layout folder: not empty, and without "/", "\", "."
// or control characters (so no name reaches outside the folder or holds a second
// extension).
bool IsValidLayoutName(const QString& name);
// The file of a layout: the folder, the name and ".grd"; empty for a name that is not
// valid.
QString GridLayoutPath(const QString& name);
// The names of the layout files in the folder: each "*.grd" plain file's name up to its
// first ".", sorted without regard to case; empty names are left out.  A link, whether in
// place of a file or of the folder, is not followed: it lists nothing.
QStringList GridLayoutFileNames();
// On the first start (no layout folder yet) makes the folder and puts the four built-in
// layouts "Details", "Summary", "Before Listing" and "After Listing" into it.
void InstallBuiltInGridLayouts();

}  // namespace lwb

#pragma once
// Path names of categories ("Collectibles:Postcards:Topographical") from the program's
// own category table, as the category picker composes them.
#include <QString>
#include <functional>
#include <memory>

namespace lwb {

class CategoryNameLookup {
 public:
  virtual ~CategoryNameLookup() = default;
  // The path name of the category, top first, joined by ":"; empty for a number that is
  // not in the table.
  virtual QString GetCategoryName(double number) = 0;
};

// The lookup the imports use: a hidden category picker control on the program's
// database (the control "Category.Categories"), made on first use and kept.  Without the
// control, or without a database, every name is empty.
CategoryNameLookup& ProgramCategoryNames();
// Replaces the lookup (tests); null goes back to the picker.
void SetProgramCategoryNames(std::unique_ptr<CategoryNameLookup> lookup);
// A new lookup through a hidden category picker of its own.
std::unique_ptr<CategoryNameLookup> MakePickerCategoryNames();

}  // namespace lwb

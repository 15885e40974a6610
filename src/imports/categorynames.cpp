/*
 * Looks up category names by number through the category picker control, kept in a window of its
 * own. ProgramCategoryNames hands out one shared lookup, made on first use unless
 * SetProgramCategoryNames has put another in place. The picker itself is created only when a name
 * is first asked for with the database open.
 */
#include "imports/categorynames.h"

#include <QPointer>
#include <QWidget>

#include "controls/category/members.h"
#include "core/state.h"
#include "platform/controls.h"
#include "platform/db.h"

namespace lwb {

namespace {

using namespace category;

// A hidden window holding the picker, bound to the program's database connection with
// ":" between the names.  It is bound again when the program's connection has changed
// (a restored or converted database).
class PickerLookup : public CategoryNameLookup {
 public:
  ~PickerLookup() override { delete host_; }

  // Takes two calls in this order: the first gives the picker the number, the second asks for the
  // name. Fifteen digits keep a whole number such as 11450 free of an exponent.
  QString GetCategoryName(double number) override {
    HostedControl* picker = bound();
    if (!picker) return {};
    picker->invoke(kCatNumberLookup, {QString::number(number, 'g', 15)});
    return picker->invoke(kGetCategoryName).toString();
  }

 private:
  HostedControl* bound() {
    Database* db = State().AppDatabase.get();
    if (!db || !db->isOpen()) return nullptr;
    // If the window has been destroyed elsewhere, the QPointer is null and the picker is created
    // anew with it, so the old picker_ is not used.
    if (!host_) {
      host_ = new QWidget;
      host_->setObjectName(QStringLiteral("frmCategory"));
      picker_ = CreateControl(QStringLiteral("Category.Categories"), host_);
      boundTo_ = nullptr;
    }
    if (!picker_) return nullptr;
    // The delimiter and the connection are set before kStart, and again whenever the handle
    // differs from the one last bound.
    if (boundTo_ != db->handle()) {
      boundTo_ = db->handle();
      picker_->invoke(kCategoryDelimiter, {QStringLiteral(":")});
      picker_->invoke(kCatDatabase, {QVariant::fromValue<void*>(boundTo_)});
      picker_->invoke(kStart);
    }
    return picker_;
  }

  QPointer<QWidget> host_;
  HostedControl* picker_ = nullptr;
  void* boundTo_ = nullptr;
};

std::unique_ptr<CategoryNameLookup>& current() {
  static std::unique_ptr<CategoryNameLookup> lookup;
  return lookup;
}

}  // namespace

CategoryNameLookup& ProgramCategoryNames() {
  std::unique_ptr<CategoryNameLookup>& lookup = current();
  if (!lookup) lookup = MakePickerCategoryNames();
  return *lookup;
}

std::unique_ptr<CategoryNameLookup> MakePickerCategoryNames() { return std::make_unique<PickerLookup>(); }

// The previous lookup is destroyed here, so references to it from ProgramCategoryNames end.
// Passing null makes the next call there create a picker lookup.
void SetProgramCategoryNames(std::unique_ptr<CategoryNameLookup> lookup) {
  current() = std::move(lookup);
}

}  // namespace lwb

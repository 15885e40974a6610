#pragma once
// frmCategory, "Select Category": the seller chooses a listing's first or second category
// in the category picker control, from the recent categories or among the hits of a
// keyword search.  Choosing a category without children ends the dialog: the choice is
// left in State().SelectedCategoryName/Number, recorded in the recent list (when the
// seller keeps that list), the editor's Immediate Pay box follows the categories, and a
// new first category clears the listing's item specifics.
//
// The simple view shows the picker; the advanced view adds the recent list (right click:
// Delete, Clear All) and the search.  The view, the size and place of the window and the
// recent-list switch are kept in the settings.
#include <QDialog>

#include "platform/listbox.h"
#include "specifics/categorychoice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

namespace lwb {

class HostedControl;
class ListingEditor;

class frmCategory : public QDialog {
  Q_OBJECT
 public:
  explicit frmCategory(QWidget* parent = nullptr);

  // Why the picker control could not be made; empty when it is there.
  QString pickerError() const { return pickerError_; }

  // "cat1" or "cat2".
  QString CategoryTarget;
  // Opens the picker on the category in State().SelectedCategoryNumber.
  void PopulateListbox();

  // Controls.
  QWidget* ctgMain = nullptr;   // the picker's widget (null without the control)
  QPushButton* cmdAdvanced;
  QPushButton* cmdCancel;
  QCheckBox* chkSave;
  QLabel* lblMRUMessage;
  ListBox* lstMRU;
  QLabel* lblSearch;
  QLineEdit* txtSearch;
  QPushButton* cmdGo;
  ListBox* lstSearch;
  QPushButton* cmdSimple;
  QPushButton* cmdCancel2;
  QMenu* mnuCategory;
  QAction* mnuDelete;
  QAction* mnuClearAll;

  void cmdAdvanced_Click();
  void cmdSimple_Click();
  void cmdGo_Click();
  void lstSearch_Click();
  void lstMRU_Click();
  void mnuDelete_Click();
  void mnuClearAll_Click();

 public slots:
  void ctgMain_OnLeaf();
  void ctgMain_Expanding();

 public:
  // Right click on the recent list at that point of its viewport: selects the entry there
  // without choosing it and opens the menu.
  void lstMRU_RightClick(const QPoint& at);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  // Fits the controls to the window's size: nothing overlaps, the lists take the height left.
  void layOut();
  void Form_Unload();
  void fillRecentList();
  void setAdvancedShown(bool shown);
  void chooseListEntry(QListWidget* list, bool record);
  void UpdateImmediatePayOption(const QString& number, int target);
  QVariant picker(int member, const QVariantList& args = {});

  HostedControl* picker_ = nullptr;
  QString pickerError_;
  double mdblPickerWidth = 0;   // pixels
  int miBaseWidth = 0;          // twips
  bool saveShown_ = true;       // chkSave as the setting showed it, or as it was last kept
  bool mblnResizing = false;
  bool mblnListPick = false;
  bool mblnRecordListPick = false;
  CategoryEntry mstrListEntry;
  bool mblnRecentClickArmed = true;
  int rowAtPress_ = -1;
};

// The editor's List button beside its first (0) or second category: the dialog on the
// listing's category; the category chosen goes into the editor's boxes.  Without the
// picker control a message says so and no dialog shows.
void ChooseCategory(ListingEditor& editor, int index);

}  // namespace lwb

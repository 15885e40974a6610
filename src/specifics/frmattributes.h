#pragma once
// frmAttributes, "Item Specifics Entry Screen": the marketplace's item-specifics questions
// of a listing's category on their page (the item-specifics page control), answered by
// the seller.  OK checks the answers against the marketplace's rules, stores them in the
// listing (XMLBlob for the first category, XMLBlob2 for the second) with their request
// form, and closes; a broken rule keeps the window open.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace lwb {

class HostedControl;
class ListingEditor;

class frmAttributes : public QDialog {
  Q_OBJECT
 public:
  // The listing whose item specifics are edited.
  frmAttributes(qint64 listingId, QWidget* parent = nullptr);
  ~frmAttributes() override;

  // The page control; null (a message was shown) when it cannot be made.
  HostedControl* control() const { return control_; }

  // "Item1" or "Item2".
  QString SpecificsTarget;

  QGroupBox* Frame1;
  QLabel* lblHeader;
  QLabel* Label1;
  QWidget* HTMLAttributes = nullptr;
  QWidget* AttributeScreen1 = nullptr;   // the attribute-screen control, hidden, when registered
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  void cmdOK_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;

 private:
  void Form_Load();
  void Form_Unload();

  qint64 listingId_;
  HostedControl* control_ = nullptr;
};

// The editor's More button beside its first (0) or second category: for a category with
// vehicle or property attributes their window, else the item-specifics window on the
// category's page.  A listing without item specifics for the category gets the empty
// selection of its characteristics set first.  A category that is not in the list, one
// without item specifics or missing definitions: a message, no window.
void EditItemSpecifics(ListingEditor& editor, int index);

}  // namespace lwb

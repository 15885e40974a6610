#pragma once
// frmCatalog, "Catalog Selection Screen": ties the editor's listing to a product of the
// marketplace's catalogue.  The seller picks a product type and the attribute to search
// by, searches and pages through the product families (a result page of the item-
// specifics page control), checks a product, may open a family ("More Like This") or the
// product's selling page ("Item Specifics") in the product window frmCatalog2, sets the
// three switches and confirms: OK stores the product in the listing's catalogue record
// (a database that refuses it is reported, and the window stays with the choice).
// A listing that has a product opens on that product's selling page.
//
// Both windows are modal to the whole program but never run a loop of their own: they
// show and return, and what follows a window (storing the entered values, putting the
// result page back) runs when it closes.  Each closes by its own buttons or keys.
#include <QDialog>
#include <functional>
#include <optional>

#include "platform/shownvalues.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lwb {

class HostedControl;
class ListingEditor;
class XmlDocument;

// The two windows' common ground: a window is deleted once it closes, but never under
// one of its own handlers that waits (for the marketplace, or for its page) while the
// event loop runs: a window closed meanwhile goes when the last such handler is over.
class CatalogueDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  class Busy {
   public:
    explicit Busy(CatalogueDialog& window) : window_(window) { ++window_.busy_; }
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

   private:
    CatalogueDialog& window_;
  };
  void done(int result) override;

 private:
  int busy_ = 0;
  bool closed_ = false;
};

class frmCatalog : public CatalogueDialog {
  Q_OBJECT
 public:
  explicit frmCatalog(ListingEditor& editor, QWidget* parent = nullptr);
  ~frmCatalog() override;

  HostedControl* control() const { return control_; }
  // Fills the window for the editor's listing; false when the window has nothing to
  // show (the product type has no search attributes) and is not to be shown.
  bool StartupProcess();

  // The product chosen so far ("" none), and the item specifics the product window hands
  // back from a selling page.
  QString strProdID;
  QString strSelectedNode;

  QComboBox* cboProductType;
  QLabel* lblProdDisplay;
  QComboBox* cboSearchBy;
  QLineEdit* txtSearch;
  QPushButton* cmdGo;
  QPushButton* cmdPrev;
  QPushButton* cmdNext;
  QLabel* lblStatus;
  QWidget* HTMLAtts1 = nullptr;
  QCheckBox* chkPreWrittenSummary;
  QCheckBox* chkStockPhoto;
  QCheckBox* chkUseStockAsGallery;
  QPushButton* cmdMore;
  QPushButton* cmdClear;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

  // The page number of the search, as text.
  QString pageNumber() const { return mstrPageNumber; }

 public slots:
  void cboProductType_Click();
  void cboSearchBy_Click();
  void cmdGo_Click();
  void cmdNext_Click();
  void cmdPrev_Click();
  void txtSearch_Change();
  void chkStockPhoto_Click();
  void cmdOK_Click();
  void cmdClear_Click();
  void cmdMore_Click();
  // "More Like This" on the result page: the family's products in the product window.
  void HTMLAtts1_CatalogMore();

 private:
  qint64 listingId() const;
  std::optional<XmlDocument> readRecord() const;
  // Stores the listing's catalogue record; false, with the seller told, when the
  // database refused it.
  bool storeRecord(const XmlDocument& record);
  QString productTypeId() const;
  // The Item Specifics step; then runs once it is over, unless the item-specifics window
  // of the listing's category took over (the window is then closed).
  void showProductPage(const std::function<void()>& then);

  ListingEditor& editor_;
  HostedControl* control_ = nullptr;
  QString mstrPageNumber = QStringLiteral("0");
  bool mblnNoSearchPage = false;
  bool mblnSearched = false;
  bool mblnShowingProduct = false;
  // The listing's catalogue choices as their boxes showed them: OK writes only those the
  // seller changed (a gallery choice kept while the stock photo is off stays).
  ShownValues shown_;
};

// The product window: a family page to choose a product from, or a product's selling
// page to enter its item specifics; its result goes to the search window.
class frmCatalog2 : public CatalogueDialog {
  Q_OBJECT
 public:
  explicit frmCatalog2(frmCatalog& search);
  HostedControl* control() const { return control_; }
  // True: a selling page; false: a family page.
  bool blnProductDetails = false;
  QWidget* HTMLAtts1 = nullptr;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void cmdOK_Click();

 protected:
  // Cancel, Escape and the close button.
  void reject() override;
  void done(int result) override;

 private:
  frmCatalog& search_;
  HostedControl* control_ = nullptr;
};

// The product's selling page: the GetProductSellingPages answer of the product in that
// characteristics set, unwrapped to an item-specifics definition; nothing (the failure
// reported) when the call fails.
std::optional<QString> ProductSellingPage(const QString& csid, const QString& productId);

// The editor's catalogue button: the search window for the editor's listing, shown
// modally; it is returned while it is open (null when it did not open).
frmCatalog* ChooseCatalogueProduct(ListingEditor& editor);

}  // namespace lwb

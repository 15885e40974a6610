#pragma once
// frmCatalog, "Catalog Selection Screen": ties the editor's listing to a product of the
// marketplace's catalogue.  The seller picks a product type and the attribute to search
// by, searches and pages through the product families (a result page of the item-
// specifics page control), checks a product, may open a family ("More Like This") or the
// product's selling page ("Item Specifics") in the product window frmCatalog2, sets the
// three switches and confirms: OK stores the product in the listing's catalogue record.
// A listing that has a product opens on that product's selling page.
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lwb {

class HostedControl;
class ListingEditor;
class XmlDocument;

class frmCatalog : public QDialog {
  Q_OBJECT
 public:
  explicit frmCatalog(ListingEditor& editor, QWidget* parent = nullptr);
  ~frmCatalog() override;

  HostedControl* control() const { return control_; }
  // Fills the window for the editor's listing; false when the window has nothing to
  // show (the product type has no search attributes) and is not to be shown.
  bool StartupProcess();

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

  void cboProductType_Click();
  void cmdGo_Click();
  void cmdOK_Click();
  void cmdClear_Click();
  void cmdMore_Click();
  QString pageNumber() const { return mstrPageNumber; }

 public slots:
  // "More Like This" on the result page: the family's products in the product window.
  void HTMLAtts1_CatalogMore();

 private:
  qint64 listingId() const;
  std::optional<XmlDocument> readRecord() const;
  void storeRecord(const XmlDocument& record) const;
  QString productTypeId() const;

  ListingEditor& editor_;
  HostedControl* control_ = nullptr;
  QString mstrPageNumber = QStringLiteral("0");
  bool mblnNoSearchPage = false;
  bool mblnSearched = false;
  bool mblnShowingProduct = false;
  bool handedOver_ = false;   // the item-specifics window took over
};

// The product window: a family page to choose a product from, or a product's selling
// page to enter its item specifics; its result goes to the search window.
class frmCatalog2 : public QDialog {
  Q_OBJECT
 public:
  frmCatalog2(frmCatalog& search, QWidget* parent = nullptr);
  HostedControl* control() const { return control_; }
  bool blnProductDetails = false;
  QWidget* HTMLAtts1 = nullptr;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  void cmdOK_Click();

 protected:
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

// The editor's catalogue button.
void ChooseCatalogueProduct(ListingEditor& editor);

}  // namespace lwb

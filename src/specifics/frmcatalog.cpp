#include "specifics/frmcatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/helpers.h"
#include "core/program.h"
#include "core/state.h"
#include "editor/listingeditor.h"
#include "marketplace/apierror.h"
#include "marketplace/callapi.h"
#include "marketplace/request.h"
#include "platform/controls.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/settings.h"
#include "platform/xml.h"
#include "specifics/common.h"
#include "specifics/frmattributes.h"
#include "specifics/itemspecificspage.h"

static void initCatalogueResources() { Q_INIT_RESOURCE(catalogue); }

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Updates");
const QString kHeadline = QStringLiteral("getting catalog information.");
const QString kResultLine = QStringLiteral("Try again later.");
const QString kResultSet =
    QStringLiteral("Kivo/ProductSearchResults/SearchResponses/SearchResponse[@id='1']/AttributeSet");

QString resourceText(const QString& name) {
  initCatalogueResources();
  QFile file(QStringLiteral(":/specifics/catalogue/") + name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A catalogue request: the account, the site and the call, then the call's own markup.
ApiRequest catalogueRequest(const QString& detailLevel, const QString& verb) {
  ApiRequest r(ApiRequest::Layout::LinePerItem, ApiRequest::Encoding::Latin1);
  r.addCData(QStringLiteral("RequestUserId"), State().ApiUserId);
  r.addCData(QStringLiteral("RequestPassword"), State().ApiPassword);
  r.add(QStringLiteral("DetailLevel"), detailLevel);
  r.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"));
  r.add(QStringLiteral("SiteId"), State().CurrentSiteId);
  r.add(QStringLiteral("Verb"), verb);
  return r;
}

QString attr(const QString& value) { return value.toHtmlEscaped(); }

// Sends the request; the answer, or nothing with the failure reported.
std::optional<XmlDocument> send(const ApiRequest& request) {
  int err = 0;
  QString summary, details;
  std::optional<XmlDocument> answer = CallApi(request, err, summary, details);
  if (err > 0) {
    ShowApiError(kArea, kHeadline, kResultLine, err, summary, details, false);
    return std::nullopt;
  }
  return answer;
}

// The folder the page control writes its page into.
QDir pageFolder() {
  const QString folder = GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("SystemData"), QStringLiteral("AppPath")).trimmed();
  return QDir(folder.isEmpty() ? ProgramDataFolder() : folder);
}
void removeFile(const QString& name) { QFile::remove(pageFolder().filePath(name)); }
void renameFile(const QString& from, const QString& to) {
  const QDir folder = pageFolder();
  QFile::rename(folder.filePath(from), folder.filePath(to));
}

QString emptyBlock(const QString& csid) {
  return QStringLiteral("<CatalogSelectedAtts><SelectedAttributes><AttributeSet id=\"") + attr(csid) +
         QStringLiteral("\"></AttributeSet></SelectedAttributes></CatalogSelectedAtts>");
}

// Appends a parsed block as the last child of HVSW.
void appendBlock(XmlDocument& record, const QString& markup) {
  XmlDocument block;
  if (block.loadXml(markup)) record.documentElement().appendChild(block.documentElement());
}

// Replaces the record's item-specifics block by the one holding these values.
void replaceBlock(XmlDocument& record, const QString& selected) {
  const XmlNode old = record.selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts"));
  XmlDocument block;
  if (old.isNull() ||
      !block.loadXml(QStringLiteral("<CatalogSelectedAtts>") + selected + QStringLiteral("</CatalogSelectedAtts>")))
    return;
  const XmlNode added = record.documentElement().appendChild(block.documentElement());
  record.documentElement().replaceChild(added, old);
}

}  // namespace

std::optional<QString> ProductSellingPage(const QString& csid, const QString& productId) {
  ApiRequest r = catalogueRequest(QStringLiteral("0"), QStringLiteral("GetProductSellingPages"));
  r.add(MarkupElement(QStringLiteral("Products"), QStringLiteral("<Products><Product id='1' characteristicSetId='") +
                                                      attr(csid) + QStringLiteral("' version='0' productId='") +
                                                      attr(productId) + QStringLiteral("'/></Products>")));
  r.add(QStringLiteral("UseCase"), QStringLiteral("SYI"));
  const std::optional<XmlDocument> answer = send(r);
  if (!answer) return std::nullopt;
  // The product's definition directly under the root, as the stored definitions stand.
  XmlDocument page;
  if (!page.loadXml(answer->xml())) return std::nullopt;
  XmlNode root = page.documentElement();
  for (const XmlNode& product : page.selectNodes(QStringLiteral("Kivo/ProductSellingPages/Products/Product"))) {
    for (const XmlNode& child : product.childNodes()) root.appendChild(child);
  }
  for (const XmlNode& wrapper : page.selectNodes(QStringLiteral("Kivo/ProductSellingPages")))
    root.removeChild(wrapper);
  return root.xml();
}

frmCatalog::frmCatalog(ListingEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
  setObjectName(QStringLiteral("frmCatalog"));
  setWindowTitle(QStringLiteral("Catalog Selection Screen"));
  setWindowIcon(ProgramIcon());
  const auto named = [](auto* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
  };
  cboProductType = named(new QComboBox(this), "cboProductType");
  lblProdDisplay = named(new QLabel(this), "lblProdDisplay");
  cboSearchBy = named(new QComboBox(this), "cboSearchBy");
  txtSearch = named(new QLineEdit(this), "txtSearch");
  cmdGo = named(new QPushButton(QStringLiteral("Go"), this), "cmdGo");
  cmdPrev = named(new QPushButton(QStringLiteral("<<"), this), "cmdPrev");
  cmdNext = named(new QPushButton(QStringLiteral(">>"), this), "cmdNext");
  lblStatus = named(new QLabel(this), "lblStatus");
  chkPreWrittenSummary = named(new QCheckBox(QStringLiteral("Include Pre Written Item Summary"), this), "chkPreWrittenSummary");
  chkStockPhoto = named(new QCheckBox(QStringLiteral("Include Stock Photo in this Listing"), this), "chkStockPhoto");
  chkUseStockAsGallery = named(new QCheckBox(QStringLiteral("Use Stock Image as Gallery Image"), this), "chkUseStockAsGallery");
  cmdMore = named(new QPushButton(QStringLiteral("Item Specifics"), this), "cmdMore");
  cmdClear = named(new QPushButton(QStringLiteral("Clear Catalog Info"), this), "cmdClear");
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
  for (QPushButton* b : {cmdGo, cmdPrev, cmdNext, cmdMore, cmdClear, cmdOK, cmdCancel}) b->setAutoDefault(false);
  cmdPrev->setEnabled(false);
  cmdNext->setEnabled(false);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Product Type:"), this), 0, 0);
  top->addWidget(cboProductType, 0, 1);
  top->addWidget(lblProdDisplay, 0, 2);
  top->addWidget(new QLabel(QStringLiteral("Search For:"), this), 1, 0);
  top->addWidget(cboSearchBy, 1, 1);
  top->addWidget(txtSearch, 1, 2);
  top->addWidget(cmdGo, 1, 3);
  top->addWidget(cmdPrev, 1, 4);
  top->addWidget(cmdNext, 1, 5);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(lblStatus);
  control_ = MakeItemSpecificsControl(this);
  if (control_) {
    HTMLAtts1 = control_->widget();
    HTMLAtts1->setObjectName(QStringLiteral("HTMLAtts1"));
    HTMLAtts1->setMinimumSize(600, 320);
    main->addWidget(HTMLAtts1, 1);
    connect(HTMLAtts1, SIGNAL(CatalogMore()), this, SLOT(HTMLAtts1_CatalogMore()));
  }
  auto* checks = new QHBoxLayout;
  for (QCheckBox* c : {chkPreWrittenSummary, chkStockPhoto, chkUseStockAsGallery}) checks->addWidget(c);
  main->addLayout(checks);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdMore);
  buttons->addWidget(cmdClear);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);

  connect(cboProductType, &QComboBox::activated, this, &frmCatalog::cboProductType_Click);
  connect(cmdGo, &QPushButton::clicked, this, &frmCatalog::cmdGo_Click);
  connect(cmdNext, &QPushButton::clicked, this, [this] {
    mstrPageNumber = QString::number(mstrPageNumber.toInt() + 1);
    cmdGo_Click();
  });
  connect(cmdPrev, &QPushButton::clicked, this, [this] {
    mstrPageNumber = QString::number(mstrPageNumber.toInt() - 1);
    cmdGo_Click();
  });
  connect(txtSearch, &QLineEdit::textChanged, this, [this] {
    mstrPageNumber = QStringLiteral("0");
    cmdPrev->setEnabled(false);
    cmdNext->setEnabled(false);
  });
  connect(chkStockPhoto, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) chkUseStockAsGallery->setChecked(false);
    chkUseStockAsGallery->setEnabled(on);
  });
  connect(cmdOK, &QPushButton::clicked, this, &frmCatalog::cmdOK_Click);
  connect(cmdClear, &QPushButton::clicked, this, &frmCatalog::cmdClear_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdMore, &QPushButton::clicked, this, &frmCatalog::cmdMore_Click);
}

frmCatalog::~frmCatalog() = default;

qint64 frmCatalog::listingId() const { return editor_.txtID->text().toLongLong(); }

std::optional<XmlDocument> frmCatalog::readRecord() const {
  try {
    const QList<QVariantList> rows =
        AppDb().query(QStringLiteral("SELECT XMLData FROM Items WHERE ID = ?"), {listingId()});
    XmlDocument record;
    if (rows.size() == 1 && record.loadXml(rows.first().value(0).toString()) &&
        record.documentElement().name() == u"HVSW")
      return record;
  } catch (const DbError&) {
  }
  return std::nullopt;
}

void frmCatalog::storeRecord(const XmlDocument& record) const {
  try {
    AppDb().execute(QStringLiteral("UPDATE Items SET XMLData = ? WHERE ID = ?"),
                    {record.documentElement().xml(), listingId()});
  } catch (const DbError&) {
  }
}

QString frmCatalog::productTypeId() const { return cboProductType->currentData().toString(); }

bool frmCatalog::StartupProcess() {
  using namespace attspage;
  try {
    const QList<QVariantList> rows = AppDb().query(
        QStringLiteral("SELECT StockPhotoAsGallery, StockPhoto, PreWrittenSummary FROM Items WHERE ID = ?"), {listingId()});
    if (!rows.isEmpty()) {
      chkPreWrittenSummary->setChecked(rows.first().value(2).toBool());
      chkStockPhoto->setChecked(rows.first().value(1).toBool());
      chkUseStockAsGallery->setEnabled(chkStockPhoto->isChecked());
      chkUseStockAsGallery->setChecked(chkStockPhoto->isChecked() && rows.first().value(0).toBool());
    }
  } catch (const DbError&) {
  }
  if (std::optional<XmlDocument> record = readRecord()) {
    const XmlNode product = record->selectSingleNode(QStringLiteral("HVSW/ProdID"));
    if (product.isNull()) {
      if (control_) control_->invoke(kDisplay);
    } else {
      strProdID = product.text();
      lblStatus->setText(QStringLiteral("Searching..."));
      mblnShowingProduct = true;
      cmdMore->hide();
      const XmlNode selected = record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts/SelectedAttributes"));
      const QString values = selected.isNull() ? QString() : selected.xml();
      const QString csid = selected.isNull() ? QString() : selected.selectSingleNode(QStringLiteral("AttributeSet")).attribute(QStringLiteral("id"));
      if (const std::optional<QString> page = ProductSellingPage(csid, strProdID))
        if (const std::optional<QString> style = StoredItemSpecificsStyleSheet(); style && control_)
          ShowAttributesPage(*control_, *page, QStringLiteral("catalogdet:") + values, *style);
      lblStatus->setText(QStringLiteral("Done..."));
    }
  }
  // The product types: the catalogue's characteristics sets by their names.
  XmlDocument master;
  master.loadXml(StoredDomain(QStringLiteral("GetAttributesCSMaster")));
  const auto nameOf = [&master](const QString& csid) {
    if (!specifics::WholeNumberOf(csid)) return QString();
    return master.selectSingleNode(QStringLiteral("Kivo/Attributes/AttributeSet[@id='") + csid +
                                   QStringLiteral("']/DomainName"))
        .text();
  };
  try {
    for (const QVariantList& row :
         AppDb().query(QStringLiteral("SELECT DISTINCT CSID FROM DomainMappings WHERE CatEnabled = '1'"))) {
      const QString csid = row.value(0).toString();
      const QString name = nameOf(csid);
      if (!name.isEmpty()) cboProductType->addItem(name, csid);
    }
    cboProductType->setCurrentIndex(-1);
    const QList<QVariantList> mapped = AppDb().query(QStringLiteral("SELECT CSID FROM DomainMappings WHERE CategoryID = ?"),
                                                     {TrimBlanks(editor_.txtCategoryNumber->text())});
    if (!mapped.isEmpty()) {
      const int at = cboProductType->findData(mapped.first().value(0).toString());
      if (at >= 0) {
        cboProductType->setCurrentIndex(at);
        cboProductType_Click();
      }
    }
  } catch (const DbError&) {
  }
  lblProdDisplay->setText(cboProductType->currentText());
  return !mblnNoSearchPage;
}

void frmCatalog::cboProductType_Click() {
  ApiRequest r = catalogueRequest(QStringLiteral("1"), QStringLiteral("GetProductSearchPage"));
  r.add(MarkupElement(QStringLiteral("CharacteristicSets"), QStringLiteral("<CharacteristicSets><CharacteristicSet id='") +
                                                                attr(productTypeId()) +
                                                                QStringLiteral("'/></CharacteristicSets>")));
  r.add(QStringLiteral("Version"), QStringLiteral("0"));
  const std::optional<XmlDocument> answer = send(r);
  if (!answer) return;
  cboSearchBy->clear();
  mstrPageNumber = QStringLiteral("0");
  const XmlNode attributes = answer->selectSingleNode(
      QStringLiteral("Kivo/ProductSearchPage/CharacteristicSets/CharacteristicSet/SearchAttributes"));
  if (attributes.isNull()) {
    mblnNoSearchPage = true;
    return;
  }
  for (const XmlNode& a : attributes.selectNodes(QStringLiteral("Attribute")))
    cboSearchBy->addItem(a.selectSingleNode(QStringLiteral("Label")).text(), a.attribute(QStringLiteral("id")));
  if (cboSearchBy->count() > 0) cboSearchBy->setCurrentIndex(0);
}

void frmCatalog::cmdGo_Click() {
  using namespace attspage;
  lblStatus->setText(QStringLiteral("Searching..."));
  mblnSearched = true;
  strProdID.clear();
  if (cboSearchBy->currentIndex() < 0) return;
  ApiRequest r = catalogueRequest(QStringLiteral("1"), QStringLiteral("GetProductSearchResults"));
  const QString text = TrimBlanks(txtSearch->text());
  r.add(MarkupElement(
      QStringLiteral("SearchRequests"),
      QStringLiteral("<SearchRequests><SearchRequest id='1' characteristicSetId='") + attr(productTypeId()) +
          QStringLiteral("'><PageNumber>") + attr(mstrPageNumber) +
          QStringLiteral("</PageNumber><MaxLineCount>100</MaxLineCount><MaxChildrenPerFamily>20</MaxChildrenPerFamily>"
                         "<QueryAttributes><Attribute id='") +
          attr(cboSearchBy->currentData().toString()) + QStringLiteral("'><ValueList><Value id='-3'><ValueLiteral>") +
          attr(text) +
          QStringLiteral("</ValueLiteral></Value></ValueList></Attribute></QueryAttributes></SearchRequest></SearchRequests>")));
  const std::optional<XmlDocument> answer = send(r);
  if (answer) {
    const XmlNodeList errors = answer->selectNodes(QStringLiteral("Kivo/Errors/Error"));
    if (!errors.isEmpty()) {
      for (const XmlNode& e : errors)
        MsgBox(e.selectSingleNode(QStringLiteral("ShortMessage")).text().replace(QStringLiteral("<1>"), u'\'' + txtSearch->text() + u'\''),
               vbOKOnly, QString(), this);
    } else {
      const XmlNode set = answer->selectSingleNode(kResultSet);
      cmdNext->setEnabled(set.attribute(QStringLiteral("hasMore")).toDouble() == 1);
      cmdPrev->setEnabled(mstrPageNumber.toInt() != 0);
      if (set.attribute(QStringLiteral("numProducts")).toDouble() != 1) {
        cmdMore->show();
        if (control_) ShowAttributesPage(*control_, answer->xml(), QStringLiteral("catalogs:"), resourceText(QStringLiteral("results.xsl")));
      } else {
        strProdID = set.selectSingleNode(QStringLiteral("ProductFamily")).attribute(QStringLiteral("productId"));
        const XmlNode first = set.selectSingleNode(QStringLiteral("ProductFamily//Product"));
        if (!first.isNull()) strProdID = first.attribute(QStringLiteral("id"));
        cmdMore_Click();
        if (!handedOver_) cmdOK_Click();
      }
    }
  }
  lblStatus->setText(QStringLiteral("Done..."));
}

void frmCatalog::cmdOK_Click() {
  using namespace attspage;
  if (strProdID.isEmpty() && mblnSearched && control_) {
    const QString failure = control_->invoke(kSaveData, {true, true}).toString();
    strProdID = failure.isEmpty() && !control_->invoke(kValidationError).toBool() ? control_->invoke(kProdID).toString()
                                                                                   : QString();
  }
  try {
    for (const auto& [column, box] : {std::pair{"PreWrittenSummary", chkPreWrittenSummary},
                                      std::pair{"StockPhoto", chkStockPhoto},
                                      std::pair{"StockPhotoAsGallery", chkUseStockAsGallery}})
      AppDb().execute(QStringLiteral("UPDATE Items SET %1 = ? WHERE ID = ?").arg(QLatin1String(column)),
                      {box->isChecked(), listingId()});
  } catch (const DbError&) {
  }
  if (std::optional<XmlDocument> record = readRecord()) {
    if (!strProdID.isEmpty()) {
      XmlNode product = record->selectSingleNode(QStringLiteral("HVSW/ProdID"));
      if (product.isNull()) product = record->documentElement().appendChild(record->createElement(QStringLiteral("ProdID")));
      product.setText(strProdID);
    }
    const bool hasBlock = !record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts")).isNull();
    if (mblnShowingProduct && control_) {
      control_->invoke(kSaveData, {true, true});
      strSelectedNode = control_->invoke(kSelectedNode).toString();
      if (strSelectedNode.isEmpty()) {
        if (!hasBlock) appendBlock(*record, emptyBlock(productTypeId()));
      } else {
        replaceBlock(*record, strSelectedNode);
      }
    } else if (!hasBlock) {
      appendBlock(*record, emptyBlock(productTypeId()));
    }
    storeRecord(*record);
  }
  accept();
}

void frmCatalog::cmdClear_Click() {
  using namespace attspage;
  if (std::optional<XmlDocument> record = readRecord()) {
    for (const char* path : {"HVSW/CatalogSelectedAtts", "HVSW/ProdID"})
      for (const XmlNode& node : record->selectNodes(QLatin1String(path))) node.parentNode().removeChild(node);
    storeRecord(*record);
  }
  removeFile(QStringLiteral("atts.html"));
  strProdID.clear();
  if (control_) {
    control_->invoke(kAttributesXML, {QString()});
    control_->invoke(kAttributesXSL, {QString()});
    control_->invoke(kSelectedNode, {QString()});
    control_->invoke(kDisplay);
  }
  cmdMore->show();
}

void frmCatalog::cmdMore_Click() {
  using namespace attspage;
  cmdMore->setEnabled(false);
  const QString before = strProdID;
  if (control_) {
    const QString failure = control_->invoke(kSaveData, {true, false}).toString();
    strProdID = failure.isEmpty() ? control_->invoke(kProdID).toString() : QString();
  }
  if (strProdID.isEmpty()) strProdID = before;
  if (strProdID.isEmpty()) {
    // No product: the item-specifics page of the listing's category instead.
    handedOver_ = true;
    hide();
    reject();
    EditItemSpecifics(editor_, 0);
    return;
  }
  const QString csid = productTypeId();
  const std::optional<QString> page = ProductSellingPage(csid, strProdID);
  if (!page) return;
  const std::optional<QString> style = StoredItemSpecificsStyleSheet();
  if (!style) return;
  QString values;
  if (std::optional<XmlDocument> record = readRecord()) {
    const XmlNode selected = record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts/SelectedAttributes"));
    if (selected.isNull()) {
      values = QStringLiteral("<SelectedAttributes><AttributeSet id=\"") + attr(csid) +
               QStringLiteral("\"></AttributeSet></SelectedAttributes>");
      appendBlock(*record, emptyBlock(csid));
      storeRecord(*record);
    } else {
      values = selected.xml();
    }
  }
  strSelectedNode.clear();
  frmCatalog2 product(*this, this);
  product.blnProductDetails = true;
  if (product.control()) ShowAttributesPage(*product.control(), *page, QStringLiteral("catalogdet:") + values, *style);
  product.exec();
  if (!strSelectedNode.isEmpty())
    if (std::optional<XmlDocument> record = readRecord()) {
      replaceBlock(*record, strSelectedNode);
      storeRecord(*record);
    }
}

void frmCatalog::HTMLAtts1_CatalogMore() {
  using namespace attspage;
  if (!control_) return;
  const QString product = control_->invoke(kProdID).toString();
  if (product.isEmpty()) return;
  // The family page takes the product as its parameter.
  XmlDocument style;
  if (!style.loadXml(resourceText(QStringLiteral("family.xsl")))) return;
  const XmlNode param = style.selectSingleNode(QStringLiteral("/*/*[local-name()='param'][@name='prodid']"));
  if (param.isNull()) return;
  XmlNode(param).setText(product);
  removeFile(QStringLiteral("atts2.html"));
  renameFile(QStringLiteral("atts.html"), QStringLiteral("atts2.html"));
  {
    frmCatalog2 family(*this, this);
    family.blnProductDetails = false;
    if (family.control())
      ShowAttributesPage(*family.control(), control_->invoke(kAttributesXML).toString(), QStringLiteral("catalogs:"),
                         style.documentElement().xml());
    family.exec();
  }
  control_->invoke(kProdID, {QString()});
  removeFile(QStringLiteral("atts.html"));
  renameFile(QStringLiteral("atts2.html"), QStringLiteral("atts.html"));
}

frmCatalog2::frmCatalog2(frmCatalog& search, QWidget* parent) : QDialog(parent), search_(search) {
  setObjectName(QStringLiteral("frmCatalog2"));
  setWindowTitle(QStringLiteral("Catalog Selection Screen"));
  setWindowIcon(ProgramIcon());
  auto* main = new QVBoxLayout(this);
  control_ = MakeItemSpecificsControl(this);
  if (control_) {
    HTMLAtts1 = control_->widget();
    HTMLAtts1->setObjectName(QStringLiteral("HTMLAtts1"));
    HTMLAtts1->setMinimumSize(560, 320);
    main->addWidget(HTMLAtts1, 1);
  }
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmCatalog2::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCatalog2::reject);
}

void frmCatalog2::cmdOK_Click() {
  using namespace attspage;
  if (control_) {
    control_->invoke(kSaveData, {true, true});
    if (blnProductDetails) search_.strSelectedNode = control_->invoke(kSelectedNode).toString();
    else if (!control_->invoke(kValidationError).toBool()) search_.strProdID = control_->invoke(kProdID).toString();
  }
  accept();
}

void frmCatalog2::reject() {
  if (blnProductDetails) search_.strSelectedNode.clear();
  QDialog::reject();
}

void frmCatalog2::done(int result) {
  search_.cmdMore->setEnabled(true);
  QDialog::done(result);
}

void ChooseCatalogueProduct(ListingEditor& editor) {
  frmCatalog window(editor, editor.txtID->window());
  if (!window.control()) return;
  if (!window.StartupProcess()) return;
  window.exec();
}

}  // namespace lwb

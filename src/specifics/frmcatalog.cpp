/*
 * Finds a catalogue product for a listing and stores it, its item specifics and three check-box
 * choices in the listing's Items row. The search window fills its product types and search fields,
 * sends the searches and shows the results in a page control. A second, modal window shows one
 * product's selling page or a family page, and hands its result back through the search window's
 * strSelectedNode or strProdID. Changes to the product and its values go through a freshly read
 * HVSW record that is written back whole. A window can be closed while a request is pending, so
 * handlers hold a Busy that postpones its deletion.
 */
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
#include "marketplace/notsaved.h"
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

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of the global namespace
// and does not work inside another one.
static void initCatalogueResources() { Q_INIT_RESOURCE(catalogue); }

namespace lwb {

namespace {

const QString kArea = QStringLiteral("Updates");
const QString kHeadline = QStringLiteral("getting catalog information.");
const QString kResultLine = QStringLiteral("Try again later.");
// Reads the response with id 1, the same id that cmdGo_Click gives its single SearchRequest.
const QString kResultSet =
    QStringLiteral("Kivo/ProductSearchResults/SearchResponses/SearchResponse[@id='1']/AttributeSet");

// Gives an empty string when the resource cannot be opened. HTMLAtts1_CatalogMore then stops,
// because an empty text does not load as XML.
QString resourceText(const QString& name) {
  initCatalogueResources();
  QFile file(QStringLiteral(":/specifics/catalogue/") + name);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A catalogue request: the account, the site and the call, in ISO-8859-1 as the
// catalogue calls declare themselves.
ApiRequest catalogueRequest(const QString& detailLevel, const QString& verb) {
  ApiRequest r(ApiRequest::Layout::LinePerItem, ApiRequest::Encoding::Latin1);
  // The account goes in as CDATA, so a character such as an ampersand in the password needs no
  // escaping.
  r.addCData(QStringLiteral("RequestUserId"), State().ApiUserId);
  r.addCData(QStringLiteral("RequestPassword"), State().ApiPassword);
  r.add(QStringLiteral("DetailLevel"), detailLevel);
  r.add(QStringLiteral("ErrorLevel"), QStringLiteral("1"));
  r.add(QStringLiteral("SiteId"), State().CurrentSiteId);
  r.add(QStringLiteral("Verb"), verb);
  return r;
}

// A block of a request made as a document from its skeleton, its values set through
// the document (so every id and text the seller or the marketplace gave is escaped).
struct Block {
  // Paths given to attribute() and text() start with the skeleton's root element, as in
  // Products/Product, and must name a node that the skeleton already has: nothing is created on
  // the way. Both return the block itself, so calls can be chained on a temporary, which lives
  // until the surrounding r.add() has finished.
  XmlDocument doc;
  explicit Block(const QString& skeleton) { doc.loadXml(skeleton); }
  Block& attribute(const QString& path, const QString& name, const QString& value) {
    XmlNode node = doc.selectSingleNode(path);
    node.setAttribute(name, value);
    return *this;
  }
  Block& text(const QString& path, QString value) {
    XmlNode node = doc.selectSingleNode(path);
    node.setText(TrimBlanks(SanitizeInput(value)));
    return *this;
  }
  XmlElement element() const { return MarkupElement(doc.documentElement().name(), doc.documentElement().xml()); }
};

// Sends the request; the answer, or nothing with the failure reported.  An answer
// without a document and without an error number is a failure too (the client has
// shown its own message).
std::optional<XmlDocument> send(const ApiRequest& request) {
  int err = 0;
  QString summary, details;
  std::optional<XmlDocument> answer = CallApi(request, err, summary, details);
  // Only a positive error number is reported here. Otherwise the result of CallApi is passed on as
  // it is and may still be empty, so callers test it before use.
  if (err > 0) {
    ShowApiError(kArea, kHeadline, kResultLine, err, summary, details, false);
    return std::nullopt;
  }
  return answer;
}

// The folder the page control writes its page into.
QDir pageFolder() {
  // The setting is read on each call. When it is missing or blank, the program's data folder is
  // used.
  const QString folder =
      GetSetting(QStringLiteral("Lotwise Basic"), QStringLiteral("SystemData"), QStringLiteral("AppPath")).trimmed();
  return QDir(folder.isEmpty() ? ProgramDataFolder() : folder);
}
void removePageFile(const QString& name) { RemoveFile(pageFolder().filePath(name)); }
void renamePageFile(const QString& from, const QString& to) {
  const QDir folder = pageFolder();
  RenameFile(folder.filePath(from), folder.filePath(to));
}

// The values a product's selling page starts from when none are stored.
QString emptyValues(const QString& csid) {
  // For csid 12 the result is a SelectedAttributes element holding one empty AttributeSet with the
  // id 12. The id is set through the document, so it arrives escaped and the text can be joined
  // into a larger block.
  XmlDocument doc;
  doc.loadXml(QStringLiteral("<SelectedAttributes><AttributeSet/></SelectedAttributes>"));
  XmlNode set = doc.selectSingleNode(QStringLiteral("SelectedAttributes/AttributeSet"));
  set.setAttribute(QStringLiteral("id"), csid);
  return doc.documentElement().xml();
}

// Appends the empty item-specifics block of that product type as the last child of HVSW.
void appendEmptyBlock(XmlDocument& record, const QString& csid) {
  XmlDocument block;
  if (block.loadXml(QStringLiteral("<CatalogSelectedAtts>") + emptyValues(csid) + QStringLiteral("</CatalogSelectedAtts>")))
    record.documentElement().appendChild(block.documentElement());
}

// Replaces the record's item-specifics block, in place, by the one holding these values;
// nothing when the record has no block or the values are not XML.
void replaceBlock(XmlDocument& record, const QString& selected) {
  const XmlNode old = record.selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts"));
  XmlDocument block;
  if (old.isNull() ||
      !block.loadXml(QStringLiteral("<CatalogSelectedAtts>") + selected + QStringLiteral("</CatalogSelectedAtts>")))
    return;
  // The new block is appended first so that it belongs to the record's document; replaceChild then
  // moves that node to the place of the old one. The record ends with one block where the old one
  // stood, not with a second one at its end.
  const XmlNode added = record.documentElement().appendChild(block.documentElement());
  record.documentElement().replaceChild(added, old);
}

// Shows a page in a catalogue window's control; false, with the reason shown, when it
// cannot be made.
bool showPage(HostedControl& control, const QString& xml, const QString& selectedNode, const QString& xsl,
              QWidget* owner) {
  // ShowAttributesPage answers with the reason of a failure, so an empty text means that the page
  // is shown.
  const QString failure = ShowAttributesPage(control, xml, selectedNode, xsl);
  if (failure.isEmpty()) return true;
  MsgBox(QStringLiteral("The catalog page cannot be shown: ") + failure, vbOKOnly | vbExclamation, QString(), owner);
  return false;
}

}  // namespace

// Together with done(), deletes the window at whichever comes last: its closing or the end of its
// outermost handler. Handlers nest, for example cmdGo_Click, showProductPage and cmdOK_Click,
// which makes the count 3; closing the window in the innermost leaves it alive until all three
// have returned.
CatalogueDialog::Busy::~Busy() {
  if (--window_.busy_ == 0 && window_.closed_) window_.deleteLater();
}

// The base call comes first: it hides the window and emits finished, so the slots waiting for that
// signal run before the window is marked closed. With a handler still running, the deletion is
// left to the last Busy.
void CatalogueDialog::done(int result) {
  QDialog::done(result);
  closed_ = true;
  if (busy_ == 0) deleteLater();
}

// Asks for the selling page of one product and returns it as XML text, rearranged for the page
// control. It is empty when the request failed, which send() has dealt with, or when the answer
// cannot be loaded again.
std::optional<QString> ProductSellingPage(const QString& csid, const QString& productId) {
  ApiRequest r = catalogueRequest(QStringLiteral("0"), QStringLiteral("GetProductSellingPages"));
  const QString product = QStringLiteral("Products/Product");
  r.add(Block(QStringLiteral("<Products><Product id='1'/></Products>"))
            .attribute(product, QStringLiteral("characteristicSetId"), csid)
            .attribute(product, QStringLiteral("version"), QStringLiteral("0"))
            .attribute(product, QStringLiteral("productId"), productId)
            .element());
  r.add(QStringLiteral("UseCase"), QStringLiteral("SYI"));
  const std::optional<XmlDocument> answer = send(r);
  if (!answer) return std::nullopt;
  // The product's definition directly under the root, as the stored definitions stand.
  XmlDocument page;
  if (!page.loadXml(answer->xml())) return std::nullopt;
  XmlNode root = page.documentElement();
  // The children are moved out before the wrapper is removed; in the other order the product's
  // definition would go with it. What stood under Kivo/ProductSellingPages/Products/Product then
  // stands directly under Kivo.
  for (const XmlNode& item : page.selectNodes(QStringLiteral("Kivo/ProductSellingPages/Products/Product")))
    for (const XmlNode& child : item.childNodes()) root.appendChild(child);
  for (const XmlNode& wrapper : page.selectNodes(QStringLiteral("Kivo/ProductSellingPages"))) root.removeChild(wrapper);
  return root.xml();
}

frmCatalog::frmCatalog(ListingEditor& editor, QWidget* parent) : CatalogueDialog(parent), editor_(editor) {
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
  chkPreWrittenSummary =
      named(new QCheckBox(QStringLiteral("Include Pre Written Item Summary"), this), "chkPreWrittenSummary");
  chkStockPhoto = named(new QCheckBox(QStringLiteral("Include Stock Photo in this Listing"), this), "chkStockPhoto");
  chkUseStockAsGallery =
      named(new QCheckBox(QStringLiteral("Use Stock Image as Gallery Image"), this), "chkUseStockAsGallery");
  cmdMore = named(new QPushButton(QStringLiteral("Item Specifics"), this), "cmdMore");
  cmdClear = named(new QPushButton(QStringLiteral("Clear Catalog Info"), this), "cmdClear");
  cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
  cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
  // Enter in the search box runs the search, not OK.
  for (QPushButton* b : {cmdPrev, cmdNext, cmdMore, cmdClear, cmdOK, cmdCancel}) b->setAutoDefault(false);
  cmdGo->setDefault(true);
  cmdPrev->setEnabled(false);
  cmdNext->setEnabled(false);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Product Type:"), this), 0, 0);
  top->addWidget(cboProductType, 0, 1);
  top->addWidget(lblProdDisplay, 0, 2, 1, 4);
  top->addWidget(new QLabel(QStringLiteral("Search For:"), this), 1, 0);
  top->addWidget(cboSearchBy, 1, 1);
  top->addWidget(txtSearch, 1, 2);
  top->addWidget(cmdGo, 1, 3);
  top->addWidget(cmdPrev, 1, 4);
  top->addWidget(cmdNext, 1, 5);
  top->setColumnStretch(2, 1);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(lblStatus);
  // Without a control the window has no page area, and ChooseCatalogueProduct discards it before
  // it is shown.
  control_ = MakeItemSpecificsControl(this);
  if (control_) {
    HTMLAtts1 = control_->widget();
    HTMLAtts1->setObjectName(QStringLiteral("HTMLAtts1"));
    HTMLAtts1->setMinimumSize(600, 320);
    main->addWidget(HTMLAtts1, 1);
    // The signal is named as text because the control is known here only as a QWidget. Such a
    // connection is looked up at run time, so a renamed signal or slot still compiles but is no
    // longer connected.
    connect(HTMLAtts1, SIGNAL(CatalogMore()), this, SLOT(HTMLAtts1_CatalogMore()));
  }
  auto* checks = new QHBoxLayout;
  for (QCheckBox* c : {chkPreWrittenSummary, chkStockPhoto, chkUseStockAsGallery}) checks->addWidget(c);
  checks->addStretch();
  main->addLayout(checks);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(cmdMore);
  buttons->addWidget(cmdClear);
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);

  // The activated signal comes only from the user's choice, not from setCurrentIndex. Filling the
  // box therefore sends no request, and StartupProcess has to call the handler itself.
  connect(cboProductType, &QComboBox::activated, this, &frmCatalog::cboProductType_Click);
  connect(cboSearchBy, &QComboBox::activated, this, &frmCatalog::cboSearchBy_Click);
  connect(cmdGo, &QPushButton::clicked, this, &frmCatalog::cmdGo_Click);
  connect(cmdNext, &QPushButton::clicked, this, &frmCatalog::cmdNext_Click);
  connect(cmdPrev, &QPushButton::clicked, this, &frmCatalog::cmdPrev_Click);
  connect(txtSearch, &QLineEdit::textChanged, this, &frmCatalog::txtSearch_Change);
  connect(chkStockPhoto, &QCheckBox::clicked, this, &frmCatalog::chkStockPhoto_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmCatalog::cmdOK_Click);
  connect(cmdClear, &QPushButton::clicked, this, &frmCatalog::cmdClear_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdMore, &QPushButton::clicked, this, &frmCatalog::cmdMore_Click);
}

frmCatalog::~frmCatalog() = default;

qint64 frmCatalog::listingId() const { return editor_.listingId(); }

// Gives a fresh copy of the listing's record, so changes to it count only after storeRecord. The
// result is empty when the row is missing, its text is not XML, its root is not HVSW or the query
// fails; callers then skip their work on the record.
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

// Writes the whole XMLData column, replacing all that was in it, so callers read the record just
// before they change it. On failure the seller has already been told; cmdOK_Click and
// cmdClear_Click stop at false, while showProductPage goes on.
bool frmCatalog::storeRecord(const XmlDocument& record) {
  try {
    AppDb().execute(QStringLiteral("UPDATE Items SET XMLData = ? WHERE ID = ?"),
                    {record.documentElement().xml(), listingId()});
    return true;
  } catch (const DbError& e) {
    ReportNotSaved(QStringLiteral("The catalog product of listing %1 could not be saved.  The catalog window keeps "
                                  "your choice.")
                       .arg(listingId()),
                   GeneralErrorTextOf(e), this);
    return false;
  }
}

// The id that StartupProcess attached to the chosen entry; empty while no product type is chosen.
QString frmCatalog::productTypeId() const { return cboProductType->currentData().toString(); }

// Fills the window before it is shown: first the check boxes, then the page of a product already
// stored, then the product types with the listing's own one chosen. Database errors are passed
// over here and leave the part concerned at its defaults. False tells ChooseCatalogueProduct not
// to open the window.
bool frmCatalog::StartupProcess() {
  const Busy busy(*this);
  using namespace attspage;
  try {
    const QList<QVariantList> rows = AppDb().query(
        QStringLiteral("SELECT StockPhotoAsGallery, StockPhoto, PreWrittenSummary FROM Items WHERE ID = ?"),
        {listingId()});
    if (!rows.isEmpty()) {
      chkPreWrittenSummary->setChecked(rows.first().value(2).toBool());
      chkStockPhoto->setChecked(rows.first().value(1).toBool());
      // The gallery choice needs the stock photo. A row with StockPhoto 0 and StockPhotoAsGallery
      // 1 therefore shows the gallery box unchecked and disabled.
      chkUseStockAsGallery->setEnabled(chkStockPhoto->isChecked());
      chkUseStockAsGallery->setChecked(chkStockPhoto->isChecked() && rows.first().value(0).toBool());
    }
  } catch (const DbError&) {
  }
  // Remembers the boxes as the seller first sees them, so that cmdOK_Click writes only what was
  // changed. This is done after the loading, which would otherwise count as a change itself.
  for (const QWidget* box : std::initializer_list<const QWidget*>{chkPreWrittenSummary, chkStockPhoto, chkUseStockAsGallery})
    shown_.note(box);
  if (std::optional<XmlDocument> record = readRecord()) {
    const XmlNode product = record->selectSingleNode(QStringLiteral("HVSW/ProdID"));
    if (product.isNull()) {
      if (control_) control_->invoke(kDisplay);
    } else {
      // The stored product's selling page, with the values stored for it.
      strProdID = product.text();
      lblStatus->setText(QStringLiteral("Searching..."));
      // Makes cmdOK_Click read the entries back from this window's own page and put them into the
      // record.
      mblnShowingProduct = true;
      cmdMore->hide();
      const XmlNode selected =
          record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts/SelectedAttributes"));
      const QString values = selected.isNull() ? QString() : selected.xml();
      const QString csid =
          selected.isNull() ? QString()
                            : selected.selectSingleNode(QStringLiteral("AttributeSet")).attribute(QStringLiteral("id"));
      // The product type comes from the stored block here, since the product type box is filled
      // only further down. Without stored values it is empty.
      if (const std::optional<QString> page = ProductSellingPage(csid, strProdID))
        if (const std::optional<QString> style = StoredItemSpecificsStyleSheet(); style && control_)
          showPage(*control_, *page, QStringLiteral("catalogdet:") + values, *style, this);
      lblStatus->setText(QStringLiteral("Done..."));
    }
  }
  // The product types: the catalogue's characteristics sets by their names.  Ids reach
  // the definitions' XPath only as whole numbers.
  XmlDocument master;
  master.loadXml(StoredDomain(QStringLiteral("GetAttributesCSMaster")));
  // One spelling of each id serves both for the entries of the box and for the findData below,
  // which compares them as text. A value that is not a whole number gives an empty string, and its
  // row is skipped.
  const auto idOf = [](const QVariant& csid) -> QString {
    const std::optional<qint64> n = specifics::WholeNumberOf(csid.toString());
    return n ? QString::number(*n) : QString();
  };
  try {
    for (const QVariantList& row :
         AppDb().query(QStringLiteral("SELECT DISTINCT CSID FROM DomainMappings WHERE CatEnabled = '1'"))) {
      const QString csid = idOf(row.value(0));
      if (csid.isEmpty()) continue;
      const QString name = master
                               .selectSingleNode(QStringLiteral("Kivo/Attributes/AttributeSet[@id='") + csid +
                                                 QStringLiteral("']/DomainName"))
                               .text();
      // A set without a name in the stored definitions gets no entry, so a category mapped to it
      // finds nothing below and leaves the box without a choice.
      if (!name.isEmpty()) cboProductType->addItem(name, csid);
    }
    // A combo box selects its first entry by itself when it is filled. Setting -1 undoes this, so
    // that no product type seems chosen unless the listing's category leads to one.
    cboProductType->setCurrentIndex(-1);
    // The listing's own product type, chosen at once; its category by number, as the
    // editor's button found it.
    const QString typed = TrimBlanks(editor_.txtCategoryNumber->text());
    const std::optional<qint64> category = ListingEditor::categoryNumber(editor_.txtCategoryNumber);
    // When the text gives no category number, it is looked up as typed. Only the first mapping
    // found is used.
    const QList<QVariantList> mapped =
        AppDb().query(QStringLiteral("SELECT CSID FROM DomainMappings WHERE CategoryID = ?"),
                      {category ? QString::number(*category) : typed});
    if (!mapped.isEmpty()) {
      const QString csid = idOf(mapped.first().value(0));
      const int at = csid.isEmpty() ? -1 : cboProductType->findData(csid);
      if (at >= 0) {
        cboProductType->setCurrentIndex(at);
        // Sends a request while the window is still hidden, and may set mblnNoSearchPage, which
        // decides the return value below.
        cboProductType_Click();
      }
    }
  } catch (const DbError&) {
  }
  lblProdDisplay->setText(cboProductType->currentText());
  // False only when the marketplace answered without search attributes for the listing's product
  // type. A failed request leaves the flag alone, and the window still opens.
  return !mblnNoSearchPage;
}

// Loads the fields by which the chosen product type can be searched. A failed request leaves the
// old fields in the box. An answer without fields empties it, and cmdGo_Click then ends without
// sending anything.
void frmCatalog::cboProductType_Click() {
  const Busy busy(*this);
  // Another product type starts its search on the first page.
  txtSearch_Change();
  ApiRequest r = catalogueRequest(QStringLiteral("1"), QStringLiteral("GetProductSearchPage"));
  r.add(Block(QStringLiteral("<CharacteristicSets><CharacteristicSet/></CharacteristicSets>"))
            .attribute(QStringLiteral("CharacteristicSets/CharacteristicSet"), QStringLiteral("id"), productTypeId())
            .element());
  r.add(QStringLiteral("Version"), QStringLiteral("0"));
  const std::optional<XmlDocument> answer = send(r);
  if (!answer) return;
  cboSearchBy->clear();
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

void frmCatalog::cboSearchBy_Click() { txtSearch_Change(); }

// Pages count from 0, and a page number belongs to one search only. If the seller is on page 2 and
// types another letter, the next search asks for page 0 again, and both paging buttons stay off
// until an answer enables them.
void frmCatalog::txtSearch_Change() {
  mstrPageNumber = QStringLiteral("0");
  cmdPrev->setEnabled(false);
  cmdNext->setEnabled(false);
}

void frmCatalog::cmdNext_Click() {
  mstrPageNumber = QString::number(mstrPageNumber.toInt() + 1);
  cmdGo_Click();
}

// The answer to a search enables this button only on a page other than 0. From page 1 it goes to
// page 0, whose answer disables it again.
void frmCatalog::cmdPrev_Click() {
  mstrPageNumber = QString::number(mstrPageNumber.toInt() - 1);
  cmdGo_Click();
}

void frmCatalog::chkStockPhoto_Click() {
  const bool on = chkStockPhoto->isChecked();
  if (!on) chkUseStockAsGallery->setChecked(false);
  chkUseStockAsGallery->setEnabled(on);
}

// Runs the search for the current page and ends in one of three ways: the marketplace's errors as
// messages, a result page, or, for exactly one product, its selling page followed by cmdOK_Click.
// The paging buttons come here too, after changing the page number.
void frmCatalog::cmdGo_Click() {
  const Busy busy(*this);
  lblStatus->setText(QStringLiteral("Searching..."));
  // Lets cmdOK_Click look for a chosen product on the result page. The product chosen before is
  // dropped at the same time, even when this search then fails.
  mblnSearched = true;
  strProdID.clear();
  const auto searched = [this] { lblStatus->setText(QStringLiteral("Done...")); };
  if (cboSearchBy->currentIndex() < 0) return searched();
  ApiRequest r = catalogueRequest(QStringLiteral("1"), QStringLiteral("GetProductSearchResults"));
  const QString request = QStringLiteral("SearchRequests/SearchRequest");
  const QString attribute = request + QStringLiteral("/QueryAttributes/Attribute");
  r.add(Block(QStringLiteral(
                  "<SearchRequests><SearchRequest id='1'><PageNumber/><MaxLineCount>100</MaxLineCount>"
                  "<MaxChildrenPerFamily>20</MaxChildrenPerFamily><QueryAttributes><Attribute><ValueList>"
                  "<Value id='-3'><ValueLiteral/></Value></ValueList></Attribute></QueryAttributes></SearchRequest>"
                  "</SearchRequests>"))
            .attribute(request, QStringLiteral("characteristicSetId"), productTypeId())
            .text(request + QStringLiteral("/PageNumber"), mstrPageNumber)
            .attribute(attribute, QStringLiteral("id"), cboSearchBy->currentData().toString())
            .text(attribute + QStringLiteral("/ValueList/Value/ValueLiteral"), txtSearch->text())
            .element());
  const std::optional<XmlDocument> answer = send(r);
  // A window closed while the marketplace answered takes nothing more.
  if (!answer || !isVisible()) return searched();
  const XmlNodeList errors = answer->selectNodes(QStringLiteral("Kivo/Errors/Error"));
  if (!errors.isEmpty()) {
    // The marketplace's text can hold a numbered placeholder for the search term; for a search for
    // dune it is replaced by 'dune' in quotes.
    for (const XmlNode& e : errors)
      MsgBox(e.selectSingleNode(QStringLiteral("ShortMessage"))
                 .text()
                 .replace(QStringLiteral("<1>"), u'\'' + txtSearch->text() + u'\''),
             vbOKOnly, QString(), this);
    return searched();
  }
  const XmlNode set = answer->selectSingleNode(kResultSet);
  // A missing attribute converts to 0, so the button stays off unless the answer clearly says that
  // more follows.
  cmdNext->setEnabled(set.attribute(QStringLiteral("hasMore")).toDouble() == 1);
  cmdPrev->setEnabled(mstrPageNumber.toInt() != 0);
  // Each count other than 1 shows the result page, including 0 and a missing number. The More
  // button is shown again because StartupProcess hides it for a stored product.
  if (set.attribute(QStringLiteral("numProducts")).toDouble() != 1) {
    cmdMore->show();
    if (control_)
      showPage(*control_, answer->xml(), QStringLiteral("catalogs:"), resourceText(QStringLiteral("results.xsl")), this);
    return searched();
  }
  // The one product found is stored at once, after its selling page.
  strProdID = set.selectSingleNode(QStringLiteral("ProductFamily")).attribute(QStringLiteral("productId"));
  searched();
  // The follow-up runs however the product window is closed, by OK or by Cancel, and also when its
  // page cannot be shown. After Cancel the product is still stored, but without new values.
  showProductPage([this] { cmdOK_Click(); });
}

// Stores in a fixed order: the check boxes, then the product and its values, and only then closes.
// A write that fails returns before accept(), so the window stays open and OK can be pressed
// again.
void frmCatalog::cmdOK_Click() {
  const Busy busy(*this);
  using namespace attspage;
  // Reads the product from the result page only when none is known yet. A page that cannot be read
  // or breaks a rule gives an empty id, and the ProdID already in the record then stays as it is.
  if (strProdID.isEmpty() && mblnSearched && control_) {
    const QString failure = control_->invoke(kSaveData, {true, true}).toString();
    strProdID = failure.isEmpty() && !control_->invoke(kValidationError).toBool()
                    ? control_->invoke(kProdID).toString()
                    : QString();
  }
  // What the database does not take keeps the window open, with every choice in it.
  try {
    // The gallery box shows its choice only with the stock photo's: it goes with it.
    const struct {
      // A column is written when one of the boxes in its "from" list has changed. Take StockPhoto
      // 0 and StockPhotoAsGallery 1 as stored: the gallery box is shown unchecked. If the seller
      // checks only the stock photo, the gallery box itself has not changed, yet its column is
      // written as 0 and so agrees with what the window showed.
      const char* column;
      QCheckBox* box;
      QList<const QWidget*> from;
    } choices[] = {{"PreWrittenSummary", chkPreWrittenSummary, {chkPreWrittenSummary}},
                   {"StockPhoto", chkStockPhoto, {chkStockPhoto}},
                   {"StockPhotoAsGallery", chkUseStockAsGallery, {chkStockPhoto, chkUseStockAsGallery}}};
    QList<const QWidget*> written;
    for (const auto& choice : choices) {
      if (!shown_.changed(choice.from)) continue;
      // The column name is put into the statement as text because a name cannot be a bound
      // parameter. It comes only from the table above, while the values are bound.
      AppDb().execute(QStringLiteral("UPDATE Items SET %1 = ? WHERE ID = ?").arg(QLatin1String(choice.column)),
                      {choice.box->isChecked(), listingId()});
      written << choice.box;
    }
    // Noted only after all writes have succeeded. After an error none is noted, so the next OK
    // writes the changed boxes again.
    for (const QWidget* box : written) shown_.note(box);
  } catch (const DbError& e) {
    ReportNotSaved(QStringLiteral("The catalog choices of listing %1 could not be saved.  The catalog window keeps "
                                  "them.")
                       .arg(listingId()),
                   GeneralErrorTextOf(e), this);
    return;
  }
  if (std::optional<XmlDocument> record = readRecord()) {
    if (!strProdID.isEmpty()) {
      XmlNode product = record->selectSingleNode(QStringLiteral("HVSW/ProdID"));
      if (product.isNull())
        product = record->documentElement().appendChild(record->createElement(QStringLiteral("ProdID")));
      product.setText(strProdID);
    }
    // A record that already has a block keeps it unless the page gives new values; one without any
    // gets an empty block of the chosen product type.
    const bool hasBlock = !record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts")).isNull();
    if (mblnShowingProduct && control_) {
      // The values entered on the stored product's page.
      control_->invoke(kSaveData, {true, true});
      strSelectedNode = control_->invoke(kSelectedNode).toString();
      if (!strSelectedNode.isEmpty()) replaceBlock(*record, strSelectedNode);
      else if (!hasBlock) appendEmptyBlock(*record, productTypeId());
    } else if (!hasBlock) {
      appendEmptyBlock(*record, productTypeId());
    }
    if (!storeRecord(*record)) return;
  }
  accept();
}

// Takes the product and its values out of the record and stores this at once, so Cancel does not
// bring them back. The page file and the display are cleared only after the database has accepted
// the change. The check boxes are left alone.
void frmCatalog::cmdClear_Click() {
  using namespace attspage;
  if (std::optional<XmlDocument> record = readRecord()) {
    for (const char* path : {"HVSW/CatalogSelectedAtts", "HVSW/ProdID"})
      for (const XmlNode& node : record->selectNodes(QLatin1String(path))) record->documentElement().removeChild(node);
    if (!storeRecord(*record)) return;
  }
  removePageFile(QStringLiteral("atts.html"));
  strProdID.clear();
  if (control_) ShowAttributesPage(*control_, QString(), QString(), QString());
  cmdMore->show();
}

// Passes no follow-up, so the search window stays open after the product page, unlike the single
// result in cmdGo_Click.
void frmCatalog::cmdMore_Click() { showProductPage({}); }

// Shows the selling page of the chosen product in a window of its own and returns while that
// window is still open. The rest happens in the slot for its finished signal: the values are
// stored, then the follow-up is called. The follow-up is not called when there is no product or
// this window was closed during the request.
void frmCatalog::showProductPage(const std::function<void()>& then) {
  const Busy busy(*this);
  using namespace attspage;
  // Keeps the button from starting a second page while the request is pending. Each early exit
  // enables it again; once the product window is shown, frmCatalog2::done does so.
  cmdMore->setEnabled(false);
  const auto over = [this, then] {
    cmdMore->setEnabled(true);
    if (then) then();
  };
  // A product checked on the result page wins over the one chosen before.
  const QString before = strProdID;
  if (control_) {
    const QString failure = control_->invoke(kSaveData, {true, false}).toString();
    strProdID = failure.isEmpty() ? control_->invoke(kProdID).toString() : QString();
  }
  if (strProdID.isEmpty()) strProdID = before;
  if (strProdID.isEmpty()) {
    // No product: the item-specifics page of the listing's category instead.
    hide();
    // Index 0 stands for the listing's first category. The follow-up is not called on this path,
    // so cmdOK_Click does not run; reject() closes the hidden window, and the Busy above keeps it
    // alive until this method returns.
    EditItemSpecifics(editor_, 0);
    cmdMore->setEnabled(true);
    reject();
    return;
  }
  // Read once before the request, so the page asked for and the empty block stored later name the
  // same product type even if the box changes meanwhile.
  const QString csid = productTypeId();
  const std::optional<QString> page = ProductSellingPage(csid, strProdID);
  if (!isVisible()) {
    // Closed while the marketplace answered: nothing more happens.
    cmdMore->setEnabled(true);
    return;
  }
  if (!page) return over();
  const std::optional<QString> style = StoredItemSpecificsStyleSheet();
  if (!style) return over();
  // The values stored for the product; the empty block is stored first when there is none.
  QString values;
  if (std::optional<XmlDocument> record = readRecord()) {
    const XmlNode selected = record->selectSingleNode(QStringLiteral("HVSW/CatalogSelectedAtts/SelectedAttributes"));
    // The empty block has to be in the record before the window opens, because replaceBlock
    // changes nothing in a record without one and the seller's entries would be lost.
    if (selected.isNull()) {
      values = emptyValues(csid);
      appendEmptyBlock(*record, csid);
      storeRecord(*record);
    } else {
      values = selected.xml();
    }
  }
  // Removes the values of an earlier product page, since the slot below stores whatever is found
  // here.
  strSelectedNode.clear();
  auto* product = new frmCatalog2(*this);
  product->blnProductDetails = true;
  if (!product->control() ||
      !showPage(*product->control(), *page, QStringLiteral("catalogdet:") + values, *style, this)) {
    // The window was never shown, so its done() does not run and over() has to enable the More
    // button.
    delete product;
    return over();
  }
  connect(product, &QDialog::finished, this, [this, then] {
    // The record is read again because it may have changed while the product window was open. The
    // values are stored before the follow-up, since cmdOK_Click reads the record anew and must
    // find them in it.
    if (!strSelectedNode.isEmpty())
      if (std::optional<XmlDocument> record = readRecord()) {
        replaceBlock(*record, strSelectedNode);
        storeRecord(*record);
      }
    if (then) then();
  });
  product->show();
}

// Opens the family page of the product picked on the result page. It uses the XML the result page
// already holds with another style sheet, so no request is sent. Without a product, or when the
// style sheet lacks the parameter, nothing happens.
void frmCatalog::HTMLAtts1_CatalogMore() {
  using namespace attspage;
  if (!control_) return;
  const QString product = control_->invoke(kProdID).toString();
  if (product.isEmpty()) return;
  // The family page takes the product as the value of its parameter prodid.
  XmlDocument style;
  if (!style.loadXml(resourceText(QStringLiteral("family.xsl")))) return;
  // Matches the parameter by its local name, so the query needs no declared namespace prefix.
  XmlNode param = style.selectSingleNode(QStringLiteral("/*/*[local-name()='param'][@name='prodid']"));
  if (param.isNull()) return;
  param.setText(product);
  // The result page stays aside while the family page takes its file.
  const auto putBack = [this] {
    // showProductPage asks this control for a product before it falls back on strProdID, where the
    // family window puts its choice, so the product held here is cleared.
    control_->invoke(kProdID, {QString()});
    removePageFile(QStringLiteral("atts.html"));
    renamePageFile(QStringLiteral("atts2.html"), QStringLiteral("atts.html"));
  };
  // A leftover atts2.html is removed first. Otherwise, if there were no atts.html to move aside,
  // putBack would bring back an old page.
  removePageFile(QStringLiteral("atts2.html"));
  renamePageFile(QStringLiteral("atts.html"), QStringLiteral("atts2.html"));
  auto* family = new frmCatalog2(*this);
  family->blnProductDetails = false;
  if (!family->control() || !showPage(*family->control(), control_->invoke(kAttributesXML).toString(),
                                       QStringLiteral("catalogs:"), style.documentElement().xml(), this)) {
    delete family;
    putBack();
    return;
  }
  // Connected to finished, so the result page gets its file back after OK and after Cancel alike.
  connect(family, &QDialog::finished, this, putBack);
  family->show();
}

// A child of the search window, to which it keeps a reference: the parent owns it, so it does not
// outlive the window it writes its result to.
frmCatalog2::frmCatalog2(frmCatalog& search) : CatalogueDialog(&search), search_(search) {
  setObjectName(QStringLiteral("frmCatalog2"));
  setWindowTitle(QStringLiteral("Catalog Selection Screen"));
  setWindowIcon(ProgramIcon());
  setWindowModality(Qt::ApplicationModal);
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
  // Keeps Enter on the OK button.
  cmdCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  main->addLayout(buttons);
  connect(cmdOK, &QPushButton::clicked, this, &frmCatalog2::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmCatalog2::reject);
}

void frmCatalog2::cmdOK_Click() {
  const Busy busy(*this);
  using namespace attspage;
  if (!control_) return reject();
  // Entries that cannot be read or break a rule keep the window open: the control has
  // said what is wrong, or the reason is shown here.
  const QString failure = control_->invoke(kSaveData, {true, true}).toString();
  if (!failure.isEmpty()) {
    MsgBox(QStringLiteral("The entries could not be read from the page: ") + failure, vbOKOnly | vbExclamation,
           QString(), this);
    return;
  }
  if (control_->invoke(kValidationError).toBool()) return;
  // Reached only after kSaveData has succeeded without a rule broken. The values or the product
  // must be handed over before accept(), whose finished signal makes the search window use them.
  if (blnProductDetails) search_.strSelectedNode = control_->invoke(kSelectedNode).toString();
  else search_.strProdID = control_->invoke(kProdID).toString();
  accept();
}

// QDialog also comes here for Escape and the window's close button, so each way out but OK leaves
// no values to store. A family page leaves strProdID as it was.
void frmCatalog2::reject() {
  if (blnProductDetails) search_.strSelectedNode.clear();
  QDialog::reject();
}

void frmCatalog2::done(int result) {
  // Comes before the base call, so the button is enabled again by the time the slots for finished
  // run.
  search_.cmdMore->setEnabled(true);
  CatalogueDialog::done(result);
}

// Opens the search window for the editor's listing, or returns null when it has no page control or
// the product type offers no search. The caller does not own the result: the window deletes itself
// after closing, so the pointer must not be used after that.
frmCatalog* ChooseCatalogueProduct(ListingEditor& editor) {
  auto* window = new frmCatalog(editor, editor.txtID->window());
  // Set before show(), because a change of modality on a visible window takes effect only when it
  // is shown again.
  window->setWindowModality(Qt::ApplicationModal);
  if (!window->control() || !window->StartupProcess()) {
    delete window;
    return nullptr;
  }
  window->show();
  return window;
}

}  // namespace lwb

// The category picker: the marketplace's category tree as a row of six cascading lists.
// List 0 holds the top categories; choosing a category fills the next list with its
// children.  An entry is the category's name, followed by "->" when it has children; its
// item data is the category's number.  Picking a category without children (a leaf)
// composes its path name (the names from the top down, joined by CategoryDelimiter),
// notes its number and raises OnLeaf.
//
// The host drives the control by member number (invoke: a property get without an
// argument, a put with one) and hears its events OnLeaf and Expanding as signals.
// CatDatabase is the host's open SQLite connection, a QVariant holding the sqlite3*
// (QVariant::fromValue<void*>(handle)); the control reads the table Categories through it
// and never closes it.  A member that fails (no database, a number that is no number)
// returns an invalid QVariant, as Start and About always do.
#include <QListWidget>
#include <QObject>
#include <QResizeEvent>
#include <QSet>
#include <QWidget>
#include <array>
#include <cmath>
#include <sqlite3.h>

#include "controls/category/members.h"
#include "controls/category/picker_layout.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/listbox.h"

namespace lwb::category {

namespace {

constexpr int kLists = 6;
constexpr int kDefaultPad = 5;
const QString kBranchMarker = QStringLiteral("->");

// One prepared statement on the host's connection.
class Query {
 public:
  Query(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt_);
      stmt_ = nullptr;
    }
  }
  ~Query() { sqlite3_finalize(stmt_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // A statement that could not be prepared (no table Categories, say) gives no rows.
  void bind(double value) {
    if (stmt_) sqlite3_bind_double(stmt_, 1, value);
  }
  bool next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  QString text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(stmt_, column)) : QString();
  }
  double number(int column) const { return sqlite3_column_double(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

QString trimBlanks(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && text[from] == u' ') ++from;
  while (to > from && text[to - 1] == u' ') --to;
  return text.mid(from, to - from);
}

int toPixels(int twips) { return int(std::nearbyint(double(twips) / kTwipsPerPixel)); }

}  // namespace

class Categories : public QWidget, public HostedControl {
  Q_OBJECT
 public:
  explicit Categories(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < kLists; ++i) {
      auto* list = new ListBox(this);
      list->setObjectName(QStringLiteral("lstCategory%1").arg(i));
      // Where the lists stand until the control is first laid out.
      places_[size_t(i)] = {240 + 300 * i, 120, 2115, 2010};
      list->setGeometry(toPixels(places_[size_t(i)].left), toPixels(120), toPixels(2115), toPixels(2010));
      list->setVisible(i < 4);
      // A long name wraps onto a second line rather than hiding behind a scroll bar.
      list->setWordWrap(true);
      // A choice runs the click handling, whether the seller or the code made it; so does
      // a click on the entry that was chosen already.  The focus alone chooses nothing.
      connect(list, &QListWidget::currentRowChanged, this, [this, i, list](int row) {
        if (row >= 0 && !list->takingFocus()) lstCategory_Click(i);
      });
      connect(list, &QListWidget::itemClicked, this, [this, i, list](QListWidgetItem* item) {
        if (list->row(item) == rowAtPress_[size_t(i)]) lstCategory_Click(i);
      });
      list->viewport()->installEventFilter(this);
      lstCategory[size_t(i)] = list;
    }
  }

  QVariant invoke(int memberId, const QVariantList& args) override {
    const bool put = !args.isEmpty();
    const QVariant value = put ? args.first() : QVariant();
    auto text = [&](QString& property) -> QVariant {
      if (!put) return property;
      property = value.toString();
      return {};
    };
    switch (memberId) {
      case kCategoryDelimiter: return text(CategoryDelimiter);
      case kCatNumberLookup: return text(CatNumberLookup);
      case kCatNameLookup: return text(CatNameLookup);
      case kFile1Location:
      case kFile2Location: return put ? QVariant() : QVariant(QString());
      case kCatName:
        if (!put) return CatName;
        CatName = value.toString();
        FillInCategoryBoxes();
        return {};
      case kCatDatabase:
        if (!put) return QVariant::fromValue<void*>(CatDatabase);
        CatDatabase = static_cast<sqlite3*>(value.value<void*>());
        return {};
      case kLeftRightPad: return pad(LeftRightPad, QStringLiteral("LeftRightPad"), put, value);
      case kTopBottomPad: return pad(TopBottomPad, QStringLiteral("TopBottomPad"), put, value);
      case kAddedWidth: return put ? QVariant() : QVariant(int(std::nearbyint(AddedWidth)));
      case kStart: Start(); return {};
      case kAbout: About(); return {};
      case kCategoryName: return CategoryName;
      case kCategoryNumber: return CategoryNumber;
      case kGetCategoryName: return GetCategoryName();
      case kFillInCategoryBoxes: FillInCategoryBoxes(); return {};
      default: return {};
    }
  }

  void readProperties(const QVariantMap& bag) override {
    LeftRightPad = bag.value(QStringLiteral("LeftRightPad"), kDefaultPad).toInt();
    TopBottomPad = bag.value(QStringLiteral("TopBottomPad"), kDefaultPad).toInt();
    UserControl_Resize();
  }

  // A pad of the default size is not stored.
  QVariantMap writeProperties() const override {
    QVariantMap bag;
    if (LeftRightPad != kDefaultPad) bag.insert(QStringLiteral("LeftRightPad"), LeftRightPad);
    if (TopBottomPad != kDefaultPad) bag.insert(QStringLiteral("TopBottomPad"), TopBottomPad);
    return bag;
  }

  QWidget* widget() override { return this; }

 signals:
  void propertyChanged(const QString& name);
  void OnLeaf();
  void Expanding();

 protected:
  // Notes which entry was chosen when a mouse button goes down in a list.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress)
      for (int i = 0; i < kLists; ++i)
        if (lstCategory[size_t(i)]->viewport() == watched) rowAtPress_[size_t(i)] = lstCategory[size_t(i)]->currentRow();
    return QWidget::eventFilter(watched, event);
  }

  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    UserControl_Resize();
  }

 private:
  QVariant pad(int& property, const QString& name, bool put, const QVariant& value) {
    if (!put) return property;
    property = value.toInt();
    emit propertyChanged(name);
    UserControl_Resize();
    return {};
  }

  void Start() {
    if (!CatDatabase) return;
    clearList(0);
    FillCategoryList(0);
  }

  void About() {
    MsgBox(QStringLiteral("Category picker: the marketplace's categories as cascading lists."), vbOKOnly,
           QStringLiteral("About Category"));
  }

  // The path name of the category CatNumberLookup: its name after those of its
  // ancestors.  The walk ends at a top category, at a number without a row, and at a
  // number met before (a loop in the data).
  QVariant GetCategoryName() {
    bool isNumber = false;
    double number = trimBlanks(CatNumberLookup).toDouble(&isNumber);
    if (!CatDatabase || !isNumber) return {};
    QString path;
    QSet<double> seen;
    while (!seen.contains(number)) {
      seen.insert(number);
      Query row(CatDatabase, "SELECT CatName, Parent FROM Categories WHERE CatNumber = ? ORDER BY rowid LIMIT 1");
      row.bind(number);
      if (!row.next()) break;
      path = path.isEmpty() ? row.text(0) : row.text(0) + CategoryDelimiter + path;
      number = row.number(1);
      if (number == 0) break;
    }
    return path;
  }

  // Opens the lists along the path CatName: in each list the branch named by the next
  // segment is selected, which fills the next list.  A segment that no branch matches
  // is searched for in the same list again with the segment after it.  The path's leaf
  // stays unselected, and OnLeaf is not raised meanwhile.
  void FillInCategoryBoxes() {
    if (!CatDatabase) return;
    suppressOnLeaf_ = true;
    int level = 0;
    QString rest = CatName;
    for (bool last = false; !last && level < kLists;) {
      QString segment = rest;
      const qsizetype at = CategoryDelimiter.isEmpty() ? -1 : rest.indexOf(CategoryDelimiter);
      if (at < 0) {
        last = true;
      } else {
        segment = rest.left(at);
        rest = rest.mid(at + CategoryDelimiter.size());
      }
      QListWidget* list = lstCategory[size_t(level)];
      for (int row = 0; row < list->count(); ++row) {
        const QString entry = list->item(row)->text();
        // The comparison leaves out the entry's last two characters, the branch marker.
        if (trimBlanks(entry).isEmpty() || entry.size() < kBranchMarker.size() ||
            entry.chopped(kBranchMarker.size()) != segment)
          continue;
        if (list->currentRow() == row)
          lstCategory_Click(level);
        else
          list->setCurrentRow(row);
        ++level;
        break;
      }
    }
    suppressOnLeaf_ = false;
  }

  void clearList(int level) {
    QListWidget* list = lstCategory[size_t(level)];
    const QSignalBlocker quiet(list);
    list->clear();
  }

  // Fills a list with the categories of level 0, or with the children of the entry
  // selected one level higher, in the table's order.
  void FillCategoryList(int level) {
    double parent = 0;
    if (level > 0) {
      clearList(level);
      const QListWidgetItem* selected = lstCategory[size_t(level - 1)]->currentItem();
      if (!selected) return;
      parent = selected->data(Qt::UserRole).toDouble();
    }
    Query rows(CatDatabase,
               "SELECT CatName, CatNumber, EXISTS (SELECT 1 FROM Categories AS Child "
               "WHERE Child.Parent = Category.CatNumber) FROM Categories AS Category "
               "WHERE Category.Parent = ? ORDER BY Category.rowid");
    rows.bind(parent);
    QListWidget* list = lstCategory[size_t(level)];
    const QSignalBlocker quiet(list);
    while (rows.next()) {
      auto* entry = new QListWidgetItem(rows.text(0) + (rows.number(2) != 0 ? kBranchMarker : QString()), list);
      entry->setData(Qt::UserRole, qint64(std::nearbyint(rows.number(1))));
    }
  }

  void lstCategory_Click(int index) {
    for (int i = index + 1; i < kLists; ++i) clearList(i);
    if (index < kLists - 1) FillCategoryList(index + 1);
    const QListWidgetItem* entry = lstCategory[size_t(index)]->currentItem();
    CategoryNumber = QString::number(entry->data(Qt::UserRole).toLongLong());
    const bool branch = entry->text().endsWith(kBranchMarker);
    if (!branch) {
      ComposeCategoryName();
      if (!suppressOnLeaf_) emit OnLeaf();
    }
    // A branch opened in list 3 or 4 shows the next list; a choice in lists 0 to 2, or a
    // leaf in list 3, goes back to four lists.
    if ((index == 3 || index == 4) && branch) {
      lstCategory[size_t(index + 1)]->show();
      visibleLists_ = index + 2;
      UserControl_Resize();
    } else if ((index <= 2 || (index == 3 && !branch)) && visibleLists_ != 4) {
      visibleLists_ = 4;
      UserControl_Resize();
    }
  }

  void ComposeCategoryName() {
    CategoryName.clear();
    for (int i = 0; i < kLists; ++i) {
      const QListWidgetItem* entry = lstCategory[size_t(i)]->currentItem();
      const QString name = entry ? trimBlanks(entry->text()).remove(kBranchMarker) : QString();
      if (name.isEmpty()) continue;
      CategoryName += i == 0 ? name : CategoryDelimiter + name;
    }
  }

  void UserControl_Resize() {
    AddedWidth = visibleLists_ > 4 ? double(visibleLists_ - 4) * places_[0].width : 0;
    emit Expanding();   // the host may resize the control now
    const std::vector<ListPlace> places = LayOutLists(width() * kTwipsPerPixel, height() * kTwipsPerPixel,
                                                      visibleLists_, LeftRightPad, TopBottomPad);
    for (int i = 0; i < kLists; ++i) {
      if (i >= visibleLists_) {
        lstCategory[size_t(i)]->hide();
        continue;
      }
      const ListPlace& p = places[size_t(i)];
      places_[size_t(i)] = p;
      lstCategory[size_t(i)]->setGeometry(toPixels(p.left), toPixels(p.top), toPixels(p.width), toPixels(p.height));
    }
  }

  std::array<QListWidget*, kLists> lstCategory{};
  std::array<ListPlace, kLists> places_{};   // in twips
  std::array<int, kLists> rowAtPress_{};
  int visibleLists_ = 4;
  bool suppressOnLeaf_ = false;

  int LeftRightPad = kDefaultPad;
  int TopBottomPad = kDefaultPad;
  double AddedWidth = 0;
  QString CategoryDelimiter;
  sqlite3* CatDatabase = nullptr;
  QString CatNumberLookup;
  QString CatNameLookup;
  QString CatName;
  QString CategoryNumber;
  QString CategoryName;
};

class CategoryFactory : public QObject, public ControlFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID LwbControlFactory_iid FILE "control.json")
  Q_INTERFACES(lwb::ControlFactory)
 public:
  QString identifier() const override { return QStringLiteral("Category.Categories"); }
  HostedControl* create(QWidget* parent) override { return new Categories(parent); }
};

}  // namespace lwb::category

#include "categories.moc"

// The main window's listing commands (new listing, delete, find) and the commands of its
// two toolbars.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolBar>

#include "core/forms.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/state.h"
#include "core/strings.h"
#include "editor/frmscheduler.h"
#include "editor/listingeditor.h"
#include "mainwindow/errortext.h"
#include "mainwindow/frmexportmultiview.h"
#include "mainwindow/frmfind.h"
#include "mainwindow/frmitems.h"
#include "mainwindow/frmsavegridlayout.h"
#include "mainwindow/gridlayout.h"
#include "mainwindow/listings.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/listingsmodel.h"
#include "mainwindow/statusbar.h"
#include "mainwindow/steps.h"
#include "marketplace/apierror.h"
#include "marketplace/notsaved.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/paths.h"

namespace lwb {

namespace {

// A listing counts in the grid totals when it is an auction of one item that has a bid.
bool CountsInTotals(const QVariant& listingType, const QVariant& currentBidder, const QVariant& quantity) {
  const std::optional<double> type = ReadListingNumber(QStringLiteral("ListingType"), listingType).value;
  if (!type || currentBidder.isNull()) return false;
  const QString bidder = currentBidder.toString();
  return *type != 7 && *type != 9 && bidder.left(6) != u"No Bid" && bidder != u"---" && !TrimBlanks(bidder).isEmpty() &&
         bidder.toUpper() != u"INVALID REQUEST" && ReadListingNumber(QStringLiteral("Quantity"), quantity).value == 1.0;
}

// The layout messages of the grid toolbar: a layout file that is missing, or one that
// could not be saved or deleted (problem: the text that says which).
void showMissingLayout(QWidget* parent) {
  MsgBox(LoadResString(1548) + QStringLiteral("\r\n\r\n") + LoadResString(1549) + QStringLiteral("\r\n") +
             LoadResString(1550) + QStringLiteral(" \r\n") + LoadResString(1551),
         vbOKOnly | vbInformation, LoadResString(12), parent);
}

// "The file <path> could not be ...", with the reason when there is one.
QString fileProblem(const QString& sentence, const QString& path, const QString& why) {
  return sentence.arg(path) + (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why + u'.');
}

void showLayoutFileProblem(int number, const QString& description, int problem, QWidget* parent) {
  MsgBox(GeneralErrorText(number, QStringLiteral("Lotwise Basic"), description) + QStringLiteral("\r\n\r\n") +
             LoadResString(problem) + QStringLiteral("\r\n") + LoadResString(1553) + QStringLiteral("\r\n"),
         vbOKOnly | vbInformation, LoadResString(12), parent);
}

}  // namespace

// ---- new listing ------------------------------------------------------------------------

void frmItems::mnuAdd_Click() {
  // The all-listings view adds a listing to an empty table; while this one is being
  // added, that view adds none of its own.
  SharedState& s = State();
  QScopedValueRollback<bool> adding(addingListing_, true);
  // A listing that cannot be saved keeps the editor, with what the seller typed.
  if (!SaveBeforeLeaving()) return;
  const qint64 before = editor->listingId();
  SSDBGridMV->setRedraw(false);
  step([&] {
    if (txtTotItem->text() == u"0") mnuAll_Click();
  });
  qint64 id = 0;
  try {
    Recordset& rs = ItemsRs();
    rs.AddNew();
    rs.Update();
    id = rs.LastModified();
    rs.MoveLast();
    txtTotItem->setText(QString::number(rs.RecordCount()));
    txtCurItem->setText(txtTotItem->text());
  } catch (const std::exception& e) {
    // No new row: the editor keeps the listing it shows, which the new listing's values
    // must not go over.
    if (!id) {
      step([&] { ItemsRs().CancelUpdate(); });
      SSDBGridMV->setRedraw(true);
      ReportNotSaved(QStringLiteral("The new listing could not be added."), GeneralErrorTextOf(e), this);
      return;
    }
  }
  step([&] { UpdateNavButtons(); });
  // The editor shows the new row, then the seller's defaults; the save stores every value
  // shown, the carrier included.
  step([&] { ReadRecord(); });
  step([&] { editor->FillNewListing(int(ShownWholeNumber(txtTotItem))); });
  // The new listing leaves out the defaults it cannot take.  Should the database refuse it
  // all the same, the seller is told and its row goes: no row is left half made, and the
  // editor shows the listing it showed before.
  try {
    SaveRecord();
  } catch (const std::exception& e) {
    ReportNotSaved(QStringLiteral("The new listing could not be saved, and was not made."), GeneralErrorTextOf(e), this);
    try {
      AppDb().execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {id});
    } catch (const std::exception& kept) {
      ReportNotSaved(QStringLiteral("Its row, listing %1, could not be removed.").arg(id), GeneralErrorTextOf(kept), this);
    }
    step([&] { ReopenListings(); });
    step([&] { txtTotItem->setText(QString::number(ItemsRs().RecordCount())); });
    step([&] { SSDBGridMV->reload(); });
    step([&] {
      if (before > 0) FindListing(ItemsRs(), before);
    });
    step([&] { ReadRecord(); });
    step([&] { UpdateNavButtons(); });
    SSDBGridMV->setRedraw(true);
    return;
  }
  step([&] {
    if (!id) return;
    AppDb().execute(QStringLiteral("UPDATE Items SET UUID = ?, Aux4Text20 = '', Aux12Text20 = '', "
                                   "Aux1Text100 = '', Aux2Text100 = '', Aux3Text100 = '' WHERE ID = ?"),
                    {NewGuidString(), id});
  });
  step([&] {
    s.ViewRecordset = AppDb().openRecordset(s.ViewSql);
    SSDBGridMV->reload();
    FindListing(ViewRs(), id);
  });
  step([&] {
    SSDBGridMV->clearRowSelection();
    SSDBGridMV->selectBookmark(id);
  });
  SSDBGridMV->setRedraw(true);
  step([&] { SSDBGridMV->setCurrentBookmark(id); });
  step([&] { editor->LockFieldsByListingState(); });
  // The new listing shows the page where its title is typed, the title ready to be typed
  // over: what the seller types next is seen, from whatever page the command came.
  step([&] {
    SSTab1->setCurrentIndex(tabOfPage(editor->detailsPage));
    editor->txtShortDescription->setFocus();
    editor->txtShortDescription->selectAll();
  });
}

// ---- delete -----------------------------------------------------------------------------

void frmItems::mnuDelete_Click() {
  SSDBGridMV->setRedraw(false);
  std::optional<WaitCursor> hourglass;
  [&] {
    // On an editor page the listing shown goes, by its ID, also when the view does not
    // hold it (a new listing added in the archived view); on the grid page the rows
    // selected, else the grid's current row.
    const bool editorPage = SSTab1->currentIndex() != 0;
    const qint64 shown = editor->listingId();
    QList<qint64> chosen;
    if (editorPage) {
      SSDBGridMV->clearRowSelection();
      if (shown > 0) chosen << shown;
    } else {
      chosen = SSDBGridMV->selectedBookmarks();
      if (chosen.isEmpty()) {
        if (const auto current = SSDBGridMV->currentBookmark()) chosen << *current;
        else if (shown > 0) chosen << shown;
      }
    }
    if (chosen.isEmpty()) return;
    // The view keeps at least one listing.
    int inView = 0;
    int chosenInView = 0;
    step([&] {
      Recordset& view = ViewRs();
      inView = view.RecordCount();
      const std::optional<qint64> at = view.BOF() || view.EOF() ? std::nullopt : std::optional(view.Bookmark());
      for (const qint64 id : chosen) chosenInView += FindListing(view, id) ? 1 : 0;
      if (at) view.setBookmark(*at);
    });
    if (chosenInView >= inView) {
      MsgBox(LoadResString(1562), vbOKOnly | vbInformation, QString(), this);
      return;
    }
    const QString question =
        LoadResString(editorPage ? 1566 : 1563) + QStringLiteral("\r\n\r\n") + LoadResString(1564);
    if (MsgBox(question, vbOKCancel | vbExclamation, LoadResString(editorPage ? 1567 : 1565), this) != vbOK) return;
    // What the seller typed into the listing shown is kept if it stays: another listing
    // shown that cannot be saved stops the deletion.  The listing shown that is chosen goes
    // even when its changes cannot be saved; should it stay, it stays in the editor with
    // them.
    QString shownNotSaved;
    if (chosen.contains(shown)) {
      try {
        SaveRecord();
      } catch (const std::exception& e) {
        shownNotSaved = GeneralErrorTextOf(e);
      }
    } else if (!SaveBeforeLeaving()) {
      return;
    }
    hourglass.emplace();

    int deleted = 0;
    bool deletedInView = false;
    QList<qint64> kept;   // the listings chosen that are still in the database
    QString why;          // the failure that kept the first of them
    bool began = false;
    try {
      Recordset& view = ViewRs();
      Database& db = AppDb();
      db.beginTrans();
      began = true;
      for (const qint64 id : chosen) {
        sbStatus->Panels(1)->setText(LoadResString(1568) + u' ' + QString::number(id));
        try {
          if (FindListing(view, id)) {
            view.Delete();
            deletedInView = true;
            ++deleted;
            continue;
          }
          if (db.execute(QStringLiteral("DELETE FROM Items WHERE ID = ?"), {id}) > 0) {
            ++deleted;
            continue;
          }
        } catch (const DbError& e) {
          if (why.isEmpty()) why = GeneralErrorTextOf(e);
        }
        kept << id;
      }
      db.commitTrans();
    } catch (const std::exception& e) {
      // Nothing of the transaction stays: every listing chosen is still there.
      if (began) step([] { AppDb().rollback(); });
      deleted = 0;
      deletedInView = false;
      kept = chosen;
      why = GeneralErrorTextOf(e);
    }
    sbStatus->Panels(1)->setText(QString::number(deleted) + u' ' + LoadResString(1569));
    const bool keepShown = !shownNotSaved.isEmpty() && kept.contains(shown);

    // The listing after the last one deleted from the view, or the view's last, is shown
    // next; after a listing outside the view, the view's current one.  The listing shown
    // that stays with changes not saved stays shown, as typed.
    std::optional<qint64> next;
    step([&] {
      if (deletedInView) ViewRs().MoveNext();
    });
    step([&] {
      Recordset& view = ViewRs();
      if (view.EOF()) view.MoveLast();
      next = view.Bookmark();
    });
    if (keepShown) next = shown;
    step([&] { ReopenListings(); });
    step([&] { txtTotItem->setText(QString::number(ItemsRs().RecordCount())); });
    step([&] { SSDBGridMV->reload(); });
    step([&] {
      if (next) FindListing(ItemsRs(), *next);
    });
    if (!keepShown) step([&] { ReadRecord(); });
    step([&] { UpdateNavButtons(); });
    step([&] {
      if (!next || !FindListing(ViewRs(), *next)) return;
      SSDBGridMV->clearRowSelection();
      SSDBGridMV->selectBookmark(*next);
      SSDBGridMV->setCurrentBookmark(*next);
    });
    if (!kept.isEmpty()) {
      QStringList ids;
      for (const qint64 id : kept) ids << QString::number(id);
      QString text = QStringLiteral("These listings could not be deleted and are still in the database: %1.")
                         .arg(ids.join(QStringLiteral(", ")));
      if (!why.isEmpty()) text = why + QStringLiteral("\r\n\r\n") + text;
      // The save's own failure is named too when another one kept the listing.
      if (keepShown)
        text += QStringLiteral("\r\n\r\n") +
                (shownNotSaved == why ? QString() : shownNotSaved + QStringLiteral("\r\n\r\n")) +
                QStringLiteral("The changes to %1 could not be saved either.  They stay in the editor as you typed them.")
                    .arg(ShownListingName());
      MsgBox(text, vbOKOnly | vbExclamation, LoadResString(1565), this);
    }
  }();
  step([&] { editor->LockFieldsByListingState(); });
  hourglass.reset();
  SSDBGridMV->setRedraw(true);
}

// ---- find -------------------------------------------------------------------------------

void frmItems::mnuFind_Click() {
  frmFind& find = Form<frmFind>();
  find.txtLastItem->setText(txtTotItem->text());
  find.exec();
  if (!SaveBeforeLeaving()) return;
  const FindCriteria& criteria = find.Criteria;
  // A text search that finds nothing in the view looks once more among all listings.
  for (bool secondPass = false;; secondPass = true) {
    if (secondPass && !mnuAll->isChecked()) step([&] { mnuAll_Click(); });
    if (criteria.kind == FindCriteria::Kind::Position) {
      step([&] { ItemsRs().setAbsolutePosition(criteria.position - 1); });
      step([&] {
        Recordset& view = ViewRs();
        view.setAbsolutePosition(criteria.position - 1);
        SSDBGridMV->clearRowSelection();
        SSDBGridMV->selectBookmark(view.Bookmark());
      });
    } else if (criteria.kind == FindCriteria::Kind::Text) {
      const FindCondition condition = ConditionOf(criteria);
      const bool fromStart = find.optFromBeg->isChecked();
      const auto search = [&](Recordset& rs) {
        return fromStart ? rs.FindFirst(condition.sql, condition.params) : rs.FindNext(condition.sql, condition.params);
      };
      // Both recordsets hold the view's rows in the same order and stand on the same
      // listing: the grid's takes the listing the editor's found.
      bool found = false;
      step([&] {
        if (search(ItemsRs())) found = FindListing(ViewRs(), CurrentListing(ItemsRs()));
      });
      if (!found && !secondPass && !mnuAll->isChecked()) continue;
      step([&] {
        SSDBGridMV->clearRowSelection();
        SSDBGridMV->selectBookmark(ViewRs().Bookmark());
      });
      // Find Again goes on from the listing found.
      if (fromStart) find.optCurrent->setChecked(true);
    }
    break;
  }
  step([&] { txtCurItem->setText(QString::number(ItemsRs().AbsolutePosition() + 1)); });
  step([&] { ReadRecord(); });
  step([&] { UpdateNavButtons(); });
}

void frmItems::mnuFindAgain_Click() {
  if (!SaveBeforeLeaving()) return;
  if (IsLoaded<frmFind>()) {
    frmFind& find = Form<frmFind>();
    if (find.Criteria.kind == FindCriteria::Kind::Text) {
      const FindCondition condition = ConditionOf(find.Criteria);
      if (find.optFromBeg->isChecked()) {
        step([&] { ItemsRs().FindFirst(condition.sql, condition.params); });
        find.optCurrent->setChecked(true);
      } else {
        step([&] { ItemsRs().FindNext(condition.sql, condition.params); });
      }
    }
  }
  step([&] { txtCurItem->setText(QString::number(ItemsRs().AbsolutePosition() + 1)); });
  step([&] { ReadRecord(); });
  step([&] { UpdateNavButtons(); });
}

// ---- main toolbar -----------------------------------------------------------------------

QAction* frmItems::Toolbar1Command(const QString& key) const {
  static const struct {
    const char* key;
    QAction* frmItems::*item;
  } commands[] = {
      {"Options", &frmItems::mnuOptions},
      {"Add", &frmItems::mnuAdd},
      {"Del", &frmItems::mnuDelete},
      {"First", &frmItems::mnuFirst},
      {"Prev", &frmItems::mnuPrevious},
      {"Next", &frmItems::mnuNext},
      {"Last", &frmItems::mnuLast},
      {"SpellCheck", &frmItems::mnuActionsCheckSpelling},
      {"Find", &frmItems::mnuFind},
      {"Upload", &frmItems::mnuUpload},
      {"Pagewright", &frmItems::mnuToolsAdStudio},
      {"Ended", &frmItems::mnuEnding},
      {"Locally", &frmItems::mnuListingLocally},
      {"Remotely", &frmItems::mnuListingRemotely},
      {"KAdd", &frmItems::mnuStart},
      {"KRelist", &frmItems::mnuActionsRelist},
      {"ResendCheckout", &frmItems::mnuActionsResendCheckout},
      {"KList", &frmItems::mnuActionsRefreshCurrent},
      {"KAll", &frmItems::mnuActionsRefreshAll},
      {"Help", &frmItems::mnuHelpDoc},
  };
  for (const auto& c : commands)
    if (key == QLatin1String(c.key)) return this->*c.item;
  return nullptr;
}

void frmItems::Toolbar1_ButtonClick(QAction* button) {
  const QString key = button->objectName();
  QAction* command = Toolbar1Command(key);
  if (!command) return;
  // The click that ends a held Prev or Next makes no move of its own.
  if ((key == u"Prev" || key == u"Next") && NavRepeatActive) {
    NavRepeatActive = false;
    return;
  }
  // The submit button always submits as new listings.
  if (key == u"KAdd") State().RelistMode = false;
  RunCommand(command);
}

// ---- grid toolbar -----------------------------------------------------------------------

void frmItems::Toolbar3_ButtonClick(QAction* button) {
  const QString key = button->objectName();
  if (key == u"PrintAll") PrintGrid();
  else if (key == u"ClearAll") SSDBGridMV->clearRowSelection();
  else if (key == u"SelectAll") SelectAllRows();
  else if (key == u"HideColumns") HideColumns();
  else if (key == u"ShowAllColumns") ShowAllColumns();
  else if (key == u"ExportMultiview") ExportGrid();
  else if (key == u"Totals") ShowTotals();
  else if (key == u"ViewLog") ViewLog();
  else if (key == u"ClearLog") ClearLog();
  else if (key == u"Scheduler") ShowScheduler();
  else if (key == u"SaveLayout") SaveLayout();
  else if (key == u"DeleteLayout") DeleteLayout();
}

void frmItems::ShowGridCommands(const QPoint& at) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  bool group = false;   // a separator or a gap of the toolbar came since the last item
  for (QAction* action : Toolbar3->actions()) {
    if (Toolbar3Button(action->objectName()) != action) {
      group = true;
      continue;
    }
    if (!action->isVisible()) continue;
    if (group && !menu->isEmpty()) menu->addSeparator();
    group = false;
    QAction* item = menu->addAction(action->icon(), action->toolTip());
    item->setEnabled(action->isEnabled());
    connect(item, &QAction::triggered, action, &QAction::trigger);
  }
  AddAccessKeys(menu);
  menu->popup(at);
}

void frmItems::PrintGrid() {
  QPrinter printer;
  if (!PrinterSetup || !PrinterSetup(printer)) return;
  WaitCursor hourglass;
  const ListingsModel& model = *SSDBGridMV->listings();
  QList<int> columns;
  for (int c : SSDBGridMV->columnsInOrder())
    if (model.columns().at(c).visible) columns << c;
  QString html = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>")
                     .arg(SSDBGridMV->caption().toHtmlEscaped());
  for (int c : columns) html += QStringLiteral("<th>%1</th>").arg(model.columns().at(c).caption.toHtmlEscaped());
  html += QStringLiteral("</tr>");
  for (int row = 0; row < model.rowCount(); ++row) {
    html += QStringLiteral("<tr>");
    for (int c : columns) html += QStringLiteral("<td>%1</td>").arg(model.cellText(row, c).toHtmlEscaped());
    html += QStringLiteral("</tr>");
  }
  html += QStringLiteral("</table>");
  QTextDocument document;
  document.setHtml(html);
  document.print(&printer);
}

void frmItems::SelectAllRows() {
  const auto current = SSDBGridMV->currentBookmark();
  SSDBGridMV->setRedraw(false);
  SSDBGridMV->selectAllRows();
  if (current) SSDBGridMV->setCurrentBookmark(*current);
  SSDBGridMV->setRedraw(true);
}

void frmItems::HideColumns() {
  for (int c : SSDBGridMV->selectedColumns()) SSDBGridMV->setColumnVisible(c, false);
}

void frmItems::ShowAllColumns() {
  for (int c = 0; c < SSDBGridMV->Cols(); ++c) SSDBGridMV->setColumnVisible(c, true);
}

void frmItems::ExportGrid() {
  frmExportMultiview& exporter = Form<frmExportMultiview>();
  exporter.Form_Load();
  exporter.Grid = SSDBGridMV;
  exporter.txtCalledFrom->setText(QStringLiteral("Auctions"));
  exporter.exec();
}

void frmItems::ShowTotals() {
  if (SSDBGridMV->selectedBookmarks().isEmpty() && SSDBGridMV->Rows() > 0)
    SSDBGridMV->selectBookmark(SSDBGridMV->bookmarkAt(0));
  int count = 0;
  double sum = 0;
  QStringList unread;   // the bids that hold no amount, which the sum leaves out
  for (const qint64 id : SSDBGridMV->selectedBookmarks()) {
    step([&] {
      Recordset& view = ViewRs();
      if (!FindListing(view, id)) return;
      if (!CountsInTotals(view.value(QStringLiteral("ListingType")), view.value(QStringLiteral("CurrentBidder")),
                          view.value(QStringLiteral("Quantity"))))
        return;
      ++count;
      const ListingNumber bid = ReadListingNumber(QStringLiteral("LastPrice"), view.value(QStringLiteral("LastPrice")));
      if (bid.refused()) unread << bid.refusal(id);
      sum += bid.value.value_or(0);   // a listing without a last price adds nothing
    });
  }
  GridColumn money;
  money.currency = true;
  State().MessageText = LoadResString(1538) + QStringLiteral(" \r\n\r\n") + LoadResString(1539) + u' ' +
                        QString::number(count) + QStringLiteral("\r\n") + LoadResString(1540) + u' ' +
                        GridCellText(money, sum, {}) + QStringLiteral("\r\n");
  if (!unread.isEmpty())
    State().MessageText += QStringLiteral("\r\nThe total leaves out these bids, which are no amounts:\r\n") +
                           unread.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  MsgBox(State().MessageText, vbOKOnly, LoadResString(1541), this);
}

void frmItems::ViewLog() {
  const QString log = LogFilePath();
  if (QFileInfo::exists(log)) OpenInBrowser(log);
  else MsgBox(LoadResString(1079), vbOKOnly | vbInformation, LoadResString(1080), this);
}

void frmItems::ClearLog() {
  SharedState& s = State();
  s.MessageResult = MsgBox(LoadResString(1542), vbOKCancel | vbInformation, LoadResString(1543), this);
  if (s.MessageResult != vbOK) return;
  RemoveFile(LogFilePath());
  RemoveFile(s.ProgramFolder + QStringLiteral("/StartResults.htm"));
}

void frmItems::ShowScheduler() {
  try {
    SaveRecord();
    const QList<qint64> chosen = SSDBGridMV->selectedBookmarks();
    if (chosen.isEmpty()) {
      MsgBox(QStringLiteral("Select the listings to schedule in the grid first."), vbOKOnly | vbInformation,
             LoadResString(1366), this);
      return;
    }
    frmScheduler& scheduler = Form<frmScheduler>();
    scheduler.Listings = chosen;
    if (!scheduler.Schedule()) return;
    // The grid and the editor show the new start times.
    SSDBGridMV->listings()->dropCache();
    SSDBGridMV->viewport()->update();
    ReadRecord();
  } catch (const std::exception& e) {
    ShowGeneralError(e, this);
  }
}

void frmItems::SaveLayout() {
  SharedState& s = State();
  sbStatus->Panels(1)->setText(LoadResString(1544));
  Form<frmSaveGridLayout>().exec();
  WaitCursor hourglass;
  if (!s.NewLayoutName.isEmpty()) {
    const QString path = GridLayoutPath(s.NewLayoutName);
    QString why;
    if (path.isEmpty() || !MakeFolder(GridLayoutFolder(), &why) || !SSDBGridMV->saveLayout(path, &why)) {
      showLayoutFileProblem(70, fileProblem(QStringLiteral("The file %1 could not be written"), path, why), 1552, this);
    } else {
      FillInGridLayoutNames();
      const QSignalBlocker quiet(comboGridLayout);
      comboGridLayout->setCurrentIndex(comboGridLayout->findText(s.NewLayoutName, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
  }
  sbStatus->Panels(1)->setText(LoadResString(1516));
}

void frmItems::DeleteLayout() {
  const QString details = LoadResString(1067);
  const QString name = comboGridLayout->currentText();
  if (name == details || name == LoadResString(1068)) {
    MsgBox(LoadResString(1545), vbOKOnly | vbInformation, LoadResString(1546), this);
    return;
  }
  WaitCursor hourglass;
  sbStatus->Panels(1)->setText(LoadResString(1547));
  SSDBGridMV->setRedraw(false);
  if (SSDBGridMV->loadLayout(GridLayoutPath(QStringLiteral("Details")))) ApplyGridColumnCaptions();
  else showMissingLayout(this);
  const auto showDetails = [&] {
    const QSignalBlocker quiet(comboGridLayout);
    comboGridLayout->setCurrentIndex(comboGridLayout->findText(details, Qt::MatchExactly | Qt::MatchCaseSensitive));
  };
  showDetails();
  SSDBGridMV->setRedraw(true);
  RemoveGridColumnsBySite();
  const QString path = GridLayoutPath(name);
  // The layout's own file goes, a link in its place as a link; a link in place of the
  // layout folder is not followed, and the file of the seller's it leads to stays.
  if (QString why; !path.isEmpty() && QFileInfo::exists(path) && !RemoveFile(path, &why))
    showLayoutFileProblem(75, fileProblem(QStringLiteral("The file %1 could not be deleted"), path, why), 1554, this);
  FillInGridLayoutNames();
  showDetails();
  sbStatus->Panels(1)->setText(LoadResString(1516));
}

}  // namespace lwb

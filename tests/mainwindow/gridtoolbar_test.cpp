// The grid toolbar: export, totals, the activity log, layouts, columns and printing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/forms.h"
#include "core/state.h"
#include "mainwindow/frmexportmultiview.h"
#include "mainwindow/frmsavegridlayout.h"
#include "mainwindow/gridlayout.h"
#include "mainwindow/listingsgrid.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/statusbar.h"
#include "marketplace/apierror.h"
#include "platform/db.h"
#include "platform/dialogs.h"

namespace lwbtest {
namespace {

using lwb::State;

// Runs the grid toolbar's commands by their button keys and checks what they leave behind: files
// on disk, stored settings, the recorded messages and the grid's selection and columns. A command
// that opens a modal window goes through withWindow, which fills in and closes that window from
// inside the command's own event loop; the others go through click and are done when it returns.
// The tests share the program state and the dialog service, whose answers are queued before the
// click that asks for them. Listings are added before loadWindow, and layouts, links and older
// files are put in place before the command that meets them.
class GridToolbarTest : public MainWindowTest {
 protected:
  void click(const char* key) { window().Toolbar3_ButtonClick(window().Toolbar3Button(QString::fromLatin1(key))); }
  // Runs a toolbar command whose modal window is handled by handle once it shows.
  template <class W>
  void withWindow(const char* key, const std::function<void(W&)>& handle) {
    // Queued before the click, because the click does not return while the modal window is open;
    // the timer fires in that window's event loop. The handler must therefore leave the window
    // closed, or the test hangs in click.
    QTimer::singleShot(0, [handle] { handle(lwb::Form<W>()); });
    click(key);
  }
  // Returned by value, so each call gives the messages as they stand then; a count taken earlier
  // has to be compared with a fresh call.
  QList<lwb::ShownDialog> shown() { return lwb::DialogService::instance().shown(); }
  // A file that cannot be opened reads as empty, so the checks for a beginning or a contained text
  // fail on a missing file without a separate test that it exists.
  static QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(GridToolbarTest, ExportWritesTheGridAsItShowsIt) {
  State().CurrencySymbol = QStringLiteral("$");
  // The comma and the quotation marks in this title are the characters a CSV field has to be
  // quoted for; the third listing adds letters outside ASCII.
  const qint64 a = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Blue, \"bear\"")},
                               {QStringLiteral("LastPrice"), 12.5}, {QStringLiteral("Bold"), true}});
  const qint64 b = addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Plain")}, {QStringLiteral("LastPrice"), 0}});
  addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Ünïcode")}, {QStringLiteral("LastPrice"), 3}});
  lwb::frmItems& w = loadWindow();
  // The layout is built here so that the golden files depend on these four columns alone and not
  // on a built-in layout. Last Price is a money column, and Bold is a hidden check box, written
  // only when hidden columns are asked for.
  lwb::GridLayout layout;
  layout.caption = QStringLiteral("Export");
  const auto column = [](const char* caption, const char* fieldName) {
    lwb::GridColumn c;
    c.name = c.caption = QString::fromLatin1(caption);
    c.dataField = QString::fromLatin1(fieldName);
    return c;
  };
  layout.columns << column("ID", "ID") << column("Title", "ShortDescription") << column("Last Price", "LastPrice")
                 << column("Bold", "Bold");
  layout.columns[2].currency = true;
  layout.columns[3].checkBox = true;
  layout.columns[3].visible = false;
  w.SSDBGridMV->applyLayout(layout);

  const QString path = homePath() + QStringLiteral("/export.csv");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Longer than the export that replaces it: if the file were written over without being cut off
  // first, the old line ends would remain after the new rows and the comparison with the golden
  // file would fail.
  old.write("an older export that is longer than the new one\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  old.close();
  struct Case {
    bool all, headers, hidden;
    const char* golden;
  } cases[] = {
      {true, true, true, "mainwindow/export_all_headers_hidden.csv"},
      {false, false, false, "mainwindow/export_selected_plain.csv"},
      {true, true, false, "mainwindow/export_all_headers.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    // Set anew in every pass, because exporting all rows leaves all of them selected. With only
    // the second listing selected, the second case must write one row.
    w.SSDBGridMV->clearRowSelection();
    w.SSDBGridMV->selectBookmark(b);
    bool closed = false;
    withWindow<lwb::frmExportMultiview>("ExportMultiview", [&](lwb::frmExportMultiview& e) {
      (c.all ? e.optExportAll : e.optExportSelected)->click();
      // A click toggles the box, and the window may open with the choices of the pass before, so
      // it is clicked only where its state differs from the case.
      if (e.chkColHeaders->isChecked() != c.headers) e.chkColHeaders->click();
      if (e.chkIncludeHidden->isChecked() != c.hidden) e.chkIncludeHidden->click();
      e.txtExportFile->setText(path);
      lwb::DialogService::instance().queueAnswer(lwb::vbYes);   // the file there is replaced
      e.cmdExport->click();
      // Read inside the handler, right after the export, to show that a finished export closes the
      // window by itself.
      closed = !e.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(readAll(path), readAll(fixturePath(QString::fromLatin1(c.golden))));
    EXPECT_EQ(Last(shown()).text, QStringLiteral("Export Complete!"));
  }
  // The choices are remembered; after an export of all rows every row is selected.
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("ExportAll")), QStringLiteral("True"));
  // These are the choices of the last case, all rows without the hidden columns. The option is
  // stored as a word, the check box as a number.
  EXPECT_EQ(setting(QStringLiteral("States"), QStringLiteral("IncludeExportHidden")), QStringLiteral("0"));
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks().size(), 3);
  EXPECT_TRUE(w.SSDBGridMV->selectedBookmarks().contains(a));

  // A folder that does not exist: one message, no file, the window stays for another try.
  const QString missing = homePath() + QStringLiteral("/no such folder/export.csv");
  bool stayed = false;
  // The messages of the three exports above are still recorded, so the failed export is measured
  // by the count growing by exactly one.
  const int before = int(shown().size());
  withWindow<lwb::frmExportMultiview>("ExportMultiview", [&](lwb::frmExportMultiview& e) {
    e.txtExportFile->setText(missing);
    e.cmdExport->click();
    stayed = e.isVisible();
    // The refused export leaves the modal window open; without this Cancel the toolbar command
    // would not return.
    e.cmdCancel->click();
  });
  EXPECT_TRUE(stayed);
  ASSERT_EQ(shown().size(), before + 1);
  EXPECT_EQ(shown().last().text, QStringLiteral("Path not found.  Please specify a valid path and try again."));
  EXPECT_FALSE(QFile::exists(missing));
}

// A file that is there is written over only when the seller says so: typed, the export
// asks first; chosen in the save dialog, whose own question confirmed it, it is not asked
// about again.
TEST_F(GridToolbarTest, ExportOverAFileOnlyWhenTheSellerSaysSo) {
  addListing({{QStringLiteral("ShortDescription"), QStringLiteral("Plain")}});
  loadWindow();
  const QString path = homePath() + QStringLiteral("/listings.csv");
  const QByteArray sellers = "The seller's own list, not an export.\r\n";
  // The whole question is compared, path included, so that the seller is told which file is at
  // stake and what No does.
  const QString question = QStringLiteral("The file ") + path +
                           QStringLiteral(" is there already.\n\nReplace it with the export?  Choose No to keep it "
                                          "and give the export another name.");
  struct Case {
    const char* name;
    bool browse;   // chosen in the save dialog, else typed
    int answer;    // to the question; 0: no question expected
    bool replaced;
  } cases[] = {
      {"typed, answered No", false, lwb::vbNo, false},
      {"typed, answered Yes", false, lwb::vbYes, true},
      {"chosen in the save dialog", true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, since an answer of Yes replaces its content with the export.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sellers);
    file.close();
    // Forgets the messages of the case before, so that the questions collected below belong to
    // this case alone.
    lwb::DialogService::instance().clear();
    bool stayed = true;
    withWindow<lwb::frmExportMultiview>("ExportMultiview", [&](lwb::frmExportMultiview& e) {
      if (c.browse) {
        lwb::DialogService::instance().queueFileName(path);
        e.cmdBrowse->click();
      } else {
        e.txtExportFile->setText(path);
      }
      // Queued only where a question is expected; the file name chosen in the save dialog goes
      // into a queue of its own.
      if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
      e.cmdExport->click();
      stayed = e.isVisible();
      // Only an export that was answered with No gets here with the window open, and it has to be
      // closed for the command to return.
      if (stayed) e.cmdCancel->click();
    });
    // Picked out by title, because a successful export also records its "Export Complete!"
    // message.
    QStringList questions;
    for (const lwb::ShownDialog& d : shown())
      if (d.kind == lwb::ShownDialog::Message && d.title == QStringLiteral("File Already There")) {
        questions << d.text;
        // The second button, No, is the default, so that pressing Enter without reading keeps the
        // seller's file.
        EXPECT_EQ(d.style, lwb::vbYesNo | lwb::vbExclamation | lwb::vbDefaultButton2);
      }
    EXPECT_EQ(questions, c.answer ? QStringList{question} : QStringList()) << "the seller was not asked as expected";
    EXPECT_EQ(stayed, !c.replaced);
    if (c.replaced) {
      EXPECT_TRUE(readAll(path).contains("Plain")) << readAll(path).toStdString();
      EXPECT_EQ(Last(shown()).text, QStringLiteral("Export Complete!"));
    } else {
      EXPECT_EQ(readAll(path), sellers) << "the seller's file was written over without their word";
    }
  }
}

TEST_F(GridToolbarTest, TotalsCountAuctionsOfOneItemWithABid) {
  State().CurrencySymbol = QStringLiteral("$");
  // Takes type, bidder, quantity and price as variants, so that a case can leave a field Null. The
  // listings that must not count are priced at 100, so one counted by mistake shows in the total
  // as well as in the number.
  const auto add = [this](QVariant type, QVariant bidder, QVariant quantity, QVariant price) {
    return addListing({{QStringLiteral("ListingType"), type}, {QStringLiteral("CurrentBidder"), bidder},
                       {QStringLiteral("Quantity"), quantity}, {QStringLiteral("LastPrice"), price}});
  };
  const qint64 counted = add(1, QStringLiteral("bob"), 1, 10);
  add(1, QStringLiteral("amy"), 1, 5.5);
  add(7, QStringLiteral("cat"), 1, 100);             // store item
  add(9, QStringLiteral("cat"), 1, 100);             // fixed price
  add(1, QStringLiteral("cat"), 2, 100);             // more than one item
  add(1, QVariant(), 1, 100);                        // no bidder
  // This and the next three hold a text in the bidder field that names no bidder: placeholders, or
  // blanks only. They count as no bid, just like Null.
  add(1, QStringLiteral("---"), 1, 100);
  add(1, QStringLiteral("No Bids yet"), 1, 100);
  add(1, QStringLiteral("invalid Request"), 1, 100);
  add(1, QStringLiteral("   "), 1, 100);
  add(QVariant(), QStringLiteral("cat"), 1, 100);    // no type
  add(1, QStringLiteral("cat"), QVariant(), 100);    // no quantity
  // A bid an older file holds as a text that is no amount: counted, and named, not summed.
  const qint64 unread = add(1, QStringLiteral("dan"), 1, QStringLiteral("1,250"));
  lwb::frmItems& w = loadWindow();
  w.SSTab1->setCurrentIndex(0);
  // The totals cover the selected rows, so all thirteen listings are selected; the rules for
  // counting then leave three of them.
  click("SelectAll");
  click("Totals");
  EXPECT_EQ(Last(shown()).title, QStringLiteral("Grid Totals"));
  // Three listings are included, those of bob, amy and dan, but the sum is 10 + 5.50 = $15.50,
  // since dan's "1,250" cannot be read as an amount and is named instead. Only the beginning of
  // the message is compared.
  EXPECT_TRUE(Last(shown()).text.startsWith(
      QStringLiteral("Totals for all selected non-Dutch listings that have received a bid: \n\n"
                     "Total # of listings included: 3\nTotal of all current bids: $15.50\n\n"
                     "The total leaves out these bids, which are no amounts:\nListing %1, Last Price: \"1,250\" is not an "
                     "amount.")
          .arg(unread)))
      << Last(shown()).text.toStdString();
  // Nothing selected: the first row is counted and stays selected.
  click("ClearAll");
  // With the selection empty the command falls back on the first row, bob's bid of $10.00, rather
  // than reporting nothing.
  click("Totals");
  EXPECT_TRUE(Last(shown()).text.contains(QStringLiteral("included: 1\nTotal of all current bids: $10.00")));
  EXPECT_EQ(w.SSDBGridMV->selectedBookmarks(), QList<qint64>{counted});
}

TEST_F(GridToolbarTest, TheActivityLogIsViewedAndClearedAfterAQuestion) {
  addListings(1);
  loadWindow();
  click("ViewLog");
  EXPECT_EQ(Last(shown()).title, QStringLiteral("No log data"));

  // Clearing the log also removes this results page, so both files are created and both are
  // checked at the end.
  const QString html = State().ProgramFolder + QStringLiteral("/StartResults.htm");
  for (const QString& path : {lwb::LogFilePath(), html}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("entry\r\n");
  }
  // Has to exist before the click whose file address it records.
  UrlCatcher files(QStringLiteral("file"));
  click("ViewLog");
  ASSERT_EQ(files.urls.size(), 1);
  EXPECT_EQ(files.urls[0].toLocalFile(), lwb::LogFilePath());

  // Cancel comes first, while there is still a log to keep; the second round answers OK and
  // deletes it.
  lwb::DialogService::instance().queueAnswer(lwb::vbCancel);
  click("ClearLog");
  EXPECT_TRUE(QFile::exists(lwb::LogFilePath()));
  lwb::DialogService::instance().queueAnswer(lwb::vbOK);
  click("ClearLog");
  EXPECT_FALSE(QFile::exists(lwb::LogFilePath()));
  EXPECT_FALSE(QFile::exists(html));
  // The answer to the question is left in the shared state, where the last one given can be read.
  EXPECT_EQ(State().MessageResult, lwb::vbOK);
}

TEST_F(GridToolbarTest, ALayoutNameIsCleanedCheckedAndConfirmed) {
  addListings(1);
  loadWindow();
  // Puts the built-in layouts on disk, so that "Before Listing" meets a layout that exists.
  lwb::InstallBuiltInGridLayouts();
  lwb::frmSaveGridLayout& dialog = lwb::Form<lwb::frmSaveGridLayout>();
  // Quotation marks and outer blanks are removed before the checks: "Summary" in quotes is still
  // reserved, and a pair of quotes alone is no name. Reserved names match without regard to case.
  // A slash, a dot or a tab inside the name is refused, as the name becomes part of a file name.
  struct Case {
    const char* typed;
    int answer;             // to the question about an existing layout; 0: none asked
    const char* accepted;   // NewLayoutName afterwards
    const char* title;      // of the message shown; "" none
  } cases[] = {
      {"  Spring  ", 0, "Spring", ""},
      {"\"Summary\"", 0, "", "Reserved Names"},
      {" dEtAiLs ", 0, "", "Reserved Names"},
      {"   ", 0, "", "No name specified."},
      {"\"\"", 0, "", "No name specified."},
      {"Before Listing", lwb::vbCancel, "", "Grid Layout already exists"},
      {"Before Listing", lwb::vbOK, "Before Listing", "Grid Layout already exists"},
      {"../x", 0, "", "Save Grid Layout"},
      {"a/b", 0, "", "Save Grid Layout"},
      {"Spring.2003", 0, "", "Save Grid Layout"},
      {"tab\there", 0, "", "Save Grid Layout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    lwb::DialogService::instance().clear();
    if (c.answer) lwb::DialogService::instance().queueAnswer(c.answer);
    // Shown without its own event loop, so the loop can type, click and check in a straight line.
    dialog.show();
    dialog.txtNewGridLayout->setText(QString::fromUtf8(c.typed));
    dialog.cmdOK->click();
    // Every refused name leaves this empty, also when the seller cancels the question about an
    // existing layout; callers can take an empty name as "do not save".
    EXPECT_EQ(State().NewLayoutName, QString::fromUtf8(c.accepted));
    if (*c.accepted) {
      EXPECT_EQ(dialog.txtNewGridLayout->text(), QString::fromUtf8(c.accepted));   // the cleaned name
    }
    EXPECT_EQ(dialog.isVisible(), !*c.accepted);   // stays open for another name
    const QString title = shown().isEmpty() ? QString() : shown().last().title;
    EXPECT_EQ(title, QString::fromUtf8(c.title));
    if (dialog.isVisible()) dialog.cmdCancel->click();
    EXPECT_FALSE(dialog.isVisible());
  }
  // The window control leaves no name, even after an earlier one.
  QTimer::singleShot(0, [&dialog] { dialog.close(); });
  // Blocks until the close queued above runs in the dialog's event loop.
  dialog.exec();
  EXPECT_EQ(State().NewLayoutName, QString());
}

TEST_F(GridToolbarTest, LayoutsAreSavedAndDeletedButNeverTheRequiredOnes) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::InstallBuiltInGridLayouts();
  // The layouts were installed after the window had loaded, so the chooser is filled again before
  // a name is looked up in it.
  w.FillInGridLayoutNames();
  withWindow<lwb::frmSaveGridLayout>("SaveLayout", [](lwb::frmSaveGridLayout& d) {
    d.txtNewGridLayout->setText(QStringLiteral("Spring"));
    d.cmdOK->click();
  });
  EXPECT_TRUE(QFile::exists(lwb::GridLayoutPath(QStringLiteral("Spring"))));
  EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Spring"));
  EXPECT_EQ(w.sbStatus->Panels(1)->text(), QStringLiteral("Done."));

  // Deletes the layout chosen in the chooser, which is "Spring" since the save; the chooser then
  // falls back to "Details".
  click("DeleteLayout");
  EXPECT_FALSE(QFile::exists(lwb::GridLayoutPath(QStringLiteral("Spring"))));
  EXPECT_EQ(w.comboGridLayout->currentText(), QStringLiteral("Details"));
  EXPECT_EQ(w.comboGridLayout->findText(QStringLiteral("Spring")), -1);

  for (const char* required : {"Details", "Summary"}) {
    w.comboGridLayout->setCurrentIndex(w.comboGridLayout->findText(QString::fromLatin1(required)));
    click("DeleteLayout");
    EXPECT_EQ(Last(shown()).text, QStringLiteral("You cannot delete this grid layout.  It is required."));
    EXPECT_TRUE(QFile::exists(lwb::GridLayoutPath(QString::fromLatin1(required))));
  }
}

// The layout folder a link to a folder of the seller's (a group's): the chooser lists none
// of the seller's files, Delete Layout leaves the seller's file there with its bytes, and
// Save Layout writes nothing there; each refusal names the link.
TEST_F(GridToolbarTest, ALayoutFolderThatIsALinkLeadsNowhere) {
  addListings(1);
  lwb::frmItems& w = loadWindow();
  lwb::InstallBuiltInGridLayouts();
  w.FillInGridLayoutNames();
  const auto save = [this](const char* name) {
    withWindow<lwb::frmSaveGridLayout>("SaveLayout", [name](lwb::frmSaveGridLayout& d) {
      QTest::keyClicks(d.txtNewGridLayout, QString::fromLatin1(name));
      d.cmdOK->click();
    });
  };
  // Saved while the folder is still a real one, so that the chooser holds a name whose file will
  // later also be found behind the link.
  save("Group");
  ASSERT_NE(w.comboGridLayout->findText(QStringLiteral("Group")), -1);
  QTemporaryDir sellers;
  ASSERT_TRUE(sellers.isValid());
  // One file bears the name of the layout to be deleted, the other that of a built-in layout;
  // neither may be touched or listed. The 19 is the length of the text, which makes a short write
  // fail here.
  for (const char* name : {"/Group.grd", "/Details.grd"}) {
    QFile file(sellers.path() + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the group's layout\n") == 19);
  }
  const QString folder = lwb::GridLayoutFolder();
  // The real folder is moved aside first, because a link cannot be made under a name that is
  // taken.
  ASSERT_TRUE(QDir().rename(folder, folder + ".mine"));
  ASSERT_TRUE(QFile::link(sellers.path(), folder));
  const QString linked = folder + " is a link, and Lotwise Basic follows no link in its own folders.";

  {
    // Keeps the choice from running what is connected to the chooser, so the delete is the first
    // command to meet the link. The block ends the silence before the click.
    const QSignalBlocker quiet(w.comboGridLayout);
    w.comboGridLayout->setCurrentIndex(w.comboGridLayout->findText(QStringLiteral("Group")));
  }
  click("DeleteLayout");
  ASSERT_FALSE(shown().isEmpty()) << "the refused delete said nothing";
  EXPECT_EQ(Last(shown()).text, "Error #  75 was generated by Lotwise Basic\nThe file " + folder +
                                    "/Group.grd could not be deleted: " + linked +
                                    "\n\nPROBLEM: The grid layout could not be deleted/modified.  The gridlayout "
                                    "file you are trying to modify to may be read only.\nPOSSIBLE SOLUTION: Please "
                                    "check the properties of your grid layout files in the LW GridLayouts folder and "
                                    "uncheck the read only property or save under a different name.\n");
  EXPECT_EQ(readAll(sellers.path() + "/Group.grd"), "the group's layout\n") << "the seller's file was deleted";
  QStringList listed;
  for (int i = 0; i < w.comboGridLayout->count(); ++i) listed << w.comboGridLayout->itemText(i);
  // Even the built-in names are gone: the chooser is empty rather than filled through the link,
  // where Details.grd would have matched.
  EXPECT_EQ(listed, QStringList()) << "the seller's files are listed as layouts";

  save("Spring");
  ASSERT_FALSE(shown().isEmpty());
  // Writing reports error 70 where deleting reported 75; both name the file and the link that
  // stopped them.
  EXPECT_TRUE(Last(shown()).text.startsWith("Error #  70 was generated by Lotwise Basic\nThe file " + folder +
                                            "/Spring.grd could not be written: " + linked + "\n"))
      << Last(shown()).text.toStdString();
  // Hidden entries are listed too, so a temporary file left by the refused save would show up as
  // well.
  EXPECT_EQ(QDir(sellers.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"Details.grd", "Group.grd"}));
}

TEST_F(GridToolbarTest, ColumnsAreHiddenAndShownAndTheGridPrints) {
  addListings(3);
  lwb::frmItems& w = loadWindow();
  const int title = w.SSDBGridMV->columnIndex(QStringLiteral("Title"));
  const int reserve = w.SSDBGridMV->columnIndex(QStringLiteral("Reserve"));
  // Hidden directly and not by the toolbar, so that ShowAllColumns must bring back more than the
  // column HideColumns took away.
  w.SSDBGridMV->setColumnVisible(reserve, false);
  click("HideColumns");   // no column selected: nothing changes
  EXPECT_TRUE(w.SSDBGridMV->column(title).visible);
  w.SSDBGridMV->setColumnSelected(title, true);
  click("HideColumns");
  EXPECT_FALSE(w.SSDBGridMV->column(title).visible);
  // The flag in the column's description and the view's own state must agree, since layouts carry
  // the first and the seller sees the second.
  EXPECT_TRUE(w.SSDBGridMV->isColumnHidden(title));
  click("ShowAllColumns");
  EXPECT_TRUE(w.SSDBGridMV->column(title).visible);
  EXPECT_TRUE(w.SSDBGridMV->column(reserve).visible);

  const QString pdf = homePath() + QStringLiteral("/grid.pdf");
  // Sets up the printer in code and sends the pages to a PDF file, so that the print command needs
  // no real printer; true lets the printing go on.
  w.PrinterSetup = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  };
  click("PrintAll");
  EXPECT_TRUE(readAll(pdf).startsWith("%PDF"));
}

}  // namespace
}  // namespace lwbtest

#pragma once
// The after-sale window ("Post-listing Processing"): the buyer, sale price, step dates,
// tracking number, notes and feedback mark of one sold listing, and the commands that
// follow a sale (the four buyer notes, leaving and viewing feedback, copying the
// shipping address).
//
// The window keeps its own hold on the Items row whose ID stood in State().CurrentItemID
// when it was found, apart from the editor's recordset.  Each box carries a changed mark
// from the moment its text changes after the row was read (typed, or set by a command)
// until the row is written; writing stores the marked boxes only, so a column the editor
// changed meanwhile keeps the editor's value.  Closing always writes (the close
// sequence), after asking what to do with a price that is no amount; moving to another
// listing on activation writes first too.  No row with the
// ID: the seller is told, the window shows nothing and holds no row, so no edit, stamp,
// archive or feedback mark can reach another listing.
//
// One instance (Form<frmEndingAuction>()); closing unloads it.
#include <QWidget>
#include <array>
#include <optional>

#include "core/numbers.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace lwb {

class frmEndingAuction : public QWidget {
  Q_OBJECT
 public:
  // Box numbers of txtFields.
  enum Box : int {
    kNotes = 0, kTracking = 1, kBuyer = 2, kPrice = 11, kContacted = 14, kResponded = 15, kEmail = 16, kName = 17,
    kStreet1 = 18, kStreet2 = 19, kStreet3 = 20, kCity = 21, kZip = 23, kPhone = 24, kPaymentRecd = 25,
    kPaymentClrd = 26, kShipped = 27,
  };

  explicit frmEndingAuction(QWidget* parent = nullptr);
  ~frmEndingAuction() override;

  // The listing the window holds; 0 for none.
  qint32 listingId() const { return listingId_; }
  // Holds the row of State().CurrentItemID: nothing to do when it holds it already;
  // another row held first goes through the close sequence.  A missing row is reported,
  // the window hidden and emptied; false then.  False too, the window staying on the row
  // it holds with its boxes, when the database does not take them (the seller is told).
  bool PositionOnCurrentListing();
  // The completed-listing command's showing: positions the window, shows it (not
  // modal) and activates it.
  void ShowWindow();
  // Each activation: positions the window again (the main window may show another
  // listing now) and writes the price in the money form.
  void Form_Activate();

  // The text of a box (box 0 is the notes box); the state box's text.
  QString boxText(int box) const;
  void setBoxText(int box, const QString& text);
  QString stateText() const;
  // The row's six picture paths, trimmed (an empty slot gives an empty text).
  QStringList PicturePaths() const;

  // Before the row is written: a changed date box that is empty or holds no date is
  // emptied; a changed price that the amount reader refuses is not written: the price
  // stored before stays, and the seller is told so.
  void ValidateEntries();
  // The reader's refusal of a changed price (an empty one is 0, not refused).
  std::optional<NumberRead> refusedPrice() const;
  // The listing's stored price as the box shows it.
  QString storedPriceText() const;
  // At a close, a changed price that the reader refuses: the seller chooses to go back to
  // the box (false: the window stays) or to close keeping the price stored before.
  bool PriceLetsClose();
  // An empty price becomes "0", unless the box stands for the row's price that the reader
  // refused (kept as it is until the seller types one); every date box emptied since the
  // row was read has its column set to Null at once and loses its mark (it keeps it when
  // the database refused the Null: the next write tries again).
  void SaveClearedDates();
  bool IsDateCleared(int box);
  // Sets a column of the held row to Null and stores it; false when that failed.
  bool SetItemFieldNull(const QString& column);
  // Writes every marked box into its column (one update of the row) and clears the
  // marks; a box that keeps the row's text the reader refused (KeptNumberSetting) writes
  // nothing.  Throws DbError when the row takes a value not (a box's text that its column
  // cannot hold: TypeMismatch; the row gone: NoCurrentRecord; others); the marks stay.
  void WriteRow();
  // ValidateEntries, SaveClearedDates and WriteRow.  Nothing when the row took the boxes
  // (or when only a box's text that its column cannot hold was refused, or the listing is
  // no longer there: the marks go without a word); else the failure's text, with every
  // box and its mark kept.
  std::optional<QString> CloseSequence();

  // After a buyer note went out (State().NoteType): the step's date box gets the current
  // date and time, the payment and shipping notes also set the listing's status to
  // "Ended-Paid" (70) and the editor reads its listing again; then the row is written.
  void StampSentNote();

  // Controls.
  QMenuBar* menuBar;
  QMenu* mnuFile;
  QAction* mnuFileCopyShipping;
  QAction* mnuExit;
  QMenu* mnuEmail;
  QAction* mnuNotifyWinner;
  QAction* mnuPaymentReceived;
  QAction* mnuItemShipped;
  QAction* mnuDidntMakeReserve;   // never visible
  QMenu* mnuFeedback;
  QAction* mnuFeedbackLeave;
  QAction* mnuFeedbackView;
  QToolBar* Toolbar1;
  QAction* Toolbar1Button(const QString& key) const;

  QGroupBox* fraMain;
  std::array<QLineEdit*, 28> txtFields{};   // no box 0 (txtNotes), 3 to 10, 12, 13 or 22
  QPlainTextEdit* txtNotes;                 // box 0: TransNotes
  QComboBox* dbcomboStates;
  QCheckBox* chkFeedbackComplete;
  QPushButton* cmdNow1;
  QPushButton* cmdNow2;
  QPushButton* cmdNow3;
  QLabel* lblBuyerKivoId;
  QLabel* lblSellPrice;
  QLabel* lblDollar;
  QLabel* lblDateContacted;
  QLabel* lblDateResponded;
  QLabel* lblPaymentReceived;
  QLabel* lblPaymentCleared;
  QLabel* lblItemShipped;
  QLabel* lblTrackingNumber;
  QLabel* lblNotes;
  QLabel* lblBuyersEmail;
  QLabel* lblBuyersName;
  QLabel* lblAddress;
  QLabel* lblCity;
  QLabel* lblState;
  QLabel* lblZip;
  QLabel* lblPhone;
  QLabel* lblNA;

 public slots:
  void cmdNow1_Click();
  void cmdNow2_Click();
  void cmdNow3_Click();
  void txtFields_Change(int box);
  void txtFields_LostFocus(int box);
  void Toolbar1_ButtonClick(QAction* button);
  void mnuExit_Click();
  void mnuFileCopyShipping_Click();
  void mnuFeedbackView_Click();
  // Leaves feedback for the buyer; true when the marketplace took it (the row's
  // FeedbackComplete is then set and the box shows it).
  bool mnuFeedbackLeave_Click();
  void mnuNotifyWinner_Click();
  void mnuDidntMakeReserve_Click();
  void mnuPaymentReceived_Click();
  void mnuItemShipped_Click();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenus();
  void buildToolbar();
  void buildBoxes();
  void ApplyPostSaleTexts();
  void connectEvents();
  // Reads the row of that listing into the boxes; marked boxes keep their text when
  // keepEdits.  False (and no row held) when the table has no such row.
  bool readRow(qint32 id, bool keepEdits);
  void clearBoxes();
  void mark(const QString& column);
  // The price box's amount in the locale's form; a text that is no amount stays.
  void showPrice();
  // The price box is empty for the row's price that the reader refused, and the seller
  // has typed nothing there since: the row keeps that price.
  bool keepsStoredPrice() const;
  // Sets a column of the held row and stores it at once; false when that failed.
  bool setItemField(const QString& column, const QVariant& value);
  // Tells the seller that the held listing's details were not saved (and stay in the
  // boxes), with the failure's text.
  void reportNotSaved(const QString& why);
  // "the after-sale details of listing 12", as the messages name what was not saved.
  QString unsavedName() const;
  // Shows the note window for the note composed (State().NoteType set before).
  void showNote(int title, const QString& subject, const QString& body);

  qint32 listingId_ = 0;
  bool loading_ = false;
  bool activating_ = false;
  bool placed_ = false;          // placed for its first showing
  bool leavingBox_ = false;
  QStringList changed_;   // columns whose box changed since the row was read
  // The seller was told that the held listing's boxes were not saved; an activation's
  // move to another listing that fails again says nothing more until a box changes.
  bool unsavedTold_ = false;
};

}  // namespace lwb

#pragma once
// Ending listings early: the reason dialog and the command over the chosen listings.
#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QRadioButton;

namespace lwb {

// "Ending Listings": the reason the marketplace asks for, one for all chosen listings.
// A reason the seller chose is kept by OK in States/EndCode under the program's title, 1
// to 4, and offered at the next opening; a stored value outside 1 to 4 offers reason 1 and
// stays stored until the seller chooses a reason and presses OK.  Opening, Cancel, Escape
// and the close box write nothing; only OK ends listings.
// The command goes by the dialog's answer and the reason chosen in it, not by what the
// settings kept: a choice the settings could not store never ends a listing, or ends it
// for another reason.
class frmEndListing : public QDialog {
  Q_OBJECT
 public:
  explicit frmEndListing(QWidget* parent = nullptr);

  // The reason chosen, 1 to 4.
  int chosenReason() const;

  QLabel* Label1;
  QLabel* Label2;
  std::array<QRadioButton*, 5> optEndingListing{};   // 1 to 4; 0 unused
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 public slots:
  void optEndingListing_Click(int index);
  void cmdOK_Click();
  void cmdCancel_Click();

 private:
  // Shows the stored reason; runs when the dialog opens (ReadOnOpening).
  void Form_Activate();

  bool chosen_ = false;   // the seller chose a reason since the dialog opened
};

// End Selected Listing(s): after the reason dialog, each chosen listing (from an editor
// page only the listing shown; with none chosen the grid's current row) is refreshed,
// the seller is asked before an auction with a bidder is ended (it then sells), EndItem
// is sent and the listing refreshed again.  A listing without an item number is logged
// and passed over; one whose refresh or end fails is logged and counted, and one box at
// the end says that not all listings ended.  The editor returns to its listing.
void EndListings();

}  // namespace lwb

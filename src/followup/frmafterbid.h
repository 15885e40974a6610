#pragma once
// The Afterbid offer: an ended auction offered to its other bidders, each offer a new
// listing on the marketplace that only that bidder can buy.
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace lwb {

// "Afterbid Offer", not modal, one at a time.  CheckAfterbidOffer asks the marketplace
// whether the listing OfferKivoID may be offered, lists its bidders (a bidder once per
// run of adjacent bids) and shows the window.  Submit sends one offer per chosen bidder
// and, for each one the marketplace accepts, copies the ended listing (the one the check
// was made for, whatever the editor shows meanwhile, as it was before the offers) into a
// new listing with the new item number, the bidder's highest bid as price and the
// duration chosen, and notes the offer at the top of the ended listing's notes.  With
// "FAILED to complete" chosen, the ended listing's shipping cost becomes 0 afterwards.
// A refused offer stops there, with the window open.  Fee Preview shows what an offer to
// the current bidder would cost.  The seller's choice of the two options is kept in
// States/AfterbidCompleteOpt under the program's title; an option left as shown writes
// nothing.
class frmAfterbid : public QWidget {
  Q_OBJECT
 public:
  explicit frmAfterbid(QWidget* parent = nullptr);

  QString OfferKivoID;
  // True when it showed the window; false after a failed request or an ineligible
  // listing (the window stays as it was).
  bool CheckAfterbidOffer();

  QGroupBox* Frame1;
  std::array<QRadioButton*, 2> optComplete{};
  QTableWidget* SSDBBidders;   // Bidder, HighestBid (the bid's amount in Qt::UserRole)
  QComboBox* cmbDuration;
  QLineEdit* txtSnapbuyPrice;
  QCheckBox* chkCopy;
  QPushButton* cmdFeeBreakdown;
  QLabel* Label1;              // the listing fee of the last preview
  QPushButton* cmdSubmit;
  QPushButton* cmdCancel;

 public slots:
  void cmdSubmit_Click();
  void cmdCancel_Click();
  void cmdFeeBreakdown_Click();
  void txtSnapbuyPrice_Change();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  // The price box's leaving.
  void txtSnapbuyPrice_LostFocus();
  // Copies the offered listing into the new listing of an accepted offer; the reason
  // when the database refused.
  QString copyListing(const QString& newItemId, const QVariant& start, double bid);

  qint64 offeredListing_ = 0;
  bool completedShown_ = false;   // the option the stored choice showed
};

// Create Afterbid Offer: the listing in the editor offered to its bidders; a listing
// without an item number is refused with a box.
void OfferAfterbid();

}  // namespace lwb

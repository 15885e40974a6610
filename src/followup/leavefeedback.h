#pragma once
// Feedback for a buyer on the marketplace: the LeaveFeedback request, and the preview
// dialog in which the seller confirms or changes the comment and its kind.
#include <QDialog>

#include "marketplace/request.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lwb {

struct FeedbackValues {
  QString itemId;          // the listing's item number
  QString transactionId;   // empty: the request names no transaction
  QString userId;          // the seller's marketplace account
  QString userPassword;
  QString targetUser;      // the buyer
  QString commentType;     // "positive", "neutral" or "negative"
  QString comment;
};
// The request, in the account of State().ApiUserId and ApiPassword for
// State().CurrentSiteId: one element a line, no line end after "</request>".
ApiRequest LeaveFeedbackRequest(const FeedbackValues& values);

// The comment as it goes to the marketplace: every "'" and then every '"' taken out.
QString FeedbackComment(const QString& text);

// The preview dialog ("Feedback Info"), modal.  It starts with the setting
// Options/Feedback and "Positive"; Submit leaves the comment in State().DefaultFeedbackText
// and its kind in State().FeedbackCommentType; Cancel and the close box set
// State().FeedbackCancelled.  Every closing stores the "Do not show me this again." box
// as Options/PreviewFeedback ("False" when ticked, else "True").
class frmFeedbackInfo : public QDialog {
  Q_OBJECT
 public:
  explicit frmFeedbackInfo(QWidget* parent = nullptr);

  QLabel* lblInstructions;
  QLabel* lblFeedbackMessage;
  QLineEdit* txtFBMsg;
  QRadioButton* optPositive;
  QRadioButton* optNeutral;
  QRadioButton* optNegative;
  QPushButton* cmdSubmit;
  QPushButton* cmdCancel;
  QCheckBox* chkPreview;

 public slots:
  void cmdSubmit_Click();
  void cmdCancel_Click();

 protected:
  void done(int result) override;

 private:
  bool answered_ = false;
};

}  // namespace lwb

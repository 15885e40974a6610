#pragma once
// The find window: the seller asks for a listing by its position in the view, or by text
// in four of its fields (marketplace listing number, title or description, buyer e-mail,
// buyer name) with "*" as the one wildcard.  The window only collects the request
// (Criteria); the main window's Find and Find Again commands run it.  The window is
// hidden between uses, so its boxes keep what was typed.
#include <QDialog>
#include <QString>
#include <QVariantList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lwb {

// A search request.  Text: every term must hold; a term matches a field (or, for the
// description term, the title or the description) against a pattern.
struct FindCriteria {
  enum class Kind { None, Text, Position } kind = Kind::None;
  struct Term {
    QStringList fields;   // one field, or the fields of which any may match
    QString pattern;      // as typed: "*" stands for any text, everything else for itself
  };
  QList<Term> terms;
  int position = 0;       // Position: the listing's place in the view, from 1
};

// The request of the four text boxes (texts already trimmed): the listing number, e-mail
// and name match their whole field unless the seller writes "*"; the description text
// may stand anywhere in the title or the description.  Empty boxes add no term; with all
// four empty the request searches nothing (Kind::None).
FindCriteria TextCriteria(const QString& kivoId, const QString& description, const QString& buyerEmail,
                          const QString& buyerName);

// A condition for the recordsets' Find with its bound values:
// "(KivoID LIKE ? ESCAPE '\') AND ((ShortDescription LIKE ? ESCAPE '\') OR ...)".
// "%", "_" and "\" of a pattern are matched as themselves.
struct FindCondition {
  QString sql;
  QVariantList params;
};
FindCondition ConditionOf(const FindCriteria& criteria);

class frmFind : public QDialog {
  Q_OBJECT
 public:
  explicit frmFind(QWidget* parent = nullptr);

  // The last request; kept while the window is hidden (Cancel leaves it as it was).
  FindCriteria Criteria;

  QGroupBox* fraTextSearch;
  QGroupBox* fraItemSearch;
  QLabel* lblInstruction1;
  QLabel* lblInstruction2;
  QLabel* lblKivoId;
  QLabel* lblDescription;
  QLabel* lblBuyerEmail;
  QLabel* lblBuyerName;
  QLabel* lblItemNumber;
  QLineEdit* txtKivoID;
  QLineEdit* txtDescription;
  QLineEdit* txtBuyerEmail;
  QLineEdit* txtBuyerName;
  QRadioButton* optFromBeg;
  QRadioButton* optCurrent;
  QPushButton* cmdTextFind;
  QPushButton* cmdClear;
  QLineEdit* txtItemNumber;   // digits only
  QLineEdit* txtLastItem;     // hidden: the number of listings in the view
  QPushButton* cmdItemFind;
  QPushButton* cmdCancel;

 public slots:
  void cmdTextFind_Click();
  void cmdItemFind_Click();
  void cmdClear_Click();
  void cmdCancel_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFindTexts();
};

}  // namespace lwb

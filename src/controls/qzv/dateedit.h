#pragma once
// The date edit of a date attribute: a masked month/day/year box ("__/__/____" while no
// date is entered) with a drop button that asks for the month calendar.
//
// A date travels between the date edit, the calendar and the document (FunkyDate) as one
// number: the count of days since 30 December 1899, as the collection files count them.
// Date text is always MM/dd/yyyy, whatever the locale.
#include <QDate>
#include <QString>
#include <QWidget>
#include <optional>

class QLineEdit;

namespace qzv {

int DateNumber(const QDate& date);
QDate DateFromNumber(int number);
// The date a MM/dd/yyyy text stands for; none when it is incomplete or impossible.
std::optional<QDate> DateFromText(const QString& text);
QString DateText(const QDate& date);

class DateEdit : public QWidget {
  Q_OBJECT
 public:
  explicit DateEdit(QWidget* parent);

  // The text as shown: the mask alone while no date is entered.
  QString text() const;
  // The date shown; none while the text is not a complete, possible date.
  std::optional<QDate> date() const;
  void setDate(const QDate& date);
  void currentDate();   // puts today's date in
  QLineEdit* lineEdit() const { return edit_; }

 signals:
  void clickDrop();

 private:
  QLineEdit* edit_;
};

}  // namespace qzv

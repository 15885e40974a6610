#pragma once
// Helpers shared by the parts of the settings dialog: the settings it reads and writes,
// the forms in which controls take and give their values, and the controls whose
// behaviour Qt's do not have.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVariantList>
#include <functional>

namespace lwb {

class TwoColumnCombo;

// A setting of the running edition, and its Options section.
QString setting(const QString& section, const QString& key, const QString& def = QString());
QString opt(const QString& key, const QString& def = QString());
void saveSetting(const QString& section, const QString& key, const QString& value);
void saveOpt(const QString& key, const QString& value);

// A check box's value as stored: "0" clear, "1" ticked, "2" grey.
QString CheckText(const QCheckBox* box);
// Sets a check box from a stored number (0, 1 or 2); what names the setting.
void SetCheck(QCheckBox* box, const QString& stored, const QString& what);
inline QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
// Chooses the entry of a drop-down list that equals the text (in any case); shows no
// choice when the list has none, and fails with "not in list", whose description names
// the setting (key, section Options) and its tab (SettingRefusal).
void SetListText(QComboBox* list, const char* key, const QString& text);
// The rows of a query (code, name) in a list, which keeps its shown text.
void FillRows(TwoColumnCombo* list, const QString& sql, const QVariantList& params = {});
// The row of a list whose code is the number the stored text holds; -1 for none.
int FindNumberRow(const TwoColumnCombo* list, const QString& stored);
// The row whose code is the text, in any case; -1 for none.
int FindCodeRow(const TwoColumnCombo* list, const QString& code);

// Runs a step whose failure is passed over without a word.
template <class F>
void Quietly(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}


// A radio button whose text wraps at the button's width, as a label's does: a choice
// written as a long sentence makes the window taller, not wider than the screen.
class WrappingRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  // Where the text goes in a button of this width, and the height it takes there.
  QRect textRect(int width) const;
};

// Buttons that tell when the mouse button is released over them (after the click that
// the release makes); a choice by keyboard does not.
class MouseUpRadioButton : public WrappingRadioButton {
 public:
  using WrappingRadioButton::WrappingRadioButton;
  std::function<void()> onMouseUp;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class MouseUpCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
  std::function<void()> onMouseUp;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace lwb

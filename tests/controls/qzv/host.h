#pragma once
// A small host for the attribute screen: it registers the control library and makes the
// control by its identifier, as the program does, then reaches it only through member
// numbers, its signals and what a seller sees and does on the screen.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>

#include "controls/qzv/tagrecord.h"
#include "platform/controls.h"

namespace qzvtest {

// The control's members, by number.
enum Member : int {
  About = 1,
  ParseXML = 2,
  MissingTextMessage = 3,
  RequiredAttributeMissingMessage = 4,
  DateOutOfRangeMessage = 5,
  SaveAborted = 6,
  Cleanup = 7,
  Start = 8,
  SaveData = 9,
};

class Host {
 public:
  // A host window with the control at (0, 0) in the given size, shown offscreen.
  explicit Host(int width = 640, int height = 400);
  ~Host();

  QVariant call(int member, const QVariantList& args = {});
  // Sets ParseXML and calls Start.
  void start(const QString& xml);
  // Calls SaveData; the error text it gives (empty when nothing failed).
  QString save();
  bool aborted();
  QString parseXml();

  lwb::HostedControl* control() const { return control_; }
  QWidget* screen() const { return control_->widget(); }
  // A run-time control by name ("cboControl1", "lblControl0"); null when absent.
  template <class W = QWidget>
  W* find(const QString& name) const {
    return screen()->findChild<W*>(name);
  }
  qzv::TagRecord tag(const QString& name) const;
  bool shown(const QString& name) const;   // exists and is not hidden

  // The layout chain from caption label 0, by control name.
  QStringList chain() const;
  // What is wrong with the chain: it must visit every shown caption, input and free-text
  // box once, hold nothing hidden, have no cycle and end.  Empty when it is sound.
  QString chainProblem() const;

 private:
  std::unique_ptr<QWidget> window_;
  lwb::HostedControl* control_ = nullptr;
};

// The name of a run-time control of a family given by its kind code.
QString ControlName(int kind, int index);

// A document of the given domains; a domain of the given attributes.
QString Document(const QStringList& domains);
QString Domain(const QString& key, const QStringList& attributes);

// The texts of the elements called name of the attribute whose Key is key, in a saved
// ParseXML (domains side by side) or a whole document.
QStringList SavedTexts(const QString& xml, const QString& key, const QString& name = "Value");

// Seller actions on the screen.
void Choose(Host& host, const QString& dropDown, const QString& entry);
void Type(Host& host, const QString& box, const QString& text);
void Tick(Host& host, const QString& checkBox, bool on);
void Pick(Host& host, const QString& option);
void DateText(Host& host, const QString& dateEdit, const QString& text);

}  // namespace qzvtest

#include "platform/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/childprocesses.h"

namespace lwb {
namespace {

QString plainLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString titleOr(const QString& title) {
  return title.isEmpty() ? QApplication::applicationName() : title;
}

// The buttons of a message box style, in order, with the answer each gives.
QList<QPair<QMessageBox::StandardButton, int>> buttonsOf(int style) {
  using B = QMessageBox;
  switch (style & 7) {
    case vbOKCancel: return {{B::Ok, vbOK}, {B::Cancel, vbCancel}};
    case vbAbortRetryIgnore: return {{B::Abort, vbAbort}, {B::Retry, vbRetry}, {B::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{B::Yes, vbYes}, {B::No, vbNo}, {B::Cancel, vbCancel}};
    case vbYesNo: return {{B::Yes, vbYes}, {B::No, vbNo}};
    case vbRetryCancel: return {{B::Retry, vbRetry}, {B::Cancel, vbCancel}};
    default: return {{B::Ok, vbOK}};
  }
}

int defaultAnswer(int style) {
  const auto buttons = buttonsOf(style);
  int index = 0;
  if (style & vbDefaultButton2) index = 1;
  if (style & vbDefaultButton3) index = 2;
  return buttons.value(std::min<int>(index, buttons.size() - 1)).second;
}

TerminateHandler& terminateHandler() {
  static TerminateHandler handler;
  return handler;
}

std::function<void()>& terminateCleanup() {
  static std::function<void()> cleanup;
  return cleanup;
}

// A title bar's height; its buttons are about as wide.
constexpr int kTitleBarHeight = 28;

// A message box no larger than the available area of its screen: a box that its text
// would make taller shows the text in a scroll area, as tall as the screen leaves room for.
class ScreenBoundMessageBox : public QMessageBox {
 public:
  explicit ScreenBoundMessageBox(QWidget* parent) : QMessageBox(parent) {}

 protected:
  bool event(QEvent* event) override {
    // Once the text scrolls, the box keeps the size given here: QMessageBox would size it
    // by its whole text again.
    if (scrolled_ && event->type() == QEvent::LayoutRequest) return QDialog::event(event);
    const bool handled = QMessageBox::event(event);
    // QMessageBox sizes the box as it shows.
    if (event->type() == QEvent::Show) keepWithinScreen();
    return handled;
  }

 private:
  void keepWithinScreen() {
    const QScreen* screen = this->screen();
    auto* grid = qobject_cast<QGridLayout*>(layout());
    auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const int index = grid && text ? grid->indexOf(text) : -1;
    if (scrolled_ || !screen || index < 0) return;
    // The frame around the box: as the window system reports it, or at least a title bar
    // and thin borders while it has not yet.
    const int frame = std::max(frameGeometry().height() - height(), kTitleBarHeight + 8);
    const int over = height() + frame - screen->availableGeometry().height();
    if (over <= 0) return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    delete grid->takeAt(index);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("textScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(text);
    // The text wraps as before, beside the scroll bar: it never scrolls sideways.
    scroller->setMinimumWidth(text->minimumSizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
    // The box's background shows behind the text, as it did.
    scroller->viewport()->setAutoFillBackground(false);
    text->setAutoFillBackground(false);
    grid->addWidget(scroller, row, column, rows, columns);
    scrolled_ = true;
    grid->activate();
    setFixedSize(std::max(width(), grid->totalMinimumSize().width()), height() - over);
    adjustPosition(parentWidget());
    setAttribute(Qt::WA_Moved, false);   // as QDialog leaves it after placing the box
  }

  bool scrolled_ = false;
};

}  // namespace

int TitleBarWidth(const QString& title) {
  QFont font = QApplication::font();
  font.setBold(true);
  // The window's icon and three buttons, each about a title bar's height wide, and margins.
  constexpr int kTitleBarRoom = 4 * kTitleBarHeight + 16;
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarRoom;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, int style, const QString& title, QWidget* parent) {
  auto box = std::make_unique<ScreenBoundMessageBox>(parent);
  box->setWindowTitle(titleOr(title));
  box->setText(plainLines(text));
  switch (style & 0x70) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
  }
  const auto buttons = buttonsOf(style);
  QMessageBox::StandardButtons set;
  for (const auto& b : buttons) set |= b.first;
  box->setStandardButtons(set);
  const int def = defaultAnswer(style);
  for (const auto& b : buttons)
    if (b.second == def) box->setDefaultButton(b.first);
  // A short text makes a narrow box: it is made wide enough for its title.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(TitleBarWidth(box->windowTitle()) - margins.left() - margins.right(), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  return box;
}

DialogService& DialogService::instance() {
  static DialogService service;
  return service;
}

void DialogService::setScripted(bool on) { scripted_ = on; }
bool DialogService::scripted() const { return scripted_; }
void DialogService::queueAnswer(int button) { buttons_.append(button); }
void DialogService::queueText(const QString& text) { texts_.append(text); }
void DialogService::queueFileName(const QString& path) { files_.append(path); }
void DialogService::queueFont(const QFont& font) { fonts_.append(font); }
void DialogService::queueColor(const QColor& color) { colors_.append(color); }
const QList<ShownDialog>& DialogService::shown() const { return shown_; }

void DialogService::clear() {
  buttons_.clear();
  texts_.clear();
  files_.clear();
  fonts_.clear();
  colors_.clear();
  shown_.clear();
}

int DialogService::msgBox(const QString& text, int style, const QString& title,
                          QWidget* parent) {
  ShownDialog record{ShownDialog::Message, titleOr(title), plainLines(text), style, {}};
  int answer;
  if (scripted_) {
    answer = buttons_.isEmpty() ? defaultAnswer(style) : buttons_.takeFirst();
  } else {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(text, style, title, parent);
    const auto buttons = buttonsOf(style);
    const int clicked = box->exec();
    // A box closed without a button (title bar, Escape) gives its last button:
    // Cancel where there is one, else OK, No or Ignore.
    answer = buttons.last().second;
    for (const auto& b : buttons)
      if (b.first == clicked) answer = b.second;
  }
  record.answer = QString::number(answer);
  shown_.append(record);
  return answer;
}

QString DialogService::inputBox(const QString& prompt, const QString& title,
                                const QString& def, QWidget* parent, bool* ok) {
  ShownDialog record{ShownDialog::Input, titleOr(title), plainLines(prompt), 0, {}};
  QString text;
  bool accepted;
  if (scripted_) {
    text = texts_.isEmpty() ? def : texts_.takeFirst();
    accepted = !text.isEmpty();
  } else {
    text = QInputDialog::getText(parent, record.title, record.text, QLineEdit::Normal, def,
                                 &accepted);
    if (!accepted) text.clear();
  }
  record.answer = text;
  shown_.append(record);
  if (ok) *ok = accepted;
  return text;
}

QString DialogService::openFileName(const QString& title, const QString& folder,
                                    const QString& filter, QWidget* parent) {
  QString path;
  if (scripted_)
    path = files_.isEmpty() ? QString() : files_.takeFirst();
  else
    path = QFileDialog::getOpenFileName(parent, title, folder, filter);
  shown_.append({ShownDialog::OpenFile, title, folder, 0, path});
  return path;
}

namespace {

// The extension of a file filter's first pattern: "reg" for "Backups (*.reg)", empty for
// "(*)".
QString filterExtension(const QString& filter) {
  static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.(\\w+)"));
  return pattern.match(filter).captured(1);
}

QString withExtension(const QString& path, const QString& extension) {
  if (path.isEmpty() || extension.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + u'.' + extension;
}

}  // namespace

QString DialogService::saveFileName(const QString& title, const QString& suggested,
                                    const QString& filter, QWidget* parent) {
  QString path;
  if (scripted_) {
    path = withExtension(files_.isEmpty() ? QString() : files_.takeFirst(), filterExtension(filter));
  } else {
    // The dialog adds the extension itself, before it asks whether to replace a file.
    QFileDialog dialog(parent, title, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(filterExtension(filter));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterExtension(chosen)); });
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      path = withExtension(dialog.selectedFiles().constFirst(), filterExtension(dialog.selectedNameFilter()));
  }
  shown_.append({ShownDialog::SaveFile, title, suggested, 0, path});
  return path;
}

QString DialogService::folderName(const QString& title, const QString& folder,
                                  QWidget* parent) {
  QString path;
  if (scripted_)
    path = files_.isEmpty() ? QString() : files_.takeFirst();
  else
    path = QFileDialog::getExistingDirectory(parent, title, folder);
  shown_.append({ShownDialog::Folder, title, folder, 0, path});
  return path;
}

std::optional<QFont> DialogService::fontDialog(const QFont& initial, const QString& title,
                                               QWidget* parent) {
  std::optional<QFont> chosen;
  if (scripted_) {
    const QFont font = fonts_.isEmpty() ? QFont(QString()) : fonts_.takeFirst();
    if (!font.family().isEmpty()) chosen = font;
  } else {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent, title);
    if (ok) chosen = font;
  }
  shown_.append({ShownDialog::Font, title, initial.toString(), 0, chosen ? chosen->toString() : QString()});
  return chosen;
}

std::optional<QColor> DialogService::colorDialog(const QColor& initial, const QString& title,
                                                 QWidget* parent) {
  std::optional<QColor> chosen;
  if (scripted_) {
    const QColor color = colors_.isEmpty() ? QColor() : colors_.takeFirst();
    if (color.isValid()) chosen = color;
  } else {
    const QColor color = QColorDialog::getColor(initial, parent, title);
    if (color.isValid()) chosen = color;
  }
  shown_.append({ShownDialog::Color, title, initial.name(), 0, chosen ? chosen->name() : QString()});
  return chosen;
}

int MsgBox(const QString& text, int style, const QString& title, QWidget* parent) {
  return DialogService::instance().msgBox(text, style, title, parent);
}

QString InputBox(const QString& prompt, const QString& title, const QString& def, bool* ok,
                 QWidget* parent) {
  return DialogService::instance().inputBox(prompt, title, def, parent, ok);
}

void SetTerminateHandler(TerminateHandler handler) { terminateHandler() = std::move(handler); }
void SetTerminateCleanup(std::function<void()> cleanup) {
  terminateCleanup() = std::move(cleanup);
}

void Terminate(int code) {
  if (terminateHandler()) {
    terminateHandler()(code);
    throw TerminateCalled{code};
  }
  EndOwnPrograms();
  if (terminateCleanup()) terminateCleanup()();
  std::fflush(nullptr);
  // Everything the program keeps is written when it changes (settings) or closed by the
  // clean-up (database); the rest of the process goes without unwinding the windows.
  std::_Exit(code);
}

}  // namespace lwb

#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

namespace lwb {

// Message box buttons, icons and answers with the values the program's code uses.
enum MsgBoxStyle : int {
  vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
  vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int {
  vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};

// One shown dialog as the tests see it.
struct ShownDialog {
  enum Kind { Message, Input, OpenFile, SaveFile, Folder, Font, Color } kind = Message;
  QString title;
  QString text;     // message or prompt (line breaks as "\n"); a file dialog's start folder
                    // or name; a font or colour dialog's starting value
  int style = 0;    // buttons + icon (+ default button) of a message box
  QString answer;   // what was answered (button number as text, typed text, chosen path,
                    // font as QFont::toString, colour as #rrggbb; empty: cancelled)
};

// Every message box, prompt, file, font and colour dialog of the program goes through this
// service.
// Tests script it: queued answers are used in order and every shown dialog is recorded;
// when scripted mode is on and no answer is queued, the default answer is used
// (the first button; the default text; an empty path = cancelled) so no test blocks.
class DialogService {
 public:
  static DialogService& instance();

  // Test side.
  void setScripted(bool on);
  bool scripted() const;
  void queueAnswer(int button);              // next message box answer
  void queueText(const QString& text);       // next input box text ("" = cancelled)
  void queueFileName(const QString& path);   // next file or folder dialog ("" = cancelled)
  void queueFont(const QFont& font);         // next font dialog (no family = cancelled)
  void queueColor(const QColor& color);      // next colour dialog (invalid = cancelled)
  const QList<ShownDialog>& shown() const;
  void clear();                              // forget answers and records

  // Program side.
  int msgBox(const QString& text, int style, const QString& title, QWidget* parent);
  // Returns the typed text; *ok = false (and "") when cancelled.
  QString inputBox(const QString& prompt, const QString& title, const QString& def,
                   QWidget* parent, bool* ok);
  QString openFileName(const QString& title, const QString& folder, const QString& filter,
                       QWidget* parent);
  // A name chosen without an extension gets the extension of the chosen filter ("(*.reg)").
  QString saveFileName(const QString& title, const QString& suggested, const QString& filter,
                       QWidget* parent);
  QString folderName(const QString& title, const QString& folder, QWidget* parent);
  // The chosen font, or nothing when cancelled.
  std::optional<QFont> fontDialog(const QFont& initial, const QString& title, QWidget* parent);
  // The chosen colour, or nothing when cancelled.
  std::optional<QColor> colorDialog(const QColor& initial, const QString& title, QWidget* parent);

 private:
  DialogService() = default;
  bool scripted_ = false;
  QList<int> buttons_;
  QStringList texts_;
  QStringList files_;
  QList<QFont> fonts_;
  QList<QColor> colors_;
  QList<ShownDialog> shown_;
};

// The program's message box: text (CR LF or LF line breaks), buttons + icon, title.
// An empty title shows the program's title.  Returns one of MsgBoxResult.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString(),
           QWidget* parent = nullptr);
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& def = QString(), bool* ok = nullptr, QWidget* parent = nullptr);

// Ends the program from anywhere: ends the programs it started for its work
// (EndOwnPrograms), runs the registered clean-up (closing recordsets and the database),
// then leaves the event loop with the code.  Tests replace the handler.
using TerminateHandler = std::function<void(int code)>;
void SetTerminateHandler(TerminateHandler handler);   // empty = the default handler
void SetTerminateCleanup(std::function<void()> cleanup);
[[noreturn]] void Terminate(int code);

// Thrown by Terminate when a test handler returns (so the caller's code stops there).
struct TerminateCalled {
  int code;
};

// The width a window needs for its title to show whole in its title bar: the title in
// the bold application font, with room for the window's icon and three title-bar buttons.
int TitleBarWidth(const QString& title);

// A message box as MsgBox shows it (not shown yet): its text, buttons, icon and default
// button from the style, and at least as wide as its title needs (TitleBarWidth).  It
// shows no larger than the available area of its screen: a text that would make it
// taller scrolls inside it.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, int style, const QString& title,
                                            QWidget* parent);

}  // namespace lwb

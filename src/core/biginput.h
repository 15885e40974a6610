#pragma once
// The full-screen text editor.  The caller puts the tag of the field into txtCalledFrom
// and the field's text into txtBigInput and shows it modal; however the window closes,
// the text goes to the field the tag names (see frmBigInput::done).
#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace lwb {

// Writes a theme's sample text part (0 heading, 1 sub heading, 2 description, 3 payment
// options, 4 tax message, 5 reserve message, 6 see-other link) into the theme editor.
// The theme editor registers it while it is open; with none registered, theme texts
// from the full-screen editor are dropped.
using ThemeTextWriter = std::function<void(int part, const QString& text)>;
void SetThemeTextWriter(ThemeTextWriter writer);

class frmBigInput : public QDialog {
  Q_OBJECT
 public:
  explicit frmBigInput(QWidget* parent = nullptr);

  // Every way of closing (Done, the close box, Escape) ends here, so the text is written
  // back in every case: theme tags to the theme editor's text part, "ItemsLongDescription"
  // and "OptionsReturnMessage" to State().BigInputText; any other tag writes nothing.
  void done(int result) override;

  QPlainTextEdit* txtBigInput;
  QLineEdit* txtCalledFrom;   // hidden: the tag of the field being edited
  QPushButton* cmdDone;
};

}  // namespace lwb

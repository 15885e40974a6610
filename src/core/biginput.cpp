/*
 * Shows a maximized editor for one long text and hands the text back when the dialog ends. The
 * opener names the destination in the hidden txtCalledFrom; done() reads that tag and stores the
 * text in State() or passes it to the registered theme writer.
 */
#include "core/biginput.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/buttonrow.h"
#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"

namespace lwb {
namespace {

// A local static is built on first use, so a writer can be registered at any point of startup.
ThemeTextWriter& themeTextWriter() {
  static ThemeTextWriter writer;
  return writer;
}

// The theme's text parts in the theme editor's order.
constexpr const char16_t* kThemeTags[] = {
    u"ThemeHeading", u"ThemeSubHeading", u"ThemeLongDescription", u"ThemePayment",
    u"ThemeTax",     u"ThemeNoReserve",  u"ThemeSeeOther",
};

}  // namespace

void SetThemeTextWriter(ThemeTextWriter writer) { themeTextWriter() = std::move(writer); }

frmBigInput::frmBigInput(QWidget* parent)
    : QDialog(parent),
      txtBigInput(new QPlainTextEdit(this)),
      txtCalledFrom(new QLineEdit(this)),
      cmdDone(new QPushButton(LoadResString(19), this)) {
  setObjectName(QStringLiteral("frmBigInput"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResString(219));
  setWindowIcon(ProgramIcon());
  setWindowState(Qt::WindowMaximized);
  txtCalledFrom->hide();

  QHBoxLayout* buttons = ButtonRow({cmdDone});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(txtBigInput);
  layout->addLayout(buttons);

  connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
}

// Accepting and rejecting both pass through here, so Escape delivers the text just as the button
// does. A tag that matches no destination drops it.
void frmBigInput::done(int result) {
  const QString tag = txtCalledFrom->text();
  const QString text = txtBigInput->toPlainText();
  if (tag == u"ItemsLongDescription" || tag == u"OptionsReturnMessage") {
    State().BigInputText = text;
  } else {
    // The writer receives the position in kThemeTags, so "ThemePayment" arrives as part 3;
    // reordering the table changes these numbers.
    for (int part = 0; part < int(std::size(kThemeTags)); ++part) {
      if (tag == kThemeTags[part]) {
        if (themeTextWriter()) themeTextWriter()(part, text);
        break;
      }
    }
  }
  // Comes last so that the text is already delivered when exec() returns or finished() is emitted.
  QDialog::done(result);
}

}  // namespace lwb

/*
 * Finds the text boxes of a window that lose part of a long paste. BoxesThatCutAPaste replaces the
 * text of each editable box with about 40,000 characters, lets cutBy judge the result, and puts
 * the earlier text back. Refusals are read from the shared dialog service, which is emptied after
 * each paste so that a message counts for one box.
 */
#include "support/boxlengths.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "platform/dialogs.h"

namespace lwbtest {

namespace {

// What became of a paste into a box whose text was before: empty when it went in whole
// or, where the box may have a limit, was refused whole with a word.
QString cutBy(const QString& before, const QString& pasted, const QString& after, bool limited) {
  QCoreApplication::processEvents();   // a refusal is shown once the paste is over
  const QList<lwb::ShownDialog> shown = lwb::DialogService::instance().shown();
  lwb::DialogService::instance().clear();
  if (after == pasted) return {};
  const bool named = shown.size() == 1 && shown[0].text.contains(QStringLiteral("takes at most"));
  // A refusal that names the limit is fine for ordinary text, but number boxes come with limited
  // false and are reported even then.
  if (after == before && named) return limited ? QString() : QStringLiteral("refused it by a length");
  if (after == before) return QStringLiteral("refused %1 characters without a word").arg(pasted.size());
  // A box that stops at 255 characters gives "kept 255 of 40000 characters".
  return QStringLiteral("kept %1 of %2 characters").arg(after.size()).arg(pasted.size());
}

QString nameOf(const QWidget* box) {
  QString name = box->objectName();
  // An unnamed box takes the name of its nearest named ancestor; with none, the result stays
  // empty.
  for (const QWidget* at = box->parentWidget(); name.isEmpty() && at; at = at->parentWidget())
    if (!at->objectName().isEmpty()) name = at->objectName() + QStringLiteral("'s box");
  return name;
}

}  // namespace

QStringList BoxesThatCutAPaste(QWidget& window, const QList<const QWidget*>& numberBoxes) {
  QString line;
  while (line.size() < 40000) line += QStringLiteral("1234567890");
  QString lines;
  while (lines.size() < 40000) lines += QStringLiteral("1234567890").repeated(8) + u'\n';
  QStringList cut;
  lwb::DialogService::instance().clear();
  for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
    // The line edit inside a spin box and one with an input mask restrict their text by design, so
    // a long paste says nothing about them.
    if (box->isReadOnly() || !box->inputMask().isEmpty() || qobject_cast<QAbstractSpinBox*>(box->parentWidget()))
      continue;
    const QString before = box->text();
    QGuiApplication::clipboard()->setText(line);
    box->selectAll();
    box->paste();
    const QString why = cutBy(before, line, box->text(), !numberBoxes.contains(box));
    if (!why.isEmpty()) cut << nameOf(box) + QStringLiteral(": ") + why;
    box->setText(before);
  }
  // The two text area classes share no base with these text functions, hence a generic lambda. Its
  // text has line breaks, 81 characters a row.
  const auto areas = [&](auto* box) {
    if (box->isReadOnly()) return;
    const QString before = box->toPlainText();
    QGuiApplication::clipboard()->setText(lines);
    box->selectAll();
    box->paste();
    const QString why = cutBy(before, lines, box->toPlainText(), true);
    if (!why.isEmpty()) cut << nameOf(box) + QStringLiteral(": ") + why;
    box->setPlainText(before);
  };
  for (QPlainTextEdit* box : window.findChildren<QPlainTextEdit*>()) areas(box);
  for (QTextEdit* box : window.findChildren<QTextEdit*>()) areas(box);
  lwb::DialogService::instance().clear();
  return cut;
}

}  // namespace lwbtest

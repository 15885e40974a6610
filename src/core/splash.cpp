/*
 * Fills a frameless splash window once, in its constructor, from the program icon, the string
 * table and the shared state, so BuildDateText must be set before the window is created.
 */
#include "core/splash.h"

#include <QGridLayout>
#include <QLabel>

#include "core/program.h"
#include "core/state.h"
#include "core/strings.h"

namespace lwb {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      Image1(new QLabel(this)),
      lblVersion(new QLabel(this)),
      lblDate(new QLabel(this)),
      lblCopyright(new QLabel(this)),
      lblLoading(new QLabel(this)) {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowIcon(ProgramIcon());
  // The rule matches by object name, so it must agree with the name set above; the labels inside
  // do not match it.
  setStyleSheet(QStringLiteral("#frmSplash { border: 1px solid palette(dark); }"));

  Image1->setPixmap(ProgramIcon().pixmap(96, 96));
  lblVersion->setText(LoadResString(102) + QLatin1Char(' ') + ProgramVersionText());
  lblDate->setText(QStringLiteral("Date: ") + State().BuildDateText);
  lblCopyright->setText(LoadResString(4));
  lblLoading->setText(LoadResString(1240));

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setHorizontalSpacing(24);
  // The icon spans the four text rows beside it.
  layout->addWidget(Image1, 0, 0, 4, 1, Qt::AlignTop);
  layout->addWidget(lblVersion, 0, 1);
  layout->addWidget(lblDate, 1, 1);
  layout->addWidget(lblCopyright, 2, 1);
  layout->addWidget(lblLoading, 3, 1);
}

}  // namespace lwb

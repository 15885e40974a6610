/*
 * Creates the QApplication first, since RunOptions() reads its folder, then returns the updater
 * run's exit code.
 */
#include <QApplication>

#include "platform/application.h"
#include "updater/updater.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  lwb::ReturnPressesTheDefaultButton(app);
  QApplication::setApplicationName(QStringLiteral("Updater"));
  return lwb::updater::Main(QApplication::arguments().mid(1), lwb::updater::RunOptions());
}

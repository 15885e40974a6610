#include <QApplication>
#include <QMainWindow>

#include "platform/paths.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lotwise Basic"));
  lwb::ProgramDataFolder();
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Lotwise Basic"));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}

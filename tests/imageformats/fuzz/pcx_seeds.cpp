// Writes PCX files of every layout (run-length coded and plain) into the folder named
// on the command line: the starting points of scripts/fuzz-pcx.
#include <QFile>
#include <QGuiApplication>

#include "support/pcx_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  for (const lwbtest::PcxLayout layout : lwbtest::AllPcxLayouts()) {
    for (const bool coded : {true, false}) {
      QFile file(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1_%2.pcx")
                                                      .arg(QLatin1String(lwbtest::PcxLayoutName(layout)))
                                                      .arg(coded ? QStringLiteral("coded") : QStringLiteral("plain")));
      if (!file.open(QIODevice::WriteOnly)) return 1;
      file.write(lwbtest::PcxFile(lwbtest::PcxTestPicture(), layout, coded, coded ? 0 : 3).file);
    }
  }
  return 0;
}

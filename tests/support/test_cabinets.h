#pragma once
// Cabinet files for tests.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace lwbtest {

// Writes a cabinet with the files (name inside the cabinet, "/" for folders -> content),
// MSZIP-compressed, with the gcab tool.  Fails the test when the tool fails.
void makeCabinet(const QString& cabPath, const QList<QPair<QString, QByteArray>>& files);

// A cabinet of stored (uncompressed) files whose names are written exactly as given,
// also names that no archiver would write (absolute, "..", drive letters, empty).
QByteArray storedCabinet(const QList<QPair<QByteArray, QByteArray>>& files);

}  // namespace lwbtest

#pragma once
// A Batchwell collection file (version 4) of one record with this title, written by the
// program's own record writer: what the import windows read.
#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include "imports/cauction.h"

namespace lwbtest {

inline QByteArray OneRecordCollection(const QString& title) {
  QByteArray bytes(16, '\0');   // four empty header texts
  char number[8];
  for (double date : {38000.0, 38000.0}) {
    qToLittleEndian<double>(date, number);
    bytes.append(number, 8);
  }
  qToLittleEndian<qint32>(1, number);
  bytes.append(number, 4);
  qToLittleEndian<qint16>(4, number);
  bytes.append(number, 2);
  lwb::CAuction record;
  record.strOneLineDesc(title);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::Append);
  record.FileWrite(buffer);
  return bytes;
}

}  // namespace lwbtest

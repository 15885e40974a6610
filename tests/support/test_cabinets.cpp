/*
 * Makes cabinet files for tests in two ways: one packs a temporary folder tree with the external
 * gcab tool, the other assembles the bytes itself, so that its names never pass through a file
 * system or an archiver.
 */
#include "support/test_cabinets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lwbtest {

namespace {

void put16(QByteArray& out, quint16 value) {
  char bytes[2];
  qToLittleEndian(value, bytes);
  out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
  char bytes[4];
  qToLittleEndian(value, bytes);
  out.append(bytes, 4);
}

}  // namespace

void makeCabinet(const QString& cabPath, const QList<QPair<QString, QByteArray>>& files) {
  QTemporaryDir source;
  ASSERT_TRUE(source.isValid());
  // Absolute, because gcab runs in the temporary folder, where a relative cabPath would point
  // elsewhere.
  QStringList arguments{QStringLiteral("-c"), QStringLiteral("-z"), QFileInfo(cabPath).absoluteFilePath()};
  for (const auto& [name, content] : files) {
    const QString path = source.path() + u'/' + name;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Closed at the end of each round, so the content is in the file before gcab starts.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    arguments << name;
  }
  ASSERT_TRUE(QDir().mkpath(QFileInfo(cabPath).absolutePath()));
  QProcess gcab;
  gcab.setWorkingDirectory(source.path());
  gcab.start(QStringLiteral("gcab"), arguments);
  ASSERT_TRUE(gcab.waitForFinished(30000)) << "gcab did not run";
  ASSERT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().toStdString();
}

QByteArray storedCabinet(const QList<QPair<QByteArray, QByteArray>>& files) {
  constexpr quint32 kHeaderSize = 36, kFolderSize = 8;
  QByteArray entries, data;
  for (const auto& [name, content] : files) {
    put32(entries, quint32(content.size()));
    // Taken before content is appended: files of 10 and 5 bytes get offsets 0 and 10.
    put32(entries, quint32(data.size()));   // offset in the folder
    put16(entries, 0);                      // folder
    put16(entries, 0x5021);                 // date
    put16(entries, 0);                      // time
    put16(entries, 0x20);                   // attributes
    entries += name;
    entries += '\0';
    data += content;
  }
  // An entry is 16 bytes plus the name and its zero: one file a.txt gives 22, so its data starts
  // at 36 + 8 + 22 = 66.
  const quint32 dataStart = kHeaderSize + kFolderSize + quint32(entries.size());
  QByteArray block;
  put32(block, 0);   // no checksum
  // Packed and unpacked size are equal, as nothing is compressed. Both fields have 16 bits, so all
  // contents together must stay under 64 KiB.
  put16(block, quint16(data.size()));
  put16(block, quint16(data.size()));
  block += data;

  QByteArray cab("MSCF");
  put32(cab, 0);
  put32(cab, dataStart + quint32(block.size()));
  put32(cab, 0);
  put32(cab, kHeaderSize + kFolderSize);   // first file entry
  put32(cab, 0);
  cab += char(3);   // version 1.3
  cab += char(1);
  put16(cab, 1);    // folders
  put16(cab, quint16(files.size()));
  put16(cab, 0);    // flags
  put16(cab, 0);    // set
  put16(cab, 0);    // index in the set
  put32(cab, dataStart);
  put16(cab, 1);    // data blocks
  put16(cab, 0);    // stored
  return cab + entries + block;
}

}  // namespace lwbtest

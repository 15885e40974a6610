#pragma once
// Base fixture: every test gets a fresh program folder and configuration folder,
// and a dialog service with no queued answers and no records.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failed comparisons of every test program.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace lwbtest {

// The whole content of a file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// Path of a file of the source tree ($LWB_SOURCE_DIR overrides where that is).
QString sourceTreePath(const QString& relative);

class LwbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString homePath() const;     // the program folder (LWBASIC_HOME)
  QString configPath() const;   // the configuration folder (LWBASIC_CONFIG)
  // Path of a file under tests/fixtures of the source tree.
  static QString fixturePath(const QString& relative);
  // Path under ../shared of the source tree; empty when that folder is absent.
  static QString sharedPath(const QString& relative);

 private:
  QTemporaryDir dir_;
};

}  // namespace lwbtest

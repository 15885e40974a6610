#pragma once
// The editor's item-specifics, catalogue and category windows under test: a program
// folder with the upgraded database, a small category tree, the program's controls
// registered, and a listing editor (its window shown) on one listing.
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>

#include "editor/listingeditor.h"
#include "support/fixture.h"

namespace lwbtest {

class WindowsFixture : public LwbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a category (AttributeIndex and AutoPayEnabled as given).
  static void addCategory(qint64 number, qint64 parent, const QString& name, int kind = 0, bool autoPay = false);
  // Adds a listing and shows it in the editor.
  qint64 showListing(const QVariantMap& columns = {});
  static QVariant field(qint64 id, const QString& column);
  // Runs work once the next modal window has opened (from the event loop).
  static void whenModal(std::function<void(QWidget* window)> work);
  // Runs work once a modal window of type T is on top (from the event loop).  When none
  // comes within timeoutMs the test fails and the modal window on top is rejected, so
  // that no test waits for ever on a window that nobody answers.
  template <class T>
  static void whenModalOf(std::function<void(T& window)> work, int timeoutMs = 15000) {
    whenModalWindow([](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
                    [work](QWidget* w) { work(*qobject_cast<T*>(w)); }, timeoutMs);
  }
  static void whenModalWindow(std::function<bool(QWidget* window)> matches, std::function<void(QWidget* window)> work,
                              int timeoutMs);

  std::unique_ptr<QWidget> host;   // the editor's window
  lwb::ListingEditor* editor = nullptr;
};

}  // namespace lwbtest

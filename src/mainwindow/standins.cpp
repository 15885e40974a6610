/*
 * Keeps three tables for the life of the program: names requested, actions by name, and names
 * declared. Each is a function-local static, so it exists by its first use, even during start-up.
 */
#include "mainwindow/standins.h"

#include <QHash>

namespace lwb {

namespace {

QStringList& requests() {
  static QStringList list;
  return list;
}

QHash<QString, std::function<void()>>& actions() {
  static QHash<QString, std::function<void()>> table;
  return table;
}

QStringList& declared() {
  static QStringList names;
  return names;
}

}  // namespace

void AskForStandIn(const QString& name) {
  requests() << name;
  // The name must match whole, brackets included. The action runs from a copy, so it may replace
  // or remove its own entry.
  if (const auto action = actions().value(name)) action();
}

void SetStandInAction(const QString& name, std::function<void()> action) {
  if (action) actions().insert(name, std::move(action));
  else actions().remove(name);
}

QStringList StandInRequests() { return requests(); }

void ClearStandInRequests() {
  requests().clear();
  // Declared names stay.
  actions().clear();
}

void DeclareStandIn(const QString& name) {
  if (!declared().contains(name)) declared() << name;
}

QStringList DeclaredStandIns() { return declared(); }

}  // namespace lwb

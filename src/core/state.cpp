#include "core/state.h"

#include "core/numbers.h"
#include "platform/db.h"

namespace lwb {

SharedState::SharedState() = default;
SharedState::~SharedState() = default;

namespace {
std::unique_ptr<SharedState>& holder() {
  static std::unique_ptr<SharedState> state = std::make_unique<SharedState>();
  return state;
}
}  // namespace

SharedState& State() { return *holder(); }

Database& AppDb() {
  Database* db = State().AppDatabase.get();
  if (!db || !db->isOpen()) throw DbError(DbErrorKind::ObjectInvalid, QStringLiteral("The database is not open."));
  return *db;
}

void ResetSharedState() {
  // The old state is destroyed before the new one exists; its members go in reverse
  // order of declaration, so the recordsets close before their database.
  holder().reset();
  holder() = std::make_unique<SharedState>();
  ForgetToldSettings();
}

}  // namespace lwb

#pragma once
// The two schema-upgrade passes that the start procedure runs at every start, right
// after it has opened the database into State().AppDatabase: first UpdateDatabase, then
// UpdateDatabase2.  Each takes a survey of the tables and fields it looks for once, then
// runs its steps in order; a step runs while its marker is missing, or at every start
// for the corrections.  An already whole file passes through unchanged.
#include <functional>

#include <QString>

namespace lwb {

void UpdateDatabase();
void UpdateDatabase2();

// Both passes as the start runs them: as one run of steps in one transaction, so that a
// first upgrade rewrites the listings once for the two; what waits for a pass's commit
// (the theme files, the listing indexes) waits for the run's.
void UpgradeDatabase(const std::function<void()>& pass1 = UpdateDatabase,
                     const std::function<void()>& pass2 = UpdateDatabase2);

// Receives the name of each upgrade step before it runs; does nothing.  A place to
// hook a trace of the start in when one is needed.
void StartupTrace(const QString& step);

}  // namespace lwb

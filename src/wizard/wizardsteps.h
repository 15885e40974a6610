#pragma once
// The wizard's 22 steps: their titles, which are skipped, and how they are numbered.
namespace lwb {

constexpr int kStepCount = 22;   // frames 0 to 21

enum class Direction { None = 0, Back = 1, Next = 2 };

// The string-table id of a step's title.
int StepTitleId(int step);

// The step shown instead of target when the seller leaves step leaving in that
// direction; target itself when no rule applies.  skipFtp: the seller hosts pictures on
// the picture service or on AOL space (so the FTP step 4 is passed over).
int SkipTarget(int leaving, Direction direction, int target, bool proEdition, bool skipFtp);

// n of "Step n of m" for a step; pictureServiceOrAol as the hosting options stand.
int StepNumberFor(int step, bool proEdition, bool pictureServiceOrAol);

}  // namespace lwb

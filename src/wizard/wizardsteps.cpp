/*
 * Answers by fixed rules, without state, which title a step has, which step replaces a skipped
 * target and which number is shown. The skip rules come in pairs, one forward and one back, so a
 * change to one needs its mirror.
 */
#include "wizard/wizardsteps.h"

namespace lwb {

int StepTitleId(int step) {
  static constexpr int kTitles[kStepCount] = {1000, 2000, 2002, 2004, 2006, 2008, 2010, 2012,
                                              2014, 2016, 2018, 2020, 2020, 2022, 2026, 2028,
                                              2030, 2032, 2034, 2036, 2037, 3000};
  // A step outside 0 to 21 gives 0. Steps 11 and 12 share a title.
  return step >= 0 && step < kStepCount ? kTitles[step] : 0;
}

int SkipTarget(int leaving, Direction direction, int target, bool proEdition, bool skipFtp) {
  const bool next = direction == Direction::Next;
  const bool back = direction == Direction::Back;
  switch (leaving) {
    case 3: return next && skipFtp ? 5 : target;
    case 5: return back && skipFtp ? 3 : target;
    case 6: return next ? 8 : target;
    case 8: return back ? 6 : target;
    case 11: return next && proEdition ? 14 : target;
    case 14: return back && proEdition ? 11 : target;
    case 16: return next && !proEdition ? 18 : target;
    case 18: return back && !proEdition ? 16 : target;
    case 19: return next && !proEdition ? 21 : target;
    case 21: return back && !proEdition ? 19 : target;
    default: return target;
  }
}

// Steps passed over lower the numbers after them: with p 0 the larger edition goes from 11 to 14,
// shown as 10 and 11.
int StepNumberFor(int step, bool proEdition, bool pictureServiceOrAol) {
  const int p = pictureServiceOrAol ? 1 : 0;
  if (step <= 3) return step;
  if (step <= 7) return step - p;
  if (step <= 11) return step - 1 - p;
  if (step <= 17) return proEdition ? step - 3 - p : step - 1 - p;
  return proEdition ? step - 3 - p : step - 2 - p;
}

}  // namespace lwb

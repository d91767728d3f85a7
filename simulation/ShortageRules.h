// When the player is warned that food or water is about to run out, and what the warning and
// the news of deaths say. Pure functions of plain values (the amount, its rate per second), so a
// table test covers them; PlayerMgr's tick applies them while the game runs (not in the catch-up
// of the time away).
#pragma once

#include <string>

namespace simulation::shortage_rules {

// A store falling so fast that it is empty within this many seconds is warned of.
inline constexpr double kWarningSeconds = 30;

// Whether a store of `amount` changing by `rate` a second is to be warned of now: it falls, is
// not empty yet, and empties within kWarningSeconds.
bool warns(double amount, double rate);
// The warning for resource 1 (food) or 3 (water), saying what to do; empty for any other.
std::string warningText(int resource);
// The news that villagers die for want of resource 1 or 3; empty for any other.
std::string dyingText(int resource);

}  // namespace simulation::shortage_rules

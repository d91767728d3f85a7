// What each resource of the resource bar is for, told when the player taps its row: where it
// comes from, what uses it and what raises its store. Plain texts by resource id (0 to 8), with
// the talk bubble's icons ([14] unemployed, [16] farmer, [17] water carrier, [18] crafter,
// [5] the jobs tab, [6] the village tab, [10] the research tab).
#pragma once

#include <string>

namespace screens {

// The explanation of resource `id`; empty for an id outside 0–8.
std::string resourceExplanation(int id);

}  // namespace screens

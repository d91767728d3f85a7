// Clan rules as functions of plain values: the production bonus a ladder rank gives, and moving
// the own entry up a top-ten ladder after a battle. No state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace clan::rules {

// The bonus share of a rob or slay ladder rank: 0.10 for ranks 1 to 5 down to 0.01 for ranks up
// to 80000; 0 for rank 0 (unranked) and beyond 80000.
double rankRate(std::int32_t rank);

// The first position 1 to 10 whose entry exists and whose value is strictly below `ownValue`,
// or 0 when there is none. `valueAt` gives the value of an existing position, or false.
int newLadderPosition(float ownValue, const std::function<bool(int position, float& value)>& valueAt);

// Moves the own entry of a ladder (a map from position to entry) to position `p` as a battle's
// local update does: the entry comes from the own rank when that is 1 to 10 (the ones between
// shift down by one) or is `fresh` otherwise (positions p to 9 shift down, 10 falls out).
// Returns the entry placed. Callers set its value.
template <class Entry>
Entry placeOwnEntry(std::map<int, Entry>& ladder, int ownRank, int p, const std::function<Entry()>& fresh) {
  Entry entry;
  int j;
  if (ownRank >= 1 && ownRank <= 10) {
    auto own = ladder.find(ownRank);
    entry = own != ladder.end() ? own->second : fresh();
    j = ownRank - 1;
  } else {
    entry = fresh();
    j = 9;
  }
  for (; j >= p; --j) {
    auto it = ladder.find(j);
    if (it != ladder.end()) {
      ladder[j + 1] = it->second;
    } else {
      ladder.erase(j + 1);
    }
  }
  ladder[p] = entry;
  return entry;
}

}  // namespace clan::rules

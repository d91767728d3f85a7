/*
 * Turns a ladder rank into a bonus share and finds the ladder position a value beats.
 */
#include "clan/GuildRules.h"

namespace clan::rules {

double rankRate(std::int32_t rank) {
  if (rank <= 0) return 0.0;
  // Limits are tested in rising order, so rank 20 gives 0.09 and rank 21 gives 0.08.
  if (rank <= 5) return 0.10;
  if (rank <= 20) return 0.09;
  if (rank <= 100) return 0.08;
  if (rank <= 500) return 0.07;
  if (rank <= 1000) return 0.06;
  if (rank <= 2000) return 0.05;
  if (rank <= 5000) return 0.04;
  if (rank <= 10000) return 0.03;
  if (rank <= 50000) return 0.02;
  if (rank <= 80000) return 0.01;
  return 0.0;
}

int newLadderPosition(float ownValue, const std::function<bool(int, float&)>& valueAt) {
  for (int i = 1; i <= 10; ++i) {
    float v = 0.0f;
    if (valueAt(i, v) && v < ownValue) {
      return i;
    }
  }
  return 0;
}

}  // namespace clan::rules

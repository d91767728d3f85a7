/*
 * Passes the three draws straight on to ZkMath's static functions and holds no state, so one
 * instance serves as well as another.
 */
#include "war/GameDraws.h"

#include "zkextension/ZkMath.h"

namespace war {

long GameDraws::below(long n) {
  return zkextension::ZkMath::random(n);
}

long GameDraws::between(long a, long b) {
  return zkextension::ZkMath::randomInt(a, b);
}

float GameDraws::betweenFloat(float a, float b) {
  return zkextension::ZkMath::randomFloat(a, b);
}

}  // namespace war

/*
 * Stores an entry's fields unchanged and forms its map key from type and id alone, so type 4 with
 * id 23 gives "4_23".
 */
#include "simulation/QueueObject.h"

#include <cstdio>

namespace simulation {

QueueObject::QueueObject(int type, int id, double count, float totalTime, float timeLeft, bool adOffer)
    : type_(type), id_(id), count_(count), totalTime_(totalTime), timeLeft_(timeLeft), adOffer_(adOffer) {}

std::string QueueObject::makeKey(int type, int id) {
  char key[32];
  std::snprintf(key, sizeof key, "%d_%d", type, id);
  return key;
}

}  // namespace simulation

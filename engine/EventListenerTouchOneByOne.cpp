/*
 * Keeps the ids of the touches a listener has claimed in a small list without duplicates, which is
 * searched linearly.
 */
#include "engine/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
  return createWithInit<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
  return std::find(claimed_.begin(), claimed_.end(), touchId) != claimed_.end();
}

void EventListenerTouchOneByOne::claim(int touchId) {
  if (!hasClaimed(touchId)) claimed_.push_back(touchId);
}

// An id that is not in the list leaves it unchanged, so unclaiming twice is allowed.
void EventListenerTouchOneByOne::unclaim(int touchId) {
  claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), touchId), claimed_.end());
}

}  // namespace engine

/*
 * Moves containers being filled onto and off the frame stack, ownership included.
 */
#include "net/msgpack/StreamManager.h"

namespace MsgPack {

void StreamManager::pushReading(ElementPtr container) {
  // Read before the move below empties container.
  Element* raw = container.get();
  frames_.push_back({raw, std::move(container), 0});
}

ElementPtr StreamManager::popReading() {
  ElementPtr owned = std::move(frames_.back().owned);
  frames_.pop_back();
  return owned;
}

}  // namespace MsgPack

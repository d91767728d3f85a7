// Synthetic touches through the running director's event dispatcher, at world points: a tap
// (began then ended), a drag in even steps, and the middle of a node to aim at. Header-only, so
// every test program that drives a screen can include it.
#pragma once

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"

namespace enginetest {

// The middle of a node's own box, in world points.
inline engine::Vec2 centreOf(const engine::Node* node) {
  const engine::Size& s = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

inline void tapAt(const engine::Vec2& world) {
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(world.x, world.y);
  d->dispatchTouchEnded(world.x, world.y);
}

// Touch down at `from`, `steps` even moves to `to`, up at `to`.
inline void dragBetween(const engine::Vec2& from, const engine::Vec2& to, int steps) {
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(from.x, from.y);
  for (int i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    d->dispatchTouchMoved(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
  }
  d->dispatchTouchEnded(to.x, to.y);
}

}  // namespace enginetest

/*
 * Sets an absolute position from the recorded start on each update, so rounding errors do not add
 * up.
 */
#include "engine/MoveBy.h"

#include "engine/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
  return createWithInit<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
  delta_ = delta;
  return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveBy::update(float t) {
  // Starting at x = 10 with an offset of 100, t = 0.5 gives x = 60.
  if (target_) target_->setPosition(start_ + delta_ * t);
}

}  // namespace engine

/*
 * Moves a node linearly, computing each position from the recorded start and the progress, so
 * errors do not add up.
 */
#include "engine/MoveTo.h"

#include "engine/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
  return createWithInit<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
  end_ = position;
  return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void MoveTo::update(float t) {
  // From x = 10 to 30, t = 0.25 gives 15; a t above 1 goes past the end.
  if (target_) target_->setPosition(start_ + (end_ - start_) * t);
}

}  // namespace engine

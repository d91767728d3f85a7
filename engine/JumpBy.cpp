#include "engine/JumpBy.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

RefPtr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
  return createWithInit<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
  if (jumps < 1) return false;
  delta_ = delta;
  height_ = height;
  jumps_ = jumps;
  return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
}

void JumpBy::update(float t) {
  if (!target_) return;
  // Each hop is a parabola over its share of the time: 0 at its ends, `height` in its middle.
  double hop = std::fmod(static_cast<double>(t) * jumps_, 1.0);
  if (hop < 0) hop += 1.0;
  const float lift = static_cast<float>(height_ * 4.0 * hop * (1.0 - hop));
  target_->setPosition(start_ + Vec2{delta_.x * t, delta_.y * t + lift});
}

}  // namespace engine

#include "engine/ActionInterval.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs rounding: three steps of 0.1f sum to slightly less than 0.3f, yet must finish it.
constexpr double kTimeSlack = 1e-6;
}

bool ActionInterval::initWithDuration(float duration) {
  setDuration(duration);
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

void ActionInterval::step(float dt) {
  elapsed_ += std::max(0.0f, dt);
  const double d = getDuration();
  const double t = (d <= 0 || elapsed_ + kTimeSlack >= d) ? 1.0 : elapsed_ / d;
  update(static_cast<float>(t));
}

bool ActionInterval::isDone() const {
  return elapsed_ + kTimeSlack >= getDuration();
}

}  // namespace engine

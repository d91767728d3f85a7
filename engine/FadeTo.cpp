/*
 * Computes an opacity from the progress and two fixed ends: the value read when the action starts
 * and the one given to init.
 */
#include "engine/FadeTo.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, std::uint8_t opacity) {
  return createWithInit<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
  end_ = opacity;
  return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  // From 200 to 100 at t = 0.25 this gives 175. The clamp keeps a t outside 0 to 1 from wrapping
  // in the narrowing cast.
  const double v = std::lround(start_ + (static_cast<double>(end_) - start_) * t);
  target_->setOpacity(static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)));
}

}  // namespace engine

/*
 * Blends a node's colour channel by channel, starting from the colour it has when the action
 * starts.
 */
#include "engine/TintTo.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
  const double v = std::lround(from + (static_cast<double>(to) - from) * t);
  // Clamping comes before the narrowing cast because progress beyond 1 can leave the byte range:
  // from 200 to 250, a t of 1.2 gives 260, which is stored as 255 instead of wrapping to 4.
  return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}
}  // namespace

RefPtr<TintTo> TintTo::create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return create(duration, Color3B(r, g, b));
}

RefPtr<TintTo> TintTo::create(float duration, const Color3B& color) {
  return createWithInit<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
  end_ = color;
  return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(Color3B(mix(start_.r, end_.r, t), mix(start_.g, end_.g, t), mix(start_.b, end_.b, t)));
}

}  // namespace engine

/*
 * Swings a node linearly from the angle it has at start, so a restarted action measures its turn
 * anew.
 */
#include "engine/RotateTo.h"

#include "engine/Node.h"

#include <cmath>

namespace engine {

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
  return createWithInit<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
  end_ = degrees;
  return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = std::fmod(end_ - start_, 360.0f);
  // Turning from 350 to 10 gives -340, and adding 360 makes it a turn of +20.
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

}  // namespace engine

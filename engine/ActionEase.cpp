/*
 * Passes start, stop and progress on to an inner action, which is driven through update() and not
 * step(), so its own elapsed time does not advance.
 */
#include "engine/ActionEase.h"

namespace engine {

bool ActionEase::init(RefPtr<ActionInterval> action) {
  if (!action) return false;
  inner_ = std::move(action);
  return initWithDuration(inner_->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  if (inner_->getTarget()) inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) {
  if (target_) inner_->update(ease(t));
}

}  // namespace engine

#include "engine/RepeatForever.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
  return createWithInit<RepeatForever>(std::move(action));
}

bool RepeatForever::init(RefPtr<ActionInterval> action) {
  inner_ = std::move(action);
  return inner_ != nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  if (inner_->getTarget()) inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  if (!target) return;
  inner_->step(dt);
  // A round of zero length restarts once per frame; otherwise the leftover time is carried on,
  // through as many whole rounds as the frame holds.
  while (target_ && inner_->isDone()) {
    const double duration = inner_->getDuration();
    const double leftover = inner_->getElapsed() - duration;
    inner_->startWithTarget(target);
    if (duration <= 0 || leftover <= 0) break;
    inner_->step(static_cast<float>(leftover));
  }
}

}  // namespace engine

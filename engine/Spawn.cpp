/*
 * Starts the actions together and turns the spawn's progress into time, then into each action's
 * own progress, so actions of different length share one clock.
 */
#include "engine/Spawn.h"

#include <algorithm>

namespace engine {

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return createWithInit<Spawn>(std::move(actions));
}

bool Spawn::init(std::vector<RefPtr<FiniteTimeAction>> actions) {
  if (actions.empty()) return false;
  float longest = 0;
  for (const auto& a : actions) {
    if (!a) return false;
    longest = std::max(longest, a->getDuration());
  }
  actions_ = std::move(actions);
  instantDone_.assign(actions_.size(), false);
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(instantDone_.begin(), instantDone_.end(), false);
  for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (auto& a : actions_) {
    if (a->getTarget()) a->stop();
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  const double time = static_cast<double>(t) * getDuration();
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (!target_) return;  // an action stopped the spawn
    FiniteTimeAction* a = actions_[i].get();
    const double d = a->getDuration();
    if (d <= 0) {
      if (!instantDone_[i]) {
        // Reset only by startWithTarget, so an instant action runs at most once per start.
        instantDone_[i] = true;
        a->update(1.0f);
      }
      continue;
    }
    double local = time / d;
    // Halfway through a 2 s spawn a 0.5 s action computes 1 / 0.5 = 2, held at 1; the longest is
    // not limited, so progress above 1 reaches it.
    if (d < getDuration()) local = std::min(local, 1.0);
    a->update(static_cast<float>(local));
  }
}

}  // namespace engine

#include "engine/Sequence.h"

#include <algorithm>

namespace engine {

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> actions) {
  return createWithInit<Sequence>(std::move(actions));
}

bool Sequence::init(std::vector<RefPtr<FiniteTimeAction>> actions) {
  if (actions.empty()) return false;
  double total = 0;
  for (const auto& a : actions) {
    if (!a) return false;
    starts_.push_back(total);
    total += a->getDuration();
  }
  actions_ = std::move(actions);
  started_.assign(actions_.size(), false);
  return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(started_.begin(), started_.end(), false);
  current_ = -1;
}

void Sequence::stop() {
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (started_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    started_[i] = false;
  }
  current_ = -1;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  Node* target = target_;
  if (!target) return;
  const int n = static_cast<int>(actions_.size());
  const double time = static_cast<double>(t) * getDuration();
  // The action that holds this time: the last one starting at or before it.
  int k = 0;
  while (k + 1 < n && starts_[k + 1] <= time) ++k;
  // At the end every action has its turn, even where the single-precision total came out a hair
  // below the sum of the parts (0.5 + 0.2, say), which would leave a closing call unrun.
  if (t >= 1.0f) k = n - 1;

  // Forwards: finish the actions passed over, starting each first (instants run once here).
  while (current_ < k) {
    if (current_ >= 0) {
      FiniteTimeAction* done = actions_[current_].get();
      if (done->getDuration() > 0) done->update(1.0f);
      if (!target_) return;
    }
    ++current_;
    FiniteTimeAction* next = actions_[current_].get();
    if (!started_[current_]) {
      started_[current_] = true;
      next->startWithTarget(target);
      if (next->getDuration() <= 0) {
        next->update(1.0f);
        if (!target_) return;
      }
    }
  }
  // Backwards (an ease that swings back): put the later actions back to their start.
  while (current_ > k) {
    FiniteTimeAction* undone = actions_[current_].get();
    if (undone->getDuration() > 0) undone->update(0.0f);
    if (!target_) return;
    --current_;
  }

  FiniteTimeAction* a = actions_[current_].get();
  if (a->getDuration() <= 0) return;
  double local = (time - starts_[current_]) / a->getDuration();
  // Only the first and last action see progress outside [0, 1] (an ease overshooting).
  if (current_ > 0) local = std::max(local, 0.0);
  if (current_ < n - 1) local = std::min(local, 1.0);
  a->update(static_cast<float>(local));
}

}  // namespace engine

// Sequence: runs finite actions one after another; its duration is the sum of theirs. Driven by
// progress, so time left over when one action ends in the middle of a frame goes to the next,
// and a long frame may finish several (instant actions among them run exactly once). Owns its
// actions. If a step of one of them stops the sequence (RemoveSelf, stopAllActions), the rest
// do not run.
#pragma once

#include "engine/ActionInterval.h"

#include <initializer_list>
#include <vector>

namespace engine {

class Sequence : public ActionInterval {
public:
  static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);
  static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
  }
  bool init(std::vector<RefPtr<FiniteTimeAction>> actions);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> starts_;  // start time of each action
  std::vector<bool> started_;
  int current_ = -1;
};

}  // namespace engine

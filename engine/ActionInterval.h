// ActionInterval: a finite action that takes its duration. step(dt) adds dt to the elapsed time
// and calls update(min(1, elapsed / duration)); the action is done once the elapsed time reaches
// the duration. The first frame after runAction already advances it by that frame's time.
#pragma once

#include "engine/FiniteTimeAction.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;

  // Seconds run so far (may exceed the duration in the frame that finishes the action).
  double getElapsed() const { return elapsed_; }

protected:
  ActionInterval() = default;
  bool initWithDuration(float duration);

private:
  double elapsed_ = 0;
};

}  // namespace engine

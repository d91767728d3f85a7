// ActionInstant: a finite action of zero duration that does its work once, in update(1)
// (at the first frame after it is run, or when a sequence reaches it).
#pragma once

#include "engine/FiniteTimeAction.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

protected:
  ActionInstant() = default;

private:
  bool done_ = false;
};

}  // namespace engine

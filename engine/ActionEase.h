// ActionEase: runs an interval action with its progress reshaped by an easing curve
// ease(t), 0 -> 0 and 1 -> 1. Same duration as the inner action, which it owns.
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
  bool init(RefPtr<ActionInterval> action);

  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;
  virtual float ease(float t) const = 0;
  ActionInterval* getInnerAction() const { return inner_.get(); }

private:
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine

// RepeatForever: runs an interval action again and again, never done; time left over when one
// round ends goes into the next. Owns the inner action.
#pragma once

#include "engine/Action.h"
#include "engine/ActionInterval.h"

namespace engine {

class RepeatForever : public Action {
public:
  static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);
  bool init(RefPtr<ActionInterval> action);

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  ActionInterval* getInnerAction() const { return inner_.get(); }

private:
  RefPtr<ActionInterval> inner_;
};

}  // namespace engine

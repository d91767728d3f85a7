// JumpBy: moves a node by an offset in a number of parabolic hops of a given height.
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vec2.h"

namespace engine {

class JumpBy : public ActionInterval {
public:
  static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
  bool init(float duration, const Vec2& delta, float height, int jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  Vec2 delta_;
  float height_ = 0;
  int jumps_ = 1;
  Vec2 start_;
};

}  // namespace engine

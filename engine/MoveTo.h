// MoveTo: moves a node from where it is when the action starts to a position, in a straight line.
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vec2.h"

namespace engine {

class MoveTo : public ActionInterval {
public:
  static RefPtr<MoveTo> create(float duration, const Vec2& position);
  bool init(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  Vec2 end_;
  Vec2 start_;
};

}  // namespace engine

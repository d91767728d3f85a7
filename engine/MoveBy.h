// MoveBy: moves a node by an offset from where it is when the action starts.
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Vec2.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
  static RefPtr<MoveBy> create(float duration, const Vec2& delta);
  bool init(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  Vec2 delta_;
  Vec2 start_;
};

}  // namespace engine

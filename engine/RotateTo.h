// RotateTo: turns a node to an angle in degrees (clockwise) the short way round: the start angle
// is taken modulo 360 and the turn is at most 180 degrees either way.
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

class RotateTo : public ActionInterval {
public:
  static RefPtr<RotateTo> create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  float end_ = 0;
  float start_ = 0;
  float diff_ = 0;
};

}  // namespace engine

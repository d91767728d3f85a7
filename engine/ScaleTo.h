// ScaleTo: changes a node's x and y scale from their values at the start to the given ones.
#pragma once

#include "engine/ActionInterval.h"

namespace engine {

class ScaleTo : public ActionInterval {
public:
  static RefPtr<ScaleTo> create(float duration, float scale);
  static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
  bool init(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  float endX_ = 1, endY_ = 1;
  float startX_ = 1, startY_ = 1;
};

}  // namespace engine

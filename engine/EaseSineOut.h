// EaseSineOut: starts quickly and slows down along a quarter sine wave: sin(t * pi / 2).
#pragma once

#include "engine/ActionEase.h"

namespace engine {

class EaseSineOut : public ActionEase {
public:
  static RefPtr<EaseSineOut> create(RefPtr<ActionInterval> action) {
    return createWithInit<EaseSineOut>(std::move(action));
  }
  float ease(float t) const override;
};

}  // namespace engine

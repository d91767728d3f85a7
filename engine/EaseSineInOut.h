// EaseSineInOut: slow at both ends along half a cosine wave: (1 - cos(t * pi)) / 2.
#pragma once

#include "engine/ActionEase.h"

namespace engine {

class EaseSineInOut : public ActionEase {
public:
  static RefPtr<EaseSineInOut> create(RefPtr<ActionInterval> action) {
    return createWithInit<EaseSineInOut>(std::move(action));
  }
  float ease(float t) const override;
};

}  // namespace engine

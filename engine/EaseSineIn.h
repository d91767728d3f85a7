// EaseSineIn: starts slowly and speeds up along a quarter sine wave: 1 - cos(t * pi / 2).
#pragma once

#include "engine/ActionEase.h"

namespace engine {

class EaseSineIn : public ActionEase {
public:
  static RefPtr<EaseSineIn> create(RefPtr<ActionInterval> action) {
    return createWithInit<EaseSineIn>(std::move(action));
  }
  float ease(float t) const override;
};

}  // namespace engine

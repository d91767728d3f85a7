// FadeOut: a FadeTo transparent (0).
#pragma once

#include "engine/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
public:
  static RefPtr<FadeOut> create(float duration) { return createWithInit<FadeOut>(duration, std::uint8_t{0}); }
};

}  // namespace engine

// FadeIn: a FadeTo full opacity (255).
#pragma once

#include "engine/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
public:
  static RefPtr<FadeIn> create(float duration) { return createWithInit<FadeIn>(duration, std::uint8_t{255}); }
};

}  // namespace engine

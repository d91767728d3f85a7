// FadeTo: changes a node's opacity from its value at the start to the given one (0-255).
// FadeIn and FadeOut are FadeTo 255 and FadeTo 0.
#pragma once

#include "engine/ActionInterval.h"

#include <cstdint>

namespace engine {

class FadeTo : public ActionInterval {
public:
  static RefPtr<FadeTo> create(float duration, std::uint8_t opacity);
  bool init(float duration, std::uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  std::uint8_t end_ = 255;
  std::uint8_t start_ = 255;
};

}  // namespace engine

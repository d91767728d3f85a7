// TintTo: changes a node's colour from its colour at the start to the given one.
#pragma once

#include "engine/ActionInterval.h"
#include "engine/Color.h"

namespace engine {

class TintTo : public ActionInterval {
public:
  static RefPtr<TintTo> create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  static RefPtr<TintTo> create(float duration, const Color3B& color);
  bool init(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

private:
  Color3B end_;
  Color3B start_;
};

}  // namespace engine

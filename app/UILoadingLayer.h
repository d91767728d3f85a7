// UILoadingLayer: the loading cover of the screen stack, shown while the game waits for the
// server: five dots in a row, one lit at a time, the light moving to the next dot (wrapping
// from the last to the first) every 0.5 s. It swallows every touch.
#pragma once

#include "engine/Scene.h"
#include "engine/render/Sprite.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <array>

namespace app {

class UILoadingLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static constexpr int kDots = 5;
  static constexpr float kStepSeconds = 0.5f;
  static constexpr const char* kLitPicture = "ui/ui_load02.png";
  static constexpr const char* kDarkPicture = "ui/ui_load01.png";
  static constexpr engine::Color3B kFirstDarkTint{200, 200, 200};
  static constexpr engine::Color3B kDarkTint{180, 180, 180};

  static engine::RefPtr<UILoadingLayer> create();
  static engine::RefPtr<UILoadingLayer> layer() { return create(); }
  static engine::RefPtr<engine::Scene> scene();
  bool init() override;
  void onEnter() override;
  void update(float dt) override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  int getLitDot() const { return lit_; }
  engine::Sprite* getDot(int i) const {
    return i >= 0 && i < kDots ? dots_[static_cast<std::size_t>(i)].get() : nullptr;
  }
  // The picture dot i shows now.
  const char* getDotPicture(int i) const { return i == lit_ ? kLitPicture : kDarkPicture; }

private:
  std::array<engine::RefPtr<engine::Sprite>, kDots> dots_;
  int lit_ = 0;
  float timer_ = 0;
  bool built_ = false;
};

}  // namespace app

// ResourceComponent: one row of the resource bar: the resource's icon, name, amount, an optional
// rate per second, a thin fill bar of amount over limit and a background that blinks yellow
// (full) or red (empty). The row is laid out in a w × h rectangle whose origin is its lower-left
// corner (the node's own content size stays unset). Offsets scale by the dimension factor s of
// the application context (1 when none is registered).
//
// The name keeps 2s clear of the label to its right (the rate where the row shows one, else the
// amount): a name too long for that room is drawn smaller, in proportion, instead of running
// under the numbers. Numbers too long for the row (large amounts with their limit, the
// scientific notation) are drawn smaller, the amount and the rate together, so that the name
// keeps a legible part of its width and nothing overlaps.
//
// Owns its child nodes. Blink states: 0 normal, 1 full, 2 empty; a blink restarts only on a
// change of state and the rate colour only on a change of sign, so a steady row costs no actions.
#pragma once

#include "engine/Node.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <string>

namespace screens {

class ResourceComponent : public engine::Node {
public:
  static constexpr engine::Color3B kBackgroundColor{32, 59, 69};
  static constexpr std::uint8_t kBackgroundOpacity = 128;
  static constexpr engine::Color3B kFullColor{255, 255, 0};
  static constexpr engine::Color3B kEmptyColor{255, 0, 0};
  static constexpr engine::Color3B kRisingColor{0, 255, 0};
  static constexpr engine::Color3B kFallingColor{255, 0, 0};
  static constexpr float kRateScale = 0.75f;
  enum BlinkState { kNormal = 0, kFull = 1, kEmpty = 2 };
  // The parts of a row by what they are drawn with: backgrounds and bars are plain colour
  // quads, icons come from the sprite atlas, texts from the bitmap font.
  enum class Part { Backgrounds, Bars, Icons, Texts };
  enum SignState { kNoRate = 0, kNonNegative = 1, kNegative = 2 };

  static engine::RefPtr<ResourceComponent> create(const engine::Size& size, const std::string& nameTextId,
                                                  const std::string& iconFrameName, float textSize, bool showRate);
  bool init(const engine::Size& size, const std::string& nameTextId, const std::string& iconFrameName, float textSize,
            bool showRate);

  // The amount, in the short form of its whole part.
  void setValue(double x);
  // The amount out of the store's limit, "225/500" (both in the short form of their whole part,
  // two decimals at most); the rate moves left to stay clear of a long amount.
  void setValue(double x, double limit);
  // The short forms setValue shows.
  static std::string valueText(double x);
  static std::string valueText(double x, double limit);
  // The rate: "+t/s" in green from 0 up, "t/s" in red below 0.
  void setSpeed(double x);
  // The bar's width: p of its full width (not clamped; a ratio that is not finite draws none).
  void setPercent(float p);
  void setFull();
  void setEmpty();
  void setNormal();
  // A white flash of the background (1 s), beside whatever it is doing.
  void showEffect();
  void showLvUpEffect();

  // Visits the row's children of one part with the row's own transform already applied (the
  // bar draws its rows a part at a time; see UILayer::visit). Children of no part of their own
  // are drawn with the texts, in their order.
  void visitPart(engine::Renderer& renderer, const engine::AffineTransform& rowTransform, Part part);

  // The scale that fits a text `width` wide into `room` (1 when it fits; 0 when there is no room).
  static float fitScale(float width, float room);

  int getBlinkState() const { return blinkState_; }
  int getSignState() const { return signState_; }
  const engine::Size& getRowSize() const { return size_; }
  float getTextSize() const { return textSize_; }
  float getBarFullWidth() const { return barFullWidth_; }
  engine::Sprite* getIcon() const { return icon_.get(); }
  engine::Label* getNameLabel() const { return nameLabel_.get(); }
  engine::Label* getValueLabel() const { return valueLabel_.get(); }
  engine::Label* getRateLabel() const { return rateLabel_.get(); }  // null when the row shows no rate
  engine::LayerColor* getBar() const { return bar_.get(); }
  engine::LayerColor* getBackground() const { return background_.get(); }

private:
  void blink(const engine::Color3B& color, BlinkState state);
  void flash();
  void fitName();
  void placeRate();

  engine::Size size_;
  float textSize_ = 0;
  engine::RefPtr<engine::Sprite> icon_;
  engine::RefPtr<engine::Label> nameLabel_;
  engine::RefPtr<engine::Label> rateLabel_;
  engine::RefPtr<engine::Label> valueLabel_;
  int signState_ = kNoRate;
  engine::RefPtr<engine::LayerColor> bar_;
  float barFullWidth_ = 0;
  engine::RefPtr<engine::LayerColor> background_;
  int blinkState_ = kNormal;
  float s_ = 1;
};

}  // namespace screens

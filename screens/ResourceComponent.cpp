#include "screens/ResourceComponent.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "engine/TintTo.h"
#include "zkextension/AppContext.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace screens {

namespace {
// Seconds for one direction of the tint: 0.5 out and 0.5 back make a 1 s cycle.
constexpr float kBlinkHalf = 0.5f;

float dimensionFactor() {
  auto* context = zkextension::appContext();
  return context ? context->getDimensionFactor() : 1.0f;
}

// Ends on the background colour, so a repeated blink has no jump and a single flash leaves the
// usual colour behind.
engine::RefPtr<engine::Sequence> tintThereAndBack(const engine::Color3B& color) {
  return engine::Sequence::create({engine::TintTo::create(kBlinkHalf, color),
                                   engine::TintTo::create(kBlinkHalf, ResourceComponent::kBackgroundColor)});
}
}  // namespace

engine::RefPtr<ResourceComponent> ResourceComponent::create(const engine::Size& size, const std::string& nameTextId,
                                                            const std::string& iconFrameName, float textSize,
                                                            bool showRate) {
  return engine::createWithInit<ResourceComponent>(size, nameTextId, iconFrameName, textSize, showRate);
}

bool ResourceComponent::init(const engine::Size& size, const std::string& nameTextId, const std::string& iconFrameName,
                             float textSize, bool showRate) {
  if (!Node::init()) return false;
  size_ = size;
  textSize_ = textSize;
  s_ = dimensionFactor();
  const float w = size.width;
  const float h = size.height;

  background_ = engine::LayerColor::create(engine::Color4B(kBackgroundColor, kBackgroundOpacity), w, h);
  addChild(background_, -1);

  icon_ = zkextension::ZkNodeFactory::sprite(iconFrameName);
  if (auto* texture = icon_->getTexture()) texture->setAliasTexParameters();
  const float iw = icon_->getContentSize().width;  // unscaled
  icon_->setScale(0.5f);
  icon_->setPosition(iw / 4, h / 2);
  addChild(icon_);

  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  nameLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, zkextension::TextMgr::sharedMgr()->getString(nameTextId));
  nameLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  nameLabel_->setPosition(iw / 2 + 2 * s_, h / 2);
  addChild(nameLabel_);

  valueLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, "");
  valueLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  valueLabel_->setPosition(w - 5 * s_, h / 2);
  addChild(valueLabel_);

  if (showRate) {
    rateLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, "+0.0/s");
    rateLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
    // The rate is the row's small print: the name and the amount keep their full size.
    rateLabel_->setScale(kRateScale);
    rateLabel_->setPosition(w - 50 * s_, h / 2);
    addChild(rateLabel_);
  }

  fitName();

  barFullWidth_ = w - iw / 2;
  bar_ = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), barFullWidth_, s_);
  bar_->setPosition(iw / 2, h - 2 * s_);
  addChild(bar_);
  return true;
}

std::string ResourceComponent::valueText(double x) {
  return zkextension::UtilMgr::convertDoubleToShortForm(std::floor(x), 4, false, 3, "\t", true);
}

std::string ResourceComponent::valueText(double x, double limit) {
  // Two numbers share the row: two decimals each, as the other screens write amounts.
  auto part = [](double v) {
    return zkextension::UtilMgr::convertDoubleToShortForm(std::floor(v), 4, false, 2, "\t", true);
  };
  return part(x) + "/" + part(limit);
}

void ResourceComponent::setValue(double x) {
  valueLabel_->setString(valueText(x));
  placeRate();
  fitName();
}

void ResourceComponent::setValue(double x, double limit) {
  valueLabel_->setString(valueText(x, limit));
  placeRate();
  fitName();
}

void ResourceComponent::placeRate() {
  // The name, the amount and the rate keep their full size while they fit the row; past that
  // (long amounts, the scientific notation) all three are drawn smaller at one scale, so they
  // never run into each other or the icon and the name is never squeezed to small print
  // beside full-sized numbers.
  const float right = size_.width - 5 * s_;
  const float nameLeft = nameLabel_->getPositionX();
  const float nameWidth = nameLabel_->getContentSize().width;
  const float room = right - nameLeft - 2 * s_;
  const float valueWidth = valueLabel_->getContentSize().width;
  const float rateWidth = rateLabel_ ? rateLabel_->getContentSize().width * kRateScale : 0;
  const float numbers = valueWidth + (rateLabel_ ? 4 * s_ + rateWidth : 0);
  const float k = fitScale(nameWidth + numbers, room);
  valueLabel_->setScale(k);
  if (!rateLabel_) return;
  rateLabel_->setScale(kRateScale * k);
  // At its own place, or further left when the amount reaches past it (4s apart).
  rateLabel_->setPositionX(std::min(size_.width - 50 * s_, right - valueWidth * k - 4 * s_ * k));
}

void ResourceComponent::setSpeed(double x) {
  if (!rateLabel_) return;
  // A rate that shows as 0.0 is no fall: never "-0.0/s" in red.
  if (std::fabs(x) < 0.05) x = 0;
  const std::string t = zkextension::UtilMgr::convertDoubleToShortForm(x, 4, true, 1, "\t", true);
  const int sign = x >= 0 ? kNonNegative : kNegative;
  rateLabel_->setString(sign == kNonNegative ? "+" + t + "/s" : t + "/s");
  placeRate();
  fitName();
  if (sign != signState_) {
    rateLabel_->setColor(sign == kNonNegative ? kRisingColor : kFallingColor);
    signState_ = sign;
  }
}

void ResourceComponent::setPercent(float p) {
  // A store without a limit gives no ratio (0 / 0, x / 0): its bar is drawn empty.
  if (!std::isfinite(p)) p = 0;
  // With a full width of 168, p = 0.25 draws 42.
  bar_->changeWidthAndHeight(p * barFullWidth_, s_);
}

// Stopping the actions first removes the other state's blink, which would otherwise keep tinting
// the same background. It also cuts short a flash in progress.
void ResourceComponent::blink(const engine::Color3B& color, BlinkState state) {
  if (blinkState_ == state) return;
  background_->stopAllActions();
  background_->runAction(engine::RepeatForever::create(tintThereAndBack(color)));
  blinkState_ = state;
}

void ResourceComponent::setFull() {
  blink(kFullColor, kFull);
}
void ResourceComponent::setEmpty() {
  blink(kEmptyColor, kEmpty);
}

// The blink can be stopped halfway through a tint, so the colour has to be put back after the
// actions end.
void ResourceComponent::setNormal() {
  if (blinkState_ == kNormal) return;
  background_->stopAllActions();
  blinkState_ = kNormal;
  background_->setColor(kBackgroundColor);
}

void ResourceComponent::visitPart(engine::Renderer& renderer, const engine::AffineTransform& rowTransform, Part part) {
  walkChildren([&](engine::Node* child) {
    Part of = Part::Texts;
    if (child == background_.get())
      of = Part::Backgrounds;
    else if (child == bar_.get())
      of = Part::Bars;
    else if (child == icon_.get())
      of = Part::Icons;
    if (of == part) child->visit(renderer, rowTransform);
  });
}

// A width of 100 in a room of 80 gives 0.8. The division is reached only when width > room > 0, so
// it cannot divide by zero.
float ResourceComponent::fitScale(float width, float room) {
  if (width <= room) return 1;
  return room > 0 ? room / width : 0;
}

// Measures the name's unscaled content width, so repeated calls do not shrink it further. With s =
// 1, a neighbour 40 wide ending at 195 and a name starting at 34, the room is 155 - 2 - 34 = 119.
void ResourceComponent::fitName() {
  // The left edge of the next label (both are anchored at their right edge).
  const engine::Label* next = rateLabel_ ? rateLabel_.get() : valueLabel_.get();
  const float right = next->getPositionX() - next->getContentSize().width * next->getScaleX();
  const float room = right - 2 * s_ - nameLabel_->getPositionX();
  nameLabel_->setScale(fitScale(nameLabel_->getContentSize().width, room));
}

void ResourceComponent::flash() {
  background_->runAction(tintThereAndBack(engine::Color3B(255, 255, 255)));
}
void ResourceComponent::showEffect() {
  flash();
}
void ResourceComponent::showLvUpEffect() {
  flash();
}

}  // namespace screens

/*
 * Draws one add or deduct bar and translates between steps and positions. Both kinds share the
 * step rules, which measure from the bar's start; the deduct bar mirrors the result, in placing a
 * step and in reading a drag alike. The bar handles no touches itself: its owner asks the hit
 * tests, reads the drag distance and sets the step.
 */
#include "screens/management/StepBar.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/management/ItemRules.h"
#include "screens/management/RowArt.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace screens {

namespace {
// Sizes of the pictures in points on a phone, for laying out before (or without) the art.
constexpr float kKnobWidth = 26, kKnobHeight = 14;
constexpr float kTrackHeight = 6;
}  // namespace

engine::RefPtr<StepBar> StepBar::create(bool add, int steps, float width, float dimension) {
  return engine::createWithInit<StepBar>(add, steps, width, dimension);
}

bool StepBar::init(bool add, int steps, float width, float dimension) {
  if (!Node::init()) return false;
  add_ = add;
  steps_ = std::max(1, steps);
  width_ = width;
  s_ = dimension;

  // A bar of one step has nothing to drag along, so it gets neither track nor ticks, only the
  // knob.
  if (steps_ > 1) {
    track_ = row_art::sprite("ui/ui_itembar.png");
    const engine::Size trackSize = row_art::sizeOr(track_.get(), engine::Size(64 * s_, kTrackHeight * s_));
    track_->setScaleX(width_ / trackSize.width);
    track_->setPosition(0, 0);
    addChild(track_);
    for (int k = 0; k < steps_; ++k) {
      auto tick = row_art::sprite("ui/ui_itembar01.png");
      tick->setPosition(stepX(k), 0);
      addChild(tick, 1);
      ticks_.push_back(tick);
    }
  }

  knob_ = row_art::sprite(add_ ? "ui/ui_itemadd.png" : "ui/ui_itemdeduct.png");
  const engine::Size knobSize = row_art::sizeOr(knob_.get(), engine::Size(kKnobWidth * s_, kKnobHeight * s_));
  // The size is set explicitly so that the label's centre and the hit test also work without the
  // art.
  knob_->setContentSize(knobSize);
  addChild(knob_, 2);
  label_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), "");
  label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label_->setPosition(knobSize.width / 2, knobSize.height / 2);
  knob_->addChild(label_);
  // Must come after the knob and the label exist, as it moves one and writes the other.
  setStep(0);
  return true;
}

// With 4 steps on a width of 90, step 1 stands at -15 on the add bar and at 15 on the deduct bar.
float StepBar::stepX(int k) const {
  const float x = item_rules::stepOffset(k, steps_, width_);
  return add_ ? x : -x;
}

void StepBar::setStep(int k) {
  step_ = item_rules::clampStep(k, steps_);
  knob_->setPosition(stepX(step_), 0);
  label_->setString(item_rules::knobText(step_, add_));
}

bool StepBar::knobContains(const engine::Vec2& worldPoint, float margin) const {
  const engine::Vec2 p = knob_->convertToNodeSpace(worldPoint);
  const engine::Size size = knob_->getContentSize();
  return p.x >= -margin && p.x <= size.width + margin && p.y >= -margin && p.y <= size.height + margin;
}

// The touch height follows the knob, which is taller than the thin track by the fallback sizes.
bool StepBar::trackContains(const engine::Vec2& worldPoint, float margin) const {
  if (steps_ <= 1) return false;
  const engine::Vec2 p = convertToNodeSpace(worldPoint);
  const float half = knob_->getContentSize().height / 2 + margin;
  return p.x >= -width_ / 2 - margin && p.x <= width_ / 2 + margin && p.y >= -half && p.y <= half;
}

// Undoes the mirroring of stepX, so the value can go straight to stepFromDrag for either kind.
float StepBar::dragDistance(const engine::Vec2& worldPoint) const {
  const engine::Vec2 p = convertToNodeSpace(worldPoint);
  return add_ ? p.x : -p.x;
}

engine::Vec2 StepBar::knobWorldPosition() const {
  return convertToWorldSpace(knob_->getPosition());
}

void StepBar::setGrey(bool grey) {
  grey_ = grey;
  knob_->setColor(grey ? kGrey : kWhite);
}

void StepBar::setTaken(bool taken) {
  taken_ = taken;
  label_->setScale(taken ? kTakenLabelScale : 1.0f);
}

}  // namespace screens

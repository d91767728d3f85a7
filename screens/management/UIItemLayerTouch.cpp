// The management panel's touches: taking and dragging a knob, pressing a "Research" button,
// tapping a row (select, or speed up a waiting order) and scrolling the list.
#include "screens/management/UIItemLayer.h"

#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace screens {

// Only the size of the rectangle is used, because the point is already in the panel's own space,
// where the lower left corner is 0, 0. The edges count as inside.
bool UIItemLayer::inside(const engine::Vec2& worldPoint) const {
  const engine::Vec2 p = convertToNodeSpace(worldPoint);
  return p.x >= 0 && p.y >= 0 && p.x <= rect_.size.width && p.y <= rect_.size.height;
}

int UIItemLayer::rowAt(const engine::Vec2& worldPoint) const {
  for (int i = 0; i < getRowCount(); ++i) {
    if (rows_[static_cast<std::size_t>(i)]->clickItem(worldPoint) != 0) return i;
  }
  return -1;
}

// The button's index is also its row, which is why onTouchEnded() can hand the result straight to
// research(). Buttons hidden themselves or through a parent are skipped, so rows scrolled out of
// view can't be pressed.
int UIItemLayer::researchButtonAt(const engine::Vec2& worldPoint) const {
  for (int i = 0; i < static_cast<int>(researchButtons_.size()); ++i) {
    engine::Sprite* button = researchButtons_[static_cast<std::size_t>(i)].get();
    if (!button->isVisibleInTree()) continue;
    const engine::Vec2 p = button->convertToNodeSpace(worldPoint);
    const engine::Size size = button->getContentSize();
    // The margin is in points on the screen; the button is drawn at twice its size.
    const float m = kButtonMargin / button->getScale();
    if (p.x >= -m && p.y >= -m && p.x <= size.width + m && p.y <= size.height + m) return i;
  }
  return -1;
}

bool UIItemLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || !isShown()) return false;
  const engine::Vec2 at = touch->getLocation();
  if (!inside(at)) return false;
  if (knob_ != kNoKnob || listTouch_ != -1) return false;  // one finger at a time

  // A waiting row's speed-up button takes its taps before the greyed knob that reaches under it:
  // the tap goes on as a row tap, which speeds the order up on release.
  bool onSpeedUp = false;
  for (const auto& row : rows_) onSpeedUp = onSpeedUp || row->speedUpContains(at);

  for (int pass = 0; pass < 2 && !onSpeedUp; ++pass) {
    const bool add = pass == 0;
    const auto& bars = add ? addBars_ : deductBars_;
    for (int i = 0; i < static_cast<int>(bars.size()); ++i) {
      StepBar* bar = bars[static_cast<std::size_t>(i)].get();
      if (!bar->isVisibleInTree()) continue;
      const bool onKnob = bar->knobContains(at, kKnobMargin);
      // A tap on the track beside the knob shows the step there ("+10", "+100") without ordering:
      // every step is reached by a tap, not only by a drag.
      const bool onTrack = !onKnob && bar->trackContains(at, kTrackMargin * s_);
      if (!onKnob && !onTrack) continue;
      ItemComponent* row = rows_[static_cast<std::size_t>(i)].get();
      const bool free = add ? row->isEnough() && !row->isWaiting() : !row->isWaiting();
      if (!free) {
        play(item_rules::kEffectRefused);
        return true;
      }
      if (onTrack) {
        const int k = item_rules::stepFromDrag(bar->dragDistance(at), bar->getWidth(), bar->getSteps());
        setSelect(i);
        if (k != bar->getStep()) {
          bar->setStep(k);
          play(item_rules::kEffectStep);
        }
        return true;
      }
      knob_ = add ? kAddKnob : kDeductKnob;
      knobRow_ = i;
      knobTouch_ = touch->getId();
      setSelect(i);
      bar->setTaken(true);
      return true;
    }
  }

  pressedButton_ = mode_ == item_rules::kModeResearch ? researchButtonAt(at) : -1;
  listTouch_ = touch->getId();
  listStartY_ = at.y;
  listStartOffset_ = offset_;
  dragged_ = false;
  return true;
}

void UIItemLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 at = touch->getLocation();
  if (knob_ != kNoKnob && touch->getId() == knobTouch_) {
    StepBar* bar = knob_ == kAddKnob ? getAddBar(knobRow_) : getDeductBar(knobRow_);
    if (!bar) return;
    const int k = item_rules::stepFromDrag(bar->dragDistance(at), bar->getWidth(), bar->getSteps());
    if (k != bar->getStep()) {
      bar->setStep(k);
      play(item_rules::kEffectStep);
    }
    return;
  }
  if (touch->getId() != listTouch_) return;
  const float dy = at.y - listStartY_;
  if (std::fabs(dy) > kDragThreshold * s_) dragged_ = true;
  if (!dragged_) return;
  scrollTo(listStartOffset_ + dy);  // the list follows the finger, point for point
}

void UIItemLayer::scrollTo(float offset) {
  const int n = getRowCount();
  // With 12 rows and a pitch of 80 this is 7 * 80 = 560. A list that fits within the visible rows
  // stays at 0.
  const float most = pitch_ * static_cast<float>(std::max(0, n - 5));
  offset_ = std::clamp(offset, 0.0f, n > item_rules::kVisibleRows ? most : 0.0f);
  list_->setPositionY(offset_);
  const int first = item_rules::firstVisibleRow(offset_, pitch_, n);
  if (first == first_) return;
  first_ = first;
  play(item_rules::kEffectStep);
  showVisibleRows();
  // The selection may not scroll out of sight; it moves to the first visible row instead.
  if (selected_ < first_ || selected_ >= first_ + item_rules::kVisibleRows) setSelect(first_);
}

void UIItemLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  const engine::Vec2 at = touch->getLocation();
  if (knob_ != kNoKnob && touch->getId() == knobTouch_) {
    StepBar* bar = knob_ == kAddKnob ? getAddBar(knobRow_) : getDeductBar(knobRow_);
    const bool add = knob_ == kAddKnob;
    // The knob is freed before the bar is checked, so a bar that has gone can't block the next
    // touch.
    knob_ = kNoKnob;
    knobTouch_ = -1;
    if (!bar) return;
    bar->setTaken(false);
    // The step is a position on the bar and stepValue() turns it into an amount; the minus sign
    // tells changeCount() to deduct.
    const double amount = item_rules::stepValue(bar->getStep());
    changeCount(add ? amount : -amount);
    return;
  }
  if (touch->getId() != listTouch_) return;
  listTouch_ = -1;
  if (dragged_) {
    // The list settles on its first visible row.
    offset_ = pitch_ * static_cast<float>(first_);
    list_->setPositionY(offset_);
    pressedButton_ = -1;
    return;
  }
  if (pressedButton_ != -1) {
    const int pressed = pressedButton_;
    pressedButton_ = -1;
    // Lifting the finger elsewhere drops the press, and the touch is then handled as an ordinary
    // tap on a row.
    if (researchButtonAt(at) == pressed) {
      research(pressed);
      return;
    }
  }
  const int row = rowAt(at);
  if (row == -1) return;
  // A waiting row is sped up in every mode, whereas selecting by tap is left out in modes 0 and 4.
  if (rows_[static_cast<std::size_t>(row)]->isWaiting()) {
    speedUp(row);
  } else if (mode_ != 0 && mode_ != 4) {
    setSelect(row);
  }
}

// Puts the knob or the list back to rest without calling changeCount(), research() or speedUp(),
// so a cancelled touch orders nothing.
void UIItemLayer::onTouchCancelled(engine::Touch* touch, engine::Event*) {
  if (knob_ != kNoKnob && touch->getId() == knobTouch_) {
    if (StepBar* bar = knob_ == kAddKnob ? getAddBar(knobRow_) : getDeductBar(knobRow_)) bar->setTaken(false);
    knob_ = kNoKnob;
    knobTouch_ = -1;
  }
  if (touch->getId() == listTouch_) {
    listTouch_ = -1;
    pressedButton_ = -1;
    offset_ = pitch_ * static_cast<float>(first_);
    list_->setPositionY(offset_);
  }
}

}  // namespace screens

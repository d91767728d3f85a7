// The clan screen's touches: an open text field is closed first; otherwise the page of the
// mode takes the touch; on the own clan page a touch in the list starts a drag that scrolls by
// whole rows, or ends as a tap on a row.
#include "screens/clan/GuildScreenRules.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/Touch.h"

#include <cmath>

namespace clan::ui {

namespace {
constexpr int kEffectScroll = 7;
}

bool UIGuildLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || !isVisibleInTree()) return false;
  if (inputActive_) {
    // While typing a touch only closes the field (sliding up, nothing is open yet).
    if (textField_->isAttachedWithIME()) textField_->detachWithIME();
    return true;
  }
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  switch (mode_) {
    case kModeList:
      return touchListPage(p);
    case kModeCreate:
      return touchCreatePage(p);
    case kModeClan:
      return touchClanPage(p, touch);
    default:
      return false;
  }
}

void UIGuildLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (mode_ != kModeClan || dragTouch_ != touch->getId()) return;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  const float dy = p.y - dragPoint_.y;
  if (std::fabs(dy) > rowHeight_) moving_ = true;
  if (!moving_ || rowCount_ <= visibleRows_) return;
  const int steps = dragSteps(dy, rowHeight_);
  if (steps == 0) return;
  dragPoint_ = p;
  const int before = firstRow_;
  firstRow_ = scrollFirstRow(firstRow_, steps, rowCount_, visibleRows_);
  containers_[static_cast<std::size_t>(listTab_)]->setPosition(0, static_cast<float>(firstRow_) * rowHeight_);
  if (firstRow_ != before) {
    effect(kEffectScroll);
    updateVisibleItem();
  }
}

void UIGuildLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (mode_ == kModeClan && dragTouch_ == touch->getId() && !moving_) {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    if (listArea_.containsPoint(p)) {
      if (listTab_ == 0)
        touchMemberRows(p);
      else
        touchLadderRows(p);
    }
  }
  dragTouch_ = -1;
  moving_ = false;
}

void UIGuildLayer::onTouchCancelled(engine::Touch*, engine::Event*) {
  dragTouch_ = -1;
  moving_ = false;
}

}  // namespace clan::ui

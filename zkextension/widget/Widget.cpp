/*
 * Gives a node touch handling with a pressed state, sizes and positions relative to its parent,
 * and a search for widgets by name. A touch accepted by touchBegan leads to moved, ended or
 * cancelled calls, which update the pressed state before they tell the touch callback. A release
 * inside also reaches onReleasedInside, after the callback.
 */
#include "zkextension/widget/Widget.h"

#include "engine/EventDispatcher.h"
#include "engine/Touch.h"
#include "zkextension/widget/WidgetLayout.h"

#include <deque>

namespace zkextension {

engine::RefPtr<Widget> Widget::create() {
  return engine::createWithInit<Widget>();
}

Widget::~Widget() {
  // The listener's functions capture a bare this, so the listener must be removed before the
  // widget is gone.
  setTouchEnabled(false);
}

bool Widget::init() {
  if (!Node::init()) return false;
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  return true;
}

void Widget::setTouchEnabled(bool enabled) {
  if (enabled == isTouchEnabled()) return;
  if (!enabled) {
    getEventDispatcher()->removeEventListener(touchListener_.get());
    touchListener_.reset();
    return;
  }
  touchListener_ = engine::EventListenerTouchOneByOne::create();
  touchListener_->setSwallowTouches(true);
  touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return touchBegan(t); };
  touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event*) { touchMoved(t); };
  touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event*) { touchEnded(t); };
  touchListener_->onTouchCancelled = [this](engine::Touch*, engine::Event*) { touchCancelled(); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

// Tested in node space, so the widget's own transform is accounted for. Edges count as inside: a
// 100×40 widget accepts (100, 40) but not (100.5, 40).
bool Widget::hitTest(const engine::Vec2& worldPoint) const {
  const engine::Vec2 p = convertToNodeSpace(worldPoint);
  const engine::Size& s = getContentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
}

bool Widget::touchBegan(engine::Touch* touch) {
  if (!enabled_ || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
  // The callback may drop the last outside reference to this widget; the local one keeps it alive
  // until the method returns. The other touch handlers do the same.
  engine::RefPtr<Widget> self = engine::RefPtr<Widget>::retain(this);
  setPressed(true);
  if (touchCallback_) touchCallback_(this, TouchEventType::Began);
  return true;
}

void Widget::touchMoved(engine::Touch* touch) {
  engine::RefPtr<Widget> self = engine::RefPtr<Widget>::retain(this);
  // Dragging out of the widget releases the pressed look, and dragging back in restores it.
  setPressed(hitTest(touch->getLocation()));
  if (touchCallback_) touchCallback_(this, TouchEventType::Moved);
}

void Widget::touchEnded(engine::Touch* touch) {
  engine::RefPtr<Widget> self = engine::RefPtr<Widget>::retain(this);
  // Decided before the hook and the callback run, so a resize or disabling in them cannot change
  // the outcome. A widget disabled during the touch reports Canceled.
  const bool inside = enabled_ && hitTest(touch->getLocation());
  setPressed(false);
  if (touchCallback_) touchCallback_(this, inside ? TouchEventType::Ended : TouchEventType::Canceled);
  if (inside) onReleasedInside();
}

void Widget::touchCancelled() {
  engine::RefPtr<Widget> self = engine::RefPtr<Widget>::retain(this);
  setPressed(false);
  if (touchCallback_) touchCallback_(this, TouchEventType::Canceled);
}

void Widget::setPressed(bool pressed) {
  // The hook runs only on a real change, not for each move.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  onPressStateChanged();
}

void Widget::setContentSize(const engine::Size& size) {
  Node::setContentSize(size);
  onSizeChanged();
}

void Widget::updateSizeAndPosition() {
  engine::Node* parent = getParent();
  const engine::Size parentSize = parent ? parent->getContentSize() : engine::Size();
  // Size comes first so that a layout sees the new one. Under a 400×300 parent, (0.5, 0.25) gives
  // 200×75; without a parent the size becomes zero.
  if (sizeType_ == SizeType::Percent) {
    setContentSize(engine::Size(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y));
  }
  if (auto* layout = dynamic_cast<WidgetLayout*>(parent); layout && layout->placesChildren()) {
    layout->doLayout();
    // A parent that places its children decides the position, so the percent position is not
    // applied over it.
    return;
  }
  if (positionType_ == PositionType::Percent) {
    setPosition(parentSize.width * positionPercent_.x, parentSize.height * positionPercent_.y);
  }
}

std::vector<Widget*> Widget::getWidgetChildren() const {
  std::vector<Widget*> out;
  for (engine::Node* child : getChildren()) {
    if (auto* w = dynamic_cast<Widget*>(child)) out.push_back(w);
  }
  return out;
}

// Searches level by level starting with this widget, so the match nearest the root wins. Widgets
// below a child that is not a Widget are not reached.
Widget* Widget::seekWidgetByName(const std::string& name) {
  std::deque<Widget*> queue{this};
  while (!queue.empty()) {
    Widget* w = queue.front();
    queue.pop_front();
    if (w->getName() == name) return w;
    for (Widget* child : w->getWidgetChildren()) queue.push_back(child);
  }
  return nullptr;
}

}  // namespace zkextension

// Widget: one element of a widget tree read from a widget file (panels, images, texts, buttons,
// text fields derive from it). A node with a name, an enabled flag, optional touch handling that
// reports began / moved / ended / cancelled to a callback, and the layout rules the widget files
// carry: absolute or percent size and position (relative to the parent's content size) and a
// layout parameter that a linear or relative parent layout places it by.
//
// The anchor point defaults to the centre. A touch is claimed when the widget is enabled, touch
// enabled, visible up the tree and the touch is inside its content rectangle; it is swallowed.
// Owns its touch listener (the dispatcher retains it while registered). Main thread only.
#pragma once

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"

#include <functional>
#include <string>
#include <vector>

namespace zkextension {

// How a linear or relative parent layout places a child.
struct WidgetLayoutParameter {
  enum class Type { None = 0, Linear = 1, Relative = 2 };
  Type type = Type::None;
  // Linear: 0 none, 1 left, 2 top, 3 right, 4 bottom, 5 centre vertical, 6 centre horizontal.
  int gravity = 0;
  // Relative: 0 none, 1–9 inside the parent (top-left, top-centre, top-right, left-centre,
  // centre, right-centre, bottom-left, bottom-centre, bottom-right), 10–21 beside the sibling
  // named relativeToName (above left/centre/right, left of top/centre/bottom, right of
  // top/centre/bottom, below left/centre/right).
  int align = 0;
  std::string relativeName;
  std::string relativeToName;
  float marginLeft = 0;
  float marginTop = 0;
  float marginRight = 0;
  float marginBottom = 0;
};

class Widget : public engine::Node {
public:
  enum class TouchEventType { Began, Moved, Ended, Canceled };
  using TouchCallback = std::function<void(Widget*, TouchEventType)>;
  enum class SizeType { Absolute, Percent };
  enum class PositionType { Absolute, Percent };

  static engine::RefPtr<Widget> create();
  ~Widget() override;
  bool init() override;

  // The class name the widget file gives for this kind of widget.
  virtual std::string getDescription() const { return "Widget"; }

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchListener_ != nullptr; }
  void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
  bool isHighlighted() const { return pressed_; }
  // Whether a point in world space lies in the content rectangle.
  virtual bool hitTest(const engine::Vec2& worldPoint) const;

  void setSizeType(SizeType t) { sizeType_ = t; }
  SizeType getSizeType() const { return sizeType_; }
  void setSizePercent(const engine::Vec2& p) { sizePercent_ = p; }
  const engine::Vec2& getSizePercent() const { return sizePercent_; }
  void setPositionType(PositionType t) { positionType_ = t; }
  PositionType getPositionType() const { return positionType_; }
  void setPositionPercent(const engine::Vec2& p) { positionPercent_ = p; }
  const engine::Vec2& getPositionPercent() const { return positionPercent_; }
  void setLayoutParameter(const WidgetLayoutParameter& p) { layoutParameter_ = p; }
  const WidgetLayoutParameter& getLayoutParameter() const { return layoutParameter_; }
  // Whether the widget keeps the natural size of its picture or text (images and texts) instead
  // of the size the file gives.
  void ignoreContentAdaptWithSize(bool ignore) { ignoreSize_ = ignore; }
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

  void setContentSize(const engine::Size& size) override;
  // Recomputes the size and position from the percent rules and the parent's content size; a
  // child of a linear or relative layout is placed by that layout instead.
  virtual void updateSizeAndPosition();

  // Direct children that are widgets, in draw order.
  std::vector<Widget*> getWidgetChildren() const;
  // This widget or the first descendant (breadth-first) with that name, or null.
  Widget* seekWidgetByName(const std::string& name);

protected:
  // The content size changed: lay out the pictures and texts inside.
  virtual void onSizeChanged() {}
  virtual void onPressStateChanged() {}
  // Called when a touch ends inside (after the callback's Ended).
  virtual void onReleasedInside() {}

private:
  bool touchBegan(engine::Touch* touch);
  void touchMoved(engine::Touch* touch);
  void touchEnded(engine::Touch* touch);
  void touchCancelled();
  void setPressed(bool pressed);

  bool enabled_ = true;
  bool pressed_ = false;
  bool ignoreSize_ = false;
  SizeType sizeType_ = SizeType::Absolute;
  PositionType positionType_ = PositionType::Absolute;
  engine::Vec2 sizePercent_;
  engine::Vec2 positionPercent_;
  WidgetLayoutParameter layoutParameter_;
  TouchCallback touchCallback_;
  engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};

}  // namespace zkextension

// Layer: a full-screen node for one screen of the game (content size = design size, positioned by
// its bottom-left corner, scaled and rotated around its centre). Optionally touch-enabled: then a
// one-by-one touch listener bound to the layer calls the virtual onTouch* methods below (a layer
// hears touches only while it is running and visible, like any scene-graph listener). Owns its
// listener; the event dispatcher retains it while registered.
#pragma once

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
  static RefPtr<Layer> create();
  ~Layer() override;
  bool init() override;

  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchListener_ != nullptr; }
  // Whether a touch the layer claims is kept from the listeners below it (default true).
  void setSwallowsTouches(bool swallow);
  bool isSwallowsTouches() const { return swallowTouches_; }

  // Return true to claim the touch (then moved/ended/cancelled follow). Default: false.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

private:
  RefPtr<EventListenerTouchOneByOne> touchListener_;
  bool swallowTouches_ = true;
};

}  // namespace engine

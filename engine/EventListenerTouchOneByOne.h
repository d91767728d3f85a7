// EventListenerTouchOneByOne: single-touch callbacks. onTouchBegan returns true to claim the
// touch; only the claiming listeners get that touch's moved, ended and cancelled calls. A
// swallowing listener that claims a touch keeps it from every listener after it.
#pragma once

#include "engine/EventListener.h"
#include "engine/RefPtr.h"

#include <functional>
#include <vector>

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
  using BeganCallback = std::function<bool(Touch*, Event*)>;
  using Callback = std::function<void(Touch*, Event*)>;

  static RefPtr<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
  bool init() { return true; }

  BeganCallback onTouchBegan;
  Callback onTouchMoved;
  Callback onTouchEnded;
  Callback onTouchCancelled;

  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  bool hasClaimed(int touchId) const;

private:
  friend class EventDispatcher;
  void claim(int touchId);
  void unclaim(int touchId);

  bool swallow_ = false;
  std::vector<int> claimed_;
};

}  // namespace engine

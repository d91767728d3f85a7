// EventDispatcher: delivers touches, keys and custom events to registered listeners, which it
// retains. Order: fixed-priority listeners below 0 (ascending), then scene-graph listeners by
// their node's place in the drawing order (the node drawn on top first; several listeners on one
// node in order of registration), then fixed-priority listeners above 0. A scene-graph listener
// hears nothing while its node is not running, or it or an ancestor is invisible. A disabled
// listener hears nothing.
//
// Touches are one-by-one: began goes down the order until a swallowing listener claims it;
// moved, ended and cancelled go to the listeners that claimed the touch (a swallowing claimer
// again stops the walk). Locations are design points with y upwards; the window converts frame
// pixels with View::convertFramePointToDesign.
//
// Listeners may be added and removed from callbacks: while a dispatch runs, additions wait for
// it to end and removed listeners hear nothing more.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"
#include "engine/Vec2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EventListener;
class Node;

class EventDispatcher : public Ref {
public:
  // Posted when the on-screen keyboard is hidden (by the text field or the window).
  static inline const std::string kKeyboardHiddenEvent = "engine.keyboard_hidden";

  static RefPtr<EventDispatcher> create();
  EventDispatcher();
  ~EventDispatcher() override;

  // A listener is registered once (asserted); it is bound to the node until removed.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // priority must not be 0 (the scene-graph band).
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  template <class T>
  void addEventListenerWithSceneGraphPriority(const RefPtr<T>& listener, Node* node) {
    addEventListenerWithSceneGraphPriority(static_cast<EventListener*>(listener.get()), node);
  }
  template <class T>
  void addEventListenerWithFixedPriority(const RefPtr<T>& listener, int priority) {
    addEventListenerWithFixedPriority(static_cast<EventListener*>(listener.get()), priority);
  }
  void removeEventListener(EventListener* listener);
  // The listeners bound to the node (and to its descendants when recursive).
  void removeEventListenersForTarget(Node* node, bool recursive = false);
  void removeAllEventListeners();
  std::size_t getListenerCount() const;

  // Dispatching stops entirely while disabled.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Touches by id (0 for the mouse).
  void dispatchTouchBegan(float x, float y, int id = 0);
  void dispatchTouchMoved(float x, float y, int id = 0);
  void dispatchTouchEnded(float x, float y, int id = 0);
  void dispatchTouchCancelled(float x, float y, int id = 0);
  // Cancels every touch in progress (the window lost focus).
  void cancelAllTouches();
  bool isTouchActive(int id) const { return touches_.count(id) != 0; }

  void dispatchKeyEvent(KeyCode key, bool pressed);
  void dispatchCustomEvent(const std::string& name, void* userData = nullptr);
  void dispatchKeyboardHidden() { dispatchCustomEvent(kKeyboardHiddenEvent); }

private:
  enum class Phase { Began, Moved, Ended, Cancelled };
  struct Registration;

  void add(EventListener* listener);
  void dispatchTouch(Phase phase, int id, const Vec2& location);
  // The live, enabled, eligible listeners of a type in dispatch order.
  std::vector<EventListener*> ordered(int type) const;
  void endDispatch();

  std::vector<RefPtr<EventListener>> listeners_;
  std::vector<RefPtr<EventListener>> pending_;
  std::map<int, std::unique_ptr<Touch>> touches_;
  int dispatching_ = 0;
  bool hasDead_ = false;
  bool enabled_ = true;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace engine

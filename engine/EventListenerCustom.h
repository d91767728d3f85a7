// EventListenerCustom: a callback for custom events of one name (EventDispatcher::
// dispatchCustomEvent), e.g. EventDispatcher::kKeyboardHiddenEvent.
#pragma once

#include "engine/EventListener.h"
#include "engine/RefPtr.h"

#include <functional>
#include <string>

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
  using Callback = std::function<void(EventCustom*)>;

  // The callback is taken by value, so a caller can hand over a temporary; it is then moved along
  // to init rather than copied.
  static RefPtr<EventListenerCustom> create(const std::string& eventName, Callback fn) {
    return createWithInit<EventListenerCustom>(eventName, std::move(fn));
  }
  EventListenerCustom() : EventListener(Type::Custom) {}
  // Both members are stored before the check, so a false result means the name was empty or the
  // callback held no function.
  bool init(const std::string& eventName, Callback fn) {
    eventName_ = eventName;
    callback_ = std::move(fn);
    return !eventName_.empty() && callback_ != nullptr;
  }

  const std::string& getEventName() const { return eventName_; }
  // Calls callback_ unchecked and relies on init having refused an empty one, since calling an
  // empty std::function throws.
  void invoke(EventCustom* event) const { callback_(event); }

private:
  std::string eventName_;
  Callback callback_;
};

}  // namespace engine

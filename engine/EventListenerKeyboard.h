// EventListenerKeyboard: key press and release callbacks (the back key above all). Delivered to
// every eligible listener in priority order until one stops propagation.
#pragma once

#include "engine/EventListener.h"
#include "engine/KeyCode.h"
#include "engine/RefPtr.h"

#include <functional>

namespace engine {

class Event;

class EventListenerKeyboard : public EventListener {
public:
  using Callback = std::function<void(KeyCode, Event*)>;

  static RefPtr<EventListenerKeyboard> create() { return createWithInit<EventListenerKeyboard>(); }
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
  bool init() { return true; }

  Callback onKeyPressed;
  Callback onKeyReleased;
};

}  // namespace engine

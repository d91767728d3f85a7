// EventCustom: a named event with an optional non-owning payload pointer, for notices such as
// the keyboard being hidden. Lives for one dispatch only.
#pragma once

#include "engine/Event.h"

#include <string>

namespace engine {

class EventCustom : public Event {
public:
  explicit EventCustom(std::string name, void* userData = nullptr)
      : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}

  const std::string& getName() const { return name_; }
  void* getUserData() const { return userData_; }

private:
  std::string name_;
  void* userData_;  // non-owning
};

}  // namespace engine

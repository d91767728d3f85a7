// Touch: one finger (or the mouse) on the screen, in design points (y upwards), as the event
// dispatcher tracks it from began to ended. Owned by the EventDispatcher while the touch lasts;
// handlers get it non-owning and must not keep it past the ended or cancelled call.
#pragma once

#include "engine/Vec2.h"

namespace engine {

class Touch {
public:
  Touch(int id, const Vec2& location) : id_(id), location_(location), previous_(location), start_(location) {}

  int getId() const { return id_; }
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }

  void moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
  }

private:
  int id_;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

}  // namespace engine

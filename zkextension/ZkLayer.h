// ZkLayer: the base of every screen of the game. An engine layer with an active flag that
// subclasses extend to switch their touch handling on and off. Screens derive from it.
#pragma once

#include "engine/Layer.h"

namespace zkextension {

class ZkLayer : public engine::Layer {
public:
  virtual void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  void active() { setActive(true); }
  void deactive() { setActive(false); }

private:
  bool active_ = false;
};

}  // namespace zkextension

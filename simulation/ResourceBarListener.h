// What the simulation tells the resource bar: the rates changed, god power levelled up.
// Implemented by the resource bar screen and registered with PlayerMgr::setResourceBar (held
// non-owning; the screen unregisters with nullptr before it goes away). Every method has a no-op
// default, so the simulation runs without a screen.
#pragma once

namespace simulation {

class ResourceBarListener {
public:
  virtual ~ResourceBarListener() = default;
  virtual void refreshSpeed() {}
  virtual void godPowerLevelUp() {}
};

}  // namespace simulation

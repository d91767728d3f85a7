// What the simulation tells the war screen: troop counts changed, the defence records changed.
// Implemented by the war screen, registered with PlayerMgr::setWarScreen (held non-owning).
// No-op defaults: the simulation runs without it.
#pragma once

namespace simulation {

class WarScreenListener {
public:
  virtual ~WarScreenListener() = default;
  virtual bool isVisible() { return false; }
  virtual void updateTroopDetail() {}
  virtual void updateRecord() {}
};

}  // namespace simulation

// What the war and battle managers tell the war screen: a new target list is there, a battle may
// start or was refused, a battle started from the screen has ended. Implemented by the war
// screen, registered with WarMgr::setWarLayer and BattleMgr::setWarLayer (held non-owning).
// No-op defaults.
#pragma once

namespace war {

class WarLayerListener {
public:
  virtual ~WarLayerListener() = default;
  virtual void refresh() {}
  virtual void refreshCallback() {}
  virtual void startBattle() {}
  virtual void startBattleFail() {}
};

}  // namespace war

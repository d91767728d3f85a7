// What the simulation asks of the war and battle managers: whether an online battle waits and may
// run, and telling the battle simulation that the player's army changed. Implemented by the war
// layer, registered with PlayerMgr::setWar (held non-owning). The defaults report no battle
// waiting and do nothing.
#pragma once

namespace simulation {

class WarListener {
public:
  virtual ~WarListener() = default;
  virtual bool haveOnlineBattle() { return false; }
  virtual bool canBattle() { return false; }
  virtual bool isBattleReady() { return true; }  // the battle simulation is idle
  virtual void armyChanged() {}                  // soldiers or troop items changed
};

}  // namespace simulation

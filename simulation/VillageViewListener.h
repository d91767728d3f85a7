// What the simulation tells the village view: villager figures, buildings, the army display and
// the start of a waiting online battle. Implemented by the village screen, registered with
// PlayerMgr::setVillageView (held non-owning). No-op defaults: the simulation runs without it.
#pragma once

namespace simulation {

class VillageViewListener {
public:
  virtual ~VillageViewListener() = default;
  virtual void updateVillager(int figures) { (void)figures; }
  virtual void addBuilding(int itemId, int count) {
    (void)itemId;
    (void)count;
  }
  virtual void clearAllObject() {}
  virtual void genMapObject() {}
  virtual void refreshBattleInfo() {}
  virtual void runOnlineBattle() {}
};

}  // namespace simulation

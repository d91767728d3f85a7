// Where the battle simulation finds the armies it fights and the flag that gates battles:
// WarMgr implements it. Held non-owning by BattleMgr; with none set no enemy is ever found.
#pragma once

#include <cstdint>

namespace war {

class WarTarget;

class BattleTargetSource {
public:
  virtual ~BattleTargetSource() = default;
  // The target with that player id (challenge, list or pending attack), or nullptr.
  virtual WarTarget* getWarTarget(std::uint32_t id) = 0;
  // The first pending attack by that player, or nullptr.
  virtual WarTarget* getResultWarTarget(std::uint32_t id) = 0;
  virtual void setCanBattle(bool allowed) = 0;
};

}  // namespace war

// What the simulation asks of the clan manager: save the cached names once a minute, request the
// ladders, reload its saved state after the player's state was read. The war, battle and hair
// managers, which stand beside the clan layer, reach it through the same interface: player-name
// lookups, challenge timers and the local ladder update after a battle. Implemented by the clan
// layer, registered with PlayerMgr::setGuild and the other managers' setGuild (held non-owning).
// No-op defaults (every name counts as cached, so nothing is asked for).
#pragma once

#include <cstdint>

namespace simulation {

class GuildListener {
public:
  virtual ~GuildListener() = default;
  virtual void saveAllName() {}
  virtual void requestRanking(bool force) { (void)force; }
  virtual void loadSave() {}

  // Player names: whether one is cached; queue one to be asked for.
  virtual bool haveName(std::uint32_t playerId) {
    (void)playerId;
    return true;
  }
  virtual void addRequestName(std::uint32_t playerId) { (void)playerId; }
  // Challenge timers: a challenge of this player / clan was granted now.
  virtual void setChallengeTime(std::uint32_t playerId) { (void)playerId; }
  virtual void setChallengeGuildTime(std::uint32_t clanId) { (void)clanId; }
  // After a reported battle: result 0 when the player won, the amount robbed, the kills.
  virtual void addMyResult(int result, long robbed, long kills) {
    (void)result;
    (void)robbed;
    (void)kills;
  }
};

}  // namespace simulation

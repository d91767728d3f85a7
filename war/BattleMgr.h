// The battle simulation: fights the player's army (side 0) against an enemy army (side 1) built
// from a war target — an attack the player starts, or the replay of an attack another player made
// (a defence). Builds both armies from soldiers and weapons, runs several simulation steps per
// frame (more for large armies and long battles), drives the village view's battle display, and
// when one army is wiped out settles the outcome: winner, losses on both sides, weapons lost,
// loot and kills; an attack's outcome is reported to the server and to the clan ladders.
//
// Owns both teams. Holds non-owning: the catalogue, the player, the village view, the war screen,
// the clan manager, the target source (WarMgr) and the packet manager; an unset link is a no-op
// default. Not for drawing (the village view draws) or for the war-target lists (WarMgr).
// Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "war/BattleField.h"
#include "war/BattleSteps.h"
#include "war/BattleViewListener.h"
#include "war/GameDraws.h"
#include "war/Team.h"
#include "war/WarLayerListener.h"
#include "war/WarPacket.h"

#include <array>
#include <cstdint>
#include <map>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class GuildListener;
class PlayerMgr;
}  // namespace simulation

namespace war {

class BattleTargetSource;
class WarTarget;

class BattleMgr : public BattleField {
public:
  struct Services {
    const catalogue::GameSettingMgr* catalogue = nullptr;  // item values; none: no item counts
    simulation::PlayerMgr* player = nullptr;               // none: an empty own army, nothing applied
  };

  // The process instance, linked to WarMgr::sharedMgr() as its target source.
  static BattleMgr* sharedMgr();
  static BattleMgr* peekMgr();  // the process instance if it exists, without creating it
  static void purgeMgr();

  explicit BattleMgr(Services services);
  ~BattleMgr() override;
  BattleMgr(const BattleMgr&) = delete;
  BattleMgr& operator=(const BattleMgr&) = delete;

  // --- Links (non-owning; nullptr restores the default) -----------------------------------
  void setVillageView(BattleViewListener* view);
  void setWarLayer(WarLayerListener* layer);
  void setGuild(simulation::GuildListener* guild);
  void setTargetSource(BattleTargetSource* targets) { targets_ = targets; }
  void setPacket(WarPacket* packet);

  // --- Setting up and running ---------------------------------------------------------------
  void refreshMyTeam();
  // False (nothing set up) when no target with that id is known.
  bool newBattle(std::uint32_t targetId);
  bool newResultBattle(std::uint32_t attackerId);
  // False when no battle has been set up since the last one closed.
  bool startBattle(bool attack);
  void startBattleCallback(float dt);
  void addBattleTeam(int side, bool unused = false);
  void refreshBattleTeam(int side);
  void update(float dt);
  void battleEnd();
  void showBattleEnd();

  // Fills `team` from an army of `armySize` soldiers and a weapon map (item id -> count).
  void createTeamSoldier(Team& team, double armySize, const std::map<int, double>& weapons);

  // --- BattleField --------------------------------------------------------------------------
  Soldier* getNearestSoldier(int side, float position, float reach) override;
  void updateMovement(int side, int type, float position) override;
  void damgeEffect(int side, int type, int mark) override;
  void deadSoldier(int side, int type, int troops) override;

  // --- Queries ------------------------------------------------------------------------------
  double getSoldierCount(int side) const;
  Team* getTeam(int side) const { return side == 0 ? myTeam_.get() : enemyTeam_.get(); }
  bool isIdle() const { return idle_; }
  bool isRunning() const { return running_; }
  bool isEnded() const { return ended_; }
  bool isWaitingToStart() const { return startDelay_ > 0.0f; }
  bool isAttack() const { return attack_; }
  bool isReplay() const { return replay_; }
  int getDefendingSide() const { return defendingSide_; }
  int getWinnerSide() const { return winnerSide_; }
  bool attackerWon() const { return attackerWon_; }
  std::uint32_t getEnemyId() const { return enemyId_; }
  // Loot slots in the order resource 1, resource 3, resource 2; at most one is non-zero.
  const std::array<std::int32_t, 3>& getLoot() const { return loot_; }
  std::int32_t getLootTotal() const { return loot_[0] + loot_[1] + loot_[2]; }
  double getOwnLosses() const { return ownLosses_; }
  double getKills() const { return kills_; }
  float getElapsed() const { return elapsed_; }
  int getStepsPerFrame() const { return stepsPerFrame_; }
  float getFortificationTimer() const { return fortificationTimer_; }
  void setFromWarLayer(bool fromWarLayer) { fromWarLayer_ = fromWarLayer; }
  bool isFromWarLayer() const { return fromWarLayer_; }

  static constexpr float kFieldLength = 1.0f;
  static constexpr float kFortificationInterval = rules::kFortificationInterval;
  static constexpr float kFortificationReach = rules::kFortificationReach;
  static constexpr float kMarchEnd = 1.2f;
  static constexpr float kDefenceStartDelay = 1.0f;

private:
  void prepareOwnGroups();
  bool setUpBattle(WarTarget* target, std::uint32_t enemyId, bool replay);
  void runSteps(float dt);
  bool winnersArrived() const;
  void settleLoot(const Team& source);
  rules::ItemLookup itemLookup() const;

  Services services_;
  GameDraws draws_;
  BattleViewListener* view_;
  WarLayerListener* warLayer_;
  simulation::GuildListener* guild_;
  BattleTargetSource* targets_ = nullptr;
  WarPacket* packet_;

  engine::RefPtr<Team> myTeam_;
  engine::RefPtr<Team> enemyTeam_;
  std::uint32_t enemyId_ = 0;
  bool replay_ = false;
  bool attack_ = false;
  int defendingSide_ = 1;
  bool running_ = false;
  bool ended_ = false;
  bool idle_ = true;
  bool fromWarLayer_ = false;
  int winnerSide_ = 0;
  bool attackerWon_ = false;
  float fortificationTimer_ = 0.0f;
  std::array<std::int32_t, 3> loot_{};
  double ownLosses_ = 0.0;
  double kills_ = 0.0;
  float elapsed_ = 0.0f;
  int stepsPerFrame_ = 4;
  float startDelay_ = 0.0f;  // a defence starts this many seconds after startBattle
};

}  // namespace war

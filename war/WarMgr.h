// Whom the player can fight and who fought the player: the two random targets the server offers,
// the challenge target fetched by request (a named player, a revenge, or a player of a challenged
// clan), the attacks other players made while the game ran (replayed as defence battles), and the
// defence records the war screen lists. Asks the server for targets and for permission to fight,
// gates battles with the can-battle flag, applies the losses of attacks made while the game was
// closed, and keeps targets and records in the encrypted store (records live just under 7 days).
//
// Owns its targets and records. Holds non-owning: the store, the clock, the catalogue, the
// player, the battle simulation, the war screen, the clan and hair managers and the packet
// manager; an unset link is a no-op default. Not for fighting (BattleMgr) or drawing (the war
// screen). Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "simulation/WarListener.h"
#include "war/BattleTargetSource.h"
#include "war/WarLayerListener.h"
#include "war/WarPacket.h"
#include "war/WarRecord.h"
#include "war/WarTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class GuildListener;
class HairListener;
class PlayerMgr;
}  // namespace simulation
namespace zkextension {
class EncryptMgr;
class UtilMgr;
}  // namespace zkextension

namespace war {

class BattleMgr;

class WarMgr : public BattleTargetSource, public simulation::WarListener {
public:
  using DeviceClock = std::function<std::uint32_t()>;

  struct Services {
    zkextension::EncryptMgr* store = nullptr;              // none: nothing saved or read
    const zkextension::UtilMgr* clock = nullptr;           // none: the device clock
    const catalogue::GameSettingMgr* catalogue = nullptr;  // none: every weapon is dropped
    simulation::PlayerMgr* player = nullptr;               // none: offline raids take nothing
    DeviceClock deviceClock;                               // empty: the system clock
  };

  static constexpr std::int64_t kRecordLife = 604799;  // seconds a record is kept after its attack

  static WarMgr* sharedMgr();
  static WarMgr* peekMgr();  // the process instance if it exists, without creating it
  static void purgeMgr();

  // Loads the stored targets and records at once.
  explicit WarMgr(Services services);
  ~WarMgr() override;
  WarMgr(const WarMgr&) = delete;
  WarMgr& operator=(const WarMgr&) = delete;

  // --- Links (non-owning; nullptr restores the default) -----------------------------------
  void setWarLayer(WarLayerListener* layer);
  void setGuild(simulation::GuildListener* guild);
  void setHair(simulation::HairListener* hair);
  void setPacket(WarPacket* packet);
  void setBattle(BattleMgr* battle) { battle_ = battle; }

  // --- Requests ---------------------------------------------------------------------------
  void getNewWarTarget();
  void requestWarTarget(std::uint32_t id, int type);
  void requestBattle(std::uint32_t playerId);
  void requestMissingName();

  // --- Replies ----------------------------------------------------------------------------
  void createWarTarget(std::uint32_t id, double armySize, int flag, const std::string& shortForm);
  void addWarTargetItem(std::uint32_t id, int itemId, double count);
  bool completeWarTarget(std::uint32_t id);
  void runLayerRefresh();
  void requestBattleSuccess();
  void requestBattleFail();
  void createResultWarTarget(std::uint32_t id, double armySize, std::int32_t attackTime, int flag,
                             const std::string& shortForm);
  void addResultWarTargetItem(std::uint32_t id, int itemId, double count);
  void offlineBattleResult(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                           std::int32_t armySize, bool win);
  // Hairs the targets' troops wear; no reply fills them yet.
  void addWarTargetHair(std::uint32_t targetId, std::uint32_t hairId);
  void addResultWarTargetHair(std::uint32_t targetId, std::uint32_t hairId);

  // --- Queries and operations ---------------------------------------------------------------
  std::vector<std::uint32_t> getWarTargetList() const;
  WarTarget* getWarTarget(std::uint32_t id) override;
  WarTarget* getResultWarTarget(std::uint32_t id) override;
  WarTarget* getOneResultWarTarget();
  WarTarget* getChallengeTarget() const { return challenge_.get(); }
  bool haveOnlineBattle() override { return !pending_.empty(); }
  std::size_t getPendingCount() const { return pending_.size(); }
  void removeOneResultWarTarget();
  void removeChallenge();
  bool canBattle() override { return canBattle_; }
  void setCanBattle(bool allowed) override { canBattle_ = allowed; }
  bool isBattleReady() override;
  void armyChanged() override;

  void addWarRecord(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm, std::int32_t armySize,
                    int resourceType, std::int32_t amount, bool win, bool finished);
  void updateRecordToFinish(std::uint32_t id, int resourceType, std::int32_t amount);
  const std::vector<engine::RefPtr<WarRecord>>& getWarRecords() const { return records_; }

  std::uint32_t getTargetListTime() const { return targetListTime_; }
  int getRequestType() const { return requestType_; }
  std::uint32_t getRequestedTargetId() const { return requestedTargetId_; }
  std::uint32_t getRequestedBattleId() const { return requestedBattleId_; }
  int getOutstandingTargets() const { return outstandingTargets_; }

  // --- Store --------------------------------------------------------------------------------
  void save();
  void saveRecord();
  void load();

private:
  std::uint32_t now() const;
  std::uint32_t deviceNow() const;
  bool knownItem(int itemId) const;
  void askName(std::uint32_t id);

  Services services_;
  WarLayerListener* layer_;
  simulation::GuildListener* guild_;
  simulation::HairListener* hair_;
  WarPacket* packet_;
  BattleMgr* battle_ = nullptr;

  std::map<std::uint32_t, engine::RefPtr<WarTarget>> targets_;
  std::uint32_t targetListTime_ = 0;
  engine::RefPtr<WarTarget> challenge_;
  std::vector<engine::RefPtr<WarTarget>> pending_;
  int outstandingTargets_ = 0;
  std::vector<engine::RefPtr<WarRecord>> records_;
  std::uint32_t requestedTargetId_ = 0;
  int requestType_ = 0;
  std::uint32_t requestedBattleId_ = 0;
  bool canBattle_ = true;
};

}  // namespace war

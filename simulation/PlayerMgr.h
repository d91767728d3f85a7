// The player's civilisation: nine resources and their rates, the job arrangement and starvation,
// technologies, owned items and the build queue, god power, the daily counters, the save in the
// store and the single offline catch-up tick. One class over a plain PlayerState; the arithmetic
// lives in PlayerRules, and the rules over the state by concern in ResourceRules, PeopleRules,
// GodPowerRules, OwnedItemRules, MilestoneRules and SaveRecord (the store's layout), so each can
// be tested alone. PlayerMgr applies them and tells its listeners.
//
// Owns its PlayerState. Holds non-owning: the catalogue, the store, the game clock, the tutorial
// and every listener (screens and the managers above the simulation). A listener that is not
// registered (or set back to nullptr) is a no-op default, so the simulation runs on its own.
// Listeners must unregister before they are destroyed.
//
// Not for: drawing or touch handling (screens), server traffic (PacketListener carries it), the
// catalogue's content. Main thread only.
#pragma once

#include "simulation/GuildListener.h"
#include "simulation/HairListener.h"
#include "simulation/MainGameListener.h"
#include "simulation/ManagementPanelListener.h"
#include "simulation/PacketListener.h"
#include "simulation/PlayerState.h"
#include "simulation/ResourceBarListener.h"
#include "simulation/SaveHealth.h"
#include "simulation/ReturnReport.h"
#include "simulation/TutorialMgr.h"
#include "simulation/VillageViewListener.h"
#include "simulation/WarListener.h"
#include "simulation/WarScreenListener.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {
class GameSettingMgr;
class ItemSetting;
class ResearchSetting;
}  // namespace catalogue

namespace zkextension {
class EncryptMgr;
class UtilMgr;
}  // namespace zkextension

namespace simulation {

class PlayerMgr : public TutorialFactSource {
public:
  using DeviceClock = std::function<std::uint32_t()>;

  // What the manager works with; none of it is owned. A null catalogue means no content (every
  // lookup fails), a null store means nothing is saved or read, a null clock means the device
  // clock, a null tutorial means no tutorial.
  struct Services {
    const catalogue::GameSettingMgr* catalogue = nullptr;
    zkextension::EncryptMgr* store = nullptr;
    const zkextension::UtilMgr* clock = nullptr;
    TutorialMgr* tutorial = nullptr;
    DeviceClock deviceClock;  // seconds of the device clock; empty: the system clock
    // Whether rewarded videos can be shown (an advert network); empty: they can. Without them no
    // queue entry is offered a speed-up by video.
    std::function<bool()> rewardedVideo;
  };

  // The process instance over the process catalogue, store, clock and tutorial.
  static PlayerMgr* sharedMgr();
  static PlayerMgr* peekMgr();  // the process instance if it exists, without creating it
  static void purgeMgr();

  explicit PlayerMgr(Services services);
  ~PlayerMgr() override;
  PlayerMgr(const PlayerMgr&) = delete;
  PlayerMgr& operator=(const PlayerMgr&) = delete;

  // --- Listeners (non-owning; nullptr restores the no-op default) -------------------------
  void setResourceBar(ResourceBarListener* listener);
  void setManagementPanel(ManagementPanelListener* listener);
  void setVillageView(VillageViewListener* listener);
  void setWarScreen(WarScreenListener* listener);
  void setMainGame(MainGameListener* listener);
  void setGuild(GuildListener* listener);
  void setWar(WarListener* listener);
  void setPacket(PacketListener* listener);
  // Whether the game's servers can be asked at all; false offline, where an online-only action
  // is refused with kOffline before anything is taken.
  bool isOnline() const { return packet_->isConnected(); }
  static constexpr const char* kOffline = "You are playing offline:\nthis needs the game's server.";
  void setHair(HairListener* listener);

  // --- Resources and the tick ------------------------------------------------------------
  double getResource(int i) const;
  double getResourceLimit(int i) const;
  bool enoughResource(int i, double x) const;
  double addResource(int i, double x);  // the amount actually added
  void consumeResource(int i, double x);
  double getResourcePerSec(int i) const;
  void boostSpeed(int i, double seconds, double speed);
  double getBoostTimeLeft(int i) const;
  double getBoostSpeed(int i) const;
  void setGuildEffect(double factor);
  double addTapResource(int i);
  void update(double dt, bool offline);

  // --- Population and jobs ---------------------------------------------------------------
  double getPPLArrange(int j) const;
  double getPPLArrangeLimit(int j) const;
  void calcPPLArrange(int j);
  void refreshAllPPLArrange();
  void calcFoodWaterConsume();
  bool addPPLArrange(int j, double n, bool fromUnemployed);
  bool removePPLArrange(int j, double n, bool toUnemployed = true);
  void deadPPL(double n);
  double getDeadPPLCount() const;
  void killSoldier(double n);
  int getVillagerCount() const;
  double getTrainingCount() const;  // villagers in queue entries of type 3

  // --- Technologies ------------------------------------------------------------------------
  bool haveTech(int id) const;
  bool researchTech(int id);  // false without a catalogue record
  void setTech(int id, bool recalc);
  void finishResearch();
  void calcNextTech();
  bool isItemAvailable(int id) const;
  const std::vector<int>& getTechList() const { return state_.researchOrder; }
  const std::vector<int>& getNextTechList() const { return state_.nextTechs; }
  int getCurrentResearch() const { return state_.currentResearch; }
  double getResearchTimeLeft() const { return state_.researchTimeLeft; }
  double getTapBonus() const { return state_.tapBonus; }

  // --- Items ---------------------------------------------------------------------------------
  void addItem(int id, double n, bool showBuildings);
  void removeItem(int id, double n);
  double getItem(int id) const;
  const std::map<int, double>& getItemMap() const { return state_.items; }
  std::vector<int> getItemList(int group) const;
  void refreshVillageObject();
  static int getBuildingCount(double count);
  void calcProductConsume();

  // --- Build queue -------------------------------------------------------------------------
  void addQueueObject(int type, int id, double n);
  void updateQueueTime(double dt);
  void finishQueueItem(int type, int id);
  void finishAllQueueItem();
  std::map<std::string, QueueObject> getQueueList() const { return state_.queue; }

  // --- God power and counters ----------------------------------------------------------------
  int getGodPowerLv() const { return state_.godLevel; }
  double getGodPowerExp() const { return state_.godExp; }
  double getGodPowerNextExp() const { return state_.godNextExp; }
  void calcGodPowerExp();
  void godPowerLvUp();
  void godPowerLvUpCallback();

  void addBattleCoin(int n);
  bool canAddBattleCoin();
  void saveBattleCoin();
  void refillAdCount();
  void clickAd();
  bool canRefreshByAd(double seconds) const;
  bool rewardedVideoAvailable() const;
  void saveAdData();
  int getAdLeft() const { return state_.adLeft; }
  void addBattleCount() { ++state_.battleCount; }
  int getBattleCount() const { return state_.battleCount; }
  bool canRate() const;
  void setHaveRate();
  void startBattle();
  // Ends the battle; when the rating rules allow it and the game has not asked yet since it
  // started, the main scene is asked to prompt for a rating.
  void finishBattle();
  bool isInBattle() const { return state_.inBattle; }
  void runOnlineBattle();
  // The new-technology popup closed: the milestones are looked at now (and every second online).
  void setReadyForMilestone();
  bool isReadyForMilestone() const { return state_.readyForMilestone; }
  // Pays every milestone that is due (technology researched, amount held) once, tells the main
  // scene, and saves the paid ones ("ms_count", "ms_%d").
  void checkMilestones();
  void saveMilestones();

  // --- Save, load and the server ---------------------------------------------------------------
  // kSaved: on disk. kFailed: the store could not write it (saveHealth() says why; it is tried
  // again, and the player is told while it keeps failing). kNothingToSave: no account yet, or
  // no store.
  enum class SaveResult { kSaved, kFailed, kNothingToSave };
  SaveResult saveLastUpdate();
  const SaveHealth& saveHealth() const { return saveHealth_; }
  void resumeLastUpdate(bool showBuildings);
  void reset();
  // The summary of the last catch-up that was long enough to tell the player about, once: taking
  // it clears it.
  std::optional<ReturnReport> takeReturnReport();
  bool hasReturnReport() const { return unreported_.has_value(); }
  bool hasAccount() const { return !state_.noAccount; }
  void setAccountName(const std::string& name) { state_.accountName = name; }
  const std::string& getAccountName() const { return state_.accountName; }
  void sendUpdateName();
  void updateName();
  void sendInfo();
  void sendBattleResult(std::uint32_t target, double value, float a, float b);
  void requestRanking(bool force);

  // --- Tutorial ---------------------------------------------------------------------------------
  void tutorialMsg(int id, int tab);
  void showTutorialMsg(int hint);
  TutorialFacts tutorialFacts() const override;

  // --- Listeners for the managers beside the simulation -----------------------------------------
  // The main scene's effects (alerts, the loading cover, tabs, ...) for the clan, war, battle and
  // hair managers and the screens, which have no link to the main scene of their own; the no-op
  // default while none is registered.
  ScreenEffects& screen() const { return *mainGame_; }
  // The war screen, told when the defence records changed.
  WarScreenListener& warScreen() const { return *warScreen_; }

  // --- Plain state --------------------------------------------------------------------------------
  const PlayerState& state() const { return state_; }
  // For tests and tools that set up a situation directly; the game changes the state only
  // through the operations above.
  PlayerState& mutableState() { return state_; }

private:
  const catalogue::ItemSetting* itemRecord(int id) const;
  const catalogue::ResearchSetting* researchRecord(int id) const;
  std::uint32_t now() const;
  std::uint32_t deviceNow() const;
  void refreshRateDisplay();
  void handleDirtyFlags();
  // Warns once when food or water is about to run out (ShortageRules), again only after it has
  // recovered. Online ticks only.
  void warnOfShortages();
  void completeQueueEntry(const QueueObject& entry);
  bool prayTutorialStarted() const;
  void readSave(bool showBuildings);
  void recordSave(bool ok);

  Services services_;
  PlayerState state_;
  SaveHealth saveHealth_;
  CatchUpRecord* catchUp_ = nullptr;  // non-owning; set only while the catch-up tick runs
  // The absence caught up whose report was not taken yet; a further load joins it.
  std::optional<CatchUpRecord> unreported_;
  bool askedForRating_ = false;  // once per run of the game, not saved
  // Shown warnings and news, not part of the saved state: a food or water warning given (until
  // the store recovers) and whether the deaths of the current shortage were told.
  bool foodWarned_ = false, waterWarned_ = false, deathsTold_ = false;

  ResourceBarListener* resourceBar_;
  ManagementPanelListener* panel_;
  VillageViewListener* village_;
  WarScreenListener* warScreen_;
  MainGameListener* mainGame_;
  GuildListener* guild_;
  WarListener* war_;
  PacketListener* packet_;
  HairListener* hair_;
};

}  // namespace simulation

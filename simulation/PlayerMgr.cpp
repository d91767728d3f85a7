// PlayerMgr: construction, listeners, resources, the tick and the tutorial hints. Jobs, research,
// items and the queue, god power and the counters, and the save live in the other PlayerMgr*.cpp.
#include "simulation/PlayerMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "host/Host.h"
#include "simulation/ResourceRules.h"
#include "simulation/ShortageRules.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace simulation {

using namespace rules;

namespace {

// The listener pointers start at these defaults and return to them, so the manager can call
// through a pointer without testing it for null.
ResourceBarListener noResourceBar;
ManagementPanelListener noPanel;
VillageViewListener noVillage;
WarScreenListener noWarScreen;
MainGameListener noMainGame;
GuildListener noGuild;
WarListener noWar;
PacketListener noPacket;
HairListener noHair;

// A function-local static is built on first use, so it does not depend on the order in which other
// files' statics are initialised. It is empty until sharedMgr fills it and again after purgeMgr.
std::unique_ptr<PlayerMgr>& instance() {
  static std::unique_ptr<PlayerMgr> mgr;
  return mgr;
}

}  // namespace

// Builds the manager on the first call and again on the first call after a purge, so a pointer
// obtained before purgeMgr must not be used afterwards.
PlayerMgr* PlayerMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    Services services;
    services.catalogue = catalogue::GameSettingMgr::sharedMgr();
    services.store = zkextension::EncryptMgr::sharedMgr();
    services.clock = zkextension::UtilMgr::sharedMgr();
    services.tutorial = TutorialMgr::sharedMgr();
    services.rewardedVideo = [] { return host::current().hasRewardedVideo(); };
    mgr = std::make_unique<PlayerMgr>(std::move(services));
  }
  return mgr.get();
}

// Unlike sharedMgr this never creates the manager: it gives null before the first use and after a
// purge.
PlayerMgr* PlayerMgr::peekMgr() {
  return instance().get();
}

void PlayerMgr::purgeMgr() {
  instance().reset();
}

PlayerMgr::PlayerMgr(Services services)
    : services_(std::move(services)),
      resourceBar_(&noResourceBar),
      panel_(&noPanel),
      village_(&noVillage),
      warScreen_(&noWarScreen),
      mainGame_(&noMainGame),
      guild_(&noGuild),
      war_(&noWar),
      packet_(&noPacket),
      hair_(&noHair) {
  // The tutorial receives a raw pointer to this object; the destructor takes it back, so the
  // tutorial must still exist when the manager is destroyed.
  if (services_.tutorial != nullptr) {
    services_.tutorial->setFactSource(this);
  }
  calcGodPowerExp();
  calcNextTech();
}

PlayerMgr::~PlayerMgr() {
  if (services_.tutorial != nullptr) {
    services_.tutorial->setFactSource(nullptr);
  }
}

// Null restores the default listener, here and in the setters below. A listener that goes away
// before the manager must therefore be unset with null, or the pointer dangles.
void PlayerMgr::setResourceBar(ResourceBarListener* l) {
  resourceBar_ = l != nullptr ? l : &noResourceBar;
}
void PlayerMgr::setManagementPanel(ManagementPanelListener* l) {
  panel_ = l != nullptr ? l : &noPanel;
}
void PlayerMgr::setVillageView(VillageViewListener* l) {
  village_ = l != nullptr ? l : &noVillage;
}
void PlayerMgr::setWarScreen(WarScreenListener* l) {
  warScreen_ = l != nullptr ? l : &noWarScreen;
}
void PlayerMgr::setMainGame(MainGameListener* l) {
  mainGame_ = l != nullptr ? l : &noMainGame;
}
void PlayerMgr::setGuild(GuildListener* l) {
  guild_ = l != nullptr ? l : &noGuild;
}
void PlayerMgr::setWar(WarListener* l) {
  war_ = l != nullptr ? l : &noWar;
}
void PlayerMgr::setPacket(PacketListener* l) {
  packet_ = l != nullptr ? l : &noPacket;
}
void PlayerMgr::setHair(HairListener* l) {
  hair_ = l != nullptr ? l : &noHair;
}

// Null without a catalogue, so callers have to test the result, as tutorialFacts does.
const catalogue::ItemSetting* PlayerMgr::itemRecord(int id) const {
  return services_.catalogue != nullptr ? services_.catalogue->getItem(id) : nullptr;
}

const catalogue::ResearchSetting* PlayerMgr::researchRecord(int id) const {
  return services_.catalogue != nullptr ? services_.catalogue->getResearch(id) : nullptr;
}

std::uint32_t PlayerMgr::deviceNow() const {
  if (services_.deviceClock) {
    return services_.deviceClock();
  }
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint32_t PlayerMgr::now() const {
  return services_.clock != nullptr ? services_.clock->getTime() : deviceNow();
}

// --- Resources ---------------------------------------------------------------------------------

double PlayerMgr::getResource(int i) const {
  return resource_rules::amount(state_, i);
}

double PlayerMgr::getResourceLimit(int i) const {
  return resource_rules::limit(state_, i);
}

bool PlayerMgr::enoughResource(int i, double x) const {
  return resource_rules::enough(state_, i, x);
}

// Adds up to the store's limit and returns the amount that fitted, which update records during a
// catch-up. Gold takes its own path: it has no limit, is rounded to a whole number and calls
// saveLastUpdate at once, without waiting for a dirty flag.
double PlayerMgr::addResource(int i, double x) {
  if (!resource_rules::valid(i)) {
    return 0.0;
  }
  double& r = state_.amount[i];
  if (i == kGold) {
    if (x > 0.0) {
      r += x;
      state_.dirtyResourceDisplay = true;
    }
    r = nearestWhole(r);
    saveLastUpdate();
    return x;
  }
  const double limit = state_.limit[i];
  double added = x;
  // Only the part that fits is added: with 95 held, a limit of 100 and x = 10, added becomes 5.
  if (r + x >= limit) {
    added = limit - r;
    if (i == kFood || i == kProduction || i == kWater || i == kPopulation) {
      showTutorialMsg(8);
    }
    // The store already stands above its limit. It is set to one below and then gains 1, so it
    // ends exactly at the limit: 120 held with a limit of 100 becomes 99, then 100.
    if (limit - r < 0.0) {
      r = limit - 1.0;
      added = 1.0;
    }
  }
  if (added > 0.0) {
    r += added;
    state_.dirtyResourceDisplay = true;
    resource_rules::syncMultipliers(state_, i);
    if (i == kPopulation) {
      calcPPLArrange(kJobUnemployed);
      // Left to the next handleDirtyFlags, so several changes within one tick cost a single
      // recalculation.
      state_.dirtyConsumption = true;
      refreshRateDisplay();
      if (state_.amount[kPopulation] >= 300.0) {
        showTutorialMsg(13);
      }
    }
  }
  return added;
}

void PlayerMgr::consumeResource(int i, double x) {
  resource_rules::consume(state_, i, x);
}

double PlayerMgr::getResourcePerSec(int i) const {
  return resource_rules::perSecond(state_, i);
}

void PlayerMgr::boostSpeed(int i, double seconds, double speed) {
  resource_rules::boost(state_, i, seconds, speed);
}

// An index that is not a resource gets neutral answers: no time left here, speed 1 below.
double PlayerMgr::getBoostTimeLeft(int i) const {
  return resource_rules::valid(i) ? state_.boostTime[i] : 0.0;
}

double PlayerMgr::getBoostSpeed(int i) const {
  return resource_rules::valid(i) ? state_.boostSpeed[i] : 1.0;
}

void PlayerMgr::setGuildEffect(double factor) {
  resource_rules::setGuildFactor(state_, factor);
}

// A tap earns experience as well as the resource. The experience is counted first and does not
// depend on the store, so tapping for a full resource still advances the level.
double PlayerMgr::addTapResource(int i) {
  if (!resource_rules::valid(i)) {
    return 0.0;
  }
  const auto step = tapExperience(state_.godExp, state_.godNextExp, prayTutorialStarted());
  state_.godExp = step.experience;
  if (step.levelUp) {
    godPowerLvUp();
  }
  return addResource(i, state_.tapBase + state_.tapBonus);
}

void PlayerMgr::refreshRateDisplay() {
  resourceBar_->refreshSpeed();
}

// --- The tick ----------------------------------------------------------------------------------

void PlayerMgr::handleDirtyFlags() {
  if (state_.dirtyArrangements) {
    state_.dirtyArrangements = false;
    refreshAllPPLArrange();
  }
  if (state_.dirtyResourceDisplay) {
    state_.dirtyResourceDisplay = false;
    panel_->updateResource();
  }
  if (state_.dirtyConsumption) {
    state_.dirtyConsumption = false;
    calcFoodWaterConsume();
  }
  if (state_.dirtyRateDisplay) {
    state_.dirtyRateDisplay = false;
    refreshRateDisplay();
  }
  if (state_.dirtyVillagers) {
    state_.dirtyVillagers = false;
    village_->updateVillager(getVillagerCount());
  }
  if (state_.dirtySave) {
    state_.dirtySave = false;
    saveLastUpdate();
  }
}

// One tick: pending flags, the queue, the resources by their rates, starvation, then the timers.
// With offline set, deaths, shortage warnings and the per-second and per-minute work are left out.
// A negative or non-finite dt is dropped, since it would spread through the amounts and timers.
void PlayerMgr::update(double dt, bool offline) {
  if (state_.noAccount || !std::isfinite(dt) || dt < 0.0) {
    return;
  }
  if (!offline && saveHealth_.retryDue(dt)) {
    state_.dirtySave = true;  // a failed save is tried again
  }
  handleDirtyFlags();
  updateQueueTime(dt);

  bool shortage = false;
  int shortOf = 0;  // the resource (food or water) that ran short
  for (int i = 0; i < kResourceCount; ++i) {
    // Read before the boost below can expire, so the tick in which a boost ends uses one rate for
    // the whole dt.
    const double rate = resource_rules::rate(state_, i);
    if (state_.boostTime[i] > 0.0) {
      state_.boostTime[i] -= dt;
      if (state_.boostTime[i] <= 0.0) {
        state_.boostTime[i] = 0.0;
        state_.boostSpeed[i] = 1.0;
        state_.dirtyRateDisplay = true;
      }
    }
    const double delta = rate * dt;
    if (delta > 0.0) {
      if (i == kPopulation) {
        // People multiply only while both food and water remain; otherwise the growth of this tick
        // is dropped, not saved for later.
        if (state_.amount[kFood] > 0.0 && state_.amount[kWater] > 0.0) {
          const double stored = addResource(kPopulation, delta);
          if (catchUp_ != nullptr) {
            catchUp_->produced[i] += delta;
            catchUp_->stored[i] += stored;
          }
        }
      } else {
        const double stored = addResource(i, delta);
        if (catchUp_ != nullptr) {
          // The two totals part when a store fills up: if 10 are produced and 5 fit, produced
          // grows by 10 and stored by 5.
          catchUp_->produced[i] += delta;
          catchUp_->stored[i] += stored;
        }
        // Prayer also feeds the god experience, by what was produced and not by what was stored,
        // so a full prayer store does not stop it. Only the online branch can level up.
        if (i == kPrayer) {
          if (offline) {
            state_.godExp = offlinePrayerExperience(state_.godExp, state_.godNextExp, delta, state_.baseRate[kPrayer]);
          } else {
            const auto step = onlinePrayerExperience(state_.godExp, state_.godNextExp, delta);
            state_.godExp = step.experience;
            if (step.levelUp) {
              godPowerLvUp();
            }
          }
        }
      }
    } else if (delta < 0.0) {
      // Asked before consuming, because the amount left afterwards no longer tells whether the
      // need was met.
      const bool enough = enoughResource(i, -delta);
      consumeResource(i, -delta);
      if (!enough && (i == kFood || i == kWater)) {
        shortage = true;
        if (shortOf == 0) shortOf = i;
      }
    }
  }

  if (shortage) {
    if (!offline) {
      // Villagers die in batches, at most one per tick, each time a second of shortage has built
      // up. Subtracting 1 keeps the remainder: 0.9 + 0.3 = 1.2 leaves 0.2 towards the next batch.
      state_.starveTimer += static_cast<float>(dt);
      if (state_.starveTimer >= 1.0f) {
        state_.starveTimer -= 1.0f;
        deadPPL(getDeadPPLCount());
        // The player is told once per famine; the flag falls only after a tick without shortage.
        if (!deathsTold_) {
          deathsTold_ = true;
          mainGame_->alertMsg(shortage_rules::dyingText(shortOf));
        }
      }
    }
    // The rates are redrawn here only when starvation begins, not on each hungry tick.
    if (!state_.starving) {
      state_.starving = true;
      refreshRateDisplay();
    }
  } else {
    state_.starveTimer = 0.0f;
    state_.starving = false;
    deathsTold_ = false;
  }
  if (!offline) warnOfShortages();

  if (!offline) {
    state_.secondTimer += static_cast<float>(dt);
    if (state_.secondTimer >= 1.0f) {
      state_.secondTimer -= 1.0f;
      // Starving costs 0.5 happiness a second. Otherwise happiness grows, but only while there is
      // room for more people; at the population limit it stays as it is.
      if (state_.starving) {
        consumeResource(kHappiness, 0.5);
      } else if (state_.amount[kPopulation] < state_.limit[kPopulation]) {
        addResource(kHappiness, happinessGain(state_.amount[kHappiness]));
      }
      checkMilestones();
    }
    state_.minuteTimer += static_cast<float>(dt);
    if (state_.minuteTimer >= 60.0f) {
      state_.dirtySave = true;
      if (adRefillDue(state_.adTime, now())) {
        refillAdCount();
      }
      guild_->saveAllName();
      if (!mainGame_->isLogoShowing()) {
        runOnlineBattle();
      }
    }
    state_.statusCountdown -= static_cast<float>(dt);
    if (state_.statusCountdown <= 0.0f) {
      sendInfo();
    }
  } else if (adRefillDue(state_.adTime, now())) {
    refillAdCount();
  }

  state_.rankingCountdown -= static_cast<float>(dt);
  if (state_.rankingCountdown <= 0.0f) {
    requestRanking(true);
  }
}

void PlayerMgr::requestRanking(bool force) {
  // Restarted here and not in update, so a request made by another caller also puts off the next
  // automatic one by 600 seconds.
  state_.rankingCountdown = 600.0f;
  guild_->requestRanking(force);
}

void PlayerMgr::warnOfShortages() {
  // Each store has its own flag, so a warning about food does not silence one about water.
  const std::pair<int, bool*> stores[] = {{kFood, &foodWarned_}, {kWater, &waterWarned_}};
  for (const auto& [i, warned] : stores) {
    // An empty store also sets the flag below, even when no warning is due, so the warning is
    // withdrawn only once something is in store again and it is not draining too fast.
    const bool due = shortage_rules::warns(state_.amount[i], getResourcePerSec(i));
    if (due && !*warned) mainGame_->alertMsg(shortage_rules::warningText(i));
    // Warned again only once the store has recovered (it no longer falls that fast); a warning
    // still showing or waiting then goes, as it is no longer true.
    if (due || state_.amount[i] <= 0) {
      *warned = true;
    } else if (*warned) {
      *warned = false;
      mainGame_->withdrawMsg(shortage_rules::warningText(i));
    }
  }
}

// --- Tutorial hints --------------------------------------------------------------------------

bool PlayerMgr::prayTutorialStarted() const {
  return services_.tutorial != nullptr && services_.tutorial->isStartOrCompleteTutorialState(18);
}

TutorialFacts PlayerMgr::tutorialFacts() const {
  TutorialFacts f;
  f.food = state_.amount[kFood];
  f.water = state_.amount[kWater];
  f.production = state_.amount[kProduction];
  f.population = state_.amount[kPopulation];
  f.buildingItem23 = getItem(23);
  f.soldiers = state_.jobs[kJobSoldier];
  // The largest single job, not the sum: 3, 8, 5 and 0 villagers give 8.
  f.busiestWorkerJob =
      std::max({state_.jobs[kJobFood], state_.jobs[kJobWater], state_.jobs[kJobProduction], state_.jobs[kJobPray]});
  f.godLevel = state_.godLevel;
  f.currentResearch = state_.currentResearch;
  f.hairLevel = hair_->getHairLevel();
  for (const auto& [id, count] : state_.items) {
    const catalogue::ItemSetting* record = itemRecord(id);
    // The highest count of one troop item, not the total: 4 of one and 9 of another give 9. Items
    // without a catalogue record are passed over.
    if (record != nullptr && record->getGroup() == kGroupTroop) f.mostOfOneWeapon = std::max(f.mostOfOneWeapon, count);
  }
  f.battlesFought = state_.battleCount;
  return f;
}

// Shows a hint if the tutorial accepts it, completes it with nextStep and then announces the state
// that follows. A tab of -1 means that no tab is marked.
void PlayerMgr::tutorialMsg(int id, int tab) {
  TutorialMgr* tutorial = services_.tutorial;
  if (tutorial == nullptr || !tutorial->checkOneTutorial(id, false)) {
    return;
  }
  // Must come before nextStep, after which getMsg may already belong to the following state.
  mainGame_->showTutorialMessage(tutorial->getMsg());
  // A state that starts may unlock a tab: the tab bar is brought up to date every time.
  mainGame_->updateTabButtons();
  if (tab != -1) {
    mainGame_->showTabAttention(tab);
  }
  tutorial->nextStep();
  // Finishing it may have started the next automatic state: its goal is told at once too.
  const int next = tutorial->getCurrentState();
  // 0 stands for no current state, and an unchanged id means nothing new has started; in both
  // cases there is no further message.
  if (next != 0 && next != id) {
    mainGame_->showTutorialMessage(tutorial->getMsg());
    mainGame_->updateTabButtons();
    const int mark = tutorial_rules::hintTab(next);
    if (mark > 0) mainGame_->showTabAttention(mark);
  }
}

void PlayerMgr::showTutorialMsg(int hint) {
  const int tab = tutorial_rules::hintTab(hint);
  // Returns before the tutorial is asked, so a hint without a tab entry neither shows nor advances
  // anything.
  if (tab == tutorial_rules::kNoTab) {
    return;
  }
  tutorialMsg(hint, tab);
}

}  // namespace simulation

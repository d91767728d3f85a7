// PlayerMgr: the save in the store, reading it back with the offline catch-up, the new-player
// path, the account name and the reports to the server.
#include "simulation/PlayerMgr.h"

#include "simulation/StoreKey.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace simulation {

using namespace rules;

namespace {

// Bounds for values read from a damaged or edited store. Real saves stay far below them; they
// keep later arithmetic (limits raised per unit, level-ups) finite and defined.
constexpr double kMaxLoadedCount = 1e12;
constexpr int kMaxLoadedLevel = 1000000;

std::uint32_t toClock(std::int64_t seconds) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, UINT32_MAX));
}

double loadedCount(double x) {
  return std::min(finiteNonNegative(x), kMaxLoadedCount);
}

float loadedSeconds(float x) {
  return std::isfinite(x) && x > 0.0f ? x : 0.0f;
}

int wholeCount(double x) {
  return static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(INT_MAX)));
}

long wholePart(double x) {
  if (!std::isfinite(x)) {
    return 0;
  }
  return static_cast<long>(std::clamp(std::trunc(x), static_cast<double>(LONG_MIN), static_cast<double>(LONG_MAX)));
}

}  // namespace

void PlayerMgr::reset() {
  // The account and the save marks belong to the installation, not to the game being reset.
  const bool noAccount = state_.noAccount;
  std::string accountName = std::move(state_.accountName);
  const bool saved = state_.saved;
  const std::uint32_t lastSaveTime = state_.lastSaveTime;
  state_ = PlayerState{};
  state_.noAccount = noAccount;
  state_.accountName = std::move(accountName);
  state_.saved = saved;
  state_.lastSaveTime = lastSaveTime;
  calcGodPowerExp();
  calcNextTech();
}

std::optional<ReturnReport> PlayerMgr::takeReturnReport() {
  return std::exchange(returnReport_, std::nullopt);
}

PlayerMgr::SaveResult PlayerMgr::saveLastUpdate() {
  if (state_.noAccount) {
    return SaveResult::kNothingToSave;
  }
  state_.saved = true;
  state_.lastSaveTime = now();
  zkextension::EncryptMgr* store = services_.store;
  if (store != nullptr) {
    store->setBoolForKey("save", true);
    store->setLongForKey("time", static_cast<long>(state_.lastSaveTime));
    store->setStringForKey("accname", state_.accountName);
    store->setBoolForKey("isbattle", state_.inBattle);
    store->setBoolForKey("save104", true);
    for (int i = 0; i < kResourceCount; ++i) {
      store->setDoubleForKey(storeKey("r_%d", i), state_.amount[i]);
    }
    for (int j = 0; j < kJobCount; ++j) {
      store->setDoubleForKey(storeKey("p_pa_%d", j), state_.jobs[j]);
    }
    store->setIntegerForKey("itemcount", static_cast<int>(state_.items.size()));
    int i = 0;
    for (const auto& [id, count] : state_.items) {
      store->setIntegerForKey(storeKey("i_%d", i), id);
      store->setDoubleForKey(storeKey("ic_%d", i), count);
      ++i;
    }
    store->setIntegerForKey("techcount", static_cast<int>(state_.researchOrder.size()));
    i = 0;
    for (int id : state_.researchOrder) {
      store->setIntegerForKey(storeKey("tech_%d", i++), id);
    }
    store->setIntegerForKey("qcount", static_cast<int>(state_.queue.size()));
    i = 0;
    for (const auto& [key, entry] : state_.queue) {
      store->setIntegerForKey(storeKey("qt_%d", i), entry.getType());
      store->setIntegerForKey(storeKey("qv_%d", i), entry.getId());
      store->setIntegerForKey(storeKey("qc_%d", i), wholeCount(entry.getCount()));
      store->setFloatForKey(storeKey("qtt_%d", i), entry.getTotalTime());
      store->setFloatForKey(storeKey("qtl_%d", i), entry.getTimeLeft());
      store->setBoolForKey(storeKey("qtad_%d", i), entry.hasAdOffer());
      ++i;
    }
    store->setIntegerForKey("gpl", state_.godLevel);
    store->setDoubleForKey("gde", state_.godExp);
    store->setIntegerForKey("rtid", state_.currentResearch);
    store->setDoubleForKey("rttime", state_.researchTimeLeft);
    store->setIntegerForKey("battle_count", state_.battleCount);
    store->setBoolForKey("have_rate", state_.haveRated);
    recordSave(store->flush());
  }
  state_.minuteTimer = 0.0f;
  state_.dirtySave = false;
  if (store == nullptr) return SaveResult::kNothingToSave;
  return saveHealth_.lastSaveFailed() ? SaveResult::kFailed : SaveResult::kSaved;
}

void PlayerMgr::recordSave(bool ok) {
  // The player is told the way the failure was told: by an alert, so that neither waits behind
  // a tutorial bubble.
  zkextension::AlertPresenter* presenter = zkextension::alertPresenter();
  if (ok) {
    if (saveHealth_.saved(state_.lastSaveTime) == SaveHealth::Notice::kSavingAgain && presenter != nullptr) {
      presenter->showWithCallback(savingAgainTitle(), savingAgainMessage(), "OK", "", "", 0, nullptr);
    }
    return;
  }
  const zkextension::EncryptMgr& store = *services_.store;
  const SaveHealth::Notice notice =
      saveHealth_.failed(saveProblemFor(store.lastFlushErrorCode()), store.lastFlushError());
  if (notice != SaveHealth::Notice::kFailing || presenter == nullptr) return;
  presenter->showWithCallback(
      saveFailingTitle(),
      saveFailingMessage(saveHealth_.problem(), saveHealth_.error(), saveHealth_.lastGoodSave(), state_.lastSaveTime),
      "OK", "", "", 0, nullptr);
}

void PlayerMgr::resumeLastUpdate(bool showBuildings) {
  zkextension::EncryptMgr* store = services_.store;
  const bool haveSave = store != nullptr && store->getBoolForKey("save", false);
  returnReport_.reset();
  reset();
  if (!haveSave) {
    state_.statusCountdown = 180.0f;
    refillAdCount();
    packet_->setSequence(1, 0);
    packet_->createLiteAccount();
  } else {
    readSave(showBuildings);
  }
  state_.minuteTimer = 0.0f;
}

void PlayerMgr::readSave(bool showBuildings) {
  zkextension::EncryptMgr& store = *services_.store;

  // Every list below was written from index 0 without gaps, so its first missing entry ends it,
  // whatever its stored count says: a damaged count can neither run the loop for billions of
  // rounds nor make up entries.
  const std::uint32_t savedAt = toClock(store.getLongForKey("time", 0));
  saveHealth_.loadedSaveFrom(savedAt);
  state_.accountName = store.getStringForKey("accname", "");
  state_.inBattle = store.getBoolForKey("isbattle", false);
  const bool serverTime = store.getBoolForKey("save104", false);
  for (int i = 0; i < kResourceCount; ++i) {
    state_.amount[i] = loadedCount(store.getDoubleForKey(storeKey("r_%d", i), 0.0));
  }
  state_.amount[kGold] = nearestWhole(state_.amount[kGold]);
  for (int j = 0; j < kJobCount; ++j) {
    state_.jobs[j] = nearestWhole(loadedCount(store.getDoubleForKey(storeKey("p_pa_%d", j), 0.0)));
  }

  const int itemCount = store.getIntegerForKey("itemcount", 0);
  for (int i = 0; i < itemCount; ++i) {
    const int id = store.getIntegerForKey(storeKey("i_%d", i), INT_MIN);
    if (id == INT_MIN) {
      break;
    }
    addItem(id, loadedCount(store.getDoubleForKey(storeKey("ic_%d", i), 0.0)), showBuildings);
  }

  const int techCount = store.getIntegerForKey("techcount", 0);
  for (int i = 0; i < techCount; ++i) {
    const int id = store.getIntegerForKey(storeKey("tech_%d", i), INT_MIN);
    if (id == INT_MIN) {
      break;
    }
    setTech(id, false);
  }

  const int queueCount = store.getIntegerForKey("qcount", 0);
  for (int i = 0; i < queueCount; ++i) {
    const int type = store.getIntegerForKey(storeKey("qt_%d", i), INT_MIN);
    const int id = store.getIntegerForKey(storeKey("qv_%d", i), INT_MIN);
    if (type == INT_MIN || id == INT_MIN) {
      break;
    }
    const int count = store.getIntegerForKey(storeKey("qc_%d", i), 0);
    const bool trainsForJob = type == kQueueTraining && id >= 0 && id < kJobUnemployed;
    if ((!trainsForJob && type != kQueueBuilding) || count <= 0) {
      continue;  // nothing that could ever complete
    }
    QueueObject entry(type, id, count, loadedSeconds(store.getFloatForKey(storeKey("qtt_%d", i), 0.0f)),
                      loadedSeconds(store.getFloatForKey(storeKey("qtl_%d", i), 0.0f)),
                      store.getBoolForKey(storeKey("qtad_%d", i), false) && rewardedVideoAvailable());
    state_.queue.insert_or_assign(entry.key(), entry);
  }

  state_.godLevel = std::clamp(store.getIntegerForKey("gpl", 1), 1, kMaxLoadedLevel);
  state_.godExp = finiteNonNegative(store.getDoubleForKey("gde", 0.0));
  state_.currentResearch = store.getIntegerForKey("rtid", 0);
  state_.researchTimeLeft = finiteNonNegative(store.getDoubleForKey("rttime", 0.0));
  if (state_.currentResearch != 0 && researchRecord(state_.currentResearch) == nullptr) {
    state_.currentResearch = 0;  // a technology the catalogue no longer has cannot finish
    state_.researchTimeLeft = 0.0;
  }
  state_.battleCount = std::max(0, store.getIntegerForKey("battle_count", 0));
  state_.haveRated = store.getBoolForKey("have_rate", false);

  const std::uint32_t current = serverTime ? now() : deviceNow();

  state_.adTime = toClock(store.getLongForKey("ad_time", 0));
  state_.adLeft = std::clamp(store.getIntegerForKey("ad_left", 0), 0, 2);

  const int coinCount = store.getIntegerForKey("bcoin_count", 0);
  for (int i = 0; i < coinCount; ++i) {
    const std::int64_t received = store.getLongForKey(storeKey("bcoin_t_%d", i), -1);
    if (received < 0) {
      break;
    }
    const int coins = std::max(0, store.getIntegerForKey(storeKey("bcoin_c_%d", i), 0));
    if (static_cast<std::int64_t>(current) - received <= static_cast<std::int64_t>(kDaySeconds)) {
      state_.battleCoins[toClock(received)] = coins;
    }
  }

  loadMilestones();

  state_.noAccount = false;
  calcGodPowerExp();
  hair_->followGodPowerLevel(state_.godLevel);
  calcNextTech();
  // The multipliers follow happiness and morale; the amounts were read directly.
  syncMultipliers(kHappiness);
  syncMultipliers(kMorale);
  recalcPrayer();
  refreshAllPPLArrange();
  state_.dirtyVillagers = true;

  CatchUpRecord record;
  record.leftAt = savedAt;
  record.returnedAt = current;
  record.secondsAway = secondsAway(savedAt, current);
  record.before = state_.amount;
  catchUp_ = &record;
  update(record.secondsAway, true);
  catchUp_ = nullptr;
  record.after = state_.amount;
  record.limits = state_.limit;
  record.starving = state_.starving;
  if (worthReporting(record.secondsAway)) {
    returnReport_ = summariseCatchUp(record);
  }

  panel_->updateAllItemValue();
  panel_->updateWaitingItem();
  guild_->loadSave();
  packet_->setSequence(3, 0);
  packet_->getBattleResultOffline();
}

// --- Account and server reports ---------------------------------------------------------------------

void PlayerMgr::sendUpdateName() {
  packet_->updateCharname(state_.accountName);
}

void PlayerMgr::updateName() {
  state_.noAccount = false;
  saveLastUpdate();
}

void PlayerMgr::sendInfo() {
  state_.statusCountdown = 180.0f;
  const auto& r = state_.amount;
  PlayerStatusReport report;
  report.population = static_cast<float>(r[kPopulation]);
  report.water = static_cast<float>(r[kWater]);
  report.food = static_cast<float>(r[kFood]);
  report.production = static_cast<float>(r[kProduction]);
  report.faith = static_cast<float>(r[kFaith]);
  report.happiness = wholePart(r[kHappiness]);
  report.morale = wholePart(r[kMorale]);
  report.prayer = wholePart(r[kPrayer]);
  report.gold = wholePart(r[kGold]);
  for (int j = 0; j < 5; ++j) {
    report.jobs[j] = static_cast<float>(state_.jobs[j]);
  }
  report.itemEntries = static_cast<int>(state_.items.size());
  report.timeStamp = packet_->getTimeStamp();
  packet_->sendPlayerStatus(report);
  if (!state_.items.empty()) {
    std::vector<int> ids;
    std::vector<float> counts;
    for (const auto& [id, count] : state_.items) {
      if (count > 0.0) {
        ids.push_back(id);
        counts.push_back(static_cast<float>(count));
      }
    }
    packet_->sendPlayerItem(0, ids, counts, report.timeStamp, static_cast<int>(ids.size()));
  }
}

void PlayerMgr::sendBattleResult(std::uint32_t target, double value, float a, float b) {
  std::vector<int> ids;
  std::vector<float> counts;
  for (const auto& [id, count] : state_.items) {
    if (count != 0.0) {
      ids.push_back(id);
      counts.push_back(static_cast<float>(count));
    }
  }
  packet_->sendBattleResult(target, value, a, b, static_cast<float>(state_.jobs[kJobSoldier]), ids, counts);
}

}  // namespace simulation

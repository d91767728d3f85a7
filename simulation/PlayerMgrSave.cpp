// PlayerMgr: the save in the store, reading it back with the offline catch-up, the new-player
// path, the account name and the reports to the server.
#include "simulation/PlayerMgr.h"

#include "simulation/PeopleRules.h"
#include "simulation/ResourceRules.h"
#include "simulation/SaveRecord.h"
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

// Drops the fraction toward zero, so 99.9 is reported as 99. NaN and the infinities become 0.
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
  // Whatever was not copied out above goes back to its default, including amounts, items, queue
  // and counters. unreported_ is not part of state_, so it survives the reset and readSave can
  // still join it.
  state_ = PlayerState{};
  state_.noAccount = noAccount;
  state_.accountName = std::move(accountName);
  state_.saved = saved;
  state_.lastSaveTime = lastSaveTime;
  // These run on the fresh state here; readSave calls both again once the saved level and
  // technologies are in.
  calcGodPowerExp();
  calcNextTech();
}

// The exchange empties unreported_, so a report is handed out once and a second call gives nullopt
// until another load stores a record.
std::optional<ReturnReport> PlayerMgr::takeReturnReport() {
  std::optional<CatchUpRecord> record = std::exchange(unreported_, std::nullopt);
  if (!record) return std::nullopt;
  return summariseCatchUp(*record);
}

// Without an account it returns before touching the store, the save time or the dirty flag, which
// is how a new player's game stays unwritten until updateName clears noAccount.
PlayerMgr::SaveResult PlayerMgr::saveLastUpdate() {
  if (state_.noAccount) {
    return SaveResult::kNothingToSave;
  }
  // Both marks are set before writeState, so the state handed to it already carries this save's
  // time; recordSave then uses the same time for the good save or for the alert.
  state_.saved = true;
  state_.lastSaveTime = now();
  zkextension::EncryptMgr* store = services_.store;
  if (store != nullptr) {
    save_record::writeState(state_, *store);
    recordSave(store->flush());
  }
  // Cleared whatever the flush returned: a failed save is remembered by saveHealth_, not by the
  // dirty flag.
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
    // saveHealth_.saved must stay the first operand, so that a good save is recorded even when
    // there is no presenter to show the alert.
    if (saveHealth_.saved(state_.lastSaveTime) == SaveHealth::Notice::kSavingAgain && presenter != nullptr) {
      presenter->showWithCallback(savingAgainTitle(), savingAgainMessage(), "OK", "", "", 0, nullptr);
    }
    return;
  }
  // The failure path needs a store to ask for the error; saveLastUpdate calls this only after
  // checking that there is one.
  const zkextension::EncryptMgr& store = *services_.store;
  const SaveHealth::Notice notice =
      saveHealth_.failed(saveProblemFor(store.lastFlushErrorCode()), store.lastFlushError());
  // The failure is already recorded at this point; a notice other than kFailing just shows no
  // alert.
  if (notice != SaveHealth::Notice::kFailing || presenter == nullptr) return;
  presenter->showWithCallback(
      saveFailingTitle(),
      saveFailingMessage(saveHealth_.problem(), saveHealth_.error(), saveHealth_.lastGoodSave(), state_.lastSaveTime),
      "OK", "", "", 0, nullptr);
}

void PlayerMgr::resumeLastUpdate(bool showBuildings) {
  zkextension::EncryptMgr* store = services_.store;
  // A null store counts as having no save, so readSave can dereference services_.store without
  // checking it again.
  const bool haveSave = store != nullptr && store->getBoolForKey("save", false);
  // Must come before readSave, which adds the saved items on top of whatever state_ holds.
  reset();
  if (!haveSave) {
    // A report left from an earlier load has no place in a new game.
    unreported_.reset();
    state_.statusCountdown = 180.0f;
    refillAdCount();
    packet_->setSequence(1, 0);
    packet_->createLiteAccount();
  } else {
    readSave(showBuildings);
  }
  state_.minuteTimer = 0.0f;
}

// Rebuilds the state in stages: stored values first, then what is derived from them, then the
// catch-up run, and last the screens and the server. The catch-up works on rates, so it must not
// run before the derived values are ready.
void PlayerMgr::readSave(bool showBuildings) {
  zkextension::EncryptMgr& store = *services_.store;

  const std::uint32_t savedAt = save_record::clockValue(store.getLongForKey("time", 0));
  saveHealth_.loadedSaveFrom(savedAt);
  const bool serverTime = store.getBoolForKey("save104", false);
  save_record::readAmounts(state_, store);
  for (const auto& [id, count] : save_record::readItems(store)) {
    addItem(id, count, showBuildings);
  }
  for (int id : save_record::readTechs(store)) {
    setTech(id, false);
  }
  save_record::readQueue(state_, store, rewardedVideoAvailable());
  save_record::readProgress(state_, store);
  if (state_.currentResearch != 0 && researchRecord(state_.currentResearch) == nullptr) {
    state_.currentResearch = 0;  // a technology the catalogue no longer has cannot finish
    state_.researchTimeLeft = 0.0;
  }
  // The flag picks the clock that savedAt is compared with, because subtracting times from two
  // different clocks would give a wrong absence.
  const std::uint32_t current = serverTime ? now() : deviceNow();
  save_record::readCounters(state_, store, current);
  save_record::readMilestones(state_, store);

  state_.noAccount = false;
  calcGodPowerExp();
  hair_->followGodPowerLevel(state_.godLevel);
  calcNextTech();
  // The multipliers follow happiness and morale; the amounts were read directly.
  resource_rules::syncMultipliers(state_, kHappiness);
  resource_rules::syncMultipliers(state_, kMorale);
  people_rules::recalcPrayer(state_);
  refreshAllPPLArrange();
  state_.dirtyVillagers = true;

  // The amounts are copied right before and right after update, so the difference between before
  // and after is the effect of the absence alone.
  CatchUpRecord record;
  record.leftAt = savedAt;
  record.returnedAt = current;
  record.secondsAway = secondsAway(savedAt, current);
  record.before = state_.amount;
  // Points at a local, so it may be set only while update runs and must be null again before the
  // record is moved or goes out of scope.
  catchUp_ = &record;
  update(record.secondsAway, true);
  catchUp_ = nullptr;
  record.after = state_.amount;
  record.limits = state_.limit;
  record.starving = state_.starving;
  // A load before the last absence's report was shown (a pause and resume on the logo screen)
  // must not lose it: the report covers both.
  if (unreported_) record = joinCatchUps(*unreported_, record);
  // Tested on the joined seconds, so a brief reload after a long unreported absence keeps the
  // report, while a brief absence on its own leaves none.
  if (worthReporting(record.secondsAway)) {
    unreported_ = std::move(record);
  } else {
    unreported_.reset();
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
  // Has to be cleared first, since saveLastUpdate writes nothing while noAccount is set.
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
  // Covers jobs 0 to 4, food to soldier; the unemployed at index 5 are not sent.
  for (int j = 0; j < 5; ++j) {
    report.jobs[j] = static_cast<float>(state_.jobs[j]);
  }
  report.itemEntries = static_cast<int>(state_.items.size());
  // One time stamp is taken for both packets, so the item list carries the same stamp as its
  // status report.
  report.timeStamp = packet_->getTimeStamp();
  packet_->sendPlayerStatus(report);
  if (!state_.items.empty()) {
    std::vector<int> ids;
    std::vector<float> counts;
    for (const auto& [id, count] : state_.items) {
      // Entries can stay in the map at zero, so the lists may be shorter than itemEntries. The
      // item packet therefore carries its own count.
      if (count > 0.0) {
        ids.push_back(id);
        counts.push_back(static_cast<float>(count));
      }
    }
    packet_->sendPlayerItem(0, ids, counts, report.timeStamp, static_cast<int>(ids.size()));
  }
}

// ids and counts are filled in step, so the same index in both belongs to one item; entries at
// exactly zero are left out.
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

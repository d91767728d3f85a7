// PlayerMgr: technologies, owned items and the build queue.
#include "simulation/PlayerMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/OwnedItemRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace simulation {

using namespace rules;

// --- Technologies ------------------------------------------------------------------------------

bool PlayerMgr::haveTech(int id) const {
  return item_rules::haveTech(state_, id);
}

bool PlayerMgr::researchTech(int id) {
  // The record is looked up before the state is touched, so an unknown id leaves the current
  // research and its time as they were. A known id takes the place of whatever was being
  // researched, as there is a single research slot.
  const catalogue::ResearchSetting* record = researchRecord(id);
  if (record == nullptr) {
    return false;
  }
  state_.currentResearch = id;
  state_.researchTimeLeft = record->getResearchTime();
  saveLastUpdate();
  return true;
}

void PlayerMgr::setTech(int id, bool recalc) {
  // A technology is listed once, however often it is recorded.
  if (state_.researched.emplace(id, 1).second) {
    state_.researchOrder.push_back(id);
  }
  // Passing false lets a caller record several technologies and run calcNextTech once afterwards,
  // instead of once for each.
  if (recalc) {
    calcNextTech();
    state_.dirtyArrangements = true;
  }
  // The panel is asked only when the technology recorded is the one being researched; if it
  // answers false, the tab is marked for attention instead.
  if (id == state_.currentResearch && !panel_->completeResearch()) {
    mainGame_->showTabAttention(6);
  }
  showTutorialMsg(10);
}

void PlayerMgr::finishResearch() {
  if (state_.currentResearch == 0) {
    return;
  }
  const int id = state_.currentResearch;
  if (catchUp_ != nullptr) {
    catchUp_->researched.push_back(TechId{id});
  }
  // Must run before currentResearch is cleared: setTech compares the id with it to decide whether
  // to tell the panel that the research is complete.
  setTech(id, true);
  // Cleared before the panel is updated, so that a panel reading the manager finds no research
  // running. Zero stands for none, as the test at the top of this method shows.
  state_.currentResearch = 0;
  state_.researchTimeLeft = 0.0;
  panel_->updateWaitingResearch();
  state_.dirtySave = true;
  if (catchUp_ == nullptr) {
    mainGame_->showNewTech(id);  // research finished during the catch-up is in the return report
  }
}

void PlayerMgr::calcNextTech() {
  item_rules::unlockFromResearch(state_, services_.catalogue);
}

bool PlayerMgr::isItemAvailable(int id) const {
  return state_.availableItems.count(id) != 0;
}

// --- Items -------------------------------------------------------------------------------------

void PlayerMgr::addItem(int id, double n, bool showBuildings) {
  const catalogue::ItemSetting* record = itemRecord(id);
  // Tested before the map is indexed, because indexing creates an entry. An unknown id or a count
  // that is NaN or infinite therefore leaves no trace in the owned items.
  if (record == nullptr || !std::isfinite(n)) {
    return;
  }
  double& owned = state_.items[id];
  const double old = owned;
  owned += n;
  switch (record->getGroup()) {
    case kGroupBuilding:
      // The limits are raised by the number just added, not by the total owned, so each addition
      // counts once.
      item_rules::raiseLimits(state_, *record, n);
      if (id == 23 && hasAccount()) {
        showTutorialMsg(9);
      }
      break;
    case kGroupTroop:
      // Without an account the screens and the tutorial are left alone, but the war listener below
      // still hears that the army changed.
      if (hasAccount()) {
        if (owned >= 10.0) {
          showTutorialMsg(15);
        }
        warScreen_->updateTroopDetail();
        village_->refreshBattleInfo();
      }
      war_->armyChanged();
      return;
    case kGroupFoodTool:
    case kGroupWaterTool:
    case kGroupProductionTool:
      // The distance from the first tool group is used as the job index, so the food tools give 0
      // and the next group 1. The tool groups must stay consecutive and in the same order as the
      // jobs they serve.
      calcPPLArrange(record->getGroup() - kGroupFoodTool);
      refreshRateDisplay();
      return;
    case kGroupStructure:
      break;
    default:
      return;
  }
  if (showBuildings) {
    // The number of figures on the map need not equal the number owned, so only the difference is
    // placed. If the old count is drawn as 3 figures and the new one as 5, two are added; if both
    // give 3, none is.
    const int more = buildingFigures(old + n) - buildingFigures(old);
    if (more > 0) {
      village_->addBuilding(id, more);
    }
  }
  // Only buildings and structures get this far, since the other groups have returned above.
  calcProductConsume();
}

void PlayerMgr::removeItem(int id, double n) {
  if (itemRecord(id) == nullptr || !std::isfinite(n)) {
    return;
  }
  item_rules::takeAway(state_, id, n);
}

double PlayerMgr::getItem(int id) const {
  return item_rules::owned(state_, id);
}

std::vector<int> PlayerMgr::getItemList(int group) const {
  std::vector<int> ids;
  if (services_.catalogue != nullptr) {
    for (const auto& item : services_.catalogue->getItemGroup(group)) {
      ids.push_back(item->getId());
    }
  }
  return ids;
}

int PlayerMgr::getBuildingCount(double count) {
  return buildingFigures(count);
}

void PlayerMgr::refreshVillageObject() {
  // The map is emptied and generated again first, so each item below places its full number of
  // figures rather than a difference as in addItem.
  village_->clearAllObject();
  village_->genMapObject();
  for (const auto& [id, count] : state_.items) {
    const catalogue::ItemSetting* record = itemRecord(id);
    if (record == nullptr || (record->getGroup() != kGroupBuilding && record->getGroup() != kGroupStructure)) {
      continue;
    }
    const int figures = buildingFigures(count);
    if (figures > 0) {
      village_->addBuilding(id, figures);
    }
  }
  state_.dirtyVillagers = true;
}

void PlayerMgr::calcProductConsume() {
  item_rules::upkeep(state_);
}

// --- Build queue -------------------------------------------------------------------------------

void PlayerMgr::addQueueObject(int type, int id, double n) {
  float seconds = 0.0f;
  // Training time depends on the count alone, while building time also uses the record's build
  // time, taken as 0 for an unknown item. Any other type keeps 0 seconds.
  if (type == kQueueTraining) {
    seconds = trainingSeconds(n);
  } else if (type == kQueueBuilding) {
    const catalogue::ItemSetting* record = itemRecord(id);
    seconds = buildingSeconds(n, record != nullptr ? record->getBuildTime() : 0);
  }
  // Decided before the entry is stored, because canRefreshByAd counts the offers already in the
  // queue and must not count this one.
  const bool adOffer = canRefreshByAd(seconds);
  QueueObject entry(type, id, n, seconds, seconds, adOffer);
  // The queue holds one entry per key, so a new entry with the same key replaces the old one, with
  // its count, time and offer.
  state_.queue.insert_or_assign(entry.key(), entry);
  panel_->updateWaitingItem();
}

void PlayerMgr::completeQueueEntry(const QueueObject& entry) {
  if (entry.getType() == kQueueBuilding) {
    addItem(entry.getId(), entry.getCount(), true);
    if (catchUp_ != nullptr) {
      catchUp_->built.emplace_back(ItemId{entry.getId()}, entry.getCount());
    }
  } else if (entry.getType() == kQueueTraining) {
    // The last argument is false: the newly trained are added to their job without drawing on the
    // unemployed.
    addPPLArrange(entry.getId(), entry.getCount(), false);
    if (catchUp_ != nullptr) {
      catchUp_->trained.emplace_back(JobId{entry.getId()}, entry.getCount());
    }
  }
}

void PlayerMgr::updateQueueTime(double dt) {
  if (!state_.queue.empty()) {
    // Completed entries leave the queue before their effects apply, so villagers who finished
    // training are never counted both in training and in their job.
    std::vector<QueueObject> done;
    for (auto it = state_.queue.begin(); it != state_.queue.end();) {
      if (advanceQueueEntry(it->second.timeLeftRef(), dt)) {
        done.push_back(it->second);
        // Erasing returns the next entry, so the iterator is advanced by hand only when nothing
        // was erased.
        it = state_.queue.erase(it);
      } else {
        ++it;
      }
    }
    for (const auto& entry : done) {
      completeQueueEntry(entry);
    }
    panel_->updateWaitingItem();
  }
  if (state_.currentResearch != 0) {
    state_.researchTimeLeft -= dt;
    // Time beyond the end is not carried over. With 30 seconds left and a step of 45, the research
    // finishes and finishResearch sets the time back to 0.
    if (state_.researchTimeLeft <= 0.0) {
      finishResearch();
    }
    panel_->updateWaitingResearch();
  }
}

void PlayerMgr::finishQueueItem(int type, int id) {
  const auto it = state_.queue.find(QueueObject::makeKey(type, id));
  if (it != state_.queue.end()) {
    // Copied out because erasing the entry destroys it, and its effects are applied only once it
    // has left the queue.
    const QueueObject entry = it->second;
    state_.queue.erase(it);
    completeQueueEntry(entry);
  }
  panel_->updateWaitingItem();
  state_.dirtySave = true;
}

void PlayerMgr::finishAllQueueItem() {
  showTutorialMsg(17);
  // The queue is emptied before any effect applies, so trainees are not counted as still in
  // training while they join their jobs, and the loop runs over a map that the effects cannot
  // change.
  auto queue = std::exchange(state_.queue, {});
  for (const auto& [key, entry] : queue) {
    completeQueueEntry(entry);
  }
  panel_->updateWaitingItem();
  if (state_.currentResearch != 0) {
    finishResearch();
    panel_->updateWaitingResearch();
  }
  state_.dirtySave = true;
}

}  // namespace simulation

// PlayerMgr: milestones, their rewards and the record of those paid.
#include "simulation/PlayerMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/MilestoneRules.h"
#include "simulation/StoreKey.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <climits>

namespace simulation {

using namespace rules;

void PlayerMgr::setReadyForMilestone() {
  state_.readyForMilestone = true;
  checkMilestones();
}

void PlayerMgr::checkMilestones() {
  if (state_.noAccount || services_.catalogue == nullptr) {
    return;
  }
  std::vector<milestones::Milestone> all;
  for (const auto& record : services_.catalogue->getAllTriggerMilestone()) {
    all.push_back({record->getId(), record->getValue(0), record->getValue(1), static_cast<double>(record->getValue(2)),
                   record->getValue(3), static_cast<double>(record->getValue(4))});
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  const auto paying = milestones::due(
      all, state_.paidMilestones, [this](int tech) { return haveTech(tech); },
      [this](int resource) { return getResource(resource); });
  for (const auto& m : paying) {
    state_.paidMilestones.insert(m.id);
    addResource(m.rewardResource, m.rewardAmount);
    mainGame_->showMilestone(m.rewardResource, m.rewardAmount);
  }
  if (!paying.empty()) {
    saveMilestones();
  }
  state_.readyForMilestone = false;
}

void PlayerMgr::saveMilestones() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr || state_.noAccount) {
    return;
  }
  store->setIntegerForKey("ms_count", static_cast<int>(state_.paidMilestones.size()));
  int i = 0;
  for (int id : state_.paidMilestones) {
    store->setIntegerForKey(storeKey("ms_%d", i++), id);
  }
  store->flush();
}

void PlayerMgr::loadMilestones() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) {
    return;
  }
  const int count = store->getIntegerForKey("ms_count", 0);
  for (int i = 0; i < count; ++i) {
    const int id = store->getIntegerForKey(storeKey("ms_%d", i), INT_MIN);
    if (id == INT_MIN) {
      break;  // a list is written without gaps: its first missing entry ends it
    }
    state_.paidMilestones.insert(id);
  }
}

}  // namespace simulation

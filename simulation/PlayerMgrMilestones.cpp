// PlayerMgr: milestones, their rewards and the record of those paid.
#include "simulation/PlayerMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/MilestoneRules.h"
#include "simulation/SaveRecord.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>

namespace simulation {

using namespace rules;

void PlayerMgr::setReadyForMilestone() {
  state_.readyForMilestone = true;
  checkMilestones();
}

void PlayerMgr::checkMilestones() {
  if (state_.noAccount || services_.catalogue == nullptr) {
    // Returning here leaves readyForMilestone set, as only a completed check clears it.
    return;
  }
  std::vector<milestones::Milestone> all;
  for (const auto& record : services_.catalogue->getAllTriggerMilestone()) {
    all.push_back({record->getId(), record->getValue(0), record->getValue(1), static_cast<double>(record->getValue(2)),
                   record->getValue(3), static_cast<double>(record->getValue(4))});
  }
  // Sorting by id keeps the order of payment and of the popups independent of the catalogue's
  // order.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  // What is due is settled before any reward is paid. A reward that lifts a resource over another
  // milestone's threshold therefore triggers that one at a later check, not in this pass.
  const auto paying = milestones::due(
      all, state_.paidMilestones, [this](int tech) { return haveTech(tech); },
      [this](int resource) { return getResource(resource); });
  for (const auto& m : paying) {
    state_.paidMilestones.insert(m.id);
    addResource(m.rewardResource, m.rewardAmount);
    mainGame_->showMilestone(m.rewardResource, m.rewardAmount);
  }
  // One write covers all the milestones paid in this pass, and a pass that paid nothing does not
  // touch the store.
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
  save_record::writeMilestones(state_, *store);
  store->flush();
}

}  // namespace simulation

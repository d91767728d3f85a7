// PlayerMgr: god power and its level-up, battle coins, advertisement offers, rating and the
// in-battle mark.
#include "simulation/PlayerMgr.h"

#include "simulation/GodPowerRules.h"
#include "simulation/SaveRecord.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/ZkMath.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace simulation {

using namespace rules;

void PlayerMgr::calcGodPowerExp() {
  god_power_rules::resetExperience(state_);
}

void PlayerMgr::godPowerLvUp() {
  mainGame_->showGodPower();
}

void PlayerMgr::godPowerLvUpCallback() {
  // The level rises before anything else, because the hair listener and the coin effect below are
  // handed state_.godLevel and must get the new value.
  god_power_rules::levelUp(state_);
  // A level-up completes every queued building and training and the running research at once,
  // whatever time they had left.
  finishAllQueueItem();
  hair_->followGodPowerLevel(state_.godLevel);
  showTutorialMsg(12);  // the hair tab, once the hair level has risen
  resourceBar_->godPowerLevelUp();
  // The effect grows with the level up to a cap: level 7 passes 7, level 35 passes 20.
  mainGame_->coinEffect(std::min(state_.godLevel, 20));
  state_.dirtyResourceDisplay = true;
}

// --- Battle coins ------------------------------------------------------------------------------

void PlayerMgr::addBattleCoin(int n) {
  // The entry is keyed by the clock reading, the same clock that canAddBattleCoin passes along
  // when it clears old entries from this map.
  state_.battleCoins[now()] = n;
  saveBattleCoin();
  hair_->buyItem(254, n, 254, 0);
}

bool PlayerMgr::canAddBattleCoin() {
  // Asking also tidies the map, which is why this method is not const. The value returned for
  // today then sets the odds: random gives 0 up to the modulus less one, so a modulus of 4 means
  // one chance in four.
  const long long today = dropOldBattleCoins(state_.battleCoins, now());
  return zkextension::ZkMath::random(static_cast<long>(battleCoinModulus(today))) == 0;
}

void PlayerMgr::saveBattleCoin() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) {
    return;
  }
  save_record::writeBattleCoins(state_, *store);
  store->flush();
}

// --- Advertisement offers ------------------------------------------------------------------------

void PlayerMgr::refillAdCount() {
  state_.adLeft = 2;
  state_.adTime = now();
  saveAdData();
}

void PlayerMgr::clickAd() {
  // Held at zero, so a click with no offers left cannot make the count negative.
  state_.adLeft = std::max(0, state_.adLeft - 1);
  saveAdData();
}

bool PlayerMgr::canRefreshByAd(double seconds) const {
  if (state_.adLeft <= 0 || !rewardedVideoAvailable()) {
    return false;
  }
  // Queue entries already carrying an offer count against the offers left. With adLeft at 2, one
  // flagged entry still leaves room for another, while two flagged entries end it here.
  const auto flagged = std::count_if(state_.queue.begin(), state_.queue.end(),
                                     [](const auto& entry) { return entry.second.hasAdOffer(); });
  if (flagged >= state_.adLeft) {
    return false;
  }
  // The draw is 0 to 99, so adOfferChance acts as a percentage: a chance of 30 succeeds on 0 to
  // 29.
  return zkextension::ZkMath::random(100) < adOfferChance(seconds);
}

bool PlayerMgr::rewardedVideoAvailable() const {
  return !services_.rewardedVideo || services_.rewardedVideo();
}

void PlayerMgr::saveAdData() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) {
    return;
  }
  save_record::writeAdData(state_, *store);
  store->flush();
}

// --- Rating and battles ----------------------------------------------------------------------------

bool PlayerMgr::canRate() const {
  return god_power_rules::canRate(state_);
}

void PlayerMgr::setHaveRate() {
  state_.haveRated = true;
  saveLastUpdate();
}

void PlayerMgr::startBattle() {
  state_.inBattle = true;
  saveLastUpdate();
}

void PlayerMgr::finishBattle() {
  state_.inBattle = false;
  saveLastUpdate();
  if (warScreen_->isVisible()) {
    warScreen_->updateTroopDetail();
  }
  if (canRate() && !askedForRating_) {
    // Marked before the prompt is requested, so a battle that ends while the request is being
    // handled does not ask again.
    askedForRating_ = true;
    mainGame_->askRateApp();
  }
}

void PlayerMgr::runOnlineBattle() {
  if (war_->haveOnlineBattle() && war_->isBattleReady() && war_->canBattle()) {
    mainGame_->showTabAttention(4);
    village_->runOnlineBattle();
  }
}

}  // namespace simulation

// UIVillageLayer: the battle display — the armies set up from the battle simulation, their moves,
// attacks, hits and losses, the army-size labels, and the close of a battle with the armies'
// closing move, the loot and the follow-ups (records, the next replayed battle, the tab).
#include "catalogue/GameSettingMgr.h"
#include "engine/MoveTo.h"
#include "screens/village/UIVillageLayer.h"

#include "screens/village/BattleOutcomeText.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/ZkMath.h"

#include <algorithm>

namespace screens {

using zkextension::ZkMath;

namespace {
constexpr float kDegree = VillageProjection::kPi / 180.0f;
// Static storage, so that getGroup can hand out a reference to an empty list that stays valid
// after the call.
const std::vector<TroopNode*> kNoGroup;

// Guards groups_, whose eight lists are indexed by side * 4 + type. The member methods that take a
// side and a type from outside check here first.
bool validGroup(int side, int type) {
  return (side == 0 || side == 1) && type >= 0 && type < 4;
}
}  // namespace

// Does no range check of its own, so callers must have passed validGroup. Side 1, type 2 gives
// list 6.
std::vector<TroopNode*>& UIVillageLayer::group(int side, int type) {
  return groups_[static_cast<std::size_t>(side * 4 + type)];
}

const std::vector<TroopNode*>& UIVillageLayer::getGroup(int side, int type) const {
  if (!validGroup(side, type)) return kNoGroup;
  return groups_[static_cast<std::size_t>(side * 4 + type)];
}

// --- Army labels ------------------------------------------------------------------------------

void UIVillageLayer::updatePower() {
  if (!services_.battle) return;
  ownLabel_->setString(shortForm(services_.battle->getSoldierCount(0)));
  enemyLabel_->setString(shortForm(services_.battle->getSoldierCount(1)));
}

void UIVillageLayer::showBattleInfo() {
  ownLabel_->setVisible(true);
  updateBattleInfo();
}

void UIVillageLayer::updateBattleInfo() {
  if (services_.battle) ownLabel_->setString(shortForm(services_.battle->getSoldierCount(0)));
}

void UIVillageLayer::refreshBattleInfo() {
  // battleSetUp_ stays true from preBattle until postBattle finds no further replay, so the own
  // team is not rebuilt between the battles of a queue, even if the simulation is idle then.
  if (!services_.battle || !services_.battle->isIdle() || battleSetUp_) return;
  services_.battle->refreshMyTeam();
  updateBattleInfo();
  if (mode_ == kBattleTab) {
    // addTeamBattleMember only appends, so the old figures must go first or the army would stand
    // there twice.
    clearAllTeam();
    services_.battle->addBattleTeam(0);
    finishAddMember();
  }
}

// --- Starting ---------------------------------------------------------------------------------

void UIVillageLayer::showBattle() {
  if (!services_.battle) return;
  updatePower();
  ownLabel_->setVisible(true);
  enemyLabel_->setVisible(true);
  services_.battle->startBattle(true);
}

void UIVillageLayer::showDefenseBattle() {
  if (!services_.battle) return;
  updatePower();
  ownLabel_->setVisible(true);
  enemyLabel_->setVisible(true);
  services_.battle->refreshMyTeam();
  services_.battle->startBattle(false);
}

void UIVillageLayer::runOnlineBattle() {
  // A replay starts only from idle, so a running battle is never replaced by this call.
  if (!services_.battle || !services_.war || !services_.battle->isIdle()) return;
  war::WarTarget* target = services_.war->getOneResultWarTarget();
  if (target == nullptr) return;
  info_->setVisible(false);
  if (!services_.battle->newResultBattle(target->playerId)) return;
  showDefenseBattle();
}

void UIVillageLayer::preBattle() {
  battleSetUp_ = true;
  // Without a battle manager this is false and the attack layout below is used.
  const bool defence = services_.battle && !services_.battle->isAttack();
  if (defence && mode_ != kBattleTab) {
    // The start depths are set before any member is added, because addTeamBattleMember places
    // troops at them. Here the armies begin 1.0 R_ apart, in the other branch 1.5 R_.
    ownStart_ = D_ + 4.5f * R_;
    enemyStart_ = D_ + 5.5f * R_;
    closingKind_ = ClosingMove::kLeadIn;
    const bool queued = services_.war && services_.war->getPendingCount() > 1;
    if (queued) {
      // No lead-in walk: the view stands at its end at once.
      closingTime_ = 0;
      // Progress 0 is the end of a closing move (battleEndTeamMove counts from 1 down to 0), so
      // this jumps straight to the final offset. Clearing the kind afterwards keeps
      // battleEndTeamMove from moving anything.
      battleOffset_ = ClosingRules::battleOffset(ClosingMove::kLeadIn, 0, D_, camera_, R_, false, battleOffset_);
      closingKind_ = ClosingMove::kNone;
      viewChanged_ = true;
    } else {
      // Starts the countdown that endBattleUpdate runs, with the lead-in as the closing move.
      closingTime_ = kClosingDuration;
    }
  } else {
    ownStart_ = D_ + 4.5f * R_;
    enemyStart_ = D_ + 6.0f * R_;
    // The lock is released in finishClosingMove, once the armies have made their closing move.
    if (services_.player) services_.player->screen().lockTab(true);
  }
  for (const auto& troop : troops_) troop->battleTroop();
  if (services_.sound) services_.sound->playBGM("battle");
}

void UIVillageLayer::addTeamBattleMember(int side, int type, int itemId, int count) {
  if (!validGroup(side, type)) return;
  const catalogue::ItemSetting* weapon =
      services_.catalogue && itemId >= 0 ? services_.catalogue->getItem(itemId) : nullptr;
  const std::vector<long> hairs = hairsOf(side);
  // Read once for the whole batch, so ownStart_ and enemyStart_ must be set before members are
  // added.
  const float start = side == 0 ? ownStart_ : enemyStart_;
  for (int i = 0; i < count; ++i) {
    TroopNode::Outfit outfit;
    outfit.side = side;
    outfit.type = type;
    outfit.weapon = weapon;
    outfit.hairId = pickHair(hairs);
    outfit.head = headOf(outfit.hairId);
    outfit.dimension = s_;
    engine::RefPtr<TroopNode> troop = TroopNode::create(outfit);
    // A troop that cannot be created is skipped, so a group may hold fewer figures than count.
    if (!troop) continue;
    troop->xJitter = ZkMath::randomFloat(-20.0f, 20.0f) * s_;
    // Spreads the troops 35 degrees to either side of 90 degrees, the middle of the range.
    troop->angle = ZkMath::randomFloat(55 * kDegree, 125 * kDegree);
    // The jitter is kept apart from the depth, because each later move computes a common base for
    // the group and adds it again. That way the group keeps its ragged line instead of collapsing
    // into one row.
    troop->depthJitter = ZkMath::randomFloat(-0.2f, 0.2f) * R_;
    troop->depth = start + troop->depthJitter;
    troop->rememberedDepth = troop->depth;
    objectNode_->addChild(troop, VillageProjection::holderZOrder(troop->depth));
    // The group holds a bare pointer, while troops_ holds the owning reference. A troop must
    // therefore leave its group before troops_ lets it go, or at least before the group is read
    // again.
    group(side, type).push_back(troop.get());
    troops_.push_back(troop);
    if (side == 1)
      troop->battleTroop();
    else
      troop->villageTroop();
  }
  troopsMoved_ = true;
}

void UIVillageLayer::finishAddMember() {
  updateBattleObject();
}

// --- Per step ---------------------------------------------------------------------------------

void UIVillageLayer::teamBattleMove(int side, int type, float progress) {
  if (!validGroup(side, type)) return;
  // Both sides cover the same span from opposite ends and meet at progress 0.5. With starts at D_
  // + 4.5 R_ and D_ + 6 R_ the span is 1.5 R_, so at 0.4 the own side is at D_ + 5.1 R_ and the
  // enemy at D_ + 5.4 R_. Progress is not clamped here.
  const float span = enemyStart_ - ownStart_;
  const float base = side == 0 ? ownStart_ + progress * span : enemyStart_ - progress * span;
  for (TroopNode* troop : group(side, type)) {
    troop->depth = base + troop->depthJitter;
    // battleEndTeamMove passes this depth to ClosingRules::from, so it has to follow every step of
    // the march.
    troop->rememberedDepth = troop->depth;
    troop->updateRealZOrder();
  }
  troopsMoved_ = true;
}

void UIVillageLayer::teamBattleAttack(int side, int type) {
  if (!validGroup(side, type)) return;
  for (TroopNode* troop : group(side, type)) troop->attack();
}

void UIVillageLayer::damgeEffect(int side, int type, int mark) {
  if (!validGroup(side, type)) return;
  // A mark of zero or less, or a missing catalogue, passes a null weapon to the troops.
  const catalogue::ItemSetting* weapon = services_.catalogue && mark > 0 ? services_.catalogue->getItem(mark) : nullptr;
  for (TroopNode* troop : group(side, type)) troop->damgeEffect(weapon);
}

void UIVillageLayer::teamBattleDead(int side, int type, int count) {
  if (!validGroup(side, type)) return;
  std::vector<TroopNode*>& members = group(side, type);
  // A negative count means the whole group, and a larger one is cut to its size: in a group of 5,
  // both -1 and 8 fell 5.
  const std::size_t n = count < 0 ? members.size() : std::min(members.size(), static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < n && !members.empty(); ++i) {
    // Victims are picked at random, so the gaps appear all over the group rather than from one
    // end.
    const std::size_t pick = static_cast<std::size_t>(ZkMath::random(static_cast<long>(members.size())));
    members[pick]->dead();
    // Leaving the group stops further moves, attacks and hits for this troop. It stays in troops_,
    // and so in the scene, until clearAllDeadTroop runs after the closing move.
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  troopsMoved_ = true;
}

// --- Closing ----------------------------------------------------------------------------------

void UIVillageLayer::endBattle(int winnerSide, bool attack) {
  enemyLabel_->setVisible(false);
  closingTime_ = kClosingDuration;
  postBattle(winnerSide, attack);
}

// Settles the result at once: loot, losses, labels, records and messages. The figures stay for the
// closing move, and finishClosingMove clears them using the kind and the defence flag stored here.
void UIVillageLayer::postBattle(int winnerSide, bool attack) {
  closingKind_ = ClosingRules::kindAfter(winnerSide, attack);
  closingAfterDefence_ = !attack;
  simulation::PlayerMgr* player = services_.player;
  war::BattleMgr* battle = services_.battle;
  // Loot slots in the order resource 1, 3, 2; shown water, production, food.
  const std::array<std::int32_t, 3> loot = battle ? battle->getLoot() : std::array<std::int32_t, 3>{};
  const std::pair<int, std::int32_t> shown[3] = {{3, loot[1]}, {2, loot[2]}, {1, loot[0]}};
  BattleOutcome outcome;
  outcome.attack = attack;
  // A winner side that is neither 0 nor 1 counts as a failed attack but as a successful defence.
  outcome.won = attack ? winnerSide == 0 : winnerSide != 1;
  for (const auto& [resource, amount] : shown) {
    if (amount <= 0) continue;
    // The outcome has room for one resource, so a later positive slot replaces an earlier one.
    // Loot slots {5, 8, 0} are visited as 3, 2, 1 and leave resource 1 with 5.
    outcome.lootResource = resource;
    outcome.lootAmount = amount;
  }
  if (attack && winnerSide == 0) {
    for (const auto& [resource, amount] : shown) {
      if (amount <= 0) continue;
      // What the store takes is what is shown floating in (a full store takes nothing).
      const double kept = player ? player->addResource(resource, amount) : amount;
      if (kept > 0) showAddResource(resource, kept);
      outcome.lootKept += kept;
    }
  }
  // Own losses are charged for an attack whether it was won or lost. A defence takes no soldiers
  // here.
  if (attack && player && battle) {
    outcome.soldiersLost = battle->getOwnLosses();
    player->killSoldier(battle->getOwnLosses());
  }
  // Both stay 0 when nothing was taken, and go into the record that way.
  int takenType = 0;
  std::int32_t takenAmount = 0;
  if (!attack && winnerSide == 1) {
    for (const auto& [resource, amount] : shown) {
      if (amount <= 0) continue;
      showAddResource(resource, -static_cast<double>(amount));
      if (player) player->consumeResource(resource, amount);
      takenType = resource;
      takenAmount = amount;
    }
  }

  if (mode_ == kBattleTab) {
    ownLabel_->setVisible(true);
    enemyLabel_->setVisible(false);
    updateBattleInfo();
    if (player) player->finishBattle();
  } else {
    ownLabel_->setVisible(false);
    enemyLabel_->setVisible(false);
  }

  if (!attack && services_.war && battle) {
    const std::uint32_t attacker = battle->getEnemyId();
    services_.war->removeOneResultWarTarget();
    services_.war->updateRecordToFinish(attacker, takenType, takenAmount);
    if (player) player->warScreen().updateRecord();
  }

  // Asked only after the finished target was removed above, so that battle is not counted again.
  // If another one waits, battleSetUp_, the deferred tab and the music are left alone and
  // finishClosingMove starts the next replay.
  runNextOnlineBattle_ = services_.war && services_.war->haveOnlineBattle();
  if (!runNextOnlineBattle_) {
    battleSetUp_ = false;
    // A tab deferred during the battle takes precedence over the current mode, and -1 means that
    // none was.
    const int tab = deferredTab_ >= 0 ? deferredTab_ : mode_;
    deferredTab_ = -1;
    startPan(tab);  // the armies stay for their closing move
    if (tab == 1 || tab == 2 || tab == 3 || tab == 6) {
      // A replay hid the info node; it comes back with the slide.
      info_->setVisible(true);
      info_->runAction(engine::MoveTo::create(0.2f, {rect_.size.width / 2, rect_.size.height / 2}));
    }
    if (services_.sound) services_.sound->playBGM("bgm01");
  }

  if (player) {
    player->screen().answerMsg(battleOutcomeText(outcome));  // the outcome, at once, before any waiting message
    player->showTutorialMsg(14);                             // the clan tab, marked
    if (attack && winnerSide == 0 && player->canAddBattleCoin()) {
      // The thresholds favour the smaller effect: a draw of 95 gives 3, 75 gives 2 and 40 gives 1.
      const long r = ZkMath::randomInt(1, 100);
      player->screen().coinEffect(r > 89 ? 3 : (r > 59 ? 2 : 1));
    }
  }
}

void UIVillageLayer::endBattleUpdate(float dt) {
  if (!(closingTime_ > 0)) return;
  // Clamped at 0 so that the last step runs with a progress of exactly 0 and the troops reach
  // their end depth, however long the frame was. The check above then keeps finishClosingMove from
  // running again.
  closingTime_ = std::max(0.0f, closingTime_ - dt);
  battleEndTeamMove(closingTime_ / kClosingDuration);
  if (closingTime_ <= 0) finishClosingMove();
}

// Blends each living troop between two depths as f falls from 1 to 0: at f = 0.25 it has a quarter
// of the start depth and three quarters of the end depth. The fallen stay where they lie.
void UIVillageLayer::battleEndTeamMove(float f) {
  if (closingKind_ == ClosingMove::kNone) return;
  const float to = ClosingRules::to(closingKind_, ownStart_, enemyStart_, R_);
  for (const auto& troop : troops_) {
    if (troop->isDead()) continue;
    // The remembered depth carries the jitter already.
    const float from =
        ClosingRules::from(closingKind_, ownStart_, enemyStart_, R_, troop->rememberedDepth - troop->depthJitter);
    troop->depth = f * from + (1 - f) * to + troop->depthJitter;
    troop->updateRealZOrder();
  }
  // The camera offset moves with the armies. The view is marked as changed only when the offset
  // really differs.
  const float offset = ClosingRules::battleOffset(closingKind_, f, D_, camera_, R_, mode_ == kBattleTab, battleOffset_);
  if (offset != battleOffset_) {
    battleOffset_ = offset;
    viewChanged_ = true;
  }
  troopsMoved_ = true;
}

void UIVillageLayer::finishClosingMove() {
  const ClosingMove kind = closingKind_;
  // Reset before the rest, because a replay started at the end of this method may set a new kind
  // in preBattle.
  closingKind_ = ClosingMove::kNone;
  // A lead-in comes before the fighting, so armies, challenge and tab lock must survive it.
  if (kind == ClosingMove::kLeadIn || kind == ClosingMove::kNone) return;
  clearAllDeadTroop();
  clearAllBattleTeam();
  for (const auto& troop : troops_) troop->villageTroop();
  if (services_.war) services_.war->removeChallenge();
  if (services_.player) services_.player->screen().lockTab(false);
  // After a defence the own army is built anew from the refreshed team, at a freshly computed
  // start depth. After an attack the survivors simply stay.
  if (closingAfterDefence_ && services_.battle) {
    clearAllTeam();
    services_.battle->refreshMyTeam();
    ownStart_ = D_ + 4.5f * R_;
    services_.battle->addBattleTeam(0);
    finishAddMember();
    updateBattleInfo();
  }
  closingAfterDefence_ = false;
  // Comes last, so that the next replay finds the old armies gone. The flag is cleared before the
  // call, so one request starts at most one replay.
  if (runNextOnlineBattle_) {
    runNextOnlineBattle_ = false;
    runOnlineBattle();
  }
}

void UIVillageLayer::clearAllTeam() {
  for (const auto& troop : troops_) troop->removeFromParent();
  troops_.clear();
  for (auto& members : groups_) members.clear();
}

void UIVillageLayer::clearAllBattleTeam() {
  // The groups are pruned first: the test reads each troop through its bare pointer, which troops_
  // must still keep alive.
  for (auto& members : groups_) {
    members.erase(std::remove_if(members.begin(), members.end(), [](TroopNode* t) { return t->getSide() == 1; }),
                  members.end());
  }
  auto enemy = [](const engine::RefPtr<TroopNode>& t) { return t->getSide() == 1; };
  for (const auto& troop : troops_)
    if (enemy(troop)) troop->removeFromParent();
  troops_.erase(std::remove_if(troops_.begin(), troops_.end(), enemy), troops_.end());
}

// Leaves groups_ untouched, relying on teamBattleDead having taken each fallen troop out of its
// group already.
void UIVillageLayer::clearAllDeadTroop() {
  auto fallen = [](const engine::RefPtr<TroopNode>& t) { return t->isDead(); };
  for (const auto& troop : troops_)
    if (fallen(troop)) troop->removeFromParent();
  troops_.erase(std::remove_if(troops_.begin(), troops_.end(), fallen), troops_.end());
}

}  // namespace screens

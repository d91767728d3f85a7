/*
 * Takes a single battle from set-up to settlement. newBattle or newResultBattle builds the enemy
 * team and clears idle_, startBattle opens the display and starts the fight at once or after a
 * delay, and update then drives runSteps each frame. When a side has no units left, battleEnd
 * settles losses, loot and reports; further frames only let a victorious attacker march off before
 * showBattleEnd closes the battle. The flags idle_, running_ and ended_ enforce this order, and
 * the groups call back through the BattleField methods to find targets and reach the view.
 */
#include "war/BattleMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/GuildListener.h"
#include "simulation/PlayerMgr.h"
#include "war/ArmyRules.h"
#include "war/BattleTargetSource.h"
#include "war/WarMgr.h"
#include "war/WarTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace war {

namespace {

// No-op receivers that stand in for unset links, so the code below can call the view, war screen,
// guild and packet without null tests.
BattleViewListener noView;
WarLayerListener noWarLayer;
simulation::GuildListener noGuild;
WarPacket noPacket;

std::unique_ptr<BattleMgr>& instance() {
  static std::unique_ptr<BattleMgr> mgr;
  return mgr;
}

}  // namespace

BattleMgr* BattleMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    Services services;
    services.catalogue = catalogue::GameSettingMgr::sharedMgr();
    services.player = simulation::PlayerMgr::sharedMgr();
    mgr = std::make_unique<BattleMgr>(services);
    // Set before linking: WarMgr::sharedMgr() asks for this instance in turn.
    mgr->setTargetSource(WarMgr::sharedMgr());
  }
  return mgr.get();
}

BattleMgr* BattleMgr::peekMgr() {
  return instance().get();
}

// Clears WarMgr's link before destroying the battle, so that it isn't left pointing at a dead
// object. peekMgr is used so that a purge doesn't create a WarMgr just to unlink it.
void BattleMgr::purgeMgr() {
  if (WarMgr* war = WarMgr::peekMgr()) {
    war->setBattle(nullptr);
  }
  instance().reset();
}

// These four links start at the no-op receivers and their setters keep them non-null. targets_ has
// no such default, so each use of it tests for nullptr.
BattleMgr::BattleMgr(Services services)
    : services_(services), view_(&noView), warLayer_(&noWarLayer), guild_(&noGuild), packet_(&noPacket) {}

BattleMgr::~BattleMgr() {
  // Groups keep a raw link back to this battle; cut it before the teams may outlive us.
  for (Team* team : {myTeam_.get(), enemyTeam_.get()}) {
    if (team == nullptr) continue;
    for (auto& g : team->groups) {
      if (g) g->setField(nullptr);
    }
  }
}

void BattleMgr::setVillageView(BattleViewListener* v) {
  view_ = v != nullptr ? v : &noView;
}
void BattleMgr::setWarLayer(WarLayerListener* l) {
  warLayer_ = l != nullptr ? l : &noWarLayer;
}
void BattleMgr::setGuild(simulation::GuildListener* g) {
  guild_ = g != nullptr ? g : &noGuild;
}
void BattleMgr::setPacket(WarPacket* p) {
  packet_ = p != nullptr ? p : &noPacket;
}

// --- Building an army ------------------------------------------------------------------------

rules::ItemLookup BattleMgr::itemLookup() const {
  const catalogue::GameSettingMgr* items = services_.catalogue;
  // The lambda copies the catalogue pointer and doesn't capture this. Without a catalogue every id
  // is unknown, so weapons add nothing to a team.
  return [items](int id) { return items != nullptr ? items->getItem(id) : nullptr; };
}

void BattleMgr::createTeamSoldier(Team& team, double armySize, const std::map<int, double>& weapons) {
  // The player's resource 5 feeds the hit-point factor of both sides, the enemy's included.
  const double happiness = services_.player != nullptr ? services_.player->getResource(5) : 0.0;
  const double factor = rules::hitPointFactor(team.side, happiness, draws_);
  rules::buildTeam(team, armySize, weapons, factor, itemLookup(), this, draws_);
}

void BattleMgr::refreshMyTeam() {
  myTeam_ = Team::create(0, packet_->getAccountId());
  double soldiers = 0.0;
  std::map<int, double> weapons;
  if (services_.player != nullptr) {
    soldiers = services_.player->getPPLArrange(4);
    weapons = services_.player->getItemMap();
  }
  createTeamSoldier(*myTeam_, soldiers, weapons);
}

// Runs for each new battle because the own team is kept between battles. Groups with no units left
// are skipped and stay fallen.
void BattleMgr::prepareOwnGroups() {
  for (auto& g : myTeam_->groups) {
    if (g && g->count > 0.0) {
      g->resetForBattle();
    }
  }
}

bool BattleMgr::newBattle(std::uint32_t targetId) {
  return setUpBattle(targets_ != nullptr ? targets_->getWarTarget(targetId) : nullptr, targetId, false);
}

bool BattleMgr::newResultBattle(std::uint32_t attackerId) {
  return setUpBattle(targets_ != nullptr ? targets_->getResultWarTarget(attackerId) : nullptr, attackerId, true);
}

// An attack on a target and a replayed attack on the village are set up alike: the enemy army
// from the target's figures, the own army as it stands (built first when there is none).
bool BattleMgr::setUpBattle(WarTarget* target, std::uint32_t enemyId, bool replay) {
  // Tested before any state changes, so an unknown id leaves the earlier set-up as it was.
  if (target == nullptr) {
    return false;
  }
  // An existing own team is reused with the losses of earlier battles still in it; only
  // refreshMyTeam rebuilds it from the player's figures.
  if (!myTeam_) {
    refreshMyTeam();
  }
  idle_ = false;
  enemyTeam_ = Team::create(1, target->playerId);
  replay_ = replay;
  enemyId_ = enemyId;
  createTeamSoldier(*enemyTeam_, target->armySize, target->weapons);
  prepareOwnGroups();
  return true;
}

// --- Starting --------------------------------------------------------------------------------

bool BattleMgr::startBattle(bool attack) {
  if (idle_ || !enemyTeam_ || !myTeam_ || running_) {
    return false;
  }
  attack_ = attack;
  if (attack) {
    defendingSide_ = 1;
    if (services_.player != nullptr) services_.player->addBattleCount();
  } else {
    defendingSide_ = 0;
  }
  view_->preBattle();
  if (attack) {
    startBattleCallback(0.0f);
  } else {
    // A defence doesn't run yet: update counts this delay down and then calls startBattleCallback.
    startDelay_ = kDefenceStartDelay;
  }
  return true;
}

void BattleMgr::startBattleCallback(float) {
  startDelay_ = 0.0f;
  elapsed_ = 0.0f;
  running_ = true;
  ended_ = false;
  const int tab = services_.player != nullptr ? services_.player->screen().getTab() : 0;
  // Side 0 gets its figures here only in a defence started while the tab is not 4; an attack adds
  // just the enemy's.
  if (!attack_ && tab != 4) {
    addBattleTeam(0);
  }
  addBattleTeam(1);
  view_->finishAddMember();
  // Fixed once from both starting strengths, so the pace doesn't drop as units fall.
  stepsPerFrame_ = rules::stepsPerFrame(myTeam_->getSoldierCount(), enemyTeam_->getSoldierCount());
  if (targets_ != nullptr) {
    targets_->setCanBattle(false);
  }
}

// --- Figures on screen -------------------------------------------------------------------------

void BattleMgr::addBattleTeam(int side, bool) {
  Team* team = getTeam(side);
  if (team == nullptr) {
    return;
  }
  for (int t = 0; t < kSoldierTypeCount; ++t) {
    const auto ti = static_cast<std::size_t>(t);
    Soldier* g = team->group(t);
    if (g == nullptr) continue;
    // Written as a negation so that a NaN count is treated as an empty group too.
    if (!(g->count > 0.0)) {
      g->unitsPerTroop = 0.0;
      g->troops = 0;
      continue;
    }
    const double perTroop = team->unitsPerTroop > 0.0 ? team->unitsPerTroop : 1.0;
    // Rounds up so that a remainder still gets a figure, then spreads the units evenly: 250 units
    // at 100 per figure make 3 figures of about 83.3 units each.
    const double troops = std::ceil(g->count / perTroop);
    if (!(troops > 0.0)) continue;
    // Capped before the cast, since a double beyond the int32 range can't be converted.
    g->troops = static_cast<std::int32_t>(std::min(troops, 1.0e9));
    g->unitsPerTroop = g->count / g->troops;
    const double equipped = team->equipped[ti];
    // When weapons cover the whole group, its figures are divided by share: 3 figures with shares
    // of 150 and 100 out of 250 give 1.8 and 1.2 before shownFigures. The count is above zero
    // here, so equipped can't be a zero divisor.
    if (equipped >= g->count) {
      for (const auto& [id, share] : team->weapons[ti]) {
        const double figures = static_cast<float>(g->troops * share / equipped);
        view_->addTeamBattleMember(side, t, id, rules::shownFigures(figures));
      }
    } else {
      for (const auto& [id, share] : team->weapons[ti]) {
        view_->addTeamBattleMember(side, t, id, rules::shownFigures(share / perTroop));
      }
      // Units of group 0 without a weapon are shown under id -1. With 250 units, 100 of them
      // equipped, and 100 per figure, that is 1.5 before shownFigures.
      if (t == 0) {
        view_->addTeamBattleMember(side, 0, -1, rules::shownFigures((g->count - equipped) / perTroop));
      }
    }
  }
}

// Keeps the number of figures and spreads the remaining units over them, so unitsPerTroop matches
// the survivors after a won battle.
void BattleMgr::refreshBattleTeam(int side) {
  Team* team = getTeam(side);
  if (team == nullptr) return;
  for (auto& g : team->groups) {
    if (!g) continue;
    if (g->count > 0.0 && g->troops > 0) {
      g->unitsPerTroop = g->count / g->troops;
    } else {
      g->unitsPerTroop = 0.0;
      g->troops = 0;
    }
  }
}

// --- The frame ----------------------------------------------------------------------------------

void BattleMgr::update(float dt) {
  // The frame that uses up the delay only starts the battle; the first simulation step comes with
  // the next update.
  if (startDelay_ > 0.0f) {
    startDelay_ -= dt;
    if (startDelay_ <= 0.0f) {
      startBattleCallback(0.0f);
    }
    return;
  }
  if (!running_) {
    return;
  }
  elapsed_ += dt;
  runSteps(dt);
  // Steps go on after the end so that a winning attacker can march off. When the defender wins,
  // the display closes in this same frame.
  if (ended_) {
    if (!attackerWon_ || winnersArrived()) {
      showBattleEnd();
    }
  }
}

void BattleMgr::runSteps(float dt) {
  const int steps = rules::stepsThisFrame(elapsed_, stepsPerFrame_);
  for (int k = 0; k < steps; ++k) {
    // The first step of a frame counts as an attack, so power and the end condition are checked at
    // least once per frame. This catches a side felled by the fortification, which stepTeams
    // doesn't report, or one that was empty from the start.
    bool attacked = k == 0;
    if (rules::stepTeams(*myTeam_, *enemyTeam_, defendingSide_, fortificationTimer_, dt, *this,
                         [this](int side, int type) { view_->teamBattleAttack(side, type); }))
      attacked = true;
    // The outcome is already settled; going on to the check below would run battleEnd again and
    // apply losses and rewards twice.
    if (ended_) {
      continue;
    }
    for (Team* team : {myTeam_.get(), enemyTeam_.get()}) {
      for (auto& g : team->groups) g->showDamage(draws_);
    }
    if (attacked) {
      view_->updatePower();
      if (myTeam_->getSoldierCount() == 0.0 || enemyTeam_->getSoldierCount() == 0.0) {
        battleEnd();
        break;
      }
    }
  }
}

bool BattleMgr::winnersArrived() const {
  const Team* winner = getTeam(winnerSide_);
  for (const auto& g : winner->groups) {
    // Fallen groups are ignored, as they would hold the battle open forever. The march ends at
    // 1.2, beyond the field's length of 1.0.
    if (g->hitPoint > 0.0 && g->position < kMarchEnd) {
      return false;
    }
  }
  return true;
}

// Despite the name, draws at random among the living groups within reach. Once the battle has
// ended it returns nullptr, so neither groups nor fortification find a target.
Soldier* BattleMgr::getNearestSoldier(int side, float position, float reach) {
  if (ended_) {
    return nullptr;
  }
  const Team* other = getTeam(side == 0 ? 1 : 0);
  if (other == nullptr) {
    return nullptr;
  }
  // Each side measures position from its own end. A group at 0.5 with reach 0.2 gets a gap of 0.3
  // and can hit enemies that have advanced to 0.3 or more.
  const float gap = kFieldLength - (position + reach);
  std::vector<Soldier*> candidates;
  for (const auto& g : other->groups) {
    if (g && g->hitPoint > 0.0 && g->position >= gap) {
      candidates.push_back(g.get());
    }
  }
  if (candidates.empty()) {
    return nullptr;
  }
  return candidates[static_cast<std::size_t>(draws_.below(static_cast<long>(candidates.size())))];
}

void BattleMgr::updateMovement(int side, int type, float position) {
  view_->teamBattleMove(side, type, position);
}
void BattleMgr::damgeEffect(int side, int type, int mark) {
  view_->damgeEffect(side, type, mark);
}
void BattleMgr::deadSoldier(int side, int type, int troops) {
  view_->teamBattleDead(side, type, troops);
}

double BattleMgr::getSoldierCount(int side) const {
  const Team* team = getTeam(side);
  return team != nullptr ? team->getSoldierCount() : 0.0;
}

// --- The end -------------------------------------------------------------------------------------

void BattleMgr::battleEnd() {
  ended_ = true;
  // Doubles as the winner's side number: 0 when the enemy is wiped out, otherwise 1. If both
  // armies fell in the same step, side 0 wins.
  const int lost = enemyTeam_->getSoldierCount() > 0.0 ? 1 : 0;
  if (lost == 0) {
    refreshBattleTeam(0);
  }
  winnerSide_ = lost;
  attackerWon_ = (attack_ && lost == 0) || (!attack_ && lost == 1);

  // The losses of this battle only: the village view takes them from the population once, so a
  // sum carried over from earlier battles would kill those soldiers again.
  ownLosses_ = 0.0;
  for (int t = 0; t < kSoldierTypeCount; ++t) {
    Soldier* g = myTeam_->group(t);
    const double dead = g->initialCount - g->count;
    ownLosses_ += dead;
    if (attack_ && dead > 0.0 && services_.player != nullptr) {
      for (int id : g->weapons) {
        const double owned = services_.player->getItem(id);
        // Weapons are lost in proportion to the fallen, with at most one per starting unit at
        // stake. With 30 owned, 100 units and 25 dead, floor(30 * 25 / 100) removes 7. Only
        // attacks cost weapons.
        const double n = std::floor(std::min(owned, g->initialCount) * dead / g->initialCount);
        if (n > 0.0) {
          services_.player->removeItem(id, n);
        }
      }
    }
  }

  // In a replay the player's own fallen pay the loot, and kills_ counts them. This must precede
  // the reset of initialCount below, which would make the losses read as zero.
  settleLoot(replay_ ? *myTeam_ : *enemyTeam_);

  // Survivors become the new starting strength, so the next battle counts only its own dead.
  for (auto& g : myTeam_->groups) {
    g->initialCount = g->count;
  }

  const std::int32_t total = getLootTotal();
  // A replay is settled locally but not reported to the server or guild.
  if (!replay_) {
    const double kills = std::floor(kills_);
    if (services_.player != nullptr) {
      services_.player->sendBattleResult(enemyId_, lost, static_cast<float>(total), static_cast<float>(kills));
    }
    guild_->addMyResult(lost, total, static_cast<long>(kills));
  }
  // Applies to attacks and replays alike: a win adds 1 to resource 6, a loss takes 2.
  if (services_.player != nullptr) {
    if (lost == 0) {
      services_.player->addResource(6, 1);
    } else {
      services_.player->consumeResource(6, 2);
    }
  }
  if (fromWarLayer_) {
    warLayer_->refresh();
    fromWarLayer_ = false;
  }
}

void BattleMgr::settleLoot(const Team& source) {
  const rules::FallenLoot loot = rules::settleLoot(source, itemLookup(), draws_);
  kills_ = loot.kills;
  loot_ = loot.slots;
}

void BattleMgr::showBattleEnd() {
  // The state is closed before the view is told, so a handler already sees the battle as idle.
  // startBattle refuses until another target is set up.
  idle_ = true;
  running_ = false;
  view_->endBattle(winnerSide_, attack_);
}

}  // namespace war

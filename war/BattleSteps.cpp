/*
 * Holds the rules that the displayed battle and the re-run share. buildTeam turns an army into
 * four groups with hit points and attack, stepTeams advances both teams and the defender's
 * fortification, and settleLoot turns the fallen into loot. State lives in the teams and in the
 * caller's timer, and stepTeams relies on buildTeam having filled every group. With a seeded
 * source, adding, dropping or reordering a draw changes everything drawn after it.
 */
#include "war/BattleSteps.h"

#include "catalogue/ItemSetting.h"
#include "war/ArmyRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace war::rules {

namespace {

// Drops the fraction and makes NaN or infinity 0. The limit keeps the cast within int64 and the
// value within the whole numbers a double holds exactly.
std::int64_t truncated(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kLimit = 9.0e15;
  return static_cast<std::int64_t>(std::clamp(v, -kLimit, kLimit));
}

// Limits an oversized sum to the int32 range instead of letting it wrap.
std::int32_t toInt32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

double hitPointFactor(int side, double happiness, BattleDraws& draws) {
  // Side 0 uses up no draw. The jitter is in happiness points, so at happiness 50 side 0 gets 1.5
  // and the enemy between 1.4995 and 1.502.
  const double jitter = side == 0 ? 0.0 : static_cast<double>(draws.betweenFloat(-0.05f, 0.2f));
  return 1.0 + (happiness + jitter) / 100.0;
}

void buildTeam(Team& team, double armySize, const std::map<int, double>& weapons, double factor,
               const ItemLookup& items, BattleField* field, BattleDraws& draws) {
  const ArmySplit split = splitArmy(armySize, weapons, [&items](int id, float& attack) {
    const catalogue::ItemSetting* item = items ? items(id) : nullptr;
    if (item == nullptr) return false;
    attack = item->getAttack();
    return true;
  });
  team.fortification = split.fortification;
  team.fortificationIds = split.fortificationIds;
  team.equipped = split.equipped;
  team.weapons = split.weapons;

  for (int t = 0; t < kSoldierTypeCount; ++t) {
    const auto ti = static_cast<std::size_t>(t);
    const double k = split.units[ti];
    auto group = Soldier::create(static_cast<SoldierType>(t), k);
    group->side = team.side;
    group->setField(field);
    // Only group 0 has strength of its own, 20 hit points and 5 attack per unit; the others live
    // off their weapons. 100 units of group 0 with 10 weapons of 30 hit points have 2000 + 300 =
    // 2300, and a factor of 1.5 makes 3450, or 34.5 per unit. Attack isn't scaled by the factor.
    double hitPoint = t == 0 ? 20.0 * k : 0.0;
    double attack = t == 0 ? 5.0 * k : 0.0;
    for (const auto& [id, share] : split.weapons[ti]) {
      const catalogue::ItemSetting* item = items ? items(id) : nullptr;
      if (item != nullptr) {
        attack += static_cast<double>(item->getAttack()) * share;
        hitPoint += static_cast<double>(item->getHitPoint()) * share;
      }
      // Recorded even for an item the catalogue doesn't know, as BattleMgr takes lost weapons from
      // this list.
      group->weapons.push_back(id);
    }
    hitPoint *= factor;
    group->hitPoint = hitPoint;
    group->attackValue = attack;
    group->hitPointPerUnit = k > 0.0 ? hitPoint / k : 0.0;
    group->attackPerUnit = k > 0.0 ? attack / k : 0.0;
    team.groups[ti] = group;
  }

  const DivisorRange range = troopDivisorRange(armySize);
  // A range starting at 0 means no divisor and uses up no draw.
  const int divisor = range.low > 0 ? static_cast<int>(draws.between(range.low, range.high)) : 0;
  team.unitsPerTroop = unitsPerTroop(armySize, divisor);
}

bool stepTeams(Team& first, Team& second, int defendingSide, float& fortificationTimer, float dt, BattleField& field,
               const std::function<void(int side, int type)>& attacked) {
  bool any = false;
  for (Team* team : {&first, &second}) {
    for (int t = 0; t < kSoldierTypeCount; ++t) {
      if (team->group(t)->update(dt)) {
        if (attacked) attacked(team->side, t);
        any = true;
      }
    }
  }
  Team* defender = first.side == defendingSide ? &first : second.side == defendingSide ? &second : nullptr;
  if (defender != nullptr && defender->fortification > 0.0) {
    // The timer goes on falling while nobody is in reach, so the strike comes as soon as a group
    // gets there. From position 0 with reach 0.4, that is an enemy at 0.6 or beyond.
    fortificationTimer -= dt;
    if (fortificationTimer <= 0.0f) {
      if (Soldier* target = field.getNearestSoldier(defendingSide, 0.0f, kFortificationReach)) {
        target->hitMarks.insert(defender->fortificationIds.begin(), defender->fortificationIds.end());
        // A strike deals a tenth of the fortification value, 50 for 500. It doesn't set the return
        // value, so callers can't rely on that alone to notice an army's fall.
        target->damage(defender->fortification * 0.1);
        fortificationTimer = kFortificationInterval;
      }
    }
  }
  return any;
}

FallenLoot settleLoot(const Team& source, const ItemLookup& items, BattleDraws& draws) {
  std::int64_t x = 0, y = 0, z = 0;
  FallenLoot loot;
  for (int t = 0; t < kSoldierTypeCount; ++t) {
    const Soldier* g = source.group(t);
    const double dead = g->initialCount - g->count;
    if (!(dead > 0.0)) continue;
    loot.kills += dead;
    const double p = draws.betweenFloat(0.8f, 1.2f);
    const double q = draws.betweenFloat(0.8f, 1.2f);
    const double w = draws.betweenFloat(0.8f, 1.2f);
    x += truncated(10.0 * dead * p);
    y += truncated(10.0 * dead * q);
    z += truncated(10.0 * dead * w);
    for (const auto& [id, share] : source.weapons[static_cast<std::size_t>(t)]) {
      const catalogue::ItemSetting* item = items ? items(id) : nullptr;
      if (item == nullptr) continue;
      // A weapon pays only for units that fell: with 50 dead, a share of 80 counts as 50 and a
      // share of 30 as 30.
      const double c = std::min(dead, share);
      // Single-precision 0.2 lies slightly above the double 0.2, which can tip a truncated amount
      // by one.
      const double part = static_cast<double>(0.2f);
      // Food into the first sum, water into the second, production into the third.
      for (auto [resource, sum] : {std::pair<int, std::int64_t*>{1, &x}, {3, &y}, {2, &z}}) {
        const int cost = item->getCost(resource);
        if (cost > 0) {
          const double v = draws.betweenFloat(0.8f, 1.2f);
          *sum += truncated(cost * c * v * part);
        }
      }
    }
  }
  // All three sums are paid together in the one drawn slot, so the split by resource affects only
  // the total.
  loot.slots[static_cast<std::size_t>(draws.below(3))] = toInt32(x + y + z);
  return loot;
}

}  // namespace war::rules

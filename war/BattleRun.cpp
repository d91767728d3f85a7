/*
 * Fights an attack in one call, with no display and no player state. It builds both teams on a
 * field that only picks targets, repeats stepTeams in frames of fixed length until a side is empty
 * or the frames run out, then settles the loot from the defender's fallen. Randomness comes only
 * from the draws passed in, so the order of calls that draw is part of the result.
 */
#include "war/BattleRun.h"

#include "war/ArmyRules.h"

#include <vector>

namespace war::rules {

namespace {

// The battle's field without a display: a blow falls on a living enemy group within reach,
// drawn among them as the client's battle draws.
class QuietField final : public BattleField {
public:
  QuietField(BattleDraws& draws) : draws_(draws) {}

  // Uses own and enemy unchecked, so both must be set before the first step.
  Soldier* getNearestSoldier(int side, float position, float reach) override {
    const Team* other = side == 0 ? enemy : own;
    const float gap = 1.0f - (position + reach);
    std::vector<Soldier*> candidates;
    for (const auto& g : other->groups) {
      if (g && g->hitPoint > 0.0 && g->position >= gap) candidates.push_back(g.get());
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<std::size_t>(draws_.below(static_cast<long>(candidates.size())))];
  }
  void updateMovement(int, int, float) override {}
  void damgeEffect(int, int, int) override {}
  void deadSoldier(int, int, int) override {}

  Team* own = nullptr;
  Team* enemy = nullptr;

private:
  BattleDraws& draws_;
};

}  // namespace

BattleRunResult runAttack(const BattleArmy& attacker, const BattleArmy& defender, double happiness,
                          const ItemLookup& items, BattleDraws& draws, float frameSeconds, int maxFrames) {
  QuietField field(draws);
  auto own = Team::create(0, 0);
  auto enemy = Team::create(1, 0);
  field.own = own.get();
  field.enemy = enemy.get();
  // The attacker's team draws before the defender's; swapping these lines would give another
  // battle from the same seed.
  buildTeam(*own, attacker.soldiers, attacker.items, hitPointFactor(0, happiness, draws), items, &field, draws);
  buildTeam(*enemy, defender.soldiers, defender.items, hitPointFactor(1, happiness, draws), items, &field, draws);

  BattleRunResult result;
  const int perFrame = stepsPerFrame(own->getSoldierCount(), enemy->getSoldierCount());
  float fortificationTimer = 0.0f;
  float elapsed = 0.0f;
  constexpr int kDefendingSide = 1;
  for (int frame = 0; frame < maxFrames && !result.ended; ++frame) {
    elapsed += frameSeconds;
    const int steps = stepsThisFrame(elapsed, perFrame);
    for (int k = 0; k < steps; ++k) {
      // stepTeams stands left of the || so that it runs on the first step too. That step forces
      // the end check, which also catches units felled by the fortification.
      const bool attacked =
          stepTeams(*own, *enemy, kDefendingSide, fortificationTimer, frameSeconds, field, nullptr) || k == 0;
      if (attacked && (own->getSoldierCount() == 0.0 || enemy->getSoldierCount() == 0.0)) {
        result.ended = true;
        break;
      }
    }
  }
  result.seconds = elapsed;
  // A battle cut off by maxFrames isn't won, yet its losses, kills and loot so far are still
  // filled in. If both sides fell, the attacker wins.
  result.attackerWon = result.ended && enemy->getSoldierCount() == 0.0;
  result.defenderLeft = enemy->getSoldierCount();
  for (const auto& g : own->groups) result.attackerLosses += g->initialCount - g->count;
  const FallenLoot loot = settleLoot(*enemy, items, draws);
  result.kills = loot.kills;
  // Only one slot can be non-zero, so the sum is that slot's amount.
  result.loot = loot.slots[0] + loot.slots[1] + loot.slots[2];
  return result;
}

}  // namespace war::rules

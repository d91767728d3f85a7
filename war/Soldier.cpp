/*
 * Runs one group through a battle: update looks for an enemy in reach through the field, then
 * either walks on or strikes, and a strike lowers the target's hit points through damage. Hit
 * points are the leading value; damage derives units, attack and figures from them and reports
 * fallen figures to the field.
 */
#include "war/Soldier.h"

#include "war/BattleField.h"

#include <cmath>
#include <iterator>

namespace war {

engine::RefPtr<Soldier> Soldier::create(SoldierType type, double count) {
  return engine::RefPtr<Soldier>::adopt(new Soldier(type, count));
}

Soldier::Soldier(SoldierType t, double n) : type(t), initialCount(n), count(n) {
  const SoldierTypeInfo info = soldierTypeInfo(t);
  speed = info.speed;
  reach = info.reach;
  cooldown = info.cooldown;
}

void Soldier::resetForBattle() {
  position = 0.0f;
  cooldownTimer = 0.0f;
  hitMarks.clear();
}

bool Soldier::update(float dt) {
  // The exact comparison works because damage writes 0.0 itself once a group has fallen.
  if (hitPoint == 0.0) {
    return false;
  }
  Soldier* target = field_ != nullptr ? field_->getNearestSoldier(side, position, reach) : nullptr;
  // The cooldown also runs down while walking, so a group that meets an enemy later can strike in
  // that same step.
  cooldownTimer -= dt;
  if (target == nullptr) {
    position += dt * speed;
    if (field_ != nullptr) {
      field_->updateMovement(side, type, position);
    }
    return false;
  }
  if (cooldownTimer > 0.0f) {
    return false;
  }
  attack(target);
  cooldownTimer = cooldown;
  return true;
}

void Soldier::attack(Soldier* target) {
  if (target == nullptr) {
    return;
  }
  target->damage(attackValue * static_cast<double>(0.1f));
  if (weapons.empty()) {
    target->hitMarks.insert(0);
  } else {
    target->hitMarks.insert(weapons.begin(), weapons.end());
  }
}

void Soldier::damage(double amount) {
  hitPoint -= amount;
  // A group whose units carry no hit points cannot stand a hit.
  if (hitPoint > 0.0 && hitPointPerUnit > 0.0) {
    const double units = std::ceil(hitPoint / hitPointPerUnit);
    // With 10 hit points per unit, 95 left still round up to 10 units, so attack stays unchanged
    // until 90 is reached.
    if (units == count) {
      return;
    }
    if (unitsPerTroop > 0.0) {
      const double newTroops = std::ceil(units / unitsPerTroop);
      if (newTroops < troops) {
        const auto fallen = static_cast<std::int32_t>(troops - newTroops);
        if (field_ != nullptr) {
          field_->deadSoldier(side, type, fallen);
        }
        troops = static_cast<std::int32_t>(newTroops);
      }
    }
    count = units;
    attackValue = units * attackPerUnit;
    return;
  }
  hitPoint = 0.0;
  attackValue = 0.0;
  if (field_ != nullptr) {
    field_->deadSoldier(side, type, -1);
  }
  count = 0.0;
}

void Soldier::showDamage(rules::BattleDraws& draws) {
  if (hitMarks.empty() || field_ == nullptr) {
    return;
  }
  auto it = hitMarks.begin();
  // The set holds an id once however often it hit, so the draw picks among distinct marks; the
  // empty check above keeps the bound at 1 or more.
  std::advance(it, draws.below(static_cast<long>(hitMarks.size())));
  field_->damgeEffect(side, type, *it);
}

}  // namespace war

// One soldier group of a battle: an aggregate of identical units of one SoldierType with hit
// points and attack, advancing from its own end of a one-dimensional field of length 1 towards
// the enemy's. Its per-step behaviour (move, or attack once the cooldown has run out), the damage
// it takes and the figures on screen it stands for.
//
// Owns its plain values; holds its BattleField non-owning (set by the team's builder). Not for
// deciding the battle's outcome (BattleMgr does that). Main thread only.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "war/BattleDraws.h"
#include "war/SoldierType.h"

#include <cstdint>
#include <set>
#include <vector>

namespace war {

class BattleField;

class Soldier : public engine::Ref {
public:
  static engine::RefPtr<Soldier> create(SoldierType type, double count);
  Soldier(SoldierType type, double count);

  void setField(BattleField* field) { field_ = field; }

  // One simulation step of dt seconds; true when the group attacked.
  bool update(float dt);
  void attack(Soldier* target);
  void damage(double amount);
  // A hit mark drawn from `draws` to the display, when the group has been hit.
  void showDamage(rules::BattleDraws& draws);

  // Back to its own end of the field with no cooldown and no hit marks (a new battle).
  void resetForBattle();

  int side = 0;
  SoldierType type;
  double initialCount;
  double count;
  double hitPointPerUnit = 0.0;
  double attackPerUnit = 0.0;
  double hitPoint = 0.0;
  double attackValue = 0.0;
  float position = 0.0f;
  float speed;
  float reach;
  float cooldown;
  float cooldownTimer = 0.0f;
  double unitsPerTroop = 0.0;
  std::int32_t troops = 0;
  std::vector<int> weapons;  // item ids carried
  std::set<int> hitMarks;    // weapon ids that hit it, 0 for unarmed, fortification ids

private:
  BattleField* field_ = nullptr;
};

}  // namespace war

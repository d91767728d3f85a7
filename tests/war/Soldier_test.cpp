/*
 * Puts single soldier groups through damage, update, attack and battle reset against a recording
 * battlefield. The field hands out a scripted target and stores the calls a group makes, so a test
 * can compare the group's own numbers with what it reported. A group keeps the field's address,
 * which is why each test declares the field before its groups and so destroys it after them.
 */
#include "war/BattleField.h"
#include "war/GameDraws.h"
#include "war/Soldier.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace war;

namespace {

// The arguments of the target search are ignored: target is returned for any side or position, and
// null means there is nobody to fight.
struct Field : BattleField {
  Soldier* target = nullptr;
  std::vector<std::tuple<int, int, float>> moves;
  std::vector<std::tuple<int, int, int>> dead, effects;
  Soldier* getNearestSoldier(int, float, float) override { return target; }
  void updateMovement(int s, int t, float p) override { moves.emplace_back(s, t, p); }
  void damgeEffect(int s, int t, int m) override { effects.emplace_back(s, t, m); }
  void deadSoldier(int s, int t, int n) override { dead.emplace_back(s, t, n); }
};

// Derives the totals from the per-unit values so the two agree: 10 units of 10 hit points and 3
// attack give 100 and 30. The figure counts are left to the tests that need them.
engine::RefPtr<Soldier> group(Field& f, double count, double hpPerUnit, double attackPerUnit) {
  auto g = Soldier::create(kSoldierType0, count);
  g->setField(&f);
  g->hitPointPerUnit = hpPerUnit;
  g->attackPerUnit = attackPerUnit;
  g->hitPoint = count * hpPerUnit;
  g->attackValue = count * attackPerUnit;
  return g;
}

}  // namespace

TEST(SoldierTest, DamageCountsSurvivorsAndFallenFigures) {
  Field f;
  auto g = group(f, 10, 10, 3);
  g->unitsPerTroop = 2;
  g->troops = 5;
  g->damage(55);  // 100 -> 45: 5 units, 3 figures
  EXPECT_DOUBLE_EQ(g->hitPoint, 45);
  // 45 / 10 = 4.5 rounds up to 5 units, and 5 units at 2 per figure, 2.5, round up to 3 figures.
  EXPECT_DOUBLE_EQ(g->count, 5);
  EXPECT_EQ(g->troops, 3);
  EXPECT_DOUBLE_EQ(g->attackValue, 15);
  ASSERT_EQ(f.dead.size(), 1u);
  // The last element is the number of figures that fell, 5 - 3 = 2.
  EXPECT_EQ(f.dead[0], std::make_tuple(0, 0, 2));
}

TEST(SoldierTest, DamageThatKillsNobodyChangesNothingButHitPoints) {
  Field f;
  auto g = group(f, 10, 10, 3);
  g->unitsPerTroop = 2;
  g->troops = 5;
  g->damage(4);  // 96 hit points are still ten units
  EXPECT_DOUBLE_EQ(g->hitPoint, 96);
  EXPECT_DOUBLE_EQ(g->count, 10);
  EXPECT_EQ(g->troops, 5);
  EXPECT_DOUBLE_EQ(g->attackValue, 30);
  EXPECT_TRUE(f.dead.empty());
}

TEST(SoldierTest, DamageBeyondHitPointsWipesTheGroupOut) {
  Field f;
  auto g = group(f, 4, 10, 3);
  g->unitsPerTroop = 1;
  g->troops = 4;
  // Exactly the 4 * 10 hit points the group has, so this is the smallest damage that wipes it out.
  g->damage(40);
  EXPECT_DOUBLE_EQ(g->hitPoint, 0);
  EXPECT_DOUBLE_EQ(g->count, 0);
  EXPECT_DOUBLE_EQ(g->attackValue, 0);
  ASSERT_EQ(f.dead.size(), 1u);
  // A wiped-out group reports -1 instead of the 4 figures it lost.
  EXPECT_EQ(std::get<2>(f.dead[0]), -1);
  // A dead group does nothing any more.
  f.target = g.get();
  EXPECT_FALSE(g->update(1.0f));
  EXPECT_TRUE(f.moves.empty());
}

TEST(SoldierTest, WithoutTargetTheGroupAdvances) {
  Field f;
  auto g = group(f, 4, 10, 3);
  EXPECT_FALSE(g->update(0.5f));
  EXPECT_FALSE(g->update(0.5f));
  EXPECT_FLOAT_EQ(g->position, 0.1f);  // 1 s at speed 0.1
  ASSERT_EQ(f.moves.size(), 2u);
  // The field is told the position after the step, not the length of the step.
  EXPECT_FLOAT_EQ(std::get<2>(f.moves[1]), g->position);
}

TEST(SoldierTest, AttacksWhenTheCooldownHasRunOut) {
  Field f;
  auto attacker = group(f, 4, 10, 25);  // attack 100: hits for 10
  auto target = group(f, 10, 10, 1);
  f.target = target.get();
  EXPECT_TRUE(attacker->update(0.1f));  // timer starts at 0
  EXPECT_NEAR(target->hitPoint, 90.0, 1e-5);
  EXPECT_FLOAT_EQ(attacker->cooldownTimer, 1.0f);
  EXPECT_FALSE(attacker->update(0.5f));  // still cooling down
  EXPECT_FALSE(attacker->update(0.4f));
  EXPECT_TRUE(attacker->update(0.1f));  // 1.0 - 1.0 <= 0
  // The three updates add up to the full second of cooldown, 0.5 + 0.4 + 0.1, so a second hit of
  // 10 lands.
  EXPECT_NEAR(target->hitPoint, 80.0, 1e-5);
  EXPECT_FLOAT_EQ(attacker->position, 0.0f);  // attacking groups hold their place
}

TEST(SoldierTest, HitMarksNameTheWeaponsOrZeroForBareHands) {
  Field f;
  auto armed = group(f, 2, 10, 1);
  armed->weapons = {4, 5};
  auto bare = group(f, 2, 10, 1);
  auto target = group(f, 10, 10, 1);
  armed->attack(target.get());
  EXPECT_EQ(target->hitMarks, (std::set<int>{4, 5}));
  bare->attack(target.get());
  EXPECT_EQ(target->hitMarks, (std::set<int>{0, 4, 5}));

  zkextension::ZkMath::seed(7);
  std::set<int> shown;
  war::GameDraws draws;
  // With three marks, 200 draws make it practically certain that each one turns up, and the fixed
  // seed keeps the run repeatable.
  for (int i = 0; i < 200; ++i) target->showDamage(draws);
  for (const auto& e : f.effects) shown.insert(std::get<2>(e));
  EXPECT_EQ(shown, (std::set<int>{0, 4, 5}));  // every mark is drawn from, none invented
  EXPECT_EQ(target->hitMarks.size(), 3u);      // marks stay for the whole battle
}

TEST(SoldierTest, ResetForBattleReturnsToTheStart) {
  Field f;
  auto g = group(f, 2, 10, 1);
  // Each field gets a value other than its start value, so a reset that skipped one would show.
  g->position = 0.7f;
  g->cooldownTimer = 1.5f;
  g->hitMarks = {4};
  g->resetForBattle();
  EXPECT_FLOAT_EQ(g->position, 0.0f);
  EXPECT_FLOAT_EQ(g->cooldownTimer, 0.0f);
  EXPECT_TRUE(g->hitMarks.empty());
}

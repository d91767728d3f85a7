// The village view's battle display: armies set up from the battle simulation's calls, their
// moves, hits and losses (with the clamped death count), deferred tabs, and whole battles run by
// the real simulation — an attack in the battle tab and replayed defences outside it — through
// the closing move, loot, losses, records and the next replayed battle.
#include "screens/village/UIVillageLayer.h"
#include "screens/village/VillageFixture.h"
#include "simulation/MainGameListener.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using screens::ClosingMove;
using screens::TroopNode;
using screens::UIVillageLayer;
using screens::VillageProjection;
using villagetest::VillageFixture;

constexpr float kPi = VillageProjection::kPi;

struct MainGameRecorder : simulation::MainGameListener {
  std::vector<bool> locks;
  std::vector<int> coins;
  std::vector<std::string> alerts;
  int tab = 0;
  void lockTab(bool locked) override { locks.push_back(locked); }
  void alertMsg(const std::string& text) override { alerts.push_back(text); }
  void coinEffect(int n) override { coins.push_back(n); }
  int getTab() override { return tab; }
};

class VillageBattle : public VillageFixture {
protected:
  void SetUp() override {
    VillageFixture::SetUp();
    player_->setMainGame(&main_);
  }
  void TearDown() override {
    player_->setMainGame(nullptr);
    VillageFixture::TearDown();
  }
  // The view in the battle tab, large, as the main scene shows it.
  UIVillageLayer* battleTabLayer() {
    UIVillageLayer* v = makeLayer();
    main_.tab = 4;
    v->panTabScreen(4);
    v->showLargeScreen();
    seconds(2.5f);
    return v;
  }
  // Runs frames until the battle is over and its closing move has ended (at most `limit` s).
  void runToEnd(UIVillageLayer* v, float limit = 120) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
      frames(1);
      if (battle_->isIdle() && v->getClosingMove() == ClosingMove::kNone && v->getClosingTime() == 0) return;
    }
    FAIL() << "the battle did not end";
  }
  MainGameRecorder main_;
};

TEST_F(VillageBattle, MembersJoinTheirGroupsAtTheirSidesStart) {
  UIVillageLayer* v = battleTabLayer();
  v->clearAllTeam();
  v->preBattle();
  const float own = v->getOwnStartDepth(), enemy = v->getEnemyStartDepth();
  EXPECT_FLOAT_EQ(own, 330 + 4.5f * kR);
  EXPECT_FLOAT_EQ(enemy, 330 + 6 * kR);
  v->addTeamBattleMember(0, 0, 4, 3);
  v->addTeamBattleMember(0, 0, -1, 2);
  v->addTeamBattleMember(1, 1, 6, 4);
  v->addTeamBattleMember(1, 2, 999, 1);  // unknown weapon: unarmed
  v->addTeamBattleMember(2, 0, 4, 5);    // no such side: nothing
  v->finishAddMember();
  EXPECT_EQ(v->getGroup(0, 0).size(), 5u);
  EXPECT_EQ(v->getGroup(1, 1).size(), 4u);
  EXPECT_EQ(v->getGroup(1, 2).size(), 1u);
  ASSERT_EQ(v->getTroops().size(), 10u);
  int armed = 0;
  for (const auto& troop : v->getTroops()) {
    EXPECT_EQ(troop->getParent(), v->getObjectNode());
    const float start = troop->getSide() == 0 ? own : enemy;
    EXPECT_NEAR(troop->depth, start + troop->depthJitter, 1e-3);
    EXPECT_LE(std::abs(troop->depthJitter), 0.2f * kR + 1e-4f);
    EXPECT_LE(std::abs(troop->xJitter), 20.0f + 1e-4f);
    EXPECT_GE(troop->angle, 55 * kPi / 180 - 1e-5f);
    EXPECT_LE(troop->angle, 125 * kPi / 180 + 1e-5f);
    EXPECT_EQ(troop->isBattleLook(), troop->getSide() == 1);
    if (troop->getWeapon() != nullptr) ++armed;
  }
  EXPECT_EQ(armed, 3 + 4);
  EXPECT_EQ(v->getGroup(1, 2)[0]->getWeaponId(), -1);
  EXPECT_TRUE(v->getGroup(5, 0).empty());
}

TEST_F(VillageBattle, MovesPlaceTheGroupBetweenTheStarts) {
  UIVillageLayer* v = battleTabLayer();
  v->clearAllTeam();
  v->preBattle();
  v->addTeamBattleMember(0, 1, 6, 2);
  v->addTeamBattleMember(1, 1, 6, 2);
  const float own = v->getOwnStartDepth(), enemy = v->getEnemyStartDepth();
  v->teamBattleMove(0, 1, 0.25f);
  v->teamBattleMove(1, 1, 0.5f);
  for (TroopNode* t : v->getGroup(0, 1)) {
    EXPECT_NEAR(t->depth, own + 0.25f * (enemy - own) + t->depthJitter, 1e-3);
    EXPECT_FLOAT_EQ(t->rememberedDepth, t->depth);
    EXPECT_EQ(t->getLocalZOrder(), VillageProjection::realZOrder(t->depth));
  }
  for (TroopNode* t : v->getGroup(1, 1)) EXPECT_NEAR(t->depth, enemy - 0.5f * (enemy - own) + t->depthJitter, 1e-3);
  frames(1);
  // Troops are placed like objects, with their x jitter.
  for (const auto& t : v->getTroops()) {
    const float d = v->viewDepthOf(t->depth);
    ASSERT_TRUE(t->isVisible());
    EXPECT_NEAR(t->getPositionX(), v->getViewX(t->angle, d) + 240 + t->xJitter, 1e-2);
    EXPECT_NEAR(t->getPositionY(), d, 1e-3);
    EXPECT_NEAR(t->getScale(), v->getViewScale(d), 1e-5);
  }
}

TEST_F(VillageBattle, DeathsAreClampedToTheGroup) {
  UIVillageLayer* v = battleTabLayer();
  v->clearAllTeam();
  v->preBattle();
  v->addTeamBattleMember(0, 0, 4, 4);
  v->addTeamBattleMember(1, 3, 15, 3);
  v->teamBattleDead(0, 0, 1);
  EXPECT_EQ(v->getGroup(0, 0).size(), 3u);
  v->teamBattleDead(0, 0, -1);
  EXPECT_TRUE(v->getGroup(0, 0).empty());
  v->teamBattleDead(1, 3, 99);
  EXPECT_TRUE(v->getGroup(1, 3).empty());
  v->teamBattleDead(1, 3, 2);  // nothing left to fall
  int fallen = 0;
  for (const auto& t : v->getTroops()) {
    ASSERT_TRUE(t->isDead());
    ++fallen;
    EXPECT_EQ(t->getLocalZOrder(), -1000);
    EXPECT_FALSE(t->getHead()->isVisible());
    if (t->getWeapon()) {
      EXPECT_FALSE(t->getWeapon()->isVisible());
    }
    EXPECT_EQ(t->getBody()->getNumberOfRunningActions(), 0u);
  }
  EXPECT_EQ(fallen, 7);
  v->clearAllDeadTroop();
  EXPECT_TRUE(v->getTroops().empty());
  EXPECT_EQ(v->getObjectNode()->getChildrenCount(), 50u);  // the map objects alone
}

TEST_F(VillageBattle, HitEffectsOneAtATimePerTroop) {
  UIVillageLayer* v = battleTabLayer();
  v->clearAllTeam();
  v->preBattle();
  v->addTeamBattleMember(1, 0, 4, 2);
  const std::size_t children = v->getGroup(1, 0)[0]->getChildrenCount();
  v->damgeEffect(1, 0, 15);
  for (TroopNode* t : v->getGroup(1, 0)) {
    EXPECT_TRUE(t->isDamageEffectBusy());
    EXPECT_EQ(t->getChildrenCount(), children + 1);
  }
  v->damgeEffect(1, 0, 0);  // busy: no second effect
  for (TroopNode* t : v->getGroup(1, 0)) EXPECT_EQ(t->getChildrenCount(), children + 1);
  seconds(0.8f);
  for (TroopNode* t : v->getGroup(1, 0)) {
    EXPECT_FALSE(t->isDamageEffectBusy());
    EXPECT_EQ(t->getChildrenCount(), children);
  }
}

TEST_F(VillageBattle, TabsWaitWhileABattleIsSetUp) {
  UIVillageLayer* v = battleTabLayer();
  v->preBattle();
  EXPECT_TRUE(v->isBattleSetUp());
  v->panTabScreen(2);
  EXPECT_EQ(v->getScreenMode(), 4);
  EXPECT_EQ(v->getDeferredTab(), 2);
}

TEST_F(VillageBattle, WonAttackInTheBattleTab) {
  setArmy(20, {{4, 20}});
  player_->mutableState().amount = {100, 50, 50, 50, 0, 0, 50, 0, 20};
  player_->mutableState().limit = {1000, 100000, 100000, 100000, 100, 100, 100, 100000, 100000};
  UIVillageLayer* v = battleTabLayer();
  EXPECT_FALSE(v->getTroops().empty());  // the own army shows in the battle tab
  war_->createWarTarget(77, 2, 0, "");
  ASSERT_TRUE(battle_->newBattle(77));
  v->showBattle();
  EXPECT_TRUE(v->isBattleSetUp());
  EXPECT_TRUE(v->getArmyLabel(0)->isVisible());
  EXPECT_TRUE(v->getArmyLabel(1)->isVisible());
  ASSERT_EQ(main_.locks.size(), 1u);
  EXPECT_TRUE(main_.locks[0]);
  std::set<int> sides;
  for (const auto& t : v->getTroops()) {
    sides.insert(t->getSide());
    EXPECT_TRUE(t->isBattleLook());
  }
  EXPECT_EQ(sides, (std::set<int>{0, 1}));
  EXPECT_EQ(v->getArmyLabel(0)->getString(), "20");
  EXPECT_EQ(v->getArmyLabel(1)->getString(), "2");
  v->panTabScreen(1);  // deferred until the battle closes

  const double food = player_->getResource(1), water = player_->getResource(3), goods = player_->getResource(2);
  for (int i = 0; i < 60 * 60 && !battle_->isIdle(); ++i) frames(1);
  ASSERT_TRUE(battle_->isIdle());
  EXPECT_EQ(battle_->getWinnerSide(), 0);
  // The closing move runs: loot is shown and added, the tab is panned to at once.
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kAttackWon);
  EXPECT_FALSE(v->getArmyLabel(1)->isVisible());
  EXPECT_EQ(v->getScreenMode(), 1);
  EXPECT_FALSE(v->isBattleSetUp());
  const std::int32_t loot = battle_->getLootTotal();
  EXPECT_GT(loot, 0);
  EXPECT_NEAR(player_->getResource(1) + player_->getResource(2) + player_->getResource(3) - food - water - goods, loot,
              1e-6);
  EXPECT_NEAR(player_->getPPLArrange(4), 20 - battle_->getOwnLosses(), 1e-9);
  // The player is told: the outcome and the loot.
  ASSERT_FALSE(main_.alerts.empty());
  EXPECT_EQ(main_.alerts[0].rfind("Victory! You took " + std::to_string(loot), 0), 0u) << main_.alerts[0];
  runToEnd(v);
  for (const auto& t : v->getTroops()) {
    EXPECT_EQ(t->getSide(), 0);
    EXPECT_FALSE(t->isDead());
    EXPECT_FALSE(t->isBattleLook());
  }
  ASSERT_EQ(main_.locks.size(), 2u);
  EXPECT_FALSE(main_.locks[1]);
  EXPECT_TRUE(war_->canBattle());
}

TEST_F(VillageBattle, ClosingMoveOfAWonAttackWalksHome) {
  UIVillageLayer* v = battleTabLayer();
  v->clearAllTeam();
  v->preBattle();
  v->addTeamBattleMember(0, 0, 4, 3);
  v->addTeamBattleMember(1, 0, 4, 3);
  v->teamBattleDead(1, 0, -1);
  v->endBattle(0, true);
  const float own = v->getOwnStartDepth(), enemy = v->getEnemyStartDepth();
  frames(30);  // half of the second
  for (TroopNode* t : v->getGroup(0, 0)) {
    const float f = v->getClosingTime();
    EXPECT_NEAR(t->depth, f * (enemy + 3 * kR) + (1 - f) * own + t->depthJitter, 1e-2);
  }
  frames(40);
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kNone);
  ASSERT_EQ(v->getTroops().size(), 3u);  // the fallen and the enemy are gone
  for (const auto& t : v->getTroops()) EXPECT_NEAR(t->depth, own + t->depthJitter, 1e-3);
}

TEST_F(VillageBattle, RunOnlineBattleWithoutAPendingAttackDoesNothing) {
  UIVillageLayer* v = makeLayer();
  v->runOnlineBattle();
  EXPECT_FALSE(v->isBattleSetUp());
  EXPECT_TRUE(battle_->isIdle());
  EXPECT_TRUE(v->getInfoNode()->isVisible());
}

TEST_F(VillageBattle, ReplayedDefencesOutsideTheBattleTabRunOneAfterAnother) {
  setArmy(3, {});
  player_->mutableState().amount = {100, 500, 500, 500, 0, 0, 50, 0, 20};
  UIVillageLayer* v = makeLayer();
  v->panTabScreen(1);
  seconds(1);
  war_->createResultWarTarget(55, 40, 1699990000, 0, "abc");
  war_->addResultWarTargetItem(55, 4, 40);
  war_->createResultWarTarget(56, 40, 1699990100, 0, "abc");
  war_->addResultWarTargetItem(56, 4, 40);
  ASSERT_EQ(war_->getPendingCount(), 2u);

  v->runOnlineBattle();
  EXPECT_TRUE(v->isBattleSetUp());
  EXPECT_FALSE(v->getInfoNode()->isVisible());
  // Another replay waits: no lead-in walk, the view stands at the battlefield at once.
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kNone);
  EXPECT_FLOAT_EQ(v->getBattleOffset(), 330 - v->getCamera() + 4.5f * kR);
  EXPECT_FLOAT_EQ(v->getEnemyStartDepth(), 330 + 5.5f * kR);
  EXPECT_TRUE(main_.locks.empty());  // outside the battle tab the tabs stay free

  const double before = player_->getResource(1) + player_->getResource(2) + player_->getResource(3);
  for (int i = 0; i < 60 * 60 && !battle_->isIdle(); ++i) frames(1);
  ASSERT_TRUE(battle_->isIdle());
  EXPECT_EQ(battle_->getWinnerSide(), 1);
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kDefenceLost);
  const std::int32_t taken = battle_->getLootTotal();
  EXPECT_NEAR(before - (player_->getResource(1) + player_->getResource(2) + player_->getResource(3)), taken, 1e-6);
  ASSERT_EQ(war_->getPendingCount(), 1u);
  const auto& records = war_->getWarRecords();
  int finished = 0;
  for (const auto& record : records) {
    if (record->playerId != 55) continue;
    EXPECT_TRUE(record->finished);
    EXPECT_EQ(record->resourceAmount, taken);
    ++finished;
  }
  EXPECT_EQ(finished, 1);

  // The closing move ends and the second replay starts on its own.
  seconds(1.1f);
  EXPECT_TRUE(v->isBattleSetUp());
  EXPECT_FALSE(battle_->isIdle());
  EXPECT_EQ(battle_->getEnemyId(), 56u);
  // The last replay walks in: the lead-in move runs.
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kLeadIn);
  for (int i = 0; i < 60 * 60 && !battle_->isIdle(); ++i) frames(1);
  ASSERT_TRUE(battle_->isIdle());
  EXPECT_EQ(war_->getPendingCount(), 0u);
  EXPECT_FALSE(v->isBattleSetUp());
  runToEnd(v);
  EXPECT_TRUE(war_->canBattle());
  EXPECT_EQ(v->getScreenMode(), 1);
  for (const auto& t : v->getTroops()) EXPECT_EQ(t->getSide(), 0);
  // Tab 1 slides the info node back into the middle of the view.
  EXPECT_TRUE(v->getInfoNode()->isVisible());
  EXPECT_EQ(v->getInfoNode()->getPosition(), engine::Vec2(240, 50));
}

TEST_F(VillageBattle, ALoneDefenceOutsideTheBattleTabWalksInAndBack) {
  setArmy(30, {{4, 30}});
  UIVillageLayer* v = makeLayer();
  seconds(0.5f);
  war_->createResultWarTarget(60, 2, 1699990000, 0, "abc");
  v->runOnlineBattle();
  ASSERT_TRUE(v->isBattleSetUp());
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kLeadIn);
  const float away = 330 - v->getCamera() + 4.5f * kR;
  frames(30);
  EXPECT_NEAR(v->getBattleOffset(), away * (1 - v->getClosingTime()), 1e-2);
  EXPECT_GT(v->getBattleOffset(), 0.3f * away);
  EXPECT_LT(v->getBattleOffset(), 0.7f * away);
  frames(31);
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kNone);
  EXPECT_NEAR(v->getBattleOffset(), away, 1e-2);
  // The replay starts a second after it was set up, with both armies on the land.
  for (int i = 0; i < 60 * 60 && !battle_->isIdle(); ++i) frames(1);
  ASSERT_TRUE(battle_->isIdle());
  EXPECT_EQ(battle_->getWinnerSide(), 0);
  EXPECT_EQ(v->getClosingMove(), ClosingMove::kDefenceWon);
  frames(30);
  // The view travels back from the battlefield with the closing move.
  EXPECT_NEAR(v->getBattleOffset(), away * v->getClosingTime(), 1e-2);
  runToEnd(v);
  EXPECT_NEAR(v->getBattleOffset(), 0, 1e-3);
  EXPECT_FALSE(v->isBattleSetUp());
  EXPECT_EQ(war_->getPendingCount(), 0u);
  EXPECT_FALSE(v->getInfoNode()->isVisible());  // hidden for the replay; tab 0 does not slide it back
}

TEST_F(VillageBattle, TheOwnArmyStaysWhenTheBattleTabIsPannedToAfterTheLargeView) {
  setArmy(6, {});
  UIVillageLayer* v = makeLayer();
  v->showLargeScreen();  // the main scene's order: the panel first, then the pan
  v->panTabScreen(4);
  EXPECT_EQ(v->getTroops().size(), 6u);
  v->panTabScreen(2);
  EXPECT_TRUE(v->getTroops().empty());
}

TEST_F(VillageBattle, TheOwnArmyShownInTheBattleTabFollowsTheSoldiers) {
  setArmy(5, {});
  UIVillageLayer* v = battleTabLayer();
  EXPECT_EQ(v->getArmyLabel(0)->getString(), "5");
  EXPECT_EQ(v->getTroops().size(), 5u);  // an army of 5 shows one figure per soldier
  setArmy(8, {});
  v->refreshBattleInfo();
  EXPECT_EQ(v->getArmyLabel(0)->getString(), "8");
  EXPECT_EQ(v->getTroops().size(), 8u);
  // Elsewhere only the count is refreshed, no army is drawn.
  v->panTabScreen(1);
  EXPECT_TRUE(v->getTroops().empty());
  setArmy(3, {});
  v->refreshBattleInfo();
  EXPECT_EQ(v->getArmyLabel(0)->getString(), "3");
  EXPECT_TRUE(v->getTroops().empty());
}

}  // namespace

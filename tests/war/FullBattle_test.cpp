// Whole battles between generated armies of 10, 1,000 and 100,000 soldiers a side, driven the way
// the game drives them: the headless engine's frame loop at a fixed frame time, with the battle's
// update scheduled on the running scene as the main scene's update calls it. Each battle must run
// to its close and keep its books: no side loses more than it fielded, the kills are the enemy's
// dead, the loot comes only from the dead, and an attack is reported exactly once while a replay
// is not reported at all.
#include "engine/Director.h"
#include "engine/Scene.h"
#include "war/BattleMgr.h"
#include "war/support/WarFixture.h"
#include "zkextension/ZkMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

using namespace war;
using namespace wartest;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 60 * 10;  // ten minutes of frames: far beyond any battle here

// An army of `soldiers` with a random mix of every weapon type; the enemy may hold a fortification.
std::map<int, double> generateWeapons(std::mt19937& rng, double soldiers, bool fortified) {
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::map<int, double> w;
  w[4] = std::floor(soldiers * (0.1 + 0.4 * share(rng)));
  w[5] = std::floor(soldiers * 0.3 * share(rng));
  w[6] = std::floor(soldiers * 0.3 * share(rng));
  w[12] = std::floor(soldiers * 0.2 * share(rng));
  w[15] = std::floor(soldiers * 0.1 * share(rng));
  if (fortified) w[16] = std::floor(3 * share(rng));
  return w;
}

struct Counts {
  std::array<double, 4> initial{};
  double total = 0;
};

Counts countsOf(const Team& team) {
  Counts c;
  for (int t = 0; t < 4; ++t) {
    c.initial[static_cast<std::size_t>(t)] = team.group(t)->count;
    c.total += team.group(t)->count;
  }
  return c;
}

// The loot a team's dead can yield, from below and above: per dead unit 3 × 10 × [0.8, 1.2), per
// fallen weapon its three build costs × 0.2 × [0.8, 1.2); every part truncated.
std::pair<double, double> lootRange(const Team& team, const Counts& before, const catalogue::GameSettingMgr& items) {
  double low = 0, high = 0;
  for (int t = 0; t < 4; ++t) {
    const double dead = before.initial[static_cast<std::size_t>(t)] - team.group(t)->count;
    if (!(dead > 0)) continue;
    low += 3 * std::floor(8.0 * dead);
    high += 3 * 12.0000001 * dead;
    for (const auto& [id, share] : team.weapons[static_cast<std::size_t>(t)]) {
      const catalogue::ItemSetting* item = items.getItem(id);
      if (item == nullptr) continue;
      const double cost = item->getCost(1) + item->getCost(2) + item->getCost(3);
      high += cost * std::min(dead, share) * 0.2000001 * 1.2000001;
    }
  }
  return {low, high};
}

struct Case {
  double soldiers;
  unsigned seed;
};

class FullBattleTest : public ::testing::TestWithParam<Case> {
protected:
  FullBattleTest() : items(makeCatalogue()), player(makePlayer(items.get())) {
    engine::Director::resetInstance();
    zkextension::ZkMath::seed(static_cast<long>(GetParam().seed));
    player->setPacket(&packet);
    battle = std::make_unique<BattleMgr>(BattleMgr::Services{items.get(), player.get()});
    battle->setVillageView(&view);
    battle->setWarLayer(&layer);
    battle->setGuild(&guild);
    battle->setTargetSource(&targets);
    battle->setPacket(&packet);
    auto scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    // The game's frame loop: the main scene's update hands every frame to the battle.
    engine::Director::getInstance()->getRunningScene()->schedule([this](float dt) { battle->update(dt); }, "battle");
  }
  ~FullBattleTest() override { engine::Director::resetInstance(); }

  // Frames until the battle closes, or -1 when it never does.
  int runToClose() {
    engine::Director* director = engine::Director::getInstance();
    for (int f = 0; f < kMaxFrames; ++f) {
      director->mainLoop(kFrame);
      if (battle->isIdle()) return f + 1;
    }
    return -1;
  }

  std::unique_ptr<catalogue::GameSettingMgr> items;
  std::unique_ptr<simulation::PlayerMgr> player;
  PacketRecorder packet;
  ViewRecorder view;
  LayerRecorder layer;
  GuildRecorder guild;
  Targets targets;
  std::unique_ptr<BattleMgr> battle;
};

TEST_P(FullBattleTest, AttackRunsToItsEndAndKeepsItsBooks) {
  const Case c = GetParam();
  std::mt19937 rng(c.seed);
  std::uniform_real_distribution<double> size(0.8, 1.25);
  const double enemySoldiers = std::floor(c.soldiers * size(rng));
  setArmy(*player, c.soldiers, generateWeapons(rng, c.soldiers, false));
  battle->refreshMyTeam();
  targets.add(9, enemySoldiers, generateWeapons(rng, enemySoldiers, true));
  ASSERT_TRUE(battle->newBattle(9));
  ASSERT_TRUE(battle->startBattle(true));
  const Counts own = countsOf(*battle->getTeam(0));
  const Counts enemy = countsOf(*battle->getTeam(1));
  EXPECT_NEAR(own.total, c.soldiers, 1e-6);
  EXPECT_NEAR(enemy.total, enemySoldiers, 1e-6);

  const int frames = runToClose();
  ASSERT_GT(frames, 0) << "the battle never closed";
  EXPECT_FALSE(battle->isRunning());
  ASSERT_EQ(view.ends.size(), 1u);
  const int winner = battle->getWinnerSide();
  EXPECT_EQ(view.ends[0], std::make_pair(winner, true));
  const Team& ownTeam = *battle->getTeam(0);
  const Team& enemyTeam = *battle->getTeam(1);
  EXPECT_EQ((winner == 0 ? enemyTeam : ownTeam).getSoldierCount(), 0);

  // Losses: never more than fielded, never negative, and what the battle says they were.
  double ownLeft = 0, enemyLeft = 0;
  for (int t = 0; t < 4; ++t) {
    const double ownCount = ownTeam.group(t)->count, enemyCount = enemyTeam.group(t)->count;
    EXPECT_GE(ownCount, 0);
    EXPECT_LE(ownCount, own.initial[static_cast<std::size_t>(t)]);
    EXPECT_GE(enemyCount, 0);
    EXPECT_LE(enemyCount, enemy.initial[static_cast<std::size_t>(t)]);
    ownLeft += ownCount;
    enemyLeft += enemyCount;
  }
  EXPECT_NEAR(battle->getOwnLosses(), own.total - ownLeft, 1e-6 * own.total);
  EXPECT_LE(battle->getOwnLosses(), own.total);
  EXPECT_NEAR(battle->getKills(), enemy.total - enemyLeft, 1e-6 * enemy.total);
  EXPECT_LE(battle->getKills(), enemy.total);
  // The beaten side lost everything it fielded.
  if (winner == 0) {
    EXPECT_NEAR(battle->getKills(), enemy.total, 1e-6 * enemy.total);
  } else {
    EXPECT_NEAR(battle->getOwnLosses(), own.total, 1e-6 * own.total);
  }

  // Loot only from the enemy's dead, in one of the three slots.
  const auto [low, high] = lootRange(enemyTeam, enemy, *items);
  EXPECT_GE(battle->getLootTotal(), low);
  EXPECT_LE(battle->getLootTotal(), high);
  int slots = 0;
  for (auto v : battle->getLoot()) slots += v != 0;
  EXPECT_LE(slots, 1);

  // Reported exactly once, to the server and to the clan ladders, with the same figures.
  ASSERT_EQ(packet.battleResults.size(), 1u);
  EXPECT_EQ(std::get<0>(packet.battleResults[0]), 9u);
  EXPECT_DOUBLE_EQ(std::get<1>(packet.battleResults[0]), winner == 0 ? 0 : 1);
  EXPECT_FLOAT_EQ(std::get<2>(packet.battleResults[0]), static_cast<float>(battle->getLootTotal()));
  EXPECT_FLOAT_EQ(std::get<3>(packet.battleResults[0]), static_cast<float>(std::floor(battle->getKills())));
  ASSERT_EQ(guild.results.size(), 1u);
  EXPECT_EQ(std::get<0>(guild.results[0]), winner == 0 ? 0 : 1);
  EXPECT_EQ(std::get<1>(guild.results[0]), static_cast<long>(battle->getLootTotal()));

  // More frames after the close change nothing and report nothing more.
  for (int f = 0; f < 120; ++f) engine::Director::getInstance()->mainLoop(kFrame);
  EXPECT_EQ(packet.battleResults.size(), 1u);
  EXPECT_EQ(guild.results.size(), 1u);
  EXPECT_EQ(view.ends.size(), 1u);
}

TEST_P(FullBattleTest, ReplayRunsToItsEndLootsTheOwnDeadAndReportsNothing) {
  const Case c = GetParam();
  std::mt19937 rng(c.seed + 1000u);
  std::uniform_real_distribution<double> size(0.8, 1.25);
  const double raiders = std::floor(c.soldiers * size(rng));
  setArmy(*player, c.soldiers, generateWeapons(rng, c.soldiers, true));
  battle->refreshMyTeam();
  targets.add(21, raiders, generateWeapons(rng, raiders, false), true);
  ASSERT_TRUE(battle->newResultBattle(21));
  ASSERT_TRUE(battle->startBattle(false));
  const Counts own = countsOf(*battle->getTeam(0));
  const Counts enemy = countsOf(*battle->getTeam(1));

  const int frames = runToClose();
  ASSERT_GT(frames, 60) << "a defence starts one second late and must still close";
  ASSERT_EQ(view.ends.size(), 1u);
  EXPECT_EQ(view.ends[0].second, false);
  const Team& ownTeam = *battle->getTeam(0);
  const Team& enemyTeam = *battle->getTeam(1);
  double ownLeft = 0, enemyLeft = 0;
  for (int t = 0; t < 4; ++t) {
    EXPECT_GE(ownTeam.group(t)->count, 0);
    EXPECT_LE(ownTeam.group(t)->count, own.initial[static_cast<std::size_t>(t)]);
    EXPECT_GE(enemyTeam.group(t)->count, 0);
    EXPECT_LE(enemyTeam.group(t)->count, enemy.initial[static_cast<std::size_t>(t)]);
    ownLeft += ownTeam.group(t)->count;
    enemyLeft += enemyTeam.group(t)->count;
  }
  // The raider's loot and kills come from the own dead.
  EXPECT_NEAR(battle->getKills(), own.total - ownLeft, 1e-6 * own.total);
  EXPECT_EQ((battle->getWinnerSide() == 0 ? enemyTeam : ownTeam).getSoldierCount(), 0);
  const auto [low, high] = lootRange(ownTeam, own, *items);
  EXPECT_GE(battle->getLootTotal(), low);
  EXPECT_LE(battle->getLootTotal(), high);
  EXPECT_TRUE(packet.battleResults.empty());
  EXPECT_TRUE(guild.results.empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FullBattleTest, ::testing::Values(Case{10, 11}, Case{1000, 12}, Case{100000, 13}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Soldiers" + std::to_string(static_cast<long>(info.param.soldiers));
                         });

}  // namespace

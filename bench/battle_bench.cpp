// libs: war
// The battle simulation on the main thread:
//   BM_BattleFrame     one frame (1/60 s) of a running battle between two armies of 5000 and of
//                      100000 soldiers a side, with the steps per frame the battle itself picks
//                      (measured over the first three seconds; "steps" is the steps a frame ran
//                      on average);
//   BM_WholeBattle     a battle from set-up to its close, for armies of 50, 5000 and 500000
//                      soldiers a side, all four soldier types armed and a fortification;
//                      "frames" is how many frames it ran.
// Both report "of_frame": the mean time of one frame as a share of a 60 Hz frame (16.7 ms). No
// screen is attached (the village view's calls are the no-op defaults).
#include "catalogue/GameSettingMgr.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/BattleTargetSource.h"
#include "war/WarTarget.h"
#include "zkextension/ZkMath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Weapons 4–15 (group 3) and fortification 16 with costs, attack and hit points.
std::string catalogueJson() {
  std::string items;
  for (int id = 4; id <= 16; ++id) {
    if (!items.empty()) items += ",";
    const int group = id == 16 ? 8 : 3;
    items += "[" + std::to_string(id) + "," + std::to_string(group) + ",\"n\",\"d\",\"i.png\",10,5,5,5,0,0,0,0,0,0,0," +
             "0,0,0,0,0," + std::to_string(5 + id) + ".0," + std::to_string(10 + 2 * id) +
             ".0,0.5,0.5,0.5,0.5,1.5,0.5]";
  }
  return R"({"d":[[],[],[],[)" + items + R"(],[],[],[],[],[],[],[]]})";
}

struct Source : war::BattleTargetSource {
  engine::RefPtr<war::WarTarget> target;
  war::WarTarget* getWarTarget(std::uint32_t) override { return target.get(); }
  war::WarTarget* getResultWarTarget(std::uint32_t) override { return target.get(); }
  void setCanBattle(bool) override {}
};

struct Fixture {
  explicit Fixture(double soldiers) {
    zkextension::ZkMath::seed(2024);
    items = catalogue::GameSettingMgr::createFromJsonText(catalogueJson());
    simulation::PlayerMgr::Services ps;
    ps.catalogue = items.get();
    ps.deviceClock = [] { return 1700000000u; };
    player = std::make_unique<simulation::PlayerMgr>(std::move(ps));
    player->mutableState().jobs[4] = soldiers;
    player->mutableState().amount[5] = 50;
    const std::map<int, double> weapons = {
        {4, soldiers * 0.3}, {6, soldiers * 0.2}, {12, soldiers * 0.2}, {15, soldiers * 0.1}, {16, 2}};
    player->mutableState().items = weapons;
    source.target = war::WarTarget::create(9, soldiers, 1, "AAA");
    source.target->weapons = weapons;
    battle = std::make_unique<war::BattleMgr>(war::BattleMgr::Services{items.get(), player.get()});
    battle->setTargetSource(&source);
  }
  void start() {
    battle->refreshMyTeam();
    battle->newBattle(9);
    battle->startBattle(true);
  }
  std::unique_ptr<catalogue::GameSettingMgr> items;
  std::unique_ptr<simulation::PlayerMgr> player;
  Source source;
  std::unique_ptr<war::BattleMgr> battle;
};

void BM_BattleFrame(benchmark::State& state) {
  Fixture f(static_cast<double>(state.range(0)));
  f.start();
  int frames = 0;
  double total = 0.0;
  double steps = 0.0;
  for (auto _ : state) {
    if (!f.battle->isRunning() || ++frames > 180) {  // stay within the first three seconds
      f.start();
      frames = 0;
    }
    const auto begin = std::chrono::steady_clock::now();
    f.battle->update(kFrame);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    steps += 2 * std::trunc(f.battle->getElapsed() * 0.5f) + f.battle->getStepsPerFrame();
  }
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrame;
  state.counters["steps"] = steps / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrame)->Arg(5000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_WholeBattle(benchmark::State& state) {
  Fixture f(static_cast<double>(state.range(0)));
  long frames = 0;
  double total = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    f.start();
    long n = 0;
    while (f.battle->isRunning() && n < 1000000) {
      f.battle->update(kFrame);
      ++n;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    frames += n;
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["of_frame"] = frames > 0 ? total / static_cast<double>(frames) / kFrame : 0.0;
}
BENCHMARK(BM_WholeBattle)->Arg(50)->Arg(5000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

// libs: simulation
// The simulation tick of a mid-game player (300 owned item kinds, 20 technologies, a queue of 20
// entries, a research running, thousands of villagers in every job):
//   BM_OnlineTick     one online tick of 0.1 s, as the game loop runs it ten times a second;
//   BM_OfflineCatchUp the single offline catch-up tick for a time away of 1 hour, 1 day, 30 days
//                     and 365 days, each from the same saved state (restored outside the timed
//                     region), so that every run completes the same queue entries and research.
// Both report "of_frame": the mean time of one call as a share of a 60 Hz frame (16.7 ms).
// No store is attached: the once-a-minute save is the store's flush, which the store's own
// benchmark measures.
#include "catalogue/GameSettingMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkMath.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace simulation::rules;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kItemKinds = 300;
constexpr int kTechnologies = 20;

std::string itemRow(int id) {
  int group;
  if (id <= 3) {
    group = 3 + id;  // the three tools
  } else if (id <= 15) {
    group = kGroupTroop;
  } else if (id <= 21) {
    group = kGroupStructure;
  } else {
    static constexpr int kGroups[] = {kGroupBuilding, kGroupTroop, kGroupStructure, 0};
    group = kGroups[id % 4];
  }
  const int limit = group == kGroupBuilding ? 50 : 0;
  return "[" + std::to_string(id) + "," + std::to_string(group) + ",\"t_i\",\"t_d\",\"i.png\",60,5,5,5,0,0,0,0,0,0,0," +
         std::to_string(limit) + "," + std::to_string(limit) + "," + std::to_string(limit) + "," +
         std::to_string(limit) + "," + std::to_string(limit) + ",5.5,10.5,0.5,0.5,0.5,0.5,1.5,0.5]";
}

std::string techRow(int id) {
  const std::string needs = id == 1 ? "[]" : "[" + std::to_string(id - 1) + "]";
  return "[" + std::to_string(id) + ",\"t_t\",\"t_d\",\"t.png\"," + needs + ",[" + std::to_string(20 + id) + "," +
         std::to_string(40 + id) + "],5,5,5,1,1,1,600,10,10,10,0,0]";
}

std::unique_ptr<catalogue::GameSettingMgr> makeCatalogue() {
  std::string items;
  for (int id = 1; id <= kItemKinds; ++id) items += (id > 1 ? "," : "") + itemRow(id);
  std::string techs;
  for (int id = 1; id <= kTechnologies; ++id) techs += (id > 1 ? "," : "") + techRow(id);
  return catalogue::GameSettingMgr::createFromJsonText("{\"d\":[[],[],[],[" + items + "],[" + techs +
                                                       "],[],[],[],[],[],[]]}");
}

// A player some weeks into the game. Queue entries take `queueSeconds` each (staggered).
std::unique_ptr<simulation::PlayerMgr> makePlayer(const catalogue::GameSettingMgr* cat, float queueSeconds) {
  simulation::PlayerMgr::Services services;
  services.catalogue = cat;
  services.deviceClock = [] { return 1700000000u; };
  auto player = std::make_unique<simulation::PlayerMgr>(std::move(services));
  player->updateName();  // an account: the tick runs
  for (int id = 1; id < kTechnologies; ++id) player->setTech(id, true);
  for (int id = 1; id <= kItemKinds; ++id) player->addItem(id, 10 + id % 97, false);
  auto& s = player->mutableState();
  s.amount[kPopulation] = 9000;
  s.amount[kFood] = s.amount[kWater] = s.amount[kProduction] = 5000;
  s.amount[kHappiness] = 60;
  s.amount[kMorale] = 40;
  s.amount[kPrayer] = 1000;
  player->refreshAllPPLArrange();
  player->addPPLArrange(kJobFood, 2500, true);
  player->addPPLArrange(kJobWater, 2500, true);
  player->addPPLArrange(kJobProduction, 1500, true);
  player->addPPLArrange(kJobPray, 500, true);
  player->addPPLArrange(kJobSoldier, 800, true);
  for (int job = 0; job < 5; ++job) {
    s.queue.insert_or_assign(simulation::QueueObject::makeKey(kQueueTraining, job),
                             simulation::QueueObject(kQueueTraining, job, 20, queueSeconds, queueSeconds, false));
  }
  for (int k = 0; k < 15; ++k) {
    const int id = 22 + 4 * k;  // buildings
    const float seconds = queueSeconds * (1.0f + 0.01f * static_cast<float>(k));
    s.queue.insert_or_assign(simulation::QueueObject::makeKey(kQueueBuilding, id),
                             simulation::QueueObject(kQueueBuilding, id, 5, seconds, seconds, false));
  }
  s.currentResearch = kTechnologies;
  s.researchTimeLeft = queueSeconds;
  player->calcFoodWaterConsume();
  player->update(0.1, false);  // settle the dirty flags
  return player;
}

void BM_OnlineTick(benchmark::State& state) {
  zkextension::ZkMath::seed(1);
  const auto cat = makeCatalogue();
  auto player = makePlayer(cat.get(), 1e9f);  // nothing completes while the benchmark runs
  double total = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    player->update(0.1, false);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    total += spent.count();
  }
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrameSeconds;
  state.counters["items"] = static_cast<double>(player->getItemMap().size());
  state.counters["queue"] = static_cast<double>(player->getQueueList().size());
}
BENCHMARK(BM_OnlineTick)->UseManualTime();

void BM_OfflineCatchUp(benchmark::State& state) {
  zkextension::ZkMath::seed(1);
  const auto cat = makeCatalogue();
  // Entries of 20 to 24 minutes: every time away below completes all of them and the research.
  auto player = makePlayer(cat.get(), 1200.0f);
  const simulation::PlayerState saved = player->state();
  const double away = static_cast<double>(state.range(0));
  double total = 0.0;
  for (auto _ : state) {
    player->mutableState() = saved;
    const auto start = std::chrono::steady_clock::now();
    player->update(away, true);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(spent.count());
    total += spent.count();
    benchmark::DoNotOptimize(player->state().amount);
  }
  state.counters["of_frame"] = total / static_cast<double>(state.iterations()) / kFrameSeconds;
  state.counters["queue_left"] = static_cast<double>(player->getQueueList().size());
}
BENCHMARK(BM_OfflineCatchUp)->UseManualTime()->Arg(3600)->Arg(86400)->Arg(30 * 86400)->Arg(365 * 86400);

}  // namespace

// libs: server_core
// What the rule checks cost the server, each measured beside the same build without them in one
// run (the checks are switched by giving the endpoint the game's rule book or not):
//   BM_StatusReport/0, /1   a status report and its item list (77 + 78) end to end through the
//                           packet endpoint on SQLite (open, ticket and time checks, the report's
//                           checks, one committed transaction, the sealed reply), without (0) and
//                           with (1) the rule checks; CPU time of the serving thread;
//   BM_BattleResult/0, /1   a battle result (88) under a fresh permission, the same way;
//   BM_CheckReport          the pure bounds of one report alone (StatusBounds::checkReport);
//   BM_BattleRerun/N        the server's runs of one attack alone (BattleRerun::judge), N
//                           soldiers a side with weapons and a fortification, a claimed win the
//                           runs do not give (so all of them run: the most a result costs).
// The ratios printed at the end are the cost of the checks (goal: at most 1.2 for a report).
#include "bench/RatioReport.h"

#include "server/BattleRerun.h"
#include "server/PacketEndpoint.h"
#include "server/ProtocolSeal.h"
#include "server/RuleBook.h"
#include "server/SqliteStorage.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

namespace protocol = net::protocol;
using MsgPack::ElementVector;

MsgPack::ElementPtr u(unsigned long long v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr i(int v) {
  return MsgPack::gameInteger(v);
}
MsgPack::ElementPtr f(float v) {
  return MsgPack::Factory(v);
}
MsgPack::ElementPtr list(ElementVector v) {
  return std::make_unique<MsgPack::Array>(std::move(v));
}
template <class... E>
ElementVector v(E&&... e) {
  ElementVector out;
  (out.push_back(std::forward<E>(e)), ...);
  return out;
}

std::vector<std::uint8_t> framed(std::vector<std::pair<int, ElementVector>> commands) {
  ElementVector pairs;
  for (auto& [command, payload] : commands)
    pairs.push_back(list(v(u(static_cast<unsigned>(command)), list(std::move(payload)))));
  MsgPack::Array outer(std::move(pairs));
  std::vector<std::uint8_t> bytes(4, 0);
  MsgPack::ByteOutput out(bytes);
  MsgPack::Serializer(out).serialize(outer);
  const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  return bytes;
}

// A village of a few hours, unchanged from report to report (an honest report every second).
std::vector<std::pair<int, ElementVector>> statusReport(std::uint32_t account, std::uint32_t now) {
  std::vector<std::pair<int, ElementVector>> packet;
  packet.emplace_back(77, v(u(account), u(now), u(150), u(180), u(190), u(170), u(60), i(50), i(0), i(10), i(20), u(30),
                            u(30), u(30), u(10), u(20)));
  packet.emplace_back(78, v(u(account), u(now),
                            list(v(list(v(i(1), f(3))), list(v(i(4), f(10))), list(v(i(16), f(0))),
                                   list(v(i(17), f(0))), list(v(i(22), f(0))), list(v(i(23), f(2)))))));
  return packet;
}

protocol::SealingRecord clientRecord(std::uint32_t ticket) {
  protocol::SealingRecord record;
  record.ticket = {static_cast<std::uint8_t>(ticket >> 24), static_cast<std::uint8_t>(ticket >> 16),
                   static_cast<std::uint8_t>(ticket >> 8), static_cast<std::uint8_t>(ticket)};
  protocol::DirectCrypto crypto;
  protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
  return record;
}

const server::RuleBook* ruleBook() {
  static const std::unique_ptr<server::RuleBook> book = [] {
    std::string error;
    return server::RuleBook::fromSettingsFile(TILVANE_DEFAULT_SETTINGS_FILE, TILVANE_DEFAULT_SETTINGS_KEY_FILE, error);
  }();
  return book.get();
}

// A scratch SQLite database with two accounts under live tickets, and an endpoint on it.
struct World {
  std::filesystem::path dir;
  std::unique_ptr<server::SqliteStorage> storage;
  server::ProtocolSeal seal;
  server::GameSettings settings;
  std::uint32_t now = 1'800'000'000;
  std::unique_ptr<server::PacketEndpoint> endpoint;
  std::uint32_t attacker = 0, target = 0;
  protocol::SealingRecord record = clientRecord(0x0A0B0C0D);
  protocol::DirectCrypto crypto;

  bool open(bool checked, std::string& error) {
    dir = std::filesystem::temp_directory_path() / ("tilvane-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    storage = server::SqliteStorage::open((dir / "bench.db").string(), error);
    if (!storage) return false;
    attacker = storage->createAccount("bench-attacker", "BENCH001", 1, now)->id;
    target = storage->createAccount("bench-target", "BENCH002", 1, now)->id;
    storage->putTicket({0x0A0B0C0D, attacker, "bench-attacker", now + 100'000'000});
    settings.battleCooldownSeconds = 0;
    endpoint = std::make_unique<server::PacketEndpoint>(*storage, seal, settings, [this] { return now; });
    if (checked) {
      if (!ruleBook()) return error = "the game's settings file does not load", false;
      endpoint->setRules(ruleBook());
    }
    // Both villages report once, an hour after their start.
    now += 3600;
    if (post(statusReport(attacker, now)) != 200) return error = "the first report is refused", false;
    storage->putStatus({target, now, now, {40, 100, 100, 100, 50, 50, 0, 0, 20}, {5, 5, 5, 5, 8}});
    return true;
  }
  ~World() {
    endpoint.reset();
    storage.reset();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  int post(std::vector<std::pair<int, ElementVector>> commands) {
    const auto body = protocol::seal(record, framed(std::move(commands)), now, crypto, protocol::systemRandom());
    const server::HttpReply reply = endpoint->handle(*body);
    return reply.status;
  }
};

void BM_StatusReport(benchmark::State& state) {
  World world;
  std::string error;
  if (!world.open(state.range(0) != 0, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    ++world.now;
    auto packet = statusReport(world.attacker, world.now);
    const auto body =
        protocol::seal(world.record, framed(std::move(packet)), world.now, world.crypto, protocol::systemRandom());
    state.ResumeTiming();
    const server::HttpReply reply = world.endpoint->handle(*body);
    if (reply.status != 200) {
      state.SkipWithError(reply.body.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusReport)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BattleResult(benchmark::State& state) {
  World world;
  std::string error;
  if (!world.open(state.range(0) != 0, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    world.now += 2;
    // The target shown, the permission granted: then the result alone is measured.
    std::vector<std::pair<int, ElementVector>> ask;
    ask.emplace_back(76, v(u(world.attacker), u(world.now), i(1), u(world.target)));
    ask.emplace_back(91, v(u(world.attacker), u(world.target)));
    world.post(std::move(ask));
    std::vector<std::pair<int, ElementVector>> result;
    result.emplace_back(88, v(u(world.attacker), i(static_cast<int>(world.now)), u(world.target), i(0), f(250), f(8),
                              f(20), list(v(list(v(i(4), f(10)))))));
    const auto body =
        protocol::seal(world.record, framed(std::move(result)), world.now, world.crypto, protocol::systemRandom());
    state.ResumeTiming();
    const server::HttpReply reply = world.endpoint->handle(*body);
    if (reply.status != 200) {
      state.SkipWithError(reply.body.c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BattleResult)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CheckReport(benchmark::State& state) {
  namespace rules = simulation::rules;
  if (!ruleBook()) {
    state.SkipWithError("the game's settings file does not load");
    return;
  }
  rules::VillageReport last;
  last.amount = {150, 190, 170, 180, 60, 50, 0, 10, 20};
  last.jobs = {30, 30, 30, 10, 20};
  last.items = {{1, 3}, {4, 10}, {23, 2}};
  rules::VillageReport next = last;
  next.items[23] = 3;
  const rules::ReportBudget start = rules::budgetFrom(last, true);
  for (auto _ : state) {
    rules::ReportBudget budget = start;
    benchmark::DoNotOptimize(rules::checkReport(ruleBook()->catalogue(), {}, last, next, 180, {}, budget));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckReport);

void BM_BattleRerun(benchmark::State& state) {
  if (!ruleBook()) {
    state.SkipWithError("the game's settings file does not load");
    return;
  }
  const double n = static_cast<double>(state.range(0));
  const war::rules::BattleArmy attacker{n, {{4, n / 2}, {6, n / 4}, {12, n / 8}}};
  const war::rules::BattleArmy defender{n * 3, {{4, n / 2}, {9, n / 4}, {16, 3}}};
  std::uint64_t seed = 1;
  for (auto _ : state)
    benchmark::DoNotOptimize(server::BattleRerun::judge(*ruleBook(), attacker, defender, 60, ++seed, true, n));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BattleRerun)->Arg(20)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runBenchmarksWithRatios(
      argc, argv, {{"BM_StatusReport/1", "BM_StatusReport/0", 1.2}, {"BM_BattleResult/1", "BM_BattleResult/0", 1.2}});
}

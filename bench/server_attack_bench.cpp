// libs: server_core
// Attacks on the reference server with its shipped settings, over loopback, from one client
// address (127.0.0.1), against a GameServer on SQLite whose database holds 20,000 players, each
// with one live ticket:
//   BM_TicketGuessing  seals a clan list request (command 72) under a random ticket for a random
//                      one of the players' account ids and posts it, back to back, from several
//                      kept-alive connections. Counters: found (answered 200: the ticket was taken,
//                      or told apart from a dead one), refused (403), held (429, over a limit),
//                      other (anything else, a closed connection included), and guesses_per_s
//                      (posts answered 403 or 200: the guesses the server actually checked).
//   BM_MassSignUp      asks for a ticket before an account and creates an account with it, each
//                      time for a new installation key. Counters: created (accounts made),
//                      held (sign-ups stopped by a limit) and created_per_s.
// Run with --benchmark_min_time=5 or more: a limit's burst is spent in the first moments.
#include "server/GameServer.h"
#include "server/ServerConfig.h"
#include "server/SqliteStorage.h"
#include "server/support/PacketDriver.h"
#include "server/support/SealedClient.h"

#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace protocol = net::protocol;
using namespace servertest;

constexpr int kPlayers = 20000;

std::uint32_t wallClock() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// A server on a fresh database of kPlayers players with one live ticket each, for the whole run.
struct World {
  std::filesystem::path dir;
  std::unique_ptr<server::GameServer> game;
  std::vector<std::uint32_t> accounts;
  int port = 0;

  World() {
    dir = std::filesystem::temp_directory_path() / ("tilvane-attack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string db = (dir / "game.db").string();
    std::string error;
    {
      auto storage = server::SqliteStorage::open(db, error);
      if (!storage) throw std::runtime_error(error);
      std::mt19937 random(std::random_device{}());
      storage->transaction([&] {
        for (int k = 0; k < kPlayers; ++k) {
          const std::string key = "attack-player-" + std::to_string(k);
          auto account = storage->createAccount(key, "C" + std::to_string(k), 1, wallClock());
          if (!account) return false;
          accounts.push_back(account->id);
          server::TicketRecord ticket{static_cast<std::uint32_t>(random() | 1u), account->id, key, wallClock() + 3600};
          if (!storage->putTicket(ticket)) return false;
        }
        return true;
      });
    }
    server::ServerConfig config;  // the shipped defaults, on one loopback address
    config.listenAddresses = {"127.0.0.1"};
    config.port = 0;
    config.databasePath = db;
    game = std::make_unique<server::GameServer>(config);
    if (!game->start(error)) throw std::runtime_error(error);
    port = game->boundPorts()[0];
  }
  ~World() {
    game->stop();
    std::filesystem::remove_all(dir);
  }
};

World& world() {
  static World w;
  return w;
}

void BM_TicketGuessing(benchmark::State& state) {
  World& w = world();
  httplib::Client http("127.0.0.1", w.port);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);
  http.set_connection_timeout(5);
  http.set_read_timeout(10);
  std::mt19937 random(std::random_device{}() + static_cast<unsigned>(state.thread_index()));
  protocol::DirectCrypto crypto;
  protocol::SealingRecord record;
  double found = 0, refused = 0, held = 0, other = 0;
  for (auto _ : state) {
    const auto ticket = static_cast<std::uint32_t>(random());
    record.ticket = {static_cast<std::uint8_t>(ticket >> 24), static_cast<std::uint8_t>(ticket >> 16),
                     static_cast<std::uint8_t>(ticket >> 8), static_cast<std::uint8_t>(ticket)};
    protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
    const std::uint32_t account = w.accounts[random() % w.accounts.size()];
    std::vector<Request> one;
    one.push_back({72, V(U(account), U(wallClock()))});
    const auto body = protocol::seal(record, frame(std::move(one)), wallClock(), crypto, protocol::systemRandom());
    auto res = http.Post("/sa", body.value_or(""), "text/plain");
    if (!res)
      ++other;
    else if (res->status == 200)
      ++found;
    else if (res->status == 403)
      ++refused;
    else if (res->status == 429)
      ++held;
    else
      ++other;
  }
  state.counters["found"] = found;
  state.counters["refused"] = refused;
  state.counters["held"] = held;
  state.counters["other"] = other;
  state.counters["guesses_per_s"] = benchmark::Counter(found + refused, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TicketGuessing)->Threads(4)->UseRealTime();

void BM_MassSignUp(benchmark::State& state) {
  World& w = world();
  std::atomic<unsigned> next{0};
  double created = 0, held = 0;
  for (auto _ : state) {
    SealedClient client(
        "127.0.0.1", w.port,
        "mass-signup-" + std::to_string(state.thread_index()) + "-" + std::to_string(next++) + "-0123456789abcdef");
    if (client.requestTicket(0, wallClock()) && client.createAccount(wallClock()))
      ++created;
    else
      ++held;
  }
  state.counters["created"] = created;
  state.counters["held"] = held;
  state.counters["created_per_s"] = benchmark::Counter(created, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MassSignUp)->Threads(8)->UseRealTime();

}  // namespace

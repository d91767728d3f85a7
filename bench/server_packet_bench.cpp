// libs: server_core
// The reference server's cost per sealed packet, without HTTP:
//   BM_SealReply          sealing a 200-byte reply (fresh header bytes, two cipher layers, base64);
//   BM_OpenRequest        opening a sealed status report and checking it against its ticket;
//   BM_HandleStatusReport one status report end to end through the packet endpoint: open, ticket
//                         and time checks, the plausibility check, one committed SQLite
//                         transaction (write-ahead log, full sync) and the sealed reply.
//   BM_RefusedSender/0..2 a status report refused at the sender check, under a ticket never
//                         issued (0), under the live ticket of another account that the server has
//                         just served and so keeps (1), and under the account's own expired
//                         ticket (2): the three must cost the same, so that the time of a refusal
//                         does not tell a guesser that a ticket is live.
// Items processed are packets, so the rate reads as packets per second of one thread.
#include "server/PacketEndpoint.h"
#include "server/ProtocolSeal.h"
#include "server/SqliteStorage.h"

#include "net/msgpack/MsgPack.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

namespace protocol = net::protocol;

std::vector<std::uint8_t> framedStatus(std::uint32_t account, std::uint32_t time) {
  MsgPack::ElementVector payload;
  payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(account)));
  payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(time)));
  for (unsigned long long v : {500ULL, 300ULL, 400ULL, 200ULL, 60ULL}) payload.push_back(MsgPack::Factory(v));
  for (int v : {80, 70, 12, 900}) payload.push_back(MsgPack::gameInteger(v));
  for (unsigned long long v : {100ULL, 100ULL, 100ULL, 50ULL, 40ULL}) payload.push_back(MsgPack::Factory(v));
  MsgPack::ElementVector pair;
  pair.push_back(MsgPack::Factory(77ULL));
  pair.push_back(std::make_unique<MsgPack::Array>(std::move(payload)));
  MsgPack::ElementVector pairs;
  pairs.push_back(std::make_unique<MsgPack::Array>(std::move(pair)));
  MsgPack::Array outer(std::move(pairs));
  std::vector<std::uint8_t> bytes(4, 0);
  MsgPack::ByteOutput out(bytes);
  MsgPack::Serializer(out).serialize(outer);
  const auto length = static_cast<std::uint32_t>(bytes.size() - 4);
  for (int k = 0; k < 4; ++k) bytes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (24 - 8 * k));
  return bytes;
}

protocol::SealingRecord clientRecord(std::uint32_t ticket) {
  protocol::SealingRecord record;
  record.ticket = {static_cast<std::uint8_t>(ticket >> 24), static_cast<std::uint8_t>(ticket >> 16),
                   static_cast<std::uint8_t>(ticket >> 8), static_cast<std::uint8_t>(ticket)};
  protocol::DirectCrypto crypto;
  protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
  return record;
}

void BM_SealReply(benchmark::State& state) {
  server::ProtocolSeal seal;
  const std::vector<std::uint8_t> framed(200, 0x42);
  for (auto _ : state) benchmark::DoNotOptimize(seal.seal(0x0A0B0C0D, 1'800'000'000, framed));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SealReply);

void BM_OpenRequest(benchmark::State& state) {
  server::ProtocolSeal seal;
  protocol::DirectCrypto crypto;
  const auto body = protocol::seal(clientRecord(0x0A0B0C0D), framedStatus(1, 1'800'000'000), 1'800'000'000, crypto,
                                   protocol::systemRandom());
  for (auto _ : state) benchmark::DoNotOptimize(seal.open(*body));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenRequest);

void BM_HandleStatusReport(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("tilvane-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    std::string error;
    auto storage = server::SqliteStorage::open((dir / "bench.db").string(), error);
    if (!storage) {
      state.SkipWithError(error.c_str());
      return;
    }
    const auto account = storage->createAccount("bench-device", "BENCH001", 1, 1);
    const std::uint32_t ticket = 0x0A0B0C0D;
    std::uint32_t now = 1'800'000'000;
    storage->putTicket({ticket, account->id, "bench-device", now + 100'000'000});
    server::ProtocolSeal seal;
    server::GameSettings settings;
    server::PacketEndpoint endpoint(*storage, seal, settings, [&now] { return now; });
    protocol::DirectCrypto crypto;
    const auto record = clientRecord(ticket);
    for (auto _ : state) {
      state.PauseTiming();
      ++now;
      const auto body = protocol::seal(record, framedStatus(account->id, now), now, crypto, protocol::systemRandom());
      state.ResumeTiming();
      const server::HttpReply reply = endpoint.handle(*body);
      if (reply.status != 200) {
        state.SkipWithError(reply.body.c_str());
        break;
      }
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HandleStatusReport)->Unit(benchmark::kMicrosecond)->UseRealTime();  // the commit waits for the disk

void BM_RefusedSender(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("tilvane-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  {
    std::string error;
    auto storage = server::SqliteStorage::open((dir / "bench.db").string(), error);
    if (!storage) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::uint32_t now = 1'800'000'000;
    const auto a = storage->createAccount("bench-a", "BENCH00A", 1, 1);
    const auto b = storage->createAccount("bench-b", "BENCH00B", 1, 1);
    // Many other live tickets, as on a server in use.
    storage->transaction([&] {
      for (std::uint32_t k = 1; k <= 20000; ++k) storage->putTicket({0x50000000u + k, b->id, "bench-b", now + 100'000});
      return true;
    });
    const std::uint32_t ticketA = 0x0A0B0C0D, ticketB = 0x0B0C0D0E, expiredA = 0x0C0D0E0F;
    storage->putTicket({ticketA, a->id, "bench-a", now + 100'000});
    storage->putTicket({ticketB, b->id, "bench-b", now + 100'000});
    storage->putTicket({expiredA, a->id, "bench-a", now - 1});
    server::ProtocolSeal seal;
    server::GameSettings settings;
    server::PacketEndpoint endpoint(*storage, seal, settings, [&now] { return now; });
    protocol::DirectCrypto crypto;
    // b's ticket is served once, so the server keeps it.
    const auto served =
        protocol::seal(clientRecord(ticketB), framedStatus(b->id, now), now, crypto, protocol::systemRandom());
    if (endpoint.handle(*served).status != 200) {
      state.SkipWithError("the served ticket was refused");
      return;
    }
    const std::uint32_t tickets[] = {0x7F7F7F7F, ticketB, expiredA};
    const auto body = protocol::seal(clientRecord(tickets[state.range(0)]), framedStatus(a->id, now), now, crypto,
                                     protocol::systemRandom());
    for (auto _ : state) {
      const server::HttpReply reply = endpoint.handle(*body);
      if (reply.status != 403) {
        state.SkipWithError("not refused");
        break;
      }
    }
    state.SetItemsProcessed(state.iterations());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RefusedSender)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

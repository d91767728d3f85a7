// libs: net host
// One flush of the transport with 20 queued game requests (each [account id, game clock], as the
// clan and name lookups send them), on the desktop cipher, without the network:
//   BM_Pack20      queueing the 20 requests and packing them into one raw packet;
//   BM_Seal20      sealing that packet (three layers and base64), as the post does;
//   BM_Dispatch20  unsealing a reply of 20 entries and dispatching each to its callback;
//   BM_Flush20     all three in a row: the client's share of one flush round trip.
#include "net/ServerMgr.h"
#include "net/msgpack/MsgPack.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/Sealing.h"

#include "host/Cipher.h"
#include "host/Host.h"

#include <benchmark/benchmark.h>

namespace {

using namespace net;

class BenchHost : public host::Host {
public:
  BenchHost() { host::install(this); }
  ~BenchHost() override { host::install(nullptr); }
  std::optional<host::Bytes> encryptBinary(const host::Bytes& d, const host::Bytes& k, const host::Bytes& v) override {
    return host::cipher::encryptBinary(d, k, v);
  }
  std::optional<host::Bytes> decryptBinary(const host::Bytes& d, const host::Bytes& k, const host::Bytes& v) override {
    return host::cipher::decryptBinary(d, k, v);
  }
  std::optional<host::Bytes> sha256(const host::Bytes& d) override { return host::cipher::sha256(d); }
  std::optional<host::Bytes> sha512(const host::Bytes& d) override { return host::cipher::sha512(d); }
};

constexpr int kRequests = 20;

std::unique_ptr<ServerMgr> makeMgr() {
  ServerMgrServices services;
  services.flushTimer = false;
  auto mgr = std::make_unique<ServerMgr>(protocol::systemRandom(), services);
  mgr->setClock([] { return 1700000000u; });
  mgr->setCurrentConnection(kConnectGame);
  return mgr;
}

void queue20(ServerMgr& mgr) {
  for (int k = 0; k < kRequests; ++k) {
    MsgPack::ElementVector v;
    v.push_back(MsgPack::Factory(5150ull));
    v.push_back(MsgPack::Factory(1700000000ull + static_cast<unsigned long long>(k)));
    mgr.addPendingPacket(std::make_unique<MsgPack::Array>(std::move(v)), 75, kConnectGame);
  }
}

void pack(ServerMgr& mgr) {
  mgr.packPending(kConnectGame);
}

// A reply of 20 entries [175, [player id, name]] sealed as the server seals it.
std::string sealedReply() {
  MsgPack::ElementVector entries;
  for (int k = 0; k < kRequests; ++k) {
    MsgPack::ElementVector payload;
    payload.push_back(MsgPack::Factory(static_cast<unsigned long long>(1000 + k)));
    payload.push_back(MsgPack::Factory(std::string("Villager ") + std::to_string(k)));
    MsgPack::ElementVector pair;
    pair.push_back(MsgPack::Factory(175ull));
    pair.push_back(std::make_unique<MsgPack::Array>(std::move(payload)));
    entries.push_back(std::make_unique<MsgPack::Array>(std::move(pair)));
  }
  MsgPack::Array list(std::move(entries));
  std::vector<std::uint8_t> framed(4, 0);
  MsgPack::ByteOutput out(framed);
  MsgPack::Serializer(out).serialize(list);
  const auto n = static_cast<std::uint32_t>(framed.size() - 4);
  framed[0] = static_cast<std::uint8_t>(n >> 24);
  framed[1] = static_cast<std::uint8_t>(n >> 16);
  framed[2] = static_cast<std::uint8_t>(n >> 8);
  framed[3] = static_cast<std::uint8_t>(n);
  protocol::DirectCrypto crypto;
  protocol::SealingRecord record;
  record.ticket = {1, 2, 3, 4};
  protocol::deriveHeader(record, protocol::swapTables(), crypto, protocol::systemRandom());
  return protocol::seal(record, framed, 1700000000u, crypto, protocol::systemRandom()).value_or(std::string());
}

void BM_Pack20(benchmark::State& state) {
  BenchHost host;
  auto mgr = makeMgr();
  for (auto _ : state) {
    queue20(*mgr);
    pack(*mgr);
    benchmark::DoNotOptimize(mgr->inFlightQueue(kConnectGame).back().bytes.data());
    mgr->inFlightQueue(kConnectGame).clear();
  }
}
BENCHMARK(BM_Pack20);

void BM_Seal20(benchmark::State& state) {
  BenchHost host;
  auto mgr = makeMgr();
  queue20(*mgr);
  pack(*mgr);
  state.counters["packet_bytes"] = static_cast<double>(mgr->inFlightQueue(kConnectGame).front().length());
  for (auto _ : state) {
    std::size_t length = 0;
    benchmark::DoNotOptimize(mgr->encryptPacket(length));
  }
}
BENCHMARK(BM_Seal20);

void BM_Dispatch20(benchmark::State& state) {
  BenchHost host;
  auto mgr = makeMgr();
  long handled = 0;
  mgr->setCmdCallback(175, [&](const MsgPack::ElementVector& v) { handled += static_cast<long>(v.size()); });
  const std::string reply = sealedReply();
  for (auto _ : state) mgr->messageHandle(reply);
  if (handled != 2L * kRequests * static_cast<long>(state.iterations())) state.SkipWithError("not every entry handled");
}
BENCHMARK(BM_Dispatch20);

void BM_Flush20(benchmark::State& state) {
  BenchHost host;
  auto mgr = makeMgr();
  long handled = 0;
  mgr->setCmdCallback(175, [&](const MsgPack::ElementVector&) { ++handled; });
  const std::string reply = sealedReply();
  for (auto _ : state) {
    queue20(*mgr);
    pack(*mgr);
    std::size_t length = 0;
    benchmark::DoNotOptimize(mgr->encryptPacket(length));
    mgr->messageHandle(reply);  // also drops the in-flight packet, as a handled reply does
  }
  if (handled != kRequests * static_cast<long>(state.iterations())) state.SkipWithError("not every entry handled");
}
BENCHMARK(BM_Flush20);

}  // namespace

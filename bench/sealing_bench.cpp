// libs: net_protocol
// Packet sealing on the desktop cipher (AES-256-CBC, SHA-2 through OpenSSL), for raw packets of
// 64 B, 1 KiB and 64 KiB:
//   BM_Seal        sealing one packet (two cipher layers and base64), as each post does;
//   BM_Unseal      the client's unsealing of a reply;
//   BM_OpenRequest the server's opening of a request with every check;
//   BM_Derive      deriving fresh header bytes and keys from a ticket (once per ticket reply).
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>

namespace {

using namespace net::protocol;

SealingRecord sampleRecord(DirectCrypto& crypto) {
  SealingRecord r;
  r.ticket = {0x0A, 0x0B, 0x0C, 0x0D};
  deriveHeader(r, swapTables(), crypto, systemRandom());
  return r;
}

Bytes raw(std::size_t size) {
  Bytes b(size + 4);
  b[0] = static_cast<std::uint8_t>(size >> 24);
  b[1] = static_cast<std::uint8_t>(size >> 16);
  b[2] = static_cast<std::uint8_t>(size >> 8);
  b[3] = static_cast<std::uint8_t>(size);
  for (std::size_t i = 4; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i);
  return b;
}

void BM_Seal(benchmark::State& state) {
  DirectCrypto crypto;
  const SealingRecord record = sampleRecord(crypto);
  const Bytes packet = raw(static_cast<std::size_t>(state.range(0)));
  const RandomSource random = systemRandom();
  for (auto _ : state) benchmark::DoNotOptimize(seal(record, packet, 1, crypto, random));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_Seal)->Arg(64)->Arg(1024)->Arg(65536);

void BM_Unseal(benchmark::State& state) {
  DirectCrypto crypto;
  const SealingRecord record = sampleRecord(crypto);
  const Bytes packet = raw(static_cast<std::size_t>(state.range(0)));
  const std::string body = *seal(record, packet, 1, crypto, systemRandom());
  for (auto _ : state) {
    SealingRecord receiver = record;
    benchmark::DoNotOptimize(unseal(receiver, body, swapTables(), crypto));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_Unseal)->Arg(64)->Arg(1024)->Arg(65536);

void BM_OpenRequest(benchmark::State& state) {
  DirectCrypto crypto;
  const SealingRecord record = sampleRecord(crypto);
  const Bytes packet = raw(static_cast<std::size_t>(state.range(0)));
  const std::string body = *seal(record, packet, 1, crypto, systemRandom());
  for (auto _ : state) benchmark::DoNotOptimize(openRequest(body, record.ticket, swapTables(), crypto));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_OpenRequest)->Arg(64)->Arg(1024)->Arg(65536);

void BM_Derive(benchmark::State& state) {
  DirectCrypto crypto;
  SealingRecord record = sampleRecord(crypto);
  const RandomSource random = systemRandom();
  for (auto _ : state) benchmark::DoNotOptimize(deriveHeader(record, swapTables(), crypto, random));
}
BENCHMARK(BM_Derive);

}  // namespace

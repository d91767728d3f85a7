// libs: net_protocol host
// Packet sealing on the desktop cipher (AES-256-CBC, SHA-2 through OpenSSL), for raw packets of
// 64 B to 64 KiB (the raw packet's 4-byte length included):
//   BM_Seal        sealing one packet (two cipher layers and base64), as each post does;
//   BM_Unseal      the client's unsealing of a reply;
//   BM_OpenRequest the server's opening of a request with every check;
//   BM_Derive      deriving fresh header bytes and keys from a ticket (once per ticket reply).
// Beside them, for a 300-byte and an 8 KiB packet, the cipher and digest calls alone that sealing
// makes, with the same sizes, keys and vectors, through the same per-thread cipher and digest
// contexts sealing uses on DirectCrypto (DirectCrypto::encryptCbc / decryptCbc / sha512Digest:
// each cipher call sets its key and vector, then runs the cipher), on buffers made beforehand:
//   BM_SealCipherCalls    encryption of the inner block (K1, IV1), then of the middle block
//                         (K2, IV2);
//   BM_UnsealCipherCalls  one sha512 of C G R H (both vectors come from it), decryption of the
//                         middle cipher text (K2, IV2), then of the inner cipher text (K1, IV1).
// The baseline makes its calls the way sealing makes them (reused contexts, one SHA-512 per
// opened body). Measured on host::cipher instead, which sets up a new context and looks the
// algorithm up on every call (and with the second SHA-512 sealing no longer takes), it would
// carry costs sealing does not have, and flatter the ratio.
// The program ends with the ratio of sealing to its cipher and digest calls (goals: sealing within
// 1.5x, unsealing within 1.3x).
#include "bench/RatioReport.h"
#include "host/Cipher.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace net::protocol;

SealingRecord sampleRecord(DirectCrypto& crypto) {
  SealingRecord r;
  r.ticket = {0x0A, 0x0B, 0x0C, 0x0D};
  deriveHeader(r, swapTables(), crypto, systemRandom());
  return r;
}

// A raw packet of `size` bytes in all: the 4-byte big-endian length of the rest, then the rest.
Bytes raw(std::size_t size) {
  Bytes b(size);
  const std::size_t body = size - 4;
  b[0] = static_cast<std::uint8_t>(body >> 24);
  b[1] = static_cast<std::uint8_t>(body >> 16);
  b[2] = static_cast<std::uint8_t>(body >> 8);
  b[3] = static_cast<std::uint8_t>(body);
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
BENCHMARK(BM_Seal)->Arg(64)->Arg(300)->Arg(1024)->Arg(8192)->Arg(65536);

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
BENCHMARK(BM_Unseal)->Arg(64)->Arg(300)->Arg(1024)->Arg(8192)->Arg(65536);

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

template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// The blocks sealing hands to the cipher for one packet, built as sealing builds them, and the
// keys and vectors it uses.
struct CipherInputs {
  Bytes inner;   // 0x0F, T, time, the raw packet, one trailing byte
  Bytes middle;  // P, Q, D, U, E1, V
  Bytes e1, e2;  // the two cipher texts (what unsealing decrypts)
  Bytes key1, vector1, key2, vector2;
  Bytes headerDigestInput;  // C G R H, the SHA-512 input of both keys
};

std::optional<CipherInputs> cipherInputs(const SealingRecord& r, const Bytes& packet) {
  CipherInputs c;
  c.key1 = bytesOf(r.key1);
  c.vector1 = bytesOf(r.vector1);
  c.key2 = bytesOf(r.key2);
  c.vector2 = bytesOf(r.vector2);
  c.inner = {kInnerMarker};
  c.inner.insert(c.inner.end(), r.ticket.begin(), r.ticket.end());
  c.inner.insert(c.inner.end(), {0, 0, 0, 1});
  c.inner.insert(c.inner.end(), packet.begin(), packet.end());
  c.inner.push_back(0x5A);
  const auto e1 = host::cipher::encryptBinary(c.inner, c.key1, c.vector1);
  if (!e1) return std::nullopt;
  c.e1 = *e1;
  c.middle = {r.pad, r.windowIndex};
  c.middle.insert(c.middle.end(), r.digestWindow.begin(), r.digestWindow.end());
  c.middle.insert(c.middle.end(), r.innerSalt.begin(), r.innerSalt.end());
  c.middle.insert(c.middle.end(), c.e1.begin(), c.e1.end());
  c.middle.insert(c.middle.end(), r.innerTail.begin(), r.innerTail.end());
  const auto e2 = host::cipher::encryptBinary(c.middle, c.key2, c.vector2);
  if (!e2) return std::nullopt;
  c.e2 = *e2;
  c.headerDigestInput = {r.check, r.checkValue};
  c.headerDigestInput.insert(c.headerDigestInput.end(), r.salt.begin(), r.salt.end());
  c.headerDigestInput.insert(c.headerDigestInput.end(), r.digestSample.begin(), r.digestSample.end());
  return c;
}

// The reproduced calls must be the ones sealing makes: sealing the packet with the same time and
// trailing byte gives the same middle cipher text, and the digest input gives the record's
// vectors. A mismatch stops the benchmark with an error.
bool matchesSealing(const SealingRecord& record, const Bytes& packet, DirectCrypto& crypto, const CipherInputs& c) {
  const RandomSource trailing = [](std::uint8_t* bytes, std::size_t count) { std::fill_n(bytes, count, 0x5A); };
  const auto outer = sealBlock(record, packet, 1, crypto, trailing);
  if (!outer || outer->size() != c.e2.size() + kOuterExtra) return false;
  if (!std::equal(c.e2.begin(), c.e2.end(), outer->begin() + 9)) return false;
  const Bytes e = host::cipher::sha512(c.headerDigestInput);
  return e.size() == 64 && std::equal(record.vector2.begin(), record.vector2.end(), e.begin() + 8 + e[3] % 25) &&
         std::equal(record.vector1.begin(), record.vector1.end(), e.begin() + 16 + e[61] % 33);
}

void BM_SealCipherCalls(benchmark::State& state) {
  DirectCrypto crypto;
  const SealingRecord record = sampleRecord(crypto);
  const Bytes packet = raw(static_cast<std::size_t>(state.range(0)));
  const auto c = cipherInputs(record, packet);
  if (!c || !matchesSealing(record, packet, crypto, *c)) {
    state.SkipWithError("the reproduced cipher calls do not match sealing");
    return;
  }
  Bytes out(c->middle.size() + 16);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DirectCrypto::encryptCbc(c->inner.data(), c->inner.size(), out.data(), c->key1.data(), c->vector1.data()));
    benchmark::DoNotOptimize(
        DirectCrypto::encryptCbc(c->middle.data(), c->middle.size(), out.data(), c->key2.data(), c->vector2.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_SealCipherCalls)->Arg(300)->Arg(8192);

void BM_UnsealCipherCalls(benchmark::State& state) {
  DirectCrypto crypto;
  const SealingRecord record = sampleRecord(crypto);
  const Bytes packet = raw(static_cast<std::size_t>(state.range(0)));
  const auto c = cipherInputs(record, packet);
  if (!c || !matchesSealing(record, packet, crypto, *c)) {
    state.SkipWithError("the reproduced cipher calls do not match sealing");
    return;
  }
  Bytes out(c->e2.size());
  std::uint8_t digest[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        DirectCrypto::sha512Digest(c->headerDigestInput.data(), c->headerDigestInput.size(), digest));
    benchmark::DoNotOptimize(
        DirectCrypto::decryptCbc(c->e2.data(), c->e2.size(), out.data(), c->key2.data(), c->vector2.data()));
    benchmark::DoNotOptimize(
        DirectCrypto::decryptCbc(c->e1.data(), c->e1.size(), out.data(), c->key1.data(), c->vector1.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * packet.size()));
}
BENCHMARK(BM_UnsealCipherCalls)->Arg(300)->Arg(8192);

}  // namespace

int main(int argc, char** argv) {
  constexpr double kGoal = 1.5;        // sealing
  constexpr double kUnsealGoal = 1.3;  // unsealing
  return benchratio::runBenchmarksWithRatios(argc, argv,
                                             {
                                                 {"BM_Seal/300", "BM_SealCipherCalls/300", kGoal},
                                                 {"BM_Seal/8192", "BM_SealCipherCalls/8192", kGoal},
                                                 {"BM_Unseal/300", "BM_UnsealCipherCalls/300", kUnsealGoal},
                                                 {"BM_Unseal/8192", "BM_UnsealCipherCalls/8192", kUnsealGoal},
                                             });
}

// The packet-handling check of the fuzz target (fuzz/PacketEndpointCheck.h), run with the normal
// compiler over the checked-in corpus (tests/server/corpus/packet_endpoint, merged from fuzz
// runs) and over mutations of well-formed packets of every served request.
// To refresh the corpus after a fuzz run (scripts/fuzz), merge into an empty folder:
//   build-fuzz/fuzz/fuzz_packet_endpoint -merge=1 <new folder> build-fuzz/corpus/fuzz_packet_endpoint
#include "fuzz/PacketEndpointCheck.h"

#include "server/support/PacketDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;
using namespace servertest;

std::vector<std::uint8_t> packetBytes(std::vector<Request> requests) {
  const auto framed = frame(std::move(requests));
  return std::vector<std::uint8_t>(framed.begin() + 4, framed.end());
}

TEST(PacketCorpus, EveryCorpusInputHolds) {
  fuzzcheck::PacketEndpointHarness harness;
  ASSERT_TRUE(harness.ready());
  const fs::path dir = fs::path(TILVANE_SOURCE_DIR) / "tests/server/corpus/packet_endpoint";
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(harness.inputHolds(bytes.data(), bytes.size())) << entry.path().filename();
    ++count;
  }
  EXPECT_GT(count, 0u) << "no corpus in " << dir;
}

TEST(PacketCorpus, MutatedRequestsOfEveryKindHold) {
  fuzzcheck::PacketEndpointHarness harness;
  ASSERT_TRUE(harness.ready());
  const std::uint32_t acc = harness.account();
  ASSERT_EQ(acc, 3u);  // the id the corpus's payloads carry
  const std::uint32_t t = fuzzcheck::PacketEndpointHarness::kNow;
  auto one = [](Request r) {
    std::vector<Request> v;
    v.push_back(std::move(r));
    return packetBytes(std::move(v));
  };
  std::vector<std::vector<std::uint8_t>> seeds = {
      one({14, V(U(acc), U(140))}),
      one({60, V(U(acc), S("Name"))}),
      one({41, V(U(acc), I(2 * 16 + 2), I(0), A(V(I(1), I(2), I(3), I(4))), U(0), U(0), U(0), I(0))}),
      one({49, V(U(acc), A(V(U(100001), U(100002))))}),
      one({70, V(U(acc), U(t))}),
      one({72, V(U(acc), U(t))}),
      one({73, V(U(acc), U(t), U(0))}),
      one({74, V(U(acc), U(1), U(t))}),
      one({75, V(U(acc), U(2), U(t))}),
      one({76, V(U(acc), U(t), I(0), U(0))}),
      one({77,
           V(U(acc), U(t), U(100), U(1), U(1), U(1), U(1), I(50), I(50), I(1), I(1), U(1), U(1), U(1), U(1), U(1))}),
      one({78, V(U(acc), U(t), A(V(A(V(I(4), F(1.0f))))))}),
      one({79, V(U(acc), U(t), S("Clan"), S("CLN"), I(3), S("Slogan"))}),
      one({80, V(U(acc), U(t), U(1))}),
      one({81, V(U(acc), U(t), S("ABCDEFGH"))}),
      one({82, V(U(acc), U(t), U(1), U(acc))}),
      one({83, V(U(acc), U(t), U(1), S("New"))}),
      one({84, V(U(acc), U(t), U(1), U(0))}),
      one({85, V(U(acc), U(t), I(251), F(10.0f), I(253), F(8.0f))}),
      one({88, V(U(acc), I(static_cast<std::int32_t>(t)), U(2), I(0), F(5.0f), F(1.0f), F(3.0f), A({}))}),
      one({90, V(U(acc), U(t))}),
      one({91, V(U(acc), U(2))}),
      one({92, V(U(acc), U(1), A(V(U(acc))))}),
      one({93, V(U(acc), U(t), I(0))}),
      one({95, V(U(acc), U(t))}),
  };
  for (const auto& seed : seeds) EXPECT_TRUE(harness.inputHolds(seed.data(), seed.size()));
  // Byte flips, truncations and insertions, from a fixed seed so every run checks the same inputs.
  std::mt19937 random(20261223);
  for (int round = 0; round < 1500; ++round) {
    std::vector<std::uint8_t> bytes = seeds[random() % seeds.size()];
    switch (random() % 3) {
      case 0:
        bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        break;
      case 1:
        bytes.resize(random() % bytes.size());
        break;
      default:
        bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()), static_cast<std::uint8_t>(random()));
    }
    ASSERT_TRUE(harness.inputHolds(bytes.data(), bytes.size())) << "round " << round;
  }
}

}  // namespace

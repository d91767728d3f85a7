#include "server/BattleRerun.h"

#include "server/SecureRandom.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace server {

namespace {

constexpr float kBattleFrameSeconds = 180.0f;

// The key of this process's seeds: drawn once, held only in memory.
const std::array<std::uint32_t, 8>& seedKey() {
  static const std::array<std::uint32_t, 8> key = [] {
    std::array<std::uint32_t, 8> k{};
    for (auto& word : k) word = SecureRandom::u32();
    return k;
  }();
  return key;
}

}  // namespace

std::uint64_t BattleRerun::seedOf(std::uint32_t attackerId, std::uint32_t targetId, std::uint32_t grantedAt) {
  const std::array<std::uint32_t, 3> permission = {attackerId, targetId, grantedAt};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const auto& key = seedKey();
  HMAC(EVP_sha256(), key.data(), static_cast<int>(sizeof(key)),
       reinterpret_cast<const unsigned char*>(permission.data()), sizeof(permission), digest, &length);
  std::uint64_t seed = 0;
  std::memcpy(&seed, digest, sizeof(seed));
  return seed;
}

RerunVerdict BattleRerun::judge(const RuleBook& rules, const war::rules::BattleArmy& attacker,
                                const war::rules::BattleArmy& defender, double happiness, std::uint64_t seed,
                                bool claimedWin, double claimedKills) {
  static constexpr std::array<float, 4> kFrames = {1.0f / 60.0f, 1.0f / 30.0f, 0.05f, 1.0f / 120.0f};
  const war::rules::ItemLookup items = [&rules](int id) { return rules.records().item(id); };
  RerunVerdict verdict;
  for (int k = 0; k < kRuns && !verdict.covers(claimedWin, claimedKills, defender.soldiers); ++k) {
    war::rules::SeededDraws draws(seed + static_cast<std::uint64_t>(k) * 0x9E3779B97F4A7C15ull);
    const float frame = kFrames[static_cast<std::size_t>(k) % kFrames.size()];
    // Three minutes of frames: the battle's own clock runs several steps a frame, so every battle
    // of two armies that can hurt each other has ended long before; one that has not is not won.
    const auto run = war::rules::runAttack(attacker, defender, happiness, items, draws, frame,
                                           static_cast<int>(kBattleFrameSeconds / frame));
    ++verdict.runs;
    if (run.attackerWon) ++verdict.won;
    verdict.mostKills = std::max(verdict.mostKills, run.kills);
    verdict.fewestLeft = std::min(verdict.fewestLeft, run.defenderLeft);
  }
  return verdict;
}

}  // namespace server

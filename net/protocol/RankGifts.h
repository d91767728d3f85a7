// RankGifts: the gold a place on a closed ladder period earns, written once for the server that
// pays it (reply 177) and the clan screen that shows it. The rob ladder (clans: every member of a
// placed clan gets the gift) and the slay ladder (players) pay by rank bands; the victory ladder
// pays none, as the clan screen promises none. Plain constant tables and one pure look-up.
#pragma once

#include <array>
#include <cstdint>

namespace net::protocol {

// Ladders as reply 177 names them (the client adds 1 for its own numbering).
enum class GiftLadder : std::int32_t { Victory = 0, Rob = 1, Slay = 2 };

struct GiftBand {
  std::uint32_t firstRank = 0, lastRank = 0;  // inclusive
  std::int32_t amount = 0;                    // gold
};

inline constexpr std::size_t kGiftBands = 6;
inline constexpr std::array<GiftBand, kGiftBands> kRobGifts{
    {{1, 1, 1000}, {2, 5, 500}, {6, 10, 300}, {11, 100, 100}, {101, 1000, 50}, {1001, 10000, 10}}};
inline constexpr std::array<GiftBand, kGiftBands> kSlayGifts{
    {{1, 1, 100}, {2, 5, 50}, {6, 10, 30}, {11, 100, 10}, {101, 1000, 5}, {1001, 10000, 1}}};
// The last rank any ladder pays.
inline constexpr std::uint32_t kLastGiftRank = 10000;

// Gold for `rank` (from 1) on `ladder`; 0 for a rank no band holds and on the victory ladder.
constexpr std::int32_t giftAmount(GiftLadder ladder, std::uint32_t rank) {
  if (ladder == GiftLadder::Victory) return 0;
  for (const GiftBand& band : ladder == GiftLadder::Rob ? kRobGifts : kSlayGifts) {
    if (rank >= band.firstRank && rank <= band.lastRank) return band.amount;
  }
  return 0;
}

}  // namespace net::protocol

/*
 * Swaps nibble values in bytes, either pair by pair or through a map: the SwapTable constructor
 * runs the pair rule over every byte value once, and lookups then read the stored result.
 */
#include "net/protocol/SwapTable.h"

#include <algorithm>
#include <utility>

namespace net::protocol {

void byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<SwapPair>& pairTable,
              const std::vector<std::uint8_t>& maskTable) {
  const std::size_t pairs = std::min(pairTable.size(), maskTable.size());
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t p = 0; p < pairs; ++p) {
      const std::uint8_t b = bytes[i];
      const std::uint8_t kept = b & maskTable[p];
      // With pair (0x30, 0x50) and mask 0x0F, byte 0x37 keeps 0x07, equals 0x30 + 0x07 and becomes
      // 0x57.
      if (b == static_cast<std::uint8_t>(pairTable[p].x + kept)) {
        bytes[i] = static_cast<std::uint8_t>(pairTable[p].y + kept);
      } else if (b == static_cast<std::uint8_t>(pairTable[p].y + kept)) {
        bytes[i] = static_cast<std::uint8_t>(pairTable[p].x + kept);
      }
    }
  }
}

SwapTable::SwapTable() : SwapTable({}, {}) {}

SwapTable::SwapTable(std::vector<SwapPair> pairs, std::vector<std::uint8_t> masks)
    : pairs_(std::move(pairs)), masks_(std::move(masks)) {
  // byteSwap rewrites in place, so the map must first hold each value at its own index.
  for (std::size_t v = 0; v < byteMap_.size(); ++v) byteMap_[v] = static_cast<std::uint8_t>(v);
  // The rule acts on each byte alone, so running it over every byte value once gives its map.
  byteSwap(byteMap_.data(), byteMap_.size(), pairs_, masks_);
}

}  // namespace net::protocol

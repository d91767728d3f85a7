// A byte-swap table: pairs of nibble values that trade places in one nibble of a byte while the
// other nibble, kept by the pair's mask, stays as it is. The pairs of one table are disjoint and
// listed in ascending order of their first value, so applying a table twice restores the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace net::protocol {

struct SwapPair {
  std::uint8_t x;  // the pair's values, already in place in their nibble (0x30, not 3, for a high nibble)
  std::uint8_t y;
};

struct SwapTable {
  std::vector<SwapPair> pairs;
  std::vector<std::uint8_t> masks;  // masks[i] keeps the nibble pairs[i] does not act on
};

// For each byte, for each pair (x, y) with mask m in table order: a byte equal to x + (byte & m)
// becomes y + (byte & m), else one equal to y + (byte & m) becomes x + (byte & m). The byte is
// re-read before each pair.
void byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<SwapPair>& pairTable,
              const std::vector<std::uint8_t>& maskTable);
inline void byteSwap(std::uint8_t* bytes, std::size_t count, const SwapTable& table) {
  byteSwap(bytes, count, table.pairs, table.masks);
}

}  // namespace net::protocol

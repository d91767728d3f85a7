// A byte-swap table: pairs of nibble values that trade places in one nibble of a byte while the
// other nibble, kept by the pair's mask, stays as it is. The pairs of one table are disjoint and
// listed in ascending order of their first value, so applying a table twice restores the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace net::protocol {

struct SwapPair {
  std::uint8_t x;  // the pair's values, already in place in their nibble (0x30, not 3, for a high nibble)
  std::uint8_t y;
};

// For each byte, for each pair (x, y) with mask m in table order: a byte equal to x + (byte & m)
// becomes y + (byte & m), else one equal to y + (byte & m) becomes x + (byte & m). The byte is
// re-read before each pair.
void byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<SwapPair>& pairTable,
              const std::vector<std::uint8_t>& maskTable);

// A table's pairs and masks, with what the rule above makes of each of the 256 byte values worked
// out once when the table is made: each byte of a header is then swapped by one lookup instead of
// a pass over the pairs. The default table has no pairs and changes nothing.
class SwapTable {
public:
  SwapTable();
  SwapTable(std::vector<SwapPair> pairs, std::vector<std::uint8_t> masks);

  const std::vector<SwapPair>& pairs() const { return pairs_; }
  const std::vector<std::uint8_t>& masks() const { return masks_; }
  // The byte the rule makes of `byte` under this table.
  std::uint8_t swapped(std::uint8_t byte) const { return byteMap_[byte]; }

private:
  std::vector<SwapPair> pairs_;
  std::vector<std::uint8_t> masks_;
  std::array<std::uint8_t, 256> byteMap_;
};

inline void byteSwap(std::uint8_t* bytes, std::size_t count, const SwapTable& table) {
  for (std::size_t i = 0; i < count; ++i) bytes[i] = table.swapped(bytes[i]);
}

}  // namespace net::protocol

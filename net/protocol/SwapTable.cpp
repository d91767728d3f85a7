/*
 * Swaps nibble values in place, one byte and one pair at a time.
 */
#include "net/protocol/SwapTable.h"

#include <algorithm>

namespace net::protocol {

void byteSwap(std::uint8_t* bytes, std::size_t count, const std::vector<SwapPair>& pairTable,
              const std::vector<std::uint8_t>& maskTable) {
  // Entries without a partner in the other list are ignored.
  const std::size_t pairs = std::min(pairTable.size(), maskTable.size());
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t p = 0; p < pairs; ++p) {
      const std::uint8_t b = bytes[i];
      const std::uint8_t kept = b & maskTable[p];
      // With x = 0x30, y = 0x70 and mask 0x0F, byte 0x35 keeps 5, matches 0x30 + 5 and becomes
      // 0x75.
      if (b == static_cast<std::uint8_t>(pairTable[p].x + kept)) {
        bytes[i] = static_cast<std::uint8_t>(pairTable[p].y + kept);
      } else if (b == static_cast<std::uint8_t>(pairTable[p].y + kept)) {
        bytes[i] = static_cast<std::uint8_t>(pairTable[p].x + kept);
      }
    }
  }
}

}  // namespace net::protocol

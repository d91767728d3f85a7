// Test helper: raw packet bytes (big-endian 32-bit MessagePack length, then the bytes).
#pragma once

#include <cstdint>
#include <vector>

namespace nettest {

inline std::vector<std::uint8_t> rawPacket(const std::vector<std::uint8_t>& msgpack) {
  const auto n = static_cast<std::uint32_t>(msgpack.size());
  std::vector<std::uint8_t> raw;
  raw.reserve(4 + msgpack.size());
  for (const int shift : {24, 16, 8, 0}) raw.push_back(static_cast<std::uint8_t>(n >> shift));
  raw.insert(raw.end(), msgpack.begin(), msgpack.end());
  return raw;
}

}  // namespace nettest

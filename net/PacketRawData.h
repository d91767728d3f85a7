// The packed but unsealed bytes of one or more requests: the MessagePack length as a big-endian
// 32-bit integer, then the MessagePack bytes. Owns its buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace net {

struct PacketRawData {
  std::vector<std::uint8_t> bytes;
  std::size_t length() const { return bytes.size(); }
};

}  // namespace net

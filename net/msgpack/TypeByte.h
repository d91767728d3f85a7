// What a MessagePack type byte announces: which kind of element follows, how many value or length
// bytes come after the type byte, and for the short forms the length carried in the byte itself.
// Pure functions over the published format's byte table; every byte value has a meaning.
#pragma once

#include "net/msgpack/ElementType.h"

#include <cstdint>

namespace MsgPack {

struct TypeByteLayout {
  ElementType kind = ElementType::Primitive;  // containers are reported as Array / Map
  std::uint8_t followingBytes = 0;             // value bytes (Number) or length bytes (headers)
  std::uint32_t fixedLength = 0;               // the length a short form carries (fixstr, fixarray, fixext …)
};

TypeByteLayout layoutOf(std::uint8_t typeByte);

// Big-endian helpers shared by the element kinds.
void putBigEndian(std::uint64_t value, std::uint8_t* dst, unsigned count);
std::uint64_t readBigEndian(const std::uint8_t* src, unsigned count);

}  // namespace MsgPack

// Factories for single values, each returning a newly owned element in the smallest form of its
// family, and the integer path the game's requests use (gameInteger, truncatedInteger).
#pragma once

#include "net/msgpack/Number.h"
#include "net/msgpack/Primitive.h"
#include "net/msgpack/String.h"

#include <memory>
#include <string>

namespace MsgPack {

std::unique_ptr<Primitive> Factory();            // nil
std::unique_ptr<Primitive> Factory(bool value);  // false / true
// 0..127 positive fixint, then uint8, uint16, uint32, uint64. Always inline: the game's requests
// send every integer through it, and as a call it returns the owning pointer through memory and
// keeps the vector it is pushed into in memory across the call (about a quarter of building a
// request, measured in bench/msgpack_peer_bench).
[[gnu::always_inline]] inline std::unique_ptr<Number> Factory(unsigned long long value) {
  if (value <= 0x7F) return Number::fromBits(static_cast<std::uint8_t>(value), 0, 0);
  if (value <= 0xFF) return Number::fromBits(0xCC, value, 1);
  if (value <= 0xFFFF) return Number::fromBits(0xCD, value, 2);
  if (value <= 0xFFFFFFFFull) return Number::fromBits(0xCE, value, 4);
  return Number::fromBits(0xCF, value, 8);
}
// -32..127 fixint, -128..-33 int8, then int16, int32, int64 by range (127 < v takes a signed form).
std::unique_ptr<Number> Factory(long long value);
std::unique_ptr<Number> Factory(float value);   // float32
std::unique_ptr<Number> Factory(double value);  // float64
// fixstr under 32 bytes, then str8, str16, str32 by byte length; a null text is the empty string.
std::unique_ptr<String> Factory(const char* text);
std::unique_ptr<String> Factory(const std::string& text);

// A signed 32-bit value as the game sends it: widened with its sign and written through the
// unsigned factory, so a negative value is an uint64 in two's complement.
inline std::unique_ptr<Number> gameInteger(std::int32_t value) {
  return Factory(static_cast<unsigned long long>(static_cast<long long>(value)));
}
// A floating value sent as an integer: truncated toward zero to an unsigned 64-bit value and
// written through the unsigned factory. Values the target cannot hold are held to its range
// (negative and NaN give 0, too large gives the maximum).
std::unique_ptr<Number> truncatedInteger(double value);

}  // namespace MsgPack

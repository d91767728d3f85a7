/*
 * Answers what a MessagePack type byte means by a lookup in a 256-entry table, and moves unsigned
 * integers between memory and big-endian bytes. The two halves meet in a header: layoutOf gives
 * the number of bytes after the type byte, and that number is the count for readBigEndian or
 * putBigEndian. Nothing here changes shared state, and buffer sizes are the caller's concern.
 */
#include "net/msgpack/TypeByte.h"

#include <array>

namespace MsgPack {

namespace {

constexpr TypeByteLayout computeLayout(std::uint8_t b) {
  using K = ElementType;
  // The tests run upwards, so each needs only its upper bound: 0x93 fails the first two and
  // becomes an Array with fixedLength 3. Moving a line would give its bytes to another kind.
  if (b <= 0x7F || b >= 0xE0) return {K::Number, 0, 0};          // positive / negative fixint
  if (b <= 0x8F) return {K::Map, 0, static_cast<std::uint32_t>(b - 0x80)};
  if (b <= 0x9F) return {K::Array, 0, static_cast<std::uint32_t>(b - 0x90)};
  if (b <= 0xBF) return {K::String, 0, static_cast<std::uint32_t>(b - 0xA0)};
  switch (b) {
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: return {K::Primitive, 0, 0};
    case 0xC4: return {K::Binary, 1, 0};
    case 0xC5: return {K::Binary, 2, 0};
    case 0xC6: return {K::Binary, 4, 0};
    case 0xC7: return {K::Extended, 1, 0};
    case 0xC8: return {K::Extended, 2, 0};
    case 0xC9: return {K::Extended, 4, 0};
    case 0xCA: return {K::Number, 4, 0};
    case 0xCB: return {K::Number, 8, 0};
    case 0xCC: return {K::Number, 1, 0};
    case 0xCD: return {K::Number, 2, 0};
    case 0xCE: return {K::Number, 4, 0};
    case 0xCF: return {K::Number, 8, 0};
    case 0xD0: return {K::Number, 1, 0};
    case 0xD1: return {K::Number, 2, 0};
    case 0xD2: return {K::Number, 4, 0};
    case 0xD3: return {K::Number, 8, 0};
    case 0xD4: return {K::Extended, 0, 1};
    case 0xD5: return {K::Extended, 0, 2};
    case 0xD6: return {K::Extended, 0, 4};
    case 0xD7: return {K::Extended, 0, 8};
    case 0xD8: return {K::Extended, 0, 16};
    case 0xD9: return {K::String, 1, 0};
    case 0xDA: return {K::String, 2, 0};
    case 0xDB: return {K::String, 4, 0};
    case 0xDC: return {K::Array, 2, 0};
    case 0xDD: return {K::Array, 4, 0};
    case 0xDE: return {K::Map, 2, 0};
    default: return {K::Map, 4, 0};  // 0xDF
  }
}

// Every type byte's layout, worked out at compile time: the reader asks for one per element.
constexpr std::array<TypeByteLayout, 256> kLayouts = [] {
  std::array<TypeByteLayout, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = computeLayout(static_cast<std::uint8_t>(b));
  return table;
}();

}  // namespace

TypeByteLayout layoutOf(std::uint8_t b) { return kLayouts[b]; }

// Bytes of value above count are dropped. With count 2, 0x1234 is shifted by 8 and then by 0,
// storing 0x12 and 0x34.
void putBigEndian(std::uint64_t value, std::uint8_t* dst, unsigned count) {
  for (unsigned i = 0; i < count; ++i) dst[i] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

// A count of 0 yields 0; beyond 8, the earliest bytes would be shifted out of the result.
std::uint64_t readBigEndian(const std::uint8_t* src, unsigned count) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 8) | src[i];
  return value;
}

}  // namespace MsgPack

// What a MessagePack type byte announces: which kind of element follows, how many value or length
// bytes come after the type byte, and for the short forms the length carried in the byte itself.
// Pure functions over the published format's byte table (worked out at compile time); every byte
// value has a meaning. Inline: the readers and writers ask for one per element.
#pragma once

#include "net/msgpack/ElementType.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace MsgPack {

struct TypeByteLayout {
  ElementType kind = ElementType::Primitive;  // containers are reported as Array / Map
  std::uint8_t followingBytes = 0;            // value bytes (Number) or length bytes (headers)
  std::uint32_t fixedLength = 0;              // the length a short form carries (fixstr, fixarray, fixext …)
};

namespace detail {

constexpr TypeByteLayout computeLayout(std::uint8_t b) {
  using K = ElementType;
  if (b <= 0x7F || b >= 0xE0) return {K::Number, 0, 0};  // positive / negative fixint
  if (b <= 0x8F) return {K::Map, 0, static_cast<std::uint32_t>(b - 0x80)};
  if (b <= 0x9F) return {K::Array, 0, static_cast<std::uint32_t>(b - 0x90)};
  if (b <= 0xBF) return {K::String, 0, static_cast<std::uint32_t>(b - 0xA0)};
  switch (b) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
      return {K::Primitive, 0, 0};
    case 0xC4:
      return {K::Binary, 1, 0};
    case 0xC5:
      return {K::Binary, 2, 0};
    case 0xC6:
      return {K::Binary, 4, 0};
    case 0xC7:
      return {K::Extended, 1, 0};
    case 0xC8:
      return {K::Extended, 2, 0};
    case 0xC9:
      return {K::Extended, 4, 0};
    case 0xCA:
      return {K::Number, 4, 0};
    case 0xCB:
      return {K::Number, 8, 0};
    case 0xCC:
      return {K::Number, 1, 0};
    case 0xCD:
      return {K::Number, 2, 0};
    case 0xCE:
      return {K::Number, 4, 0};
    case 0xCF:
      return {K::Number, 8, 0};
    case 0xD0:
      return {K::Number, 1, 0};
    case 0xD1:
      return {K::Number, 2, 0};
    case 0xD2:
      return {K::Number, 4, 0};
    case 0xD3:
      return {K::Number, 8, 0};
    case 0xD4:
      return {K::Extended, 0, 1};
    case 0xD5:
      return {K::Extended, 0, 2};
    case 0xD6:
      return {K::Extended, 0, 4};
    case 0xD7:
      return {K::Extended, 0, 8};
    case 0xD8:
      return {K::Extended, 0, 16};
    case 0xD9:
      return {K::String, 1, 0};
    case 0xDA:
      return {K::String, 2, 0};
    case 0xDB:
      return {K::String, 4, 0};
    case 0xDC:
      return {K::Array, 2, 0};
    case 0xDD:
      return {K::Array, 4, 0};
    case 0xDE:
      return {K::Map, 2, 0};
    default:
      return {K::Map, 4, 0};  // 0xDF
  }
}

// Every type byte's layout, worked out at compile time: the reader asks for one per element.
inline constexpr std::array<TypeByteLayout, 256> kLayouts = [] {
  std::array<TypeByteLayout, 256> table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = computeLayout(static_cast<std::uint8_t>(b));
  return table;
}();

}  // namespace detail

inline TypeByteLayout layoutOf(std::uint8_t typeByte) {
  return detail::kLayouts[typeByte];
}

// Big-endian helpers shared by the element kinds (count 0 to 8). The widths the format uses
// (1, 2, 4, 8) are single loads and stores.
inline void putBigEndian(std::uint64_t value, std::uint8_t* dst, unsigned count) {
  if constexpr (std::endian::native == std::endian::little) {
    switch (count) {
      case 1:
        dst[0] = static_cast<std::uint8_t>(value);
        return;
      case 2: {
        const std::uint16_t v = __builtin_bswap16(static_cast<std::uint16_t>(value));
        std::memcpy(dst, &v, 2);
        return;
      }
      case 4: {
        const std::uint32_t v = __builtin_bswap32(static_cast<std::uint32_t>(value));
        std::memcpy(dst, &v, 4);
        return;
      }
      case 8: {
        const std::uint64_t v = __builtin_bswap64(value);
        std::memcpy(dst, &v, 8);
        return;
      }
      default:
        break;
    }
  }
  for (unsigned i = 0; i < count; ++i) dst[i] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - i)));
}

inline std::uint64_t readBigEndian(const std::uint8_t* src, unsigned count) {
  if constexpr (std::endian::native == std::endian::little) {
    switch (count) {
      case 1:
        return src[0];
      case 2: {
        std::uint16_t v;
        std::memcpy(&v, src, 2);
        return __builtin_bswap16(v);
      }
      case 4: {
        std::uint32_t v;
        std::memcpy(&v, src, 4);
        return __builtin_bswap32(v);
      }
      case 8: {
        std::uint64_t v;
        std::memcpy(&v, src, 8);
        return __builtin_bswap64(v);
      }
      default:
        break;
    }
  }
  std::uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 8) | src[i];
  return value;
}

}  // namespace MsgPack

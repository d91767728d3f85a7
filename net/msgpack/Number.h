// One integer or float value, kept as its wire bytes: the type byte (or the fixint byte itself)
// and up to 8 big-endian value bytes, so writing it is a copy of at most nine bytes. They are
// held in two integers (the type byte with the wire length, and the value bytes in wire order)
// rather than a byte array: making a number is then two integer stores, which the compiler
// knows cannot change the vector the number is pushed into next, so building a packet keeps
// that vector's end in a register instead of storing and reloading it for every value.
//
// getValue<T> (T = unsigned long, long, unsigned int, float) converts from whatever form is stored
// by ordinary numeric conversion: integer to integer wraps as C++ integer conversion does, so an
// uint64 of all ones reads as -1 for long. A float form converted to an integer type is truncated
// toward zero and held to the target's range (NaN reads 0), since the raw conversion would be
// undefined there. A type byte that is not numeric reads as 0.
#pragma once

#include "net/msgpack/Element.h"
#include "net/msgpack/TypeByte.h"

#include <array>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>
#include <type_traits>

namespace MsgPack {

class Number final : public Element {
public:
  Number() : Element(ElementType::Number) {}  // positive fixint 0
  // From wire bytes: the type byte and its value bytes (count must match the type byte).
  Number(std::uint8_t typeByte, const std::uint8_t* valueBytes, std::size_t count);
  // From a value and the form chosen for it: the type byte and the `count` low bytes of `bits`
  // (0, 1, 2, 4 or 8, as the type byte announces), stored big-endian.
  static std::unique_ptr<Number> fromBits(std::uint8_t typeByte, std::uint64_t bits, unsigned count) {
    return std::unique_ptr<Number>(new Number(typeByte, bits, count));
  }

  void startDeserialize(std::uint8_t typeByte) override;
  std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const override;
  std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) override;
  std::size_t getEndPos() const override { return wireSize(); }
  ElementPtr copy() const override { return std::make_unique<Number>(*this); }
  void toJSON(std::ostream& out) const override;

  // positive fixint, uint8..uint64
  bool isUnsignedInteger() const { return typeByte() <= 0x7F || (typeByte() >= 0xCC && typeByte() <= 0xCF); }
  // negative fixint, int8..int64
  bool isSignedInteger() const { return typeByte() >= 0xE0 || (typeByte() >= 0xD0 && typeByte() <= 0xD3); }
  // float32, float64
  bool isFloatingPoint() const { return typeByte() == 0xCA || typeByte() == 0xCB; }

  template <typename T>
  T getValue() const {
    static_assert(std::is_arithmetic_v<T>);
    if (isUnsignedInteger()) return static_cast<T>(unsignedValue());
    if (isSignedInteger()) return static_cast<T>(signedValue());
    if (isFloatingPoint()) return fromFloating<T>(floatingValue());
    return T{0};
  }

  std::uint8_t typeByte() const { return static_cast<std::uint8_t>(head_); }
  // The wire length: the type byte and the value bytes.
  std::size_t wireSize() const { return head_ >> 8; }
  // The eight bytes after the type byte, in wire order: the value bytes, then zeros.
  const std::uint8_t* valueBytes() const { return reinterpret_cast<const std::uint8_t*>(&value_); }
  // For a reader that has the whole value at hand: after startDeserialize, takes the value bytes
  // that follow the type byte.
  void takeValueBytes(const std::uint8_t* bytes);

private:
  // The value's `count` low bytes stored big-endian right after the type byte, zeros after them:
  // the value shifted to the top of a word and byte-swapped is exactly that, in one store.
  Number(std::uint8_t typeByte, std::uint64_t bits, unsigned count)
      : Element(ElementType::Number),
        head_(headOf(typeByte, 1 + count)),
        value_(wireOrder(count == 0 ? 0 : bits << (64 - 8 * count))) {}

  static constexpr std::uint16_t headOf(std::uint8_t typeByte, unsigned size) {
    return static_cast<std::uint16_t>(typeByte | size << 8);
  }
  // A word whose bytes in memory are its value's big-endian bytes (and the reverse).
  static constexpr std::uint64_t wireOrder(std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(word);
    return word;
  }
  std::uint8_t* valueBytesForWriting() { return reinterpret_cast<std::uint8_t*>(&value_); }

  template <typename T>
  static T fromFloating(double v) {
    if constexpr (std::is_floating_point_v<T>) {
      // A double beyond the target's range becomes an infinity of its sign (the raw conversion
      // would be undefined).
      if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
        return std::copysign(std::numeric_limits<T>::infinity(), static_cast<T>(v < 0 ? -1 : 1));
      }
      return static_cast<T>(v);
    } else {
      if (std::isnan(v)) return T{0};
      const double t = std::trunc(v);
      // Compare in double: the limits of 64-bit types are powers of two (exact), minus one for max.
      if (t < static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
      if (t >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::numeric_limits<T>::max();
      return static_cast<T>(t);
    }
  }

  // The value bytes are followed by zeros up to the end of the array, so all eight after the type
  // byte read as one big-endian word holding the value in its top `size_ - 1` bytes.
  std::uint64_t valueWord() const { return wireOrder(value_); }
  std::uint64_t unsignedValue() const {
    if (typeByte() <= 0x7F) return typeByte();
    return valueWord() >> (64 - 8 * (wireSize() - 1u));  // integer forms have 1 to 8 value bytes
  }
  std::int64_t signedValue() const {
    if (typeByte() >= 0xE0) return static_cast<std::int8_t>(typeByte());
    // An arithmetic shift from the top of the word carries the sign down.
    return static_cast<std::int64_t>(valueWord()) >> (64 - 8 * (wireSize() - 1u));
  }
  double floatingValue() const;

  friend class TreeReader;

  std::uint16_t head_ = headOf(0, 1);  // type byte | wire length << 8
  std::uint64_t value_ = 0;            // the value bytes in wire order, zeros after them
};

}  // namespace MsgPack

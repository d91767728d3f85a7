/*
 * Moves a number between its wire bytes and the two integers that hold it, and renders it as text.
 * startDeserialize fixes the wire length and zeroes the value; the value bytes then arrive at once
 * or in pieces, and the later reads and writes are bounded by that length.
 */
#include "net/msgpack/Number.h"

#include "net/msgpack/TypeByte.h"

#include <bit>
#include <cstring>
#include <ostream>

namespace MsgPack {

Number::Number(std::uint8_t typeByte, const std::uint8_t* valueBytes, std::size_t count)
    : Element(ElementType::Number) {
  startDeserialize(typeByte);
  // Surplus bytes are ignored, and missing ones stay zero.
  const std::size_t n = std::min<std::size_t>(count, wireSize() - 1u);
  if (n > 0) std::memcpy(valueBytesForWriting(), valueBytes, n);
}

void Number::startDeserialize(std::uint8_t typeByte) {
  const TypeByteLayout layout = layoutOf(typeByte);
  // A type byte of another kind gets length 1, so no value bytes are taken for it.
  head_ = headOf(typeByte, 1 + (layout.kind == ElementType::Number ? layout.followingBytes : 0));
  value_ = 0;
}

void Number::takeValueBytes(const std::uint8_t* bytes) {
  if (wireSize() > 1) std::memcpy(valueBytesForWriting(), bytes, wireSize() - 1u);
}

std::size_t Number::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  if (position >= wireSize()) return 0;
  std::uint8_t wire[9];
  wire[0] = typeByte();
  std::memcpy(wire + 1, valueBytes(), 8);
  const std::size_t n = std::min<std::size_t>(budget, wireSize() - position);
  out.write(wire + position, n);
  return n;
}

std::size_t Number::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  // Position 0 is the type byte, which startDeserialize took; the value bytes follow it.
  if (position == 0 || position >= wireSize()) return 0;
  return in.read(valueBytesForWriting() + (position - 1), std::min<std::size_t>(budget, wireSize() - position));
}

double Number::floatingValue() const {
  // A float32 fills the top four bytes of the word: CA 3F 80 00 00 gives 0x3F800000, which is 1.0.
  if (typeByte() == 0xCA) return std::bit_cast<float>(static_cast<std::uint32_t>(valueWord() >> 32));
  return std::bit_cast<double>(valueWord());
}

void Number::toJSON(std::ostream& out) const {
  if (isUnsignedInteger())
    out << unsignedValue();
  else if (isSignedInteger())
    out << signedValue();
  else if (isFloatingPoint())
    out << floatingValue();
  else
    out << 0;
}

}  // namespace MsgPack

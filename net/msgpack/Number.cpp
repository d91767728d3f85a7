/*
 * Moves a number's wire bytes in and out and decodes them only when a value is asked for. The type
 * byte sets size_, which bounds each copy, and later selects how the bytes are interpreted.
 */
#include "net/msgpack/Number.h"

#include "net/msgpack/TypeByte.h"

#include <bit>
#include <cstring>
#include <ostream>

namespace MsgPack {

Number::Number(std::uint8_t typeByte, const std::uint8_t* valueBytes, std::size_t count) : Element(ElementType::Number) {
  startDeserialize(typeByte);
  const std::size_t n = std::min<std::size_t>(count, size_ - 1u);
  // Value bytes not supplied stay zero at the low end: CD with the single byte 01 reads as 256.
  for (std::size_t i = 0; i < n; ++i) bytes_[1 + i] = valueBytes[i];
}

void Number::startDeserialize(std::uint8_t typeByte) {
  bytes_ = {};
  bytes_[0] = typeByte;
  const TypeByteLayout layout = layoutOf(typeByte);
  // A type byte that is not numeric gets size 1, so no value bytes are read after it.
  size_ = static_cast<std::uint8_t>(1 + (layout.kind == ElementType::Number ? layout.followingBytes : 0));
}

void Number::takeValueBytes(const std::uint8_t* bytes) {
  if (size_ > 1) std::memcpy(bytes_.data() + 1, bytes, size_ - 1u);
}

std::size_t Number::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  if (position >= size_) return 0;
  const std::size_t n = std::min<std::size_t>(budget, size_ - position);
  out.write(bytes_.data() + position, n);
  return n;
}

std::size_t Number::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  if (position >= size_) return 0;
  return in.read(bytes_.data() + position, std::min<std::size_t>(budget, size_ - position));
}

// getValue and toJSON check isFloatingPoint() first, because any type byte but CA is decoded here
// as float64. Widening a float32 to double is exact.
double Number::floatingValue() const {
  if (bytes_[0] == 0xCA) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(readBigEndian(bytes_.data() + 1, 4)));
  }
  return std::bit_cast<double>(readBigEndian(bytes_.data() + 1, 8));
}

void Number::toJSON(std::ostream& out) const {
  if (isUnsignedInteger()) out << unsignedValue();
  else if (isSignedInteger()) out << signedValue();
  else if (isFloatingPoint()) out << floatingValue();
  else out << 0;
}

}  // namespace MsgPack

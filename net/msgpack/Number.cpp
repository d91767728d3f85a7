#include "net/msgpack/Number.h"

#include "net/msgpack/TypeByte.h"

#include <bit>
#include <cstring>
#include <ostream>

namespace MsgPack {

Number::Number(std::uint8_t typeByte, const std::uint8_t* valueBytes, std::size_t count) {
  startDeserialize(typeByte);
  const std::size_t n = std::min(count, size_ - 1);
  if (n > 0) std::memcpy(bytes_.data() + 1, valueBytes, n);
}

void Number::startDeserialize(std::uint8_t typeByte) {
  bytes_.fill(0);
  bytes_[0] = typeByte;
  const TypeByteLayout layout = layoutOf(typeByte);
  size_ = 1 + (layout.kind == ElementType::Number ? layout.followingBytes : 0);
}

std::size_t Number::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  if (position >= size_) return 0;
  const std::size_t n = std::min(budget, size_ - position);
  out.write(bytes_.data() + position, n);
  return n;
}

std::size_t Number::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  if (position >= size_) return 0;
  return in.read(bytes_.data() + position, std::min(budget, size_ - position));
}

bool Number::isUnsignedInteger() const {
  const std::uint8_t b = bytes_[0];
  return b <= 0x7F || (b >= 0xCC && b <= 0xCF);
}

bool Number::isSignedInteger() const {
  const std::uint8_t b = bytes_[0];
  return b >= 0xE0 || (b >= 0xD0 && b <= 0xD3);
}

bool Number::isFloatingPoint() const { return bytes_[0] == 0xCA || bytes_[0] == 0xCB; }

std::uint64_t Number::unsignedValue() const {
  if (bytes_[0] <= 0x7F) return bytes_[0];
  return readBigEndian(bytes_.data() + 1, static_cast<unsigned>(size_ - 1));
}

std::int64_t Number::signedValue() const {
  if (bytes_[0] >= 0xE0) return static_cast<std::int8_t>(bytes_[0]);
  const unsigned n = static_cast<unsigned>(size_ - 1);
  const std::uint64_t raw = readBigEndian(bytes_.data() + 1, n);
  switch (n) {
    case 1: return static_cast<std::int8_t>(raw);
    case 2: return static_cast<std::int16_t>(raw);
    case 4: return static_cast<std::int32_t>(raw);
    default: return static_cast<std::int64_t>(raw);
  }
}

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

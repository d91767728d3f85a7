#include "net/msgpack/Header.h"

#include "net/msgpack/TypeByte.h"

#include <cstring>

namespace MsgPack {

void Header::startDeserialize(std::uint8_t typeByte) {
  const TypeByteLayout layout = layoutOf(typeByte);
  bytes_ = {};
  bytes_[0] = typeByte;
  headerLength_ = static_cast<std::uint8_t>(1 + layout.followingBytes);
  length_ = layout.fixedLength;
}

std::size_t Header::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  if (position >= headerLength_) return 0;
  const std::size_t n = std::min(budget, headerLength_ - position);
  out.write(bytes_.data() + position, n);
  return n;
}

std::size_t Header::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  if (position >= headerLength_) return 0;
  const std::size_t n = in.read(bytes_.data() + position, std::min(budget, headerLength_ - position));
  // A header can arrive over several calls, so the length is decoded only once its last byte is
  // in: DC 01 00 gives 256.
  if (position + n == headerLength_ && headerLength_ > 1) {
    length_ = static_cast<std::uint32_t>(readBigEndian(bytes_.data() + 1, headerLength_ - 1u));
  }
  return n;
}

void Header::takeLengthBytes(const std::uint8_t* bytes) {
  // Short forms already took their length from the type byte; for the others the caller must
  // supply headerLength_ - 1 bytes.
  if (headerLength_ <= 1) return;
  std::memcpy(bytes_.data() + 1, bytes, headerLength_ - 1u);
  length_ = static_cast<std::uint32_t>(readBigEndian(bytes_.data() + 1, headerLength_ - 1u));
}

std::size_t Header::headerLengthFor(const Family& family, std::uint32_t length) {
  if (family.fixLimit > 0 && length < family.fixLimit) return 1;
  // Arrays and maps have no 8-bit form, so 200 children need three bytes, DC 00 C8.
  if (family.code8 != 0 && length <= 0xFF) return 2;
  if (length <= 0xFFFF) return 3;
  return 5;
}

void Header::setLongHeader(const Family& family, std::uint32_t length) {
  bytes_ = {};
  length_ = length;
  headerLength_ = static_cast<std::uint8_t>(headerLengthFor(family, length));
  switch (headerLength_) {
    case 1:
      bytes_[0] = static_cast<std::uint8_t>(family.fixBase + length);
      break;
    case 2:
      bytes_[0] = family.code8;
      break;
    case 3:
      bytes_[0] = family.code16;
      break;
    default:
      bytes_[0] = family.code32;
      break;
  }
  if (headerLength_ > 1) putBigEndian(length, bytes_.data() + 1, headerLength_ - 1u);
}

}  // namespace MsgPack

#include "net/msgpack/Binary.h"

#include <ostream>

namespace MsgPack {

Binary::Binary(std::size_t length, const std::uint8_t* bytes) : Data(ElementType::Binary) {
  // A null pointer or zero length leaves the buffer empty, with a header announcing 0.
  if (bytes && length > 0) buffer_.assign(bytes, length);
  setHeader(kBinaryFamily, static_cast<std::uint32_t>(buffer_.size()));
}

void Binary::startSerialize() {
  syncHeader(kBinaryFamily, static_cast<std::uint32_t>(buffer_.size()));
}

void Binary::toJSON(std::ostream& out) const {
  out << "< Buffer length=" << buffer_.size() << " data: ";
  // Without the cast, byte 65 would print as the letter A.
  for (std::uint8_t b : buffer_) out << static_cast<unsigned>(b) << " ";
  out << ">";
}

}  // namespace MsgPack

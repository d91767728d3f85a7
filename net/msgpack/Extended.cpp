#include "net/msgpack/Extended.h"

#include <ostream>

namespace MsgPack {

Extended::Extended() : Extended(0, 0, nullptr) {}

Extended::Extended(std::int8_t type, std::size_t length, const std::uint8_t* bytes) : Data(ElementType::Extended) {
  prefixBytes_ = 1;
  // A null pointer counts as no data, whatever length was passed; the header is then C7 00.
  const std::size_t dataLength = bytes ? length : 0;
  buffer_.reserve(1 + dataLength);
  buffer_.push_back(static_cast<std::uint8_t>(type));
  if (dataLength > 0) buffer_.append(bytes, dataLength);
  setExtendedHeader(static_cast<std::uint32_t>(buffer_.size() - 1));
}

void Extended::setExtendedHeader(std::uint32_t dataLength) {
  std::uint8_t fixCode = 0;
  switch (dataLength) {
    case 1:
      fixCode = 0xD4;
      break;
    case 2:
      fixCode = 0xD5;
      break;
    case 4:
      fixCode = 0xD6;
      break;
    case 8:
      fixCode = 0xD7;
      break;
    case 16:
      fixCode = 0xD8;
      break;
    default:
      break;
  }
  if (fixCode == 0) {
    setHeader(kExtendedFamily, dataLength);
    return;
  }
  bytes_.fill(0);
  bytes_[0] = fixCode;
  headerLength_ = 1;
  length_ = dataLength;
}

void Extended::startSerialize() {
  if (buffer_.empty()) buffer_.push_back(0);
  const auto dataLength = static_cast<std::uint32_t>(buffer_.size() - 1);
  // A header that already announces the right length stays, so four bytes read as ext8 go out
  // under C7 04, not D6.
  if (dataLength != length_) setExtendedHeader(dataLength);
}

void Extended::startDeserialize(std::uint8_t typeByte) {
  Data::startDeserialize(typeByte);
  prefixBytes_ = 1;
}

void Extended::toJSON(std::ostream& out) const {
  out << "< Extended type=" << static_cast<int>(extensionType()) << " length=" << getLength() << " data: ";
  for (std::size_t i = 1; i < buffer_.size(); ++i) out << static_cast<unsigned>(buffer_[i]) << " ";
  out << ">";
}

}  // namespace MsgPack

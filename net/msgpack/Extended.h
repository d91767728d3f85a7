// An extension value: its header (fixext 1/2/4/8/16 when the data length matches one of them,
// else ext8, ext16, ext32), one extension type byte and the data bytes. The buffer holds the
// type byte followed by the data; getLength() is the data length alone.
#pragma once

#include "net/msgpack/Data.h"

namespace MsgPack {

class Extended final : public Data {
public:
  Extended();
  Extended(std::int8_t type, std::size_t length, const std::uint8_t* bytes);  // copies the bytes

  void startSerialize() override;
  void startDeserialize(std::uint8_t typeByte) override;
  ElementPtr copy() const override { return std::make_unique<Extended>(*this); }
  void toJSON(std::ostream& out) const override;

  // The extension type (signed, as the format defines it); 0 while it has not been read.
  std::int8_t extensionType() const { return buffer_.empty() ? 0 : static_cast<std::int8_t>(buffer_[0]); }

private:
  void setExtendedHeader(std::uint32_t dataLength);
};

}  // namespace MsgPack

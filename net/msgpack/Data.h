// A header followed by an owned byte buffer: the common part of String, Binary and Extended.
// On reading, the buffer grows only as bytes actually arrive, so a header that announces a huge
// length costs no more memory than the input that follows it.
#pragma once

#include "net/msgpack/Header.h"

#include <vector>

namespace MsgPack {

class Data : public Header {
public:
  void startDeserialize(std::uint8_t typeByte) override;
  std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const override;
  std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) override;
  std::size_t getEndPos() const override { return headerLength_ + payloadLength(); }

  // The stored bytes (for Extended: the type byte, then the data bytes).
  const std::vector<std::uint8_t>& getData() const { return buffer_; }

protected:
  // Bytes stored after the header: the announced length plus any bytes that precede the data.
  std::size_t payloadLength() const { return static_cast<std::size_t>(length_) + prefixBytes_; }

  std::vector<std::uint8_t> buffer_;
  std::uint8_t prefixBytes_ = 0;
};

}  // namespace MsgPack

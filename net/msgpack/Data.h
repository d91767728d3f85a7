// A header followed by an owned byte buffer: the common part of String, Binary and Extended.
// On reading, the buffer grows only as bytes actually arrive, so a header that announces a huge
// length costs no more memory than the input that follows it.
#pragma once

#include "net/msgpack/ByteBuffer.h"
#include "net/msgpack/Header.h"

namespace MsgPack {

class Data : public Header {
public:
  explicit Data(ElementType kind) : Header(kind) {}

  void startDeserialize(std::uint8_t typeByte) override;
  std::size_t serialize(std::size_t position, ByteOutput& out, std::size_t budget) const override;
  std::size_t deserialize(std::size_t position, ByteInput& in, std::size_t budget) override;
  std::size_t getEndPos() const override { return headerLength_ + payloadLength(); }

  // The stored bytes (for Extended: the type byte, then the data bytes).
  const ByteBuffer& getData() const { return buffer_; }

  // For a reader that has the element's whole payload at hand: stores it in one go (the header
  // must already be complete).
  void takePayload(const std::uint8_t* bytes) { buffer_.assign(bytes, payloadLength()); }

protected:
  // Bytes stored after the header: the announced length plus any bytes that precede the data.
  std::size_t payloadLength() const { return static_cast<std::size_t>(length_) + prefixBytes_; }

  friend class TreeReader;

  std::uint8_t prefixBytes_ = 0;  // declared first: it fits in the header's padding
  ByteBuffer buffer_;
};

}  // namespace MsgPack

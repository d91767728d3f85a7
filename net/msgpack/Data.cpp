/*
 * Writes and reads a header followed by its payload in resumable pieces. The caller passes the
 * position reached so far and a budget, and gets back the bytes handled, so one element may take
 * several calls.
 */
#include "net/msgpack/Data.h"

#include <algorithm>

namespace MsgPack {

void Data::startDeserialize(std::uint8_t typeByte) {
  Header::startDeserialize(typeByte);
  buffer_.clear();
}

std::size_t Data::serialize(std::size_t position, ByteOutput& out, std::size_t budget) const {
  std::size_t written = 0;
  if (position < headerLength_) {
    written = Header::serialize(position, out, budget);
    position += written;
    budget -= written;
  }
  if (position >= headerLength_ && budget > 0) {
    // With a 2-byte header, position 5 resumes at payload byte 3.
    const std::size_t offset = position - headerLength_;
    if (offset < buffer_.size()) {
      const std::size_t n = std::min(budget, buffer_.size() - offset);
      out.write(buffer_.data() + offset, n);
      written += n;
    }
  }
  return written;
}

std::size_t Data::deserialize(std::size_t position, ByteInput& in, std::size_t budget) {
  std::size_t read = 0;
  if (position < headerLength_) {
    read = Header::deserialize(position, in, budget);
    position += read;
    budget -= read;
    // The payload length is not known until the header is complete, so nothing past it may be read
    // yet.
    if (position < headerLength_) return read;
  }
  const std::size_t wanted = std::min(budget, getEndPos() - position);
  if (wanted == 0) return read;
  // Limited by the input at hand: an announced 1000000 bytes with 100 remaining reserves 100.
  if (buffer_.empty()) buffer_.reserve(std::min(payloadLength(), in.remaining()));
  const std::size_t n = std::min(wanted, in.remaining());
  buffer_.append(in.peek(), n);
  in.skip(n);
  return read + n;
}

}  // namespace MsgPack

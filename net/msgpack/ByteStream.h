// The byte streams the element tree is written to and read from: ByteOutput appends to a caller's
// buffer, ByteInput reads forward through a caller's bytes. Neither owns the memory it works on;
// the buffer or bytes must outlive the stream.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MsgPack {

class ByteOutput {
public:
  explicit ByteOutput(std::vector<std::uint8_t>& buffer) : buffer_(buffer) {}
  void write(const std::uint8_t* bytes, std::size_t count) { buffer_.insert(buffer_.end(), bytes, bytes + count); }
  std::size_t size() const { return buffer_.size(); }
  // The buffer written to, for writers that append whole runs of bytes themselves.
  std::vector<std::uint8_t>& buffer() { return buffer_; }

private:
  std::vector<std::uint8_t>& buffer_;
};

class ByteInput {
public:
  ByteInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(data ? size : 0) {}
  explicit ByteInput(const std::vector<std::uint8_t>& bytes) : ByteInput(bytes.data(), bytes.size()) {}

  std::size_t remaining() const { return size_ - pos_; }
  std::size_t position() const { return pos_; }
  // The unread bytes (remaining() of them), and moving past some of them.
  const std::uint8_t* peek() const { return data_ + pos_; }
  void skip(std::size_t count) { pos_ += std::min(count, remaining()); }

  // Copies up to count bytes to dst; returns how many were available.
  std::size_t read(std::uint8_t* dst, std::size_t count) {
    const std::size_t n = std::min(count, remaining());
    if (n > 0) std::memcpy(dst, data_ + pos_, n);
    pos_ += n;
    return n;
  }
  // Appends up to count bytes to a vector; returns how many were available.
  std::size_t readInto(std::vector<std::uint8_t>& dst, std::size_t count) {
    const std::size_t n = std::min(count, remaining());
    dst.insert(dst.end(), data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return n;
  }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace MsgPack

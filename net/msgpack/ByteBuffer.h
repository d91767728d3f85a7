// The byte buffer of a String, Binary or Extended element. Up to kInline bytes live inside the
// element itself, so short texts (names, keys) need no block of their own; longer contents take
// one block from Arena (or the heap when large). Growth follows the bytes appended, so the
// buffer never holds much more than what has actually been stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace MsgPack {

class ByteBuffer {
public:
  static constexpr std::size_t kInline = 24;

  using value_type = std::uint8_t;
  using size_type = std::size_t;
  using const_iterator = const std::uint8_t*;
  using iterator = const_iterator;

  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer& other) { assign(other.data(), other.size()); }
  ByteBuffer(ByteBuffer&& other) noexcept { take(other); }
  ByteBuffer& operator=(const ByteBuffer& other);
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ~ByteBuffer() {
    if (onHeap()) freeBlock();
  }

  const std::uint8_t* data() const { return onHeap() ? heap_ : inline_; }
  std::uint8_t* data() { return onHeap() ? heap_ : inline_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  std::uint8_t operator[](std::size_t i) const { return data()[i]; }
  std::uint8_t& operator[](std::size_t i) { return data()[i]; }

  // Keeps the storage, as a vector does.
  void clear() { size_ = 0; }
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }
  void assign(const std::uint8_t* bytes, std::size_t count) {
    if (count <= capacity_) {  // fits what is there (always so for short contents): no block work
      if (count > 0) std::memcpy(data(), bytes, count);
      size_ = count;
      return;
    }
    assignLong(bytes, count);
  }
  void append(const std::uint8_t* bytes, std::size_t count);
  void push_back(std::uint8_t byte) { append(&byte, 1); }
  // New bytes are zero.
  void resize(std::size_t count);

  friend bool operator==(const ByteBuffer& a, const ByteBuffer& b) { return equal(a, b.data(), b.size()); }
  friend bool operator==(const ByteBuffer& a, const std::vector<std::uint8_t>& b) {
    return equal(a, b.data(), b.size());
  }

private:
  bool onHeap() const { return capacity_ > kInline; }
  void reallocate(std::size_t capacity);
  void release();
  void freeBlock();
  void assignLong(const std::uint8_t* bytes, std::size_t count);
  void take(ByteBuffer& other) noexcept;
  static bool equal(const ByteBuffer& a, const std::uint8_t* bytes, std::size_t count);

  union {
    std::uint8_t* heap_;
    std::uint8_t inline_[kInline];
  };
  std::size_t size_ = 0;
  std::size_t capacity_ = kInline;
};

}  // namespace MsgPack

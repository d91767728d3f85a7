#include "net/msgpack/ByteBuffer.h"

#include "net/msgpack/Arena.h"

#include <algorithm>
#include <cstring>

namespace MsgPack {

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) assign(other.data(), other.size());
  return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    release();
    take(other);
  }
  return *this;
}

// Overwrites this buffer's storage without freeing it, so the caller must hold no block. Resetting
// other's capacity gives up its claim to the block and prevents a double free.
void ByteBuffer::take(ByteBuffer& other) noexcept {
  size_ = other.size_;
  capacity_ = other.capacity_;
  if (other.onHeap()) {
    heap_ = other.heap_;
  } else {
    std::memcpy(inline_, other.inline_, other.size_);
  }
  other.size_ = 0;
  other.capacity_ = kInline;
}

void ByteBuffer::freeBlock() {
  Arena::deallocate(heap_, capacity_);
}

void ByteBuffer::release() {
  if (onHeap()) freeBlock();
  capacity_ = kInline;
  size_ = 0;
}

void ByteBuffer::reallocate(std::size_t capacity) {
  auto* block = static_cast<std::uint8_t*>(Arena::allocate(capacity));
  if (size_ > 0) std::memcpy(block, data(), size_);
  const std::size_t keep = size_;
  release();
  heap_ = block;
  capacity_ = capacity;
  size_ = keep;
}

void ByteBuffer::assignLong(const std::uint8_t* bytes, std::size_t count) {
  // With the size at 0, reallocate does not copy contents that are about to be replaced.
  size_ = 0;
  reallocate(count);  // exact: a whole content arrives at once
  append(bytes, count);
}

void ByteBuffer::append(const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  // At least doubles, to keep repeated appends cheap: 20 bytes of 24 plus 10 more gives max(30,
  // 48) = 48.
  if (count > capacity_ - size_) reallocate(std::max(size_ + count, 2 * capacity_));
  std::memcpy(data() + size_, bytes, count);
  size_ += count;
}

void ByteBuffer::resize(std::size_t count) {
  if (count > capacity_) reallocate(count);
  if (count > size_) std::memset(data() + size_, 0, count - size_);
  size_ = count;
}

bool ByteBuffer::equal(const ByteBuffer& a, const std::uint8_t* bytes, std::size_t count) {
  return a.size_ == count && (count == 0 || std::memcmp(a.data(), bytes, count) == 0);
}

}  // namespace MsgPack

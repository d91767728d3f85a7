// Recycles the small memory blocks the element tree is made of (elements, child vectors, byte
// buffers). Each thread keeps one free list per size class (multiples of 16 bytes up to 512),
// holding at most 512 KiB in all, so a thread that builds and drops packets (a large list reply
// included) reuses the same blocks instead of going to the heap for every element.
//
// Every block is an ordinary heap block of its class's rounded size, so it may be freed on any
// thread: it joins that thread's list, or goes back to the heap when the list is full or the
// thread is ending. Larger requests go straight to the heap. Under AddressSanitizer every request
// goes to the heap, so the sanitizer still sees the life of each block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TILVANE_MSGPACK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILVANE_MSGPACK_POOL_OFF 1
#endif
#endif

namespace MsgPack {

class BlockPool {
public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kClasses = 32;
  static constexpr std::size_t kLargestBlock = kGranule * kClasses;
  static constexpr std::size_t kBytesPerThread = 512 * 1024;
#ifdef TILVANE_MSGPACK_POOL_OFF
  static constexpr bool kPooling = false;
#else
  static constexpr bool kPooling = true;
#endif

  static void* allocate(std::size_t size) {
    if (!kPooling || size > kLargestBlock) return ::operator new(size);
    const std::size_t c = classOf(size);
    Lists& lists = threadLists;
    if (FreeBlock* block = lists.head[c]) {
      lists.head[c] = block->next;
      lists.room += sizeOf(c);
      return block;
    }
    return ::operator new(sizeOf(c));
  }

  static void deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooling || size > kLargestBlock) {
      ::operator delete(block);
      return;
    }
    const std::size_t c = classOf(size);
    Lists& lists = threadLists;
    if (lists.room < sizeOf(c)) [[unlikely]] {
      deallocateWithoutRoom(block, c);
      return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = lists.head[c];
    lists.head[c] = freed;
    lists.room -= sizeOf(c);
  }

  // Blocks waiting on the calling thread's free lists, and their bytes.
  static std::size_t cachedBlocks();
  static std::size_t cachedBytes();
  // The bytes of the block a request of `size` bytes gets (for sizes up to kLargestBlock).
  static constexpr std::size_t blockSizeFor(std::size_t size) { return sizeOf(classOf(size)); }

private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Plain data with no destructor, so it stays usable while the thread ends; the clean-up object
  // that empties it at thread end is made on the first free. `room` is how many more bytes the
  // lists take: zero before the first free (and again once the thread ends), so one test on the
  // fast path covers full lists, a new thread and an ending one.
  struct Lists {
    FreeBlock* head[kClasses];
    std::size_t room;
    std::uint8_t state;  // kNew until the first free, then kOpen; kClosed while the thread ends
  };
  static constexpr std::uint8_t kNew = 0;
  static constexpr std::uint8_t kOpen = 1;
  static constexpr std::uint8_t kClosed = 2;  // blocks go straight back to the heap

  static constexpr std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
  static constexpr std::size_t sizeOf(std::size_t c) { return (c + 1) * kGranule; }
  static void arrangeCleanup();
  // A free that finds no room: the list is full, or the thread is new or ending.
  static void deallocateWithoutRoom(void* block, std::size_t c) noexcept;

  static constinit inline thread_local Lists threadLists{};
  friend struct BlockPoolCleanup;
};

}  // namespace MsgPack

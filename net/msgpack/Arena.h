// Where the element tree's memory comes from: elements, child vectors and the byte buffers of
// texts and binaries. Each thread bump-allocates its packets' blocks from one chunk of 64 KiB at a
// time, so building or reading a packet costs no heap call per value, and a packet's blocks sit
// side by side in the order the tree is walked.
//
// A chunk is given back whole rather than block by block: the bytes taken from it are where its
// cursor stands, the bytes given back are counted, and once every byte taken is back the thread's
// current chunk starts again from its first byte (the next packet reuses the same memory), while
// a chunk the thread has moved on from is returned to the heap. Ownership stays per element: an
// element moved out of its tree keeps its chunk alive until it too is freed. A tree's destruction
// hands its blocks back in runs of one chunk at a time (giveBack), so dropping a packet is a few
// counter updates and taking a block is moving a cursor.
//
// A block may be freed on any thread: the owning thread counts its own frees in plain memory, and
// frees from other threads (or into a chunk its thread has left) go through one atomic counter.
// Requests larger than kLargestBlock go straight to the heap; the caller says which by the size it
// frees with, as sized delete does. Under AddressSanitizer every request goes to the heap, so the
// sanitizer still sees the life of each block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TILVANE_MSGPACK_ARENA_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TILVANE_MSGPACK_ARENA_OFF 1
#endif
#endif

namespace MsgPack {

class Arena {
public:
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t kGranule = 8;
  static constexpr std::size_t kLargestBlock = 2 * 1024;
#ifdef TILVANE_MSGPACK_ARENA_OFF
  static constexpr bool kPooling = false;
#else
  static constexpr bool kPooling = true;
#endif

  static void* allocate(std::size_t size) {
    if (!kPooling || size > kLargestBlock) return ::operator new(size);
    Current& t = current;
    const std::size_t rounded = roundUp(size);
    if (t.end - t.cursor >= rounded) [[likely]] {
      void* block = reinterpret_cast<void*>(t.cursor);
      t.cursor += rounded;
      return block;
    }
    return allocateInNewChunk(rounded);
  }

  static void deallocate(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooling || size > kLargestBlock) {
      ::operator delete(block);
      return;
    }
    giveBack(block, roundUp(size));
  }

  // Hands back blocks that all lie in the chunk holding `block` (sizes up to kLargestBlock),
  // `bytes` their rounded sizes together: what a tree's destruction does for each run of blocks
  // of one chunk.
  static void giveBack(void* block, std::size_t bytes) noexcept {
    Chunk* chunk = chunkOf(block);
    Current& t = current;
    if (chunk == t.chunk) [[likely]] {
      t.returned += bytes;
      if (t.returned == taken(t)) rewindIfEmpty();
      return;
    }
    giveBackElsewhere(chunk, bytes);
  }

  // The same for every block (of an arena size) of one chunk, different between chunks.
  static std::uintptr_t chunkKey(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1);
  }

  // Chunks taken from the heap and not yet returned, over all threads (spares included).
  static std::size_t chunksInUse() {
    return chunksLive.load(std::memory_order_relaxed);
  }
  // The calling thread's current chunk: the bytes of the blocks taken from it and not yet handed
  // back (by this thread or another), and whether it is at its first byte again.
  static std::size_t liveBytesInCurrentChunk();
  static bool currentChunkIsRewound();
  static constexpr std::size_t roundUp(std::size_t size) {
    return size == 0 ? kGranule : (size + kGranule - 1) & ~(kGranule - 1);
  }

private:
  // At the start of each chunk. `elsewhere` gathers what the owning thread does not count in
  // plain memory, in bytes: while the chunk is current it goes negative by the blocks freed on
  // other threads; when its thread leaves the chunk, it adds the bytes still live, and whoever
  // brings it to zero from then on returns the chunk to the heap.
  struct alignas(64) Chunk {
    std::atomic<std::int64_t> elsewhere{0};
  };
  // The calling thread's chunk and its cursor. Plain data, constant-initialised, so it stays
  // usable while the thread ends; the object that retires the chunk at thread end is made with
  // the first chunk. The cursor and the end are addresses held as integers: a store to them is
  // then known not to change any pointer of the caller's (the end of the vector a new element is
  // pushed into), which the compiler would otherwise reload after every element.
  struct Current {
    Chunk* chunk;
    std::uintptr_t cursor;
    std::uintptr_t end;
    std::uint64_t returned;  // bytes handed back on this thread since `chunk` was last at its
                             // first byte (those taken are where the cursor stands)
    std::uint8_t state;      // kNew until the first chunk, then kOpen; kClosed once the thread ends
    Chunk* spare;            // one emptied chunk kept for the next, so a packet larger than a
                             // chunk does not take and return heap memory every time
  };
  static constexpr std::uint8_t kNew = 0;
  static constexpr std::uint8_t kOpen = 1;
  static constexpr std::uint8_t kClosed = 2;

  static Chunk* chunkOf(const void* block) {
    return reinterpret_cast<Chunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkBytes - 1));
  }
  static std::uintptr_t firstByte(Chunk* chunk) {
    return reinterpret_cast<std::uintptr_t>(chunk) + sizeof(Chunk);
  }
  static std::uint64_t taken(const Current& t) {
    return t.cursor - firstByte(t.chunk);
  }
  static void* allocateInNewChunk(std::size_t rounded);
  static void giveBackElsewhere(Chunk* chunk, std::size_t bytes) noexcept;
  static void rewindIfEmpty() noexcept;
  static void retireCurrent() noexcept;
  static Chunk* newChunk();
  // Keeps an emptied chunk as the thread's spare, or returns it to the heap.
  static void freeChunk(Chunk* chunk) noexcept;
  static void returnToHeap(Chunk* chunk) noexcept;

  static constinit inline thread_local Current current{};
  static inline std::atomic<std::size_t> chunksLive{0};
  friend struct ArenaThreadEnd;
};

}  // namespace MsgPack

#include "net/msgpack/Arena.h"

#include <cstdlib>

namespace MsgPack {

// Leaves the thread's current chunk when the thread ends: from then on its blocks are counted
// only through the chunk's atomic counter, and the last one freed returns it.
struct ArenaThreadEnd {
  ~ArenaThreadEnd() {
    Arena::retireCurrent();
    Arena::current.state = Arena::kClosed;
    if (Arena::Chunk* spare = Arena::current.spare) {
      Arena::current.spare = nullptr;
      Arena::returnToHeap(spare);
    }
  }
};

Arena::Chunk* Arena::newChunk() {
  Current& t = current;
  if (Chunk* spare = t.spare) {
    t.spare = nullptr;
    return new (spare) Chunk();
  }
  void* memory = std::aligned_alloc(kChunkBytes, kChunkBytes);
  if (!memory) throw std::bad_alloc();
  chunksLive.fetch_add(1, std::memory_order_relaxed);
  return new (memory) Chunk();
}

void Arena::freeChunk(Chunk* chunk) noexcept {
  chunk->~Chunk();
  Current& t = current;
  if (!t.spare && t.state == kOpen) {
    t.spare = chunk;
    return;
  }
  returnToHeap(chunk);
}

void Arena::returnToHeap(Chunk* chunk) noexcept {
  std::free(chunk);
  chunksLive.fetch_sub(1, std::memory_order_relaxed);
}

void Arena::retireCurrent() noexcept {
  Current& t = current;
  Chunk* chunk = t.chunk;
  if (!chunk) return;
  const auto live = static_cast<std::int64_t>(taken(t) - t.returned);
  t.chunk = nullptr;
  t.cursor = t.end = 0;
  t.returned = 0;
  // Adds the bytes still live to what other threads have already handed back (a negative
  // count); zero means nothing of the chunk is left.
  if (chunk->elsewhere.fetch_add(live, std::memory_order_acq_rel) + live == 0) freeChunk(chunk);
}

void Arena::rewindIfEmpty() noexcept {
  Current& t = current;
  const auto live = static_cast<std::int64_t>(taken(t) - t.returned);
  if (live + t.chunk->elsewhere.load(std::memory_order_acquire) != 0) return;
  // Every block is back, so no other thread holds one and none can touch the counter.
  t.chunk->elsewhere.store(0, std::memory_order_relaxed);
  t.returned = 0;
  t.cursor = firstByte(t.chunk);
}

void* Arena::allocateInNewChunk(std::size_t rounded) {
  Current& t = current;
  if (t.state == kClosed) {
    // A destructor running after the thread's own end: a chunk of its own, already left, that
    // its one block returns when freed.
    Chunk* chunk = newChunk();
    chunk->elsewhere.store(static_cast<std::int64_t>(rounded), std::memory_order_relaxed);
    return reinterpret_cast<void*>(firstByte(chunk));
  }
  if (t.chunk) {
    rewindIfEmpty();
    if (t.end - t.cursor >= rounded) {
      void* block = reinterpret_cast<void*>(t.cursor);
      t.cursor += rounded;
      return block;
    }
    retireCurrent();
  }
  if (t.state == kNew) {
    thread_local ArenaThreadEnd threadEnd;
    (void)threadEnd;
    t.state = kOpen;
  }
  Chunk* chunk = newChunk();
  t.chunk = chunk;
  t.cursor = firstByte(chunk);
  t.end = reinterpret_cast<std::uintptr_t>(chunk) + kChunkBytes;
  t.returned = 0;
  void* block = reinterpret_cast<void*>(t.cursor);
  t.cursor += rounded;
  return block;
}

void Arena::giveBackElsewhere(Chunk* chunk, std::size_t bytes) noexcept {
  // Strictly negative while the chunk is some thread's current one; it reaches zero only after
  // its thread has left it, when this was the last live run.
  const auto n = static_cast<std::int64_t>(bytes);
  if (chunk->elsewhere.fetch_sub(n, std::memory_order_acq_rel) == n) {
    freeChunk(chunk);
  }
}

std::size_t Arena::liveBytesInCurrentChunk() {
  const Current& t = current;
  if (!t.chunk) return 0;
  return static_cast<std::size_t>(static_cast<std::int64_t>(taken(t) - t.returned) +
                                  t.chunk->elsewhere.load(std::memory_order_acquire));
}

bool Arena::currentChunkIsRewound() {
  const Current& t = current;
  return t.chunk && t.cursor == firstByte(t.chunk);
}

}  // namespace MsgPack

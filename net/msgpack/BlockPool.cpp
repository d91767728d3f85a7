/*
 * Handles the slower side of the block lists: opening them on a thread's first free, taking frees
 * that find no room, and emptying them at thread end. The state moves from kNew to kOpen to
 * kClosed, and room shrinks as blocks are kept.
 */
#include "net/msgpack/BlockPool.h"

namespace MsgPack {

// Empties the thread's free lists when the thread ends and sends later frees to the heap.
struct BlockPoolCleanup {
  BlockPoolCleanup() {
    BlockPool::Lists& lists = BlockPool::threadLists;
    lists.room = BlockPool::kBytesPerThread;
    lists.state = BlockPool::kOpen;
  }
  ~BlockPoolCleanup() {
    BlockPool::Lists& lists = BlockPool::threadLists;
    lists.state = BlockPool::kClosed;
    for (std::size_t c = 0; c < BlockPool::kClasses; ++c) {
      while (BlockPool::FreeBlock* block = lists.head[c]) {
        // The link lives inside the block, so it must be read before the block is deleted.
        lists.head[c] = block->next;
        ::operator delete(block);
      }
    }
    lists.room = 0;
  }
};

void BlockPool::arrangeCleanup() {
  // Constructed once per thread, on the first call; its destructor then runs at thread end.
  thread_local BlockPoolCleanup cleanup;
  (void)cleanup;
}

void BlockPool::deallocateWithoutRoom(void* block, std::size_t c) noexcept {
  Lists& lists = threadLists;
  // Opening the lists sets room, so the test below must come after it. A closed thread fails that
  // test and frees to the heap.
  if (lists.state == kNew) arrangeCleanup();
  if (lists.state != kOpen || lists.room < sizeOf(c)) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = lists.head[c];
  lists.head[c] = freed;
  lists.room -= sizeOf(c);
}

std::size_t BlockPool::cachedBytes() {
  std::size_t total = 0;
  for (std::size_t c = 0; c < kClasses; ++c) {
    for (const FreeBlock* b = threadLists.head[c]; b; b = b->next) total += sizeOf(c);
  }
  return total;
}

std::size_t BlockPool::cachedBlocks() {
  std::size_t total = 0;
  for (std::size_t c = 0; c < kClasses; ++c) {
    for (const FreeBlock* b = threadLists.head[c]; b; b = b->next) ++total;
  }
  return total;
}

}  // namespace MsgPack

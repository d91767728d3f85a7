#include "net/msgpack/BlockPool.h"

namespace MsgPack {

// Empties the thread's free lists when the thread ends and sends later frees to the heap.
struct BlockPoolCleanup {
  BlockPoolCleanup() { BlockPool::threadLists.state = BlockPool::kOpen; }
  ~BlockPoolCleanup() {
    BlockPool::Lists& lists = BlockPool::threadLists;
    lists.state = BlockPool::kClosed;
    for (std::size_t c = 0; c < BlockPool::kClasses; ++c) {
      while (BlockPool::FreeBlock* block = lists.head[c]) {
        lists.head[c] = block->next;
        ::operator delete(block);
      }
      lists.count[c] = 0;
    }
  }
};

void BlockPool::arrangeCleanup() {
  thread_local BlockPoolCleanup cleanup;
  (void)cleanup;
}

std::size_t BlockPool::cachedBlocks() {
  std::size_t total = 0;
  for (std::size_t c = 0; c < kClasses; ++c) total += threadLists.count[c];
  return total;
}

}  // namespace MsgPack

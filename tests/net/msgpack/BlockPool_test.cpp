// BlockPool and the byte buffer of data elements: blocks are reused on the thread that freed
// them, may be freed on another thread than the one that took them, and the lists stay within
// their bound; the buffer moves between its inline room and a block without losing bytes.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace MsgPack;
using nettest::Bytes;

TEST(BlockPool, AFreedBlockIsHandedOutAgainOnTheSameThread) {
  if (!BlockPool::kPooling) GTEST_SKIP() << "pooling is off in sanitizer builds";
  void* a = BlockPool::allocate(24);
  BlockPool::deallocate(a, 24);
  void* b = BlockPool::allocate(20);  // same 32-byte class
  EXPECT_EQ(a, b);
  BlockPool::deallocate(b, 20);
  auto n = Factory(5ULL);
  void* first = n.get();
  n.reset();
  auto m = Factory(6ULL);
  EXPECT_EQ(static_cast<void*>(m.get()), first);
}

TEST(BlockPool, ATreeBuiltOnOneThreadIsFreedOnAnother) {
  if (!BlockPool::kPooling) GTEST_SKIP() << "pooling is off in sanitizer builds";
  ElementPtr tree;
  std::thread builder([&] {
    ElementVector children;
    for (int i = 0; i < 50; ++i) children.push_back(Factory("entry " + std::to_string(i)));
    tree = std::make_unique<Array>(std::move(children));
  });
  builder.join();  // the builder thread has ended and emptied its own lists
  const Bytes wire = nettest::bytesOf(*tree);
  std::size_t cachedAfter = 0;
  std::thread freer([&] {
    const std::size_t before = BlockPool::cachedBlocks();
    tree.reset();
    cachedAfter = BlockPool::cachedBlocks() - before;
    // The blocks now serve this thread: read the same packet back with them.
    ElementPtr again = nettest::readOne(wire);
    ASSERT_TRUE(again);
    EXPECT_EQ(nettest::bytesOf(*again), wire);
  });
  freer.join();
  EXPECT_GE(cachedAfter, 51u);  // 50 strings, the array and its child vector
}

TEST(BlockPool, TheListsStayWithinTheirBound) {
  if (!BlockPool::kPooling) GTEST_SKIP() << "pooling is off in sanitizer builds";
  std::thread worker([] {
    // Two sizes, together well past the bound: what does not fit goes back to the heap.
    const std::size_t block = BlockPool::blockSizeFor(200);
    const std::size_t large = BlockPool::kBytesPerThread / block + 100;
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < large; ++i) blocks.push_back(BlockPool::allocate(200));
    for (std::size_t i = 0; i < 1000; ++i) blocks.push_back(BlockPool::allocate(24));
    for (std::size_t i = 0; i < blocks.size(); ++i) BlockPool::deallocate(blocks[i], i < large ? 200 : 24);
    const std::size_t cached = BlockPool::cachedBytes();
    EXPECT_LE(cached, BlockPool::kBytesPerThread);
    EXPECT_GT(cached, BlockPool::kBytesPerThread - block);
    // Taking blocks again makes room for as many.
    void* again = BlockPool::allocate(200);
    EXPECT_EQ(BlockPool::cachedBytes(), cached - block);
    BlockPool::deallocate(again, 200);
    EXPECT_EQ(BlockPool::cachedBytes(), cached);
  });
  worker.join();
}

TEST(BlockPool, LargeRequestsBypassTheLists) {
  std::thread worker([] {
    void* big = BlockPool::allocate(BlockPool::kLargestBlock + 1);
    BlockPool::deallocate(big, BlockPool::kLargestBlock + 1);
    EXPECT_EQ(BlockPool::cachedBlocks(), 0u);
  });
  worker.join();
}

TEST(ByteBuffer, KeepsItsBytesAcrossInlineAndBlockStorage) {
  ByteBuffer b;
  Bytes expected;
  for (std::uint8_t i = 0; i < 100; ++i) {
    b.push_back(i);
    expected.push_back(i);
    ASSERT_TRUE(b == expected) << "after " << int(i);
  }
  ByteBuffer copy = b;
  ByteBuffer moved = std::move(b);
  EXPECT_TRUE(copy == expected);
  EXPECT_TRUE(moved == expected);
  EXPECT_TRUE(b.empty());
  ByteBuffer small;
  const std::uint8_t three[] = {7, 8, 9};
  small.assign(three, 3);
  moved = small;  // a block-held buffer takes short contents
  EXPECT_TRUE(moved == (Bytes{7, 8, 9}));
  small = std::move(copy);
  EXPECT_EQ(small.size(), 100u);
  small.resize(102);
  EXPECT_EQ(small[100], 0);
  EXPECT_EQ(small[101], 0);
  small.clear();
  EXPECT_TRUE(small.empty());
  EXPECT_FALSE(small == expected);
}

TEST(ByteBuffer, AssignTakesExactlyTheRoomItNeeds) {
  ByteBuffer b;
  const Bytes text(ByteBuffer::kInline + 1, 'q');
  b.assign(text.data(), text.size());
  EXPECT_EQ(b.capacity(), text.size());
  ByteBuffer shortText;
  shortText.assign(text.data(), ByteBuffer::kInline);
  EXPECT_EQ(shortText.capacity(), ByteBuffer::kInline);
}

}  // namespace

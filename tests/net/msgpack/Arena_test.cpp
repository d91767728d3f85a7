// The arena the element tree's memory comes from, and the byte buffer of data elements: a
// packet's blocks go back to their chunk as a whole and the chunk is reused from its first byte;
// an element moved out of its tree keeps its chunk until it is freed itself; trees freed on
// another thread give their chunks back too; memory stays flat over many packets; the buffer
// moves between its inline room and a block without losing bytes.
#include "net/support/MsgPackBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace MsgPack;
using nettest::Bytes;

// A list reply's shape: entries [id, [three numbers, a text]].
ElementPtr listTree(int entries) {
  ElementVector outer;
  for (int i = 0; i < entries; ++i) {
    ElementVector payload;
    for (int k = 0; k < 3; ++k) payload.push_back(Factory(static_cast<unsigned long long>(i * 1000 + k)));
    payload.push_back(Factory("name " + std::to_string(i)));
    ElementVector entry;
    entry.push_back(Factory(static_cast<unsigned long long>(i)));
    entry.push_back(std::make_unique<Array>(std::move(payload)));
    outer.push_back(std::make_unique<Array>(std::move(entry)));
  }
  return std::make_unique<Array>(std::move(outer));
}

// Runs `body` on a thread of its own, whose arena starts empty.
template <typename Body>
void onFreshThread(Body body) {
  std::thread worker(body);
  worker.join();
}

TEST(Arena, ADroppedTreeGivesItsChunkBackWhole) {
  if (!Arena::kPooling) GTEST_SKIP() << "the arena is off in sanitizer builds";
  onFreshThread([] {
    ElementPtr first = listTree(40);
    const void* firstBlock = static_cast<Array&>(*first).getEntry(0);
    EXPECT_GT(Arena::liveBytesInCurrentChunk(), 40u * 9 * sizeof(Number));
    first.reset();
    EXPECT_EQ(Arena::liveBytesInCurrentChunk(), 0u);
    EXPECT_TRUE(Arena::currentChunkIsRewound());
    // The next packet of the same shape takes the same memory.
    ElementPtr second = listTree(40);
    EXPECT_EQ(static_cast<const void*>(static_cast<Array&>(*second).getEntry(0)), firstBlock);
  });
}

TEST(Arena, AnElementMovedOutOfItsTreeOutlivesIt) {
  if (!Arena::kPooling) GTEST_SKIP() << "the arena is off in sanitizer builds";
  onFreshThread([] {
    ElementPtr tree = listTree(10);
    ElementVector& entries = *tree->getElementsVector();
    ElementPtr kept = std::move((*entries[3]->getElementsVector())[1]);  // the fourth entry's payload
    const Bytes keptWire = nettest::bytesOf(*kept);
    tree.reset();
    // Its six blocks (the array, its child vector of four slots, three numbers and a text) hold
    // the chunk.
    EXPECT_EQ(Arena::liveBytesInCurrentChunk(), Arena::roundUp(sizeof(Array)) + Arena::roundUp(4 * sizeof(ElementPtr)) +
                                                    3 * Arena::roundUp(sizeof(Number)) +
                                                    Arena::roundUp(sizeof(String)));
    EXPECT_FALSE(Arena::currentChunkIsRewound());
    ElementPtr other = listTree(10);  // built after it, around it
    EXPECT_EQ(nettest::bytesOf(*kept), keptWire);
    EXPECT_EQ(nettest::jsonOf(*kept), "[3000, 3001, 3002, \"name 3\"]");
    other.reset();
    kept.reset();
    EXPECT_EQ(Arena::liveBytesInCurrentChunk(), 0u);
    EXPECT_TRUE(Arena::currentChunkIsRewound());
  });
}

TEST(Arena, TreesFreedOnAnotherThreadReturnTheirChunks) {
  if (!Arena::kPooling) GTEST_SKIP() << "the arena is off in sanitizer builds";
  const std::size_t before = Arena::chunksInUse();
  ElementPtr small;
  ElementPtr large;
  std::atomic<int> step{0};
  std::size_t liveBefore = 0;
  std::size_t liveAfter = 1;
  std::thread builder([&] {
    small = listTree(5);
    liveBefore = Arena::liveBytesInCurrentChunk();
    step = 1;
    while (step != 2) std::this_thread::yield();
    // The other thread has freed every block of this thread's current chunk.
    liveAfter = Arena::liveBytesInCurrentChunk();
    large = listTree(2000);  // several chunks, the last one still current when the thread ends
  });
  while (step != 1) std::this_thread::yield();
  small.reset();
  step = 2;
  builder.join();
  EXPECT_GT(liveBefore, 5 * 4 * sizeof(Number));
  EXPECT_EQ(liveAfter, 0u);
  EXPECT_GT(Arena::chunksInUse(), before + 2);
  ASSERT_EQ(large->getElementsVector()->size(), 2000u);
  EXPECT_EQ(nettest::jsonOf(*static_cast<Array&>(*large).getEntry(1999)),
            "[1999, [1999000, 1999001, 1999002, \"name 1999\"]]");
  large.reset();
  EXPECT_LE(Arena::chunksInUse(), before + 1);  // one may stay as this thread's spare
}

TEST(Arena, MemoryStaysFlatOverManyPackets) {
  if (!Arena::kPooling) GTEST_SKIP() << "the arena is off in sanitizer builds";
  onFreshThread([] {
    const std::size_t before = Arena::chunksInUse();
    // One request always waits in a queue while the next ones are built and sent: the queue's
    // oldest entry is dropped as each new one arrives.
    std::vector<ElementPtr> queue;
    std::size_t most = 0;
    for (int i = 0; i < 5000; ++i) {
      queue.push_back(listTree(i % 7 + 1));
      if (queue.size() > 2) queue.erase(queue.begin());
      ElementPtr reply = listTree(30);
      most = std::max(most, Arena::chunksInUse() - before);
    }
    EXPECT_LE(most, 4u);  // the current chunk, the ones the queue holds, a spare
    queue.clear();
    EXPECT_LE(Arena::chunksInUse() - before, 2u);  // at most the current chunk and a spare
  });
}

TEST(Arena, LargeBlocksComeFromTheHeap) {
  if (!Arena::kPooling) GTEST_SKIP() << "the arena is off in sanitizer builds";
  onFreshThread([] {
    const std::size_t before = Arena::chunksInUse();
    void* big = Arena::allocate(Arena::kLargestBlock + 1);
    EXPECT_EQ(Arena::chunksInUse(), before);
    Arena::deallocate(big, Arena::kLargestBlock + 1);
    // A text too long for a chunk block keeps its bytes on the heap.
    const std::string text(Arena::kLargestBlock * 3, 'x');
    ElementPtr s = Factory(text);
    EXPECT_EQ(static_cast<String&>(*s).stdString(), text);
    EXPECT_EQ(Arena::liveBytesInCurrentChunk(), Arena::roundUp(sizeof(String)));  // the element alone
  });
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

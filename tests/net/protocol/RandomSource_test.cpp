// The system random source's per-thread pool: bytes are never handed out twice, not across
// draws that straddle refills, not between threads, and not between a process and its fork.
#include "net/protocol/RandomSource.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace net::protocol;

using Chunk = std::array<std::uint8_t, 8>;

// `count` eight-byte values, each taken as the first 8 bytes of a draw of `size` bytes (sizes
// other than 8 shift every draw against the pool's refill boundary).
std::vector<Chunk> draws(std::size_t count, std::size_t size) {
  std::vector<Chunk> out(count);
  std::vector<std::uint8_t> bytes(size);
  for (Chunk& chunk : out) {
    drawSystemRandom(bytes.data(), bytes.size());
    std::memcpy(chunk.data(), bytes.data(), chunk.size());
  }
  return out;
}

// Distinct 64-bit values from a good generator collide with odds far below 2^-30 at these counts;
// bytes handed out twice repeat whole values.
void expectAllDistinct(const std::vector<Chunk>& chunks) {
  const std::set<Chunk> distinct(chunks.begin(), chunks.end());
  EXPECT_EQ(distinct.size(), chunks.size());
}

TEST(SystemRandom, DrawsNeverRepeatAcrossRefillsOfThePool) {
  for (std::size_t size : {std::size_t{8}, std::size_t{13}, std::size_t{100}, kRandomPoolSize / 2 - 1}) {
    // Enough draws to go through the pool many times.
    const std::size_t count = 20 * kRandomPoolSize / size + 10;
    expectAllDistinct(draws(count, size));
  }
}

TEST(SystemRandom, SmallDrawsInterleavedWithLargeOnesStayDistinct) {
  std::vector<Chunk> chunks;
  std::vector<std::uint8_t> large(kRandomPoolSize * 2);
  for (int round = 0; round < 200; ++round) {
    const auto some = draws(7, 8 + static_cast<std::size_t>(round % 5));
    chunks.insert(chunks.end(), some.begin(), some.end());
    drawSystemRandom(large.data(), large.size());
    for (std::size_t at = 0; at + 8 <= large.size(); at += 512) {
      Chunk chunk;
      std::memcpy(chunk.data(), large.data() + at, chunk.size());
      chunks.push_back(chunk);
    }
  }
  expectAllDistinct(chunks);
}

TEST(SystemRandom, ThreadsDrawDistinctBytes) {
  constexpr int kThreads = 4;
  std::vector<std::vector<Chunk>> perThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&perThread, t] { perThread[static_cast<std::size_t>(t)] = draws(3000, 8); });
  }
  for (auto& thread : threads) thread.join();
  std::vector<Chunk> all;
  for (const auto& chunks : perThread) all.insert(all.end(), chunks.begin(), chunks.end());
  expectAllDistinct(all);
}

TEST(SystemRandom, AForkedChildDoesNotRepeatWhatItsParentHandsOutNext) {
  // Leave most of this thread's pool unused, so a copied pool would have bytes to repeat.
  (void)draws(1, 8);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  constexpr std::size_t kCount = 64;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    const auto chunks = draws(kCount, 8);
    const auto* bytes = reinterpret_cast<const char*>(chunks.data());
    std::size_t left = chunks.size() * sizeof(Chunk);
    while (left > 0) {
      const ssize_t n = write(pipeEnds[1], bytes, left);
      if (n <= 0) _exit(2);
      bytes += n;
      left -= static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeEnds[1]);
  std::vector<Chunk> fromChild(kCount);
  auto* bytes = reinterpret_cast<char*>(fromChild.data());
  std::size_t got = 0;
  while (got < fromChild.size() * sizeof(Chunk)) {
    const ssize_t n = read(pipeEnds[0], bytes + got, fromChild.size() * sizeof(Chunk) - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(got, fromChild.size() * sizeof(Chunk));

  std::vector<Chunk> all = draws(kCount, 8);
  all.insert(all.end(), fromChild.begin(), fromChild.end());
  expectAllDistinct(all);
}

TEST(SystemRandom, TheWrappedSourceDrawsFromTheSameGenerator) {
  const RandomSource random = systemRandom();
  std::vector<Chunk> chunks(2000);
  for (Chunk& chunk : chunks) random(chunk.data(), chunk.size());
  expectAllDistinct(chunks);
  std::uint8_t untouched = 0x77;
  random(&untouched, 0);
  EXPECT_EQ(untouched, 0x77);
}

}  // namespace

#include "net/protocol/RandomSource.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace net::protocol {

namespace {

// Bumped in the child of every fork(); a pool filled under another generation is dropped.
std::atomic<std::uint64_t> forkGeneration{0};

void afterForkInChild() {
  forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

// False when the fork handler could not be registered: the pool is then not used.
bool watchingForks() {
  static const bool watching = pthread_atfork(nullptr, nullptr, afterForkInChild) == 0;
  return watching;
}

struct Pool {
  std::array<std::uint8_t, kRandomPoolSize> bytes{};
  std::size_t next = kRandomPoolSize;  // bytes[next..] are still to be handed out
  std::uint64_t generation = 0;

  ~Pool() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

thread_local Pool pool;

void fillDirect(std::uint8_t* bytes, std::size_t count) {
  if (count <= static_cast<std::size_t>(INT_MAX) && RAND_bytes(bytes, static_cast<int>(count)) == 1) return;
  // The generator failed (it should not): the bytes still have to be filled with something.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(lrand48());
}

}  // namespace

void drawSystemRandom(std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  // Large draws would only pass through the pool.
  if (count >= kRandomPoolSize / 2 || !watchingForks()) {
    fillDirect(bytes, count);
    return;
  }
  const std::uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
  if (pool.generation != generation) {
    // This thread's pool was copied from a parent process that may still hand its bytes out.
    OPENSSL_cleanse(pool.bytes.data(), pool.bytes.size());
    pool.next = kRandomPoolSize;
    pool.generation = generation;
  }
  while (count > 0) {
    if (pool.next == kRandomPoolSize) {
      if (RAND_bytes(pool.bytes.data(), static_cast<int>(pool.bytes.size())) != 1) {
        fillDirect(bytes, count);
        return;
      }
      pool.next = 0;
    }
    const std::size_t take = std::min(count, kRandomPoolSize - pool.next);
    std::memcpy(bytes, pool.bytes.data() + pool.next, take);
    OPENSSL_cleanse(pool.bytes.data() + pool.next, take);
    pool.next += take;
    bytes += take;
    count -= take;
  }
}

RandomSource systemRandom() {
  return drawSystemRandom;
}

}  // namespace net::protocol

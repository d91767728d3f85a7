// A repeatable random source for sealing tests (a 64-bit linear congruential generator), and a
// constant one for tests that must know every random byte.
#pragma once

#include "net/protocol/RandomSource.h"

#include <memory>

namespace nettest {

inline net::protocol::RandomSource repeatableRandom(std::uint64_t seed) {
  auto state = std::make_shared<std::uint64_t>(seed);
  return [state](std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      *state = *state * 6364136223846793005ull + 1442695040888963407ull;
      bytes[i] = static_cast<std::uint8_t>(*state >> 56);
    }
  };
}

inline net::protocol::RandomSource constantRandom(std::uint8_t value) {
  return [value](std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) bytes[i] = value;
  };
}

}  // namespace nettest

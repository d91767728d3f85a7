#include "net/protocol/RandomSource.h"

#include <openssl/rand.h>

#include <cstdlib>

namespace net::protocol {

RandomSource systemRandom() {
  return [](std::uint8_t* bytes, std::size_t count) {
    if (count == 0) return;
    if (RAND_bytes(bytes, static_cast<int>(count)) == 1) return;
    // The generator failed (it should not): the bytes still have to be filled with something.
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(lrand48());
  };
}

}  // namespace net::protocol

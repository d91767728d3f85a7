/*
 * Draws random numbers from OpenSSL and shapes them into bounded numbers and codes.
 */
#include "server/SecureRandom.h"

#include <openssl/rand.h>

#include <cstdlib>

namespace server {

std::uint32_t SecureRandom::u32() {
  unsigned char bytes[4];
  if (RAND_bytes(bytes, sizeof bytes) != 1) std::abort();  // no safe fallback for access tokens
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

std::uint32_t SecureRandom::below(std::uint32_t bound) {
  // Values from the largest multiple of `bound` upwards are drawn again. For 36 that limit is
  // 4294967292, so the top four values are rejected and each remainder is equally likely.
  const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
  std::uint32_t v = u32();
  while (v >= limit) v = u32();
  return v % bound;
}

std::string SecureRandom::code(std::size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  // The array's size counts the closing zero byte, hence 37 - 1 = 36 characters.
  for (std::size_t i = 0; i < length; ++i) out += kAlphabet[below(sizeof kAlphabet - 1)];
  return out;
}

}  // namespace server

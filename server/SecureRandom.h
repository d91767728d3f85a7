// SecureRandom: unpredictable values for tickets and codes, from OpenSSL's generator. Tickets and
// invitation codes grant access, so they must not be guessable from earlier ones.
#pragma once

#include <cstdint>
#include <string>

namespace server {

class SecureRandom {
public:
  static std::uint32_t u32();
  // `length` characters from the upper-case letters and digits.
  static std::string code(std::size_t length);
  // A number in [0, bound) without modulo bias; bound must be positive.
  static std::uint32_t below(std::uint32_t bound);
};

}  // namespace server

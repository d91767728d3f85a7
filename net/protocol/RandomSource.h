// Where sealing and ticket tokens take their random bytes from. The default draws from the
// system's cryptographic generator (OpenSSL); tests pass a repeatable source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace net::protocol {

using RandomSource = std::function<void(std::uint8_t* bytes, std::size_t count)>;

RandomSource systemRandom();

}  // namespace net::protocol

// Where sealing and ticket tokens take their random bytes from. The default draws from the
// system's cryptographic generator (OpenSSL); tests pass a repeatable source.
//
// The system source hands out bytes from a per-thread pool that one generator call refills a few
// KiB at a time: one call per packet would cost more than the packet's cipher work. Every pooled
// byte is handed out once and wiped when taken. A child process made by fork() starts with an
// empty pool, so it never repeats bytes its parent has still to hand out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace net::protocol {

using RandomSource = std::function<void(std::uint8_t* bytes, std::size_t count)>;

RandomSource systemRandom();

// The system source's draw itself (what systemRandom() wraps).
void drawSystemRandom(std::uint8_t* bytes, std::size_t count);

inline constexpr std::size_t kRandomPoolSize = 4096;

}  // namespace net::protocol

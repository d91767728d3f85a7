// The sealing state of one connection: its ticket and expiry, the header bytes that travel with
// each sealed packet and the keys and vectors derived from them. A plain record; Sealing.h holds
// the functions over it. Letters in the comments are the names the protocol notes use.
#pragma once

#include <array>
#include <cstdint>

namespace net::protocol {

struct SealingRecord {
  std::array<std::uint8_t, 4> ticket{};  // T, as issued (big-endian); random until the first ticket
  std::uint32_t ticketExpiry = 0;        // X, seconds on the game clock; 0 = no valid ticket

  std::uint8_t check = 0;                      // C: two residues in its high and low nibble
  std::array<std::uint8_t, 4> digestSample{};  // H: a, then three SHA-256(T) bytes; stored swapped
  std::uint8_t checkValue = 0;                 // G
  std::array<std::uint8_t, 4> salt{};          // R, plain
  std::array<std::uint8_t, 4> saltCopy{};      // R', first byte swapped
  std::array<std::uint8_t, 6> outerSalt{};     // S
  std::uint8_t pad = 0;                        // P, plain
  std::uint8_t padCopy = 0;                    // P', swapped
  std::uint8_t windowIndex = 0;                // Q: high nibble n, low nibble random
  std::array<std::uint8_t, 4> digestWindow{};  // D = SHA-256(T)[n .. n+3], plain
  std::array<std::uint8_t, 4> windowCopy{};    // D', swapped
  std::array<std::uint8_t, 4> innerSalt{};     // U
  std::array<std::uint8_t, 6> innerTail{};     // V

  std::array<std::uint8_t, 16> vector1{};  // IV1, inner layer
  std::array<std::uint8_t, 16> vector2{};  // IV2, middle layer
  std::array<std::uint8_t, 32> key1{};     // K1
  std::array<std::uint8_t, 32> key2{};     // K2
};

}  // namespace net::protocol

/*
 * Supplies the fixed tables and small arithmetic rules that two sides must compute identically.
 * Apart from the swap tables, built once and then shared, the functions keep no state.
 * makeTicketToken adjusts caller-supplied bytes until two modular sums hold, and checkTicketToken
 * tests those same sums, so their moduli and targets must change together.
 */
#include "net/protocol/ProtocolChoices.h"

#include <utility>

namespace net::protocol {

namespace {

constexpr std::uint8_t kLow = 0xF0;   // mask of a pair acting on the low nibble
constexpr std::uint8_t kHigh = 0x0F;  // mask of a pair acting on the high nibble

SwapTable table(std::initializer_list<std::pair<SwapPair, std::uint8_t>> entries) {
  std::vector<SwapPair> pairs;
  std::vector<std::uint8_t> masks;
  for (const auto& [pair, mask] : entries) {
    pairs.push_back(pair);
    masks.push_back(mask);
  }
  return SwapTable(std::move(pairs), std::move(masks));
}

// Brings a byte to the residue `target` modulo `modulus` given the other byte of its relation,
// moving it by less than the modulus and staying within 0..255.
std::uint8_t nudge(std::uint8_t byte, unsigned other, unsigned modulus, unsigned target) {
  // Adding modulus before subtracting keeps the unsigned difference from wrapping. With byte 255,
  // other 1, modulus 7 and target 3, step is 6; 261 exceeds 255, so 254 results, and 255 % 7 is
  // still 3.
  const unsigned step = (target + modulus - (byte + other) % modulus) % modulus;
  unsigned value = byte + step;
  if (value > 255) value -= modulus;
  return static_cast<std::uint8_t>(value);
}

std::array<std::uint8_t, 4> bytesOf(std::uint32_t token) {
  return {static_cast<std::uint8_t>(token >> 24), static_cast<std::uint8_t>(token >> 16),
          static_cast<std::uint8_t>(token >> 8), static_cast<std::uint8_t>(token)};
}

}  // namespace

const SwapTables& swapTables() {
  // Each pair's values lie in the nibble its mask leaves clear.
  static const SwapTables tables{
      table({{{0x03, 0x09}, kLow}, {{0x05, 0x0E}, kLow}, {{0x10, 0x70}, kHigh}, {{0x20, 0xC0}, kHigh}}),
      table({{{0x01, 0x0A}, kLow}, {{0x04, 0x06}, kLow}, {{0x30, 0xB0}, kHigh}, {{0x50, 0x80}, kHigh}}),
      table({{{0x00, 0xD0}, kHigh}, {{0x02, 0x07}, kLow}, {{0x08, 0x0F}, kLow}, {{0x40, 0x90}, kHigh}}),
      table({{{0x00, 0x0C}, kLow}, {{0x0B, 0x0D}, kLow}, {{0x60, 0xE0}, kHigh}, {{0x80, 0xF0}, kHigh}}),
  };
  return tables;
}

std::uint8_t checkValueG(const std::array<std::uint8_t, 4>& h) {
  return static_cast<std::uint8_t>((3u * h[0] + 5u * h[1] + 7u * h[2] + 11u * h[3] + 90u) % 251u);
}

std::uint8_t checkByteC(const std::array<std::uint8_t, 4>& h, std::uint8_t g) {
  // The remainders stay within 0..12 and 0..10, so each fits its nibble and the result never
  // exceeds 0xCA.
  const unsigned high = (h[0] + h[2] + g + 7u) % 13u;
  const unsigned low = (h[1] + h[3] + g + 3u) % 11u;
  return static_cast<std::uint8_t>(high * 16u + low);
}

std::size_t vector2Offset(const std::array<std::uint8_t, 64>& e) {
  return 8 + e[3] % 25;
}

std::size_t vector1Offset(const std::array<std::uint8_t, 64>& e) {
  // Yields 16..48, so 16 bytes from the highest offset still end within 64.
  return 16 + e[61] % 33;
}

std::uint32_t makeTicketToken(TicketForm form, std::array<std::uint8_t, 4> r) {
  if (form == TicketForm::BeforeAccount) {
    r[2] = nudge(r[2], r[0], 7, 3);
    r[3] = nudge(r[3], r[1], 5, 1);
  } else {
    // The adjusted bytes belong to separate sums, so the second step cannot undo the first.
    r[1] = nudge(r[1], r[0], 11, 4);
    r[3] = nudge(r[3], r[2], 13, 9);
  }
  return (static_cast<std::uint32_t>(r[0]) << 24) | (static_cast<std::uint32_t>(r[1]) << 16) |
         (static_cast<std::uint32_t>(r[2]) << 8) | r[3];
}

bool checkTicketToken(TicketForm form, std::uint32_t token) {
  const auto r = bytesOf(token);
  if (form == TicketForm::BeforeAccount) return (r[0] + r[2]) % 7 == 3 && (r[1] + r[3]) % 5 == 1;
  return (r[0] + r[1]) % 11 == 4 && (r[2] + r[3]) % 13 == 9;
}

}  // namespace net::protocol

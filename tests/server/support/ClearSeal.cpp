/*
 * Turns a packet into lowercase hexadecimal text and back without keeping any state. seal goes
 * through body and open goes through read, so a test that calls the static pair speaks the same
 * format as the endpoint.
 */
#include "server/support/ClearSeal.h"

namespace servertest {

namespace {

// Highest byte first: 0x01020304 is appended as 01 02 03 04, the order get32 expects.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// Does no bounds check: the caller must make sure that at + 3 lies inside the vector.
std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return (std::uint32_t{in[at]} << 24) | (std::uint32_t{in[at + 1]} << 16) | (std::uint32_t{in[at + 2]} << 8) |
         std::uint32_t{in[at + 3]};
}

}  // namespace

std::string ClearSeal::body(std::uint32_t ticket, std::uint32_t time, const std::vector<std::uint8_t>& framed) {
  std::vector<std::uint8_t> bytes;
  put32(bytes, ticket);
  put32(bytes, time);
  bytes.insert(bytes.end(), framed.begin(), framed.end());
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

bool ClearSeal::read(const std::string& body, std::uint32_t& ticket, std::uint32_t& time,
                     std::vector<std::uint8_t>& framed) {
  // Sixteen digits are the eight header bytes that get32 reads below; exactly sixteen leaves an
  // empty framed packet.
  if (body.size() % 2 != 0 || body.size() < 16) return false;
  std::vector<std::uint8_t> bytes;
  for (std::size_t k = 0; k < body.size(); k += 2) {
    auto nibble = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int hi = nibble(body[k]), lo = nibble(body[k + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  // Outputs are written only after the whole text has decoded, so a false return leaves them
  // untouched.
  ticket = get32(bytes, 0);
  time = get32(bytes, 4);
  framed.assign(bytes.begin() + 8, bytes.end());
  return true;
}

std::optional<server::OpenedPacket> ClearSeal::open(const std::string& body) const {
  server::OpenedPacket p;
  if (!read(body, p.ticket, p.clientTime, p.framed)) return std::nullopt;
  return p;
}

std::string ClearSeal::seal(std::uint32_t ticket, std::uint32_t serverTime,
                            const std::vector<std::uint8_t>& framed) const {
  return body(ticket, serverTime, framed);
}

bool ClearSeal::ticketTokenValid(std::uint32_t token, bool) const {
  return token % 2 == 1;
}

}  // namespace servertest

// PacketSeal: the sealing of packets as the server needs it: open a POST body (three layers,
// check bytes tested against the ticket it carries), seal a reply for a ticket, and test the
// token of a ticket request. The choices behind it are shared with the client; the server's
// implementation sits on the shared protocol module, tests may use a transparent one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct OpenedPacket {
  std::uint32_t ticket = 0;          // the four ticket bytes, big-endian
  std::uint32_t clientTime = 0;      // the sender's clock when it sealed the packet
  std::vector<std::uint8_t> framed;  // 4-byte big-endian length, then the MessagePack bytes
};

class PacketSeal {
public:
  virtual ~PacketSeal() = default;
  // None when the body is not a sealed packet or its check bytes do not match its ticket.
  virtual std::optional<OpenedPacket> open(const std::string& body) const = 0;
  // The POST-reply body carrying `framed` for `ticket`, stamped with the server time.
  virtual std::string seal(std::uint32_t ticket, std::uint32_t serverTime,
                           const std::vector<std::uint8_t>& framed) const = 0;
  // Whether a ticket request's token holds the relations of its form (before or after an account).
  virtual bool ticketTokenValid(std::uint32_t token, bool afterAccount) const = 0;
};

}  // namespace server

// A transparent PacketSeal for tests of packet handling: the body is the hexadecimal text of
// ticket (4 bytes) | time (4 bytes) | framed packet, with no cipher and no check bytes. The
// real sealing has its own tests; this one lets a test write packets by hand. Ticket tokens are
// accepted when odd, so tests can send both kinds.
#pragma once

#include "server/PacketSeal.h"

namespace servertest {

class ClearSeal : public server::PacketSeal {
public:
  static std::string body(std::uint32_t ticket, std::uint32_t time, const std::vector<std::uint8_t>& framed);
  // The reply's framed bytes and stamped time, or false when the text is not a clear body.
  static bool read(const std::string& body, std::uint32_t& ticket, std::uint32_t& time,
                   std::vector<std::uint8_t>& framed);

  std::optional<server::OpenedPacket> open(const std::string& body) const override;
  std::string seal(std::uint32_t ticket, std::uint32_t serverTime,
                   const std::vector<std::uint8_t>& framed) const override;
  bool ticketTokenValid(std::uint32_t token, bool afterAccount) const override;
};

}  // namespace servertest

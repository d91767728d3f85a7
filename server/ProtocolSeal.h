// ProtocolSeal: PacketSeal on the protocol module the client shares (net_protocol): the same
// three layers, swap tables and check formulas, on the same cipher the desktop host uses. Opening
// reads the ticket from the body's inner block, then opens it again checked against that ticket
// (check byte, check value, digest sample and window, marker, inner ticket, length). Replies are
// sealed with fresh header bytes derived from the request's ticket, so the client's next request
// carries check bytes that the server can test. Stateless and safe to share between threads.
#pragma once

#include "server/PacketSeal.h"

namespace server {

class ProtocolSeal : public PacketSeal {
public:
  std::optional<OpenedPacket> open(const std::string& body) const override;
  std::string seal(std::uint32_t ticket, std::uint32_t serverTime,
                   const std::vector<std::uint8_t>& framed) const override;
  bool ticketTokenValid(std::uint32_t token, bool afterAccount) const override;
};

}  // namespace server

/*
 * Converts between the server's packet structures and the sealed bodies of the shared protocol
 * module. Opening yields the ticket number, client time and a length-prefixed packet; sealing
 * turns a ticket number back into bytes, derives a header from it and seals the reply. No state is
 * kept between calls, as each builds its own crypto object.
 */
#include "server/ProtocolSeal.h"

#include "net/protocol/DirectCrypto.h"
#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

namespace server {

namespace protocol = net::protocol;

std::optional<OpenedPacket> ProtocolSeal::open(const std::string& body) const {
  protocol::DirectCrypto crypto;
  const auto& tables = protocol::swapTables();
  // The layers open without the ticket (their keys travel in the headers); every check is then
  // made against the ticket the inner block names.
  const protocol::OpenedRequest request = protocol::openRequestForItsTicket(body, tables, crypto);
  if (request.failure != protocol::OpenFailure::None) return std::nullopt;
  const protocol::Ticket& ticket = request.record.ticket;
  OpenedPacket packet;
  // The ticket's bytes are read most significant first, so 00 00 01 02 becomes 258; seal() splits
  // the number in the same order, and the two must stay matched.
  packet.ticket = (std::uint32_t{ticket[0]} << 24) | (std::uint32_t{ticket[1]} << 16) |
                  (std::uint32_t{ticket[2]} << 8) | std::uint32_t{ticket[3]};
  packet.clientTime = request.clientTime;
  const auto length = static_cast<std::uint32_t>(request.packet.size());
  // The prefix counts the packet alone, not its own four bytes: a 300-byte packet starts with 00
  // 00 01 2C.
  packet.framed = {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                   static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  packet.framed.insert(packet.framed.end(), request.packet.begin(), request.packet.end());
  return packet;
}

std::string ProtocolSeal::seal(std::uint32_t ticket, std::uint32_t serverTime,
                               const std::vector<std::uint8_t>& framed) const {
  protocol::DirectCrypto crypto;
  const protocol::RandomSource random = protocol::systemRandom();
  protocol::SealingRecord record;
  record.ticket = {static_cast<std::uint8_t>(ticket >> 24), static_cast<std::uint8_t>(ticket >> 16),
                   static_cast<std::uint8_t>(ticket >> 8), static_cast<std::uint8_t>(ticket)};
  // The ticket must be in the record before this call, and the header derived before sealing. A
  // failure at either step gives an empty string.
  if (!protocol::deriveHeader(record, protocol::swapTables(), crypto, random)) return {};
  return protocol::seal(record, framed, serverTime, crypto, random).value_or(std::string());
}

bool ProtocolSeal::ticketTokenValid(std::uint32_t token, bool afterAccount) const {
  return protocol::checkTicketToken(
      afterAccount ? protocol::TicketForm::AfterAccount : protocol::TicketForm::BeforeAccount, token);
}

}  // namespace server

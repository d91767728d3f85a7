// The server's side of sealing: the checks the client does not make. A received request is
// tested for its check byte C, check value G and digest sample H (outer header) and its window
// index Q and digest window D (middle header) against the ticket the server issued, then for the
// inner marker, the ticket inside the inner block and the packet's length field.
//
// What this cannot catch: the layers carry no message authentication code, so cipher-text
// damage that only garbles packet bytes in the middle of a long inner block (away from the
// checked fields and the padding) decrypts to a wrong packet. The server must still check the
// packet's contents.
#pragma once

#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/SealingCrypto.h"
#include "net/protocol/SealingRecord.h"

#include <array>
#include <optional>
#include <string_view>

namespace net::protocol {

using Ticket = std::array<std::uint8_t, 4>;

// C, G and H (as sent, still swapped) against the ticket.
bool verifyOuterChecks(const Ticket& ticket, std::uint8_t check, const std::array<std::uint8_t, 4>& sentSample,
                       std::uint8_t checkValue, const SwapTables& tables, SealingCrypto& crypto);
// Q's high nibble and D against the ticket.
bool verifyInnerChecks(const Ticket& ticket, std::uint8_t windowIndex, const std::array<std::uint8_t, 4>& window,
                       SealingCrypto& crypto);
// All of C, G, H, Q and D of an opened packet's header bytes.
bool verifyPacketChecks(const Ticket& ticket, const SealingRecord& opened, const SwapTables& tables,
                        SealingCrypto& crypto);

enum class OpenFailure {
  None,
  NotSealed,    // not base64, too short, or a layer that does not decrypt
  BadChecks,    // C, G, H, Q or D do not match the ticket
  BadMarker,    // inner marker is not the request marker
  WrongTicket,  // the inner block carries another ticket
  BadLength,    // the packet's length field disagrees with the bytes there
};

struct OpenedRequest {
  OpenFailure failure = OpenFailure::None;
  SealingRecord record;  // the request's header bytes and keys (ticket = the given one)
  std::uint32_t clientTime = 0;
  Bytes packet;  // the MessagePack bytes, without the 4-byte length
};

// Opens and checks a request body sealed for `ticket`; failure says the first test that failed.
OpenedRequest openRequest(std::string_view body, const Ticket& ticket, const SwapTables& tables, SealingCrypto& crypto);
// The same for a server that learns the ticket from the request: the body is opened once and
// checked against the ticket its inner block names (record.ticket). Whether that ticket was
// issued, and to whom, is the caller's to check.
OpenedRequest openRequestForItsTicket(std::string_view body, const SwapTables& tables, SealingCrypto& crypto);

}  // namespace net::protocol

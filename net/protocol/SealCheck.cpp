#include "net/protocol/SealCheck.h"

#include "engine/Base64.h"
#include "net/protocol/Sealing.h"

#include <algorithm>

namespace net::protocol {

namespace {

std::optional<Bytes> ticketDigest(const Ticket& ticket, SealingCrypto& crypto) {
  std::optional<Bytes> d = crypto.sha256(Bytes(ticket.begin(), ticket.end()));
  if (!d || d->size() != 32) return std::nullopt;
  return d;
}

std::uint32_t readBigEndian32(const Bytes& src, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | src[offset + i];
  return v;
}

}  // namespace

bool verifyOuterChecks(const Ticket& ticket, std::uint8_t check, const std::array<std::uint8_t, 4>& sentSample,
                       std::uint8_t checkValue, const SwapTables& tables, SealingCrypto& crypto) {
  const auto d = ticketDigest(ticket, crypto);
  if (!d) return false;
  std::array<std::uint8_t, 4> h = sentSample;
  byteSwap(h.data(), h.size(), tables[0]);  // the table is its own inverse
  const std::size_t j = h[0] % kDigestSampleBound;
  if (h[1] != (*d)[j] || h[2] != (*d)[j + 1] || h[3] != (*d)[j + 2]) return false;
  const std::uint8_t g = checkValueG(h);
  return checkValue == g && check == checkByteC(h, g);
}

bool verifyInnerChecks(const Ticket& ticket, std::uint8_t windowIndex, const std::array<std::uint8_t, 4>& window,
                       SealingCrypto& crypto) {
  const auto d = ticketDigest(ticket, crypto);
  if (!d) return false;
  const std::size_t n = ((*d)[0] + ticket[0]) % 16;
  if (windowIndex / 16 != n) return false;
  return std::equal(window.begin(), window.end(), d->begin() + static_cast<std::ptrdiff_t>(n));
}

bool verifyPacketChecks(const Ticket& ticket, const SealingRecord& opened, const SwapTables& tables,
                        SealingCrypto& crypto) {
  return verifyOuterChecks(ticket, opened.check, opened.digestSample, opened.checkValue, tables, crypto) &&
         verifyInnerChecks(ticket, opened.windowIndex, opened.digestWindow, crypto);
}

OpenedRequest openRequest(std::string_view body, const Ticket& ticket, const SwapTables& tables, SealingCrypto& crypto) {
  OpenedRequest result;
  // The outer header is tested before any deciphering.
  const std::optional<Bytes> outer = engine::base64::decode(body);
  if (!outer || outer->size() < kOuterExtra) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  const std::array<std::uint8_t, 4> sample{(*outer)[1], (*outer)[2], (*outer)[3], (*outer)[4]};
  if (!verifyOuterChecks(ticket, (*outer)[0], sample, (*outer)[outer->size() - 7], tables, crypto)) {
    result.failure = OpenFailure::BadChecks;
    return result;
  }
  SealingRecord start;
  start.ticket = ticket;
  std::optional<OpenedLayers> opened = openLayers(start, body, tables, crypto);
  if (!opened) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  if (!verifyInnerChecks(ticket, opened->record.windowIndex, opened->record.digestWindow, crypto)) {
    result.failure = OpenFailure::BadChecks;
    return result;
  }
  const Bytes& inner = opened->inner;
  if (inner.size() < 14 || inner[0] != kInnerMarker) {
    result.failure = OpenFailure::BadMarker;
    return result;
  }
  if (!std::equal(ticket.begin(), ticket.end(), inner.begin() + 1)) {
    result.failure = OpenFailure::WrongTicket;
    return result;
  }
  if (readBigEndian32(inner, 9) != inner.size() - 14) {
    result.failure = OpenFailure::BadLength;
    return result;
  }
  result.record = opened->record;
  result.clientTime = readBigEndian32(inner, 5);
  result.packet.assign(inner.begin() + 13, inner.end() - 1);
  return result;
}

}  // namespace net::protocol

/*
 * Opens sealed request bodies and tests their header bytes against values recomputed from the
 * SHA-256 of a ticket. When the caller supplies the ticket, a bad outer header is refused without
 * any cipher work; when the ticket has to be read from the inner block, both cipher layers are
 * opened first and the same checks follow. Either path ends in readInner, which fills in record,
 * time and packet only after its own tests pass, so a failed result carries just its failure code.
 */
#include "net/protocol/SealCheck.h"

#include "core/Base64.h"
#include "net/protocol/Sealing.h"
#include "net/protocol/SealingScratch.h"

#include <algorithm>

namespace net::protocol {

namespace {

std::optional<std::array<std::uint8_t, 32>> ticketDigest(const Ticket& ticket, SealingCrypto& crypto) {
  std::array<std::uint8_t, 32> d;
  if (!crypto.sha256Of(ticket.data(), ticket.size(), d)) return std::nullopt;
  return d;
}

std::uint32_t readBigEndian32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

}  // namespace

bool verifyOuterChecks(const Ticket& ticket, std::uint8_t check, const std::array<std::uint8_t, 4>& sentSample,
                       std::uint8_t checkValue, const SwapTables& tables, SealingCrypto& crypto) {
  const auto d = ticketDigest(ticket, crypto);
  // A digest that cannot be computed counts as a failed check, so openRequest then reports
  // BadChecks.
  if (!d) return false;
  std::array<std::uint8_t, 4> h = sentSample;
  byteSwap(h.data(), h.size(), tables[0]);  // the table is its own inverse
  // h[0] picks the place only once unswapped: 200 gives j = 26, so h[1..3] must equal digest bytes
  // 26 to 28.
  const std::size_t j = h[0] % kDigestSampleBound;
  if (h[1] != (*d)[j] || h[2] != (*d)[j + 1] || h[3] != (*d)[j + 2]) return false;
  const std::uint8_t g = checkValueG(h);
  return checkValue == g && check == checkByteC(h, g);
}

bool verifyInnerChecks(const Ticket& ticket, std::uint8_t windowIndex, const std::array<std::uint8_t, 4>& window,
                       SealingCrypto& crypto) {
  const auto d = ticketDigest(ticket, crypto);
  if (!d) return false;
  // A digest byte of 250 and a ticket byte of 10 give 260 mod 16 = 4. n is at most 15, so the four
  // window bytes end no later than digest byte 18.
  const std::size_t n = ((*d)[0] + ticket[0]) % 16;
  // The low nibble is random filler from sealing and is ignored: 0x4B passes for n = 4.
  if (windowIndex / 16 != n) return false;
  return std::equal(window.begin(), window.end(), d->begin() + static_cast<std::ptrdiff_t>(n));
}

bool verifyPacketChecks(const Ticket& ticket, const SealingRecord& opened, const SwapTables& tables,
                        SealingCrypto& crypto) {
  return verifyOuterChecks(ticket, opened.check, opened.digestSample, opened.checkValue, tables, crypto) &&
         verifyInnerChecks(ticket, opened.windowIndex, opened.digestWindow, crypto);
}

namespace {

// The inner block's fields of an opened request checked against `ticket`; fills `result`.
void readInner(const Bytes& block, const Ticket& ticket, const SealingRecord& opened, OpenedRequest& result) {
  const std::uint8_t* inner = block.data() + kInnerBlockAt;
  // This cannot wrap: a successful openBlock keeps the 19 header bytes in front of the inner
  // block.
  const std::size_t k = block.size() - kInnerBlockAt;
  if (k < 14 || inner[0] != kInnerMarker) {
    result.failure = OpenFailure::BadMarker;
    return;
  }
  if (!std::equal(ticket.begin(), ticket.end(), inner + 1)) {
    result.failure = OpenFailure::WrongTicket;
    return;
  }
  // The match must be exact: 40 inner bytes need a length of 26. With k = 14 and length 0 the
  // packet is empty, which is accepted.
  if (readBigEndian32(inner + 9) != k - 14) {
    result.failure = OpenFailure::BadLength;
    return;
  }
  result.record = opened;
  // openBlock does not fill in the ticket, so on the openRequestForItsTicket path it is first
  // stored here.
  result.record.ticket = ticket;
  result.clientTime = readBigEndian32(inner + 5);
  result.packet.assign(inner + 13, inner + k - 1);
}

}  // namespace

OpenedRequest openRequest(std::string_view body, const Ticket& ticket, const SwapTables& tables,
                          SealingCrypto& crypto) {
  OpenedRequest result;
  // The body is decoded once and opened where it lies; the outer header is tested before any
  // deciphering.
  SealingScratch scratch;
  Bytes& block = scratch.bytes();
  // The size test also keeps the fixed offsets read below, up to block.size() - 7, inside the
  // block.
  if (!core::base64::decode(body, block) || block.size() < kOuterExtra) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  const std::array<std::uint8_t, 4> sample{block[1], block[2], block[3], block[4]};
  if (!verifyOuterChecks(ticket, block[0], sample, block[block.size() - 7], tables, crypto)) {
    result.failure = OpenFailure::BadChecks;
    return result;
  }
  SealingRecord opened;
  opened.ticket = ticket;
  if (!openBlock(opened, block, tables, crypto)) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  if (!verifyInnerChecks(ticket, opened.windowIndex, opened.digestWindow, crypto)) {
    result.failure = OpenFailure::BadChecks;
    return result;
  }
  readInner(block, ticket, opened, result);
  return result;
}

OpenedRequest openRequestForItsTicket(std::string_view body, const SwapTables& tables, SealingCrypto& crypto) {
  OpenedRequest result;
  SealingScratch scratch;
  Bytes& block = scratch.bytes();
  if (!core::base64::decode(body, block) || block.size() < kOuterExtra) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  // The outer header's fields, kept before the block is opened where it lies.
  const std::uint8_t check = block[0];
  const std::array<std::uint8_t, 4> sample{block[1], block[2], block[3], block[4]};
  // Opening cuts the buffer off after the inner plain text, so this offset from the end is valid
  // only now.
  const std::uint8_t checkValue = block[block.size() - 7];
  SealingRecord opened;
  if (!openBlock(opened, block, tables, crypto)) {
    result.failure = OpenFailure::NotSealed;
    return result;
  }
  const std::size_t k = block.size() - kInnerBlockAt;
  if (k < 14 || block[kInnerBlockAt] != kInnerMarker) {
    result.failure = OpenFailure::BadMarker;
    return result;
  }
  const std::uint8_t* named = block.data() + kInnerBlockAt + 1;
  const Ticket ticket{named[0], named[1], named[2], named[3]};
  if (!verifyOuterChecks(ticket, check, sample, checkValue, tables, crypto) ||
      !verifyInnerChecks(ticket, opened.windowIndex, opened.digestWindow, crypto)) {
    result.failure = OpenFailure::BadChecks;
    return result;
  }
  // The marker and ticket tests repeated in there already hold; only the length can still fail.
  readInner(block, ticket, opened, result);
  return result;
}

}  // namespace net::protocol

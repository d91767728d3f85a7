// Packet sealing over a SealingRecord: header derivation from the ticket, key and vector
// formation, and the three-layer seal and its inverse. Pure functions of the record, the swap
// tables, a cipher/digest provider and a random source; ServerMgr (client) and the server both
// run them, so the byte layout exists once.
//
// Layout, for raw packet bytes of length L:
//   inner  (L + 10)  0x0F | T(4) | time(4, big-endian) | raw(L) | one random byte
//   middle (L1 + 16) P | Q | D(4) | U(4) | E1 = cipher(inner, K1, IV1) | V(6)
//   outer  (L2 + 16) C | H(4) | R(4) | E2 = cipher(middle, K2, IV2) | G | S(6)
// and the body is base64(outer). The plain copies (R, P, D) travel in the headers; the swapped
// copies (R', P', D') and H go into the keys, so a receiver rebuilds the keys from the headers.
#pragma once

#include "net/protocol/ProtocolChoices.h"
#include "net/protocol/RandomSource.h"
#include "net/protocol/SealingCrypto.h"
#include "net/protocol/SealingRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace net::protocol {

inline constexpr std::uint8_t kInnerMarker = 0x0F;
inline constexpr std::size_t kInnerExtra = 10;   // inner block minus the raw packet
inline constexpr std::size_t kMiddleExtra = 16;  // middle block minus the inner cipher text
inline constexpr std::size_t kOuterExtra = 16;   // outer block minus the middle cipher text

// Fresh header bytes from the record's ticket, then both keys. False, with the record unchanged,
// when a digest is not available.
bool deriveHeader(SealingRecord& record, const SwapTables& tables, SealingCrypto& crypto, const RandomSource& random);

// K2 = R' H G C S twice, IV2 from SHA-512(C G R H). False when the digest is not available.
bool formKey2(SealingRecord& record, SealingCrypto& crypto);
// K1 = U D' P' Q V twice, IV1 from SHA-512(C G R H). False when the digest is not available.
bool formKey1(SealingRecord& record, SealingCrypto& crypto);
bool formKeys(SealingRecord& record, SealingCrypto& crypto);  // formKey2 then formKey1

// The outer block sealing `raw` at `time`, or none when the cipher fails.
std::optional<Bytes> sealBlock(const SealingRecord& record, const Bytes& raw, std::uint32_t time, SealingCrypto& crypto,
                               const RandomSource& random);
// base64 of sealBlock.
std::optional<std::string> seal(const SealingRecord& record, const Bytes& raw, std::uint32_t time,
                                SealingCrypto& crypto, const RandomSource& random);

// Both cipher layers of a body opened: the record as the body's headers leave it (ticket and
// expiry kept from the starting record) and the inner block. None when the text is not base64,
// a block is too short to hold its fields, or a cipher layer does not decrypt.
struct OpenedLayers {
  SealingRecord record;
  Bytes inner;
};
std::optional<OpenedLayers> openLayers(const SealingRecord& start, std::string_view text, const SwapTables& tables,
                                       SealingCrypto& crypto);

// The same on an outer block already decoded, opened where it lies: on success `record` holds
// the block's header bytes and keys (its ticket and expiry untouched) and the inner block is
// block[kInnerBlockAt ..]. False when a block is too short to hold its fields or a cipher layer
// does not decrypt; `record` and `block` are then partly changed.
inline constexpr std::size_t kInnerBlockAt = 19;  // C H R, then P Q D U
bool openBlock(SealingRecord& record, Bytes& block, const SwapTables& tables, SealingCrypto& crypto);

// The client's reading of a reply: the MessagePack payload (after the marker, ticket, time and
// the 4-byte length, before the trailing byte) and the time. On success the record takes the
// reply's header bytes and keys; on failure (including a marker of 16 or more) it is unchanged.
struct Unsealed {
  Bytes payload;
  std::uint32_t serverTime = 0;
};
std::optional<Unsealed> unseal(SealingRecord& record, std::string_view text, const SwapTables& tables,
                               SealingCrypto& crypto);

}  // namespace net::protocol

// What unsealing and the server's request checks must hold to on any input, shared by the
// libFuzzer target and the corpus replay test. The first byte picks what the rest is: 0 the body
// text itself, 1 an outer block (base64-encoded here), 2 an inner block sealed here with a fixed
// record's keys, so the inner field checks get inputs past both cipher layers. For case 2 the
// outcome is known from the inner bytes alone; every case must come back without failing. Then
// the rest is sealed as a raw packet, which must give the layout built layer by layer here and
// unseal to the bytes after its length.
// unsealInputHolds is false when an outcome is not the expected one.
#pragma once

#include "core/Base64.h"
#include "host/Cipher.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzcheck {

// A record derived once from a fixed ticket and fixed "random" bytes, so runs repeat.
inline const net::protocol::SealingRecord& fixedRecord() {
  static const net::protocol::SealingRecord record = [] {
    net::protocol::SealingRecord r;
    r.ticket = {0x10, 0x20, 0x30, 0x40};
    net::protocol::DirectCrypto crypto;
    std::uint8_t next = 1;
    net::protocol::deriveHeader(r, net::protocol::swapTables(), crypto, [&next](std::uint8_t* b, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) b[i] = next++;
    });
    return r;
  }();
  return record;
}

template <std::size_t N>
net::protocol::Bytes bytesOfArray(const std::array<std::uint8_t, N>& a) {
  return net::protocol::Bytes(a.begin(), a.end());
}

// The body a peer with record r would send for the given inner block (both layers built here).
inline std::string sealInner(const net::protocol::SealingRecord& r, const net::protocol::Bytes& inner) {
  using net::protocol::Bytes;
  const auto e1 = host::cipher::encryptBinary(inner, bytesOfArray(r.key1), bytesOfArray(r.vector1));
  Bytes middle;
  middle.reserve(2 + r.digestWindow.size() + r.innerSalt.size() + e1->size() + r.innerTail.size());
  middle.push_back(r.pad);
  middle.push_back(r.windowIndex);
  middle.insert(middle.end(), r.digestWindow.begin(), r.digestWindow.end());
  middle.insert(middle.end(), r.innerSalt.begin(), r.innerSalt.end());
  middle.insert(middle.end(), e1->begin(), e1->end());
  middle.insert(middle.end(), r.innerTail.begin(), r.innerTail.end());
  const auto e2 = host::cipher::encryptBinary(middle, bytesOfArray(r.key2), bytesOfArray(r.vector2));
  Bytes outer;
  outer.reserve(2 + r.digestSample.size() + r.salt.size() + e2->size() + r.outerSalt.size());
  outer.push_back(r.check);
  outer.insert(outer.end(), r.digestSample.begin(), r.digestSample.end());
  outer.insert(outer.end(), r.salt.begin(), r.salt.end());
  outer.insert(outer.end(), e2->begin(), e2->end());
  outer.push_back(r.checkValue);
  outer.insert(outer.end(), r.outerSalt.begin(), r.outerSalt.end());
  return core::base64::encode(outer);
}

inline bool unsealInputHolds(const std::uint8_t* data, std::size_t size) {
  using namespace net::protocol;
  if (size < 1) return true;
  const Bytes rest(data + 1, data + size);
  std::string body;
  switch (data[0] % 3) {
    case 0:
      body.assign(rest.begin(), rest.end());
      break;
    case 1:
      body = core::base64::encode(rest);
      break;
    default:
      body = sealInner(fixedRecord(), rest);
      break;
  }
  DirectCrypto crypto;
  SealingRecord client = fixedRecord();
  const auto reply = unseal(client, body, swapTables(), crypto);
  if (data[0] % 3 == 2) {
    // Past both layers the outcome is known from the inner bytes alone.
    const bool expected = rest.size() >= 14 && rest[0] < 16;
    if (reply.has_value() != expected) return false;
    if (reply && (reply->payload.size() != rest.size() - 14 ||
                  !std::equal(reply->payload.begin(), reply->payload.end(), rest.begin() + 13))) {
      return false;
    }
  }
  // The server's checks must come to a verdict on anything without failing.
  (void)openRequest(body, fixedRecord().ticket, swapTables(), crypto);

  // Sealing the input as a raw packet (in one buffer) gives the layout built layer by layer, and
  // the packet comes back after its 4-byte length.
  const std::uint32_t time = 0x0A0B0C0D;
  const auto sealed = seal(fixedRecord(), rest, time, crypto,
                           [](std::uint8_t* b, std::size_t n) { std::fill_n(b, n, std::uint8_t{0x3C}); });
  Bytes inner{kInnerMarker};
  inner.insert(inner.end(), fixedRecord().ticket.begin(), fixedRecord().ticket.end());
  inner.insert(inner.end(), {0x0A, 0x0B, 0x0C, 0x0D});
  inner.insert(inner.end(), rest.begin(), rest.end());
  inner.push_back(0x3C);
  if (!sealed || *sealed != sealInner(fixedRecord(), inner)) return false;
  SealingRecord receiver;
  const auto back = unseal(receiver, *sealed, swapTables(), crypto);
  if (back.has_value() != (rest.size() >= 4)) return false;
  if (back && (back->serverTime != time || back->payload.size() != rest.size() - 4 ||
               !std::equal(back->payload.begin(), back->payload.end(), rest.begin() + 4))) {
    return false;
  }
  return true;
}

}  // namespace fuzzcheck

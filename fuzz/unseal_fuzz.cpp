// Fuzzes unsealing and the server's request checks. The first byte picks what the rest is:
// 0 the body text itself, 1 an outer block (base64-encoded here), 2 an inner block sealed here
// with a fixed record's keys, so the inner field checks get inputs past both cipher layers.
#include "engine/Base64.h"
#include "host/Cipher.h"
#include "net/protocol/DirectCrypto.h"
#include "net/protocol/SealCheck.h"
#include "net/protocol/Sealing.h"

#include <cstdlib>
#include <string>

namespace {

using namespace net::protocol;

const SealingRecord& fixedRecord() {
  static const SealingRecord record = [] {
    SealingRecord r;
    r.ticket = {0x10, 0x20, 0x30, 0x40};
    DirectCrypto crypto;
    std::uint8_t next = 1;
    deriveHeader(r, swapTables(), crypto, [&next](std::uint8_t* b, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) b[i] = next++;
    });
    return r;
  }();
  return record;
}

template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

std::string sealInner(const SealingRecord& r, const Bytes& inner) {
  const auto e1 = host::cipher::encryptBinary(inner, bytesOf(r.key1), bytesOf(r.vector1));
  Bytes middle{r.pad, r.windowIndex};
  middle.insert(middle.end(), r.digestWindow.begin(), r.digestWindow.end());
  middle.insert(middle.end(), r.innerSalt.begin(), r.innerSalt.end());
  middle.insert(middle.end(), e1->begin(), e1->end());
  middle.insert(middle.end(), r.innerTail.begin(), r.innerTail.end());
  const auto e2 = host::cipher::encryptBinary(middle, bytesOf(r.key2), bytesOf(r.vector2));
  Bytes outer{r.check};
  outer.insert(outer.end(), r.digestSample.begin(), r.digestSample.end());
  outer.insert(outer.end(), r.salt.begin(), r.salt.end());
  outer.insert(outer.end(), e2->begin(), e2->end());
  outer.push_back(r.checkValue);
  outer.insert(outer.end(), r.outerSalt.begin(), r.outerSalt.end());
  return engine::base64::encode(outer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Bytes rest(data + 1, data + size);
  std::string body;
  switch (data[0] % 3) {
    case 0: body.assign(rest.begin(), rest.end()); break;
    case 1: body = engine::base64::encode(rest); break;
    default: body = sealInner(fixedRecord(), rest); break;
  }
  DirectCrypto crypto;
  SealingRecord client = fixedRecord();
  const auto reply = unseal(client, body, swapTables(), crypto);
  if (data[0] % 3 == 2) {
    // Past both layers the outcome is known from the inner bytes alone.
    const bool expected = rest.size() >= 14 && rest[0] < 16;
    if (reply.has_value() != expected) std::abort();
    if (reply && (reply->payload.size() != rest.size() - 14 || !std::equal(reply->payload.begin(), reply->payload.end(), rest.begin() + 13))) std::abort();
  }
  // The server's checks must come to a verdict on anything without failing.
  (void)openRequest(body, fixedRecord().ticket, swapTables(), crypto);
  return 0;
}

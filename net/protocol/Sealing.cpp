#include "net/protocol/Sealing.h"

#include "core/Base64.h"
#include "net/protocol/SealingScratch.h"

#include <cstring>

namespace net::protocol {

namespace {

// Field widths around each layer's cipher text.
constexpr std::size_t kOuterHead = 9;    // C H(4) R(4)
constexpr std::size_t kMiddleHead = 10;  // P Q D(4) U(4)
constexpr std::size_t kMiddleTail = 6;   // V
constexpr std::size_t kInnerHead = 9;    // marker T(4) time(4)
constexpr std::size_t kOuterTail = 7;    // G S(6)
// Where the inner block sits in the sealing buffer: the three layers share one buffer, each
// enciphered in place where the next layer's layout wants its cipher text.
constexpr std::size_t kInnerAt = kOuterHead + kMiddleHead;
static_assert(kInnerAt == kInnerBlockAt);
// What a block cipher may add per layer (one padding block); only sizes the buffer up front.
constexpr std::size_t kLayerGrowth = 16;

template <std::size_t N>
std::uint8_t* put(std::uint8_t* at, const std::array<std::uint8_t, N>& bytes) {
  std::memcpy(at, bytes.data(), N);
  return at + N;
}

template <std::size_t N>
void take(std::array<std::uint8_t, N>& dst, const std::uint8_t* src) {
  std::memcpy(dst.data(), src, N);
}

void putBigEndian32(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

std::uint32_t readBigEndian32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

// SHA-512 over C G R H: both vectors come from it.
using HeaderDigest = std::array<std::uint8_t, 64>;

// Reads the digest sample in its swapped form, the one that travels, so sender and receiver hash
// the same ten bytes.
bool headerDigest(const SealingRecord& r, SealingCrypto& crypto, HeaderDigest& e) {
  std::uint8_t input[10] = {r.check, r.checkValue};
  put(put(input + 2, r.salt), r.digestSample);
  return crypto.sha512Of(input, sizeof input, e);
}

// Each key is one 16-byte half written twice. Both halves are written field by field rather than
// the second copied from the first: a 16-byte read of bytes just stored a few at a time waits for
// those stores to drain, a stall that cost more than the writes.
void setKey2(SealingRecord& r, const HeaderDigest& e) {
  for (std::uint8_t* half : {r.key2.data(), r.key2.data() + 16}) {
    std::uint8_t* p = put(put(half, r.saltCopy), r.digestSample);
    *p++ = r.checkValue;
    *p++ = r.check;
    put(p, r.outerSalt);
  }
  std::memcpy(r.vector2.data(), e.data() + vector2Offset(e), 16);
}

void setKey1(SealingRecord& r, const HeaderDigest& e) {
  for (std::uint8_t* half : {r.key1.data(), r.key1.data() + 16}) {
    std::uint8_t* p = put(put(half, r.innerSalt), r.windowCopy);
    *p++ = r.padCopy;
    *p++ = r.windowIndex;
    put(p, r.innerTail);
  }
  std::memcpy(r.vector1.data(), e.data() + vector1Offset(e), 16);
}

// The outer block sealing `raw`, built in `block` (whatever it held is overwritten).
bool sealInto(Bytes& block, const SealingRecord& r, const Bytes& raw, std::uint32_t time, SealingCrypto& crypto,
              const RandomSource& random) {
  const std::size_t innerLength = raw.size() + kInnerExtra;
  // Every byte up to the end of the inner block is written below, so what a reused buffer held
  // there does not matter.
  block.reserve(kInnerAt + innerLength + 2 * kLayerGrowth + kMiddleTail + kOuterTail);
  // For 100 raw bytes the inner block is 110 long and the buffer 129; the first 19 bytes wait for
  // the outer and middle headers.
  block.resize(kInnerAt + innerLength);
  std::uint8_t* inner = block.data() + kInnerAt;
  inner[0] = kInnerMarker;
  put(inner + 1, r.ticket);
  putBigEndian32(inner + 5, time);
  // An empty vector may give a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!raw.empty()) std::memcpy(inner + kInnerHead, raw.data(), raw.size());
  random(inner + kInnerHead + raw.size(), 1);
  if (!crypto.encryptInPlace(block, kInnerAt, innerLength, r.key1, r.vector1)) return false;

  // The middle block around E1.
  const std::size_t e1Length = block.size() - kInnerAt;
  block.insert(block.end(), r.innerTail.begin(), r.innerTail.end());
  // Taken from the buffer anew, because the cipher call and the insert may each have moved it and
  // left the inner pointer dangling.
  std::uint8_t* middle = block.data() + kOuterHead;
  middle[0] = r.pad;
  middle[1] = r.windowIndex;
  put(put(middle + 2, r.digestWindow), r.innerSalt);
  // The range covers the ten header bytes, E1 and V. If the cipher padded 110 bytes to 112, that
  // is 128.
  if (!crypto.encryptInPlace(block, kOuterHead, e1Length + kMiddleExtra, r.key2, r.vector2)) return false;

  // The outer block around E2.
  block.push_back(r.checkValue);
  block.insert(block.end(), r.outerSalt.begin(), r.outerSalt.end());
  std::uint8_t* outer = block.data();
  outer[0] = r.check;
  put(put(outer + 1, r.digestSample), r.salt);
  return true;
}

}  // namespace

bool openBlock(SealingRecord& r, Bytes& buffer, const SwapTables& tables, SealingCrypto& crypto) {
  if (buffer.size() < kOuterExtra) return false;
  const std::size_t m = buffer.size();
  const std::uint8_t* outer = buffer.data();
  r.check = outer[0];
  take(r.digestSample, outer + 1);
  take(r.salt, outer + 5);
  r.saltCopy = r.salt;
  r.checkValue = outer[m - kOuterTail];
  take(r.outerSalt, outer + m - 6);
  // Only the first salt byte is swapped, as in deriveHeader; the digest sample arrives already
  // swapped and is left alone.
  byteSwap(r.saltCopy.data(), 1, tables[1]);
  HeaderDigest e;
  if (!headerDigest(r, crypto, e)) return false;
  setKey2(r, e);
  // With m = 160 this deciphers 144 bytes at offset 9; the result replaces them and cuts off G and
  // S, which were read above.
  if (!crypto.decryptInPlace(buffer, kOuterHead, m - kOuterExtra, r.key2, r.vector2)) return false;

  const std::size_t k = buffer.size() - kOuterHead;
  if (k < kMiddleExtra) return false;
  // Fetched again because deciphering may reallocate the buffer.
  const std::uint8_t* middle = buffer.data() + kOuterHead;
  r.pad = r.padCopy = middle[0];
  r.windowIndex = middle[1];
  take(r.digestWindow, middle + 2);
  r.windowCopy = r.digestWindow;
  take(r.innerSalt, middle + 6);
  // V must be read now, since the last decryption cuts it off. With k = 128 it starts at 122.
  take(r.innerTail, middle + k - kMiddleTail);
  byteSwap(&r.padCopy, 1, tables[3]);
  byteSwap(r.windowCopy.data(), r.windowCopy.size(), tables[2]);
  // The digest depends only on outer header fields, so the one computed for the second key still
  // serves.
  setKey1(r, e);
  return crypto.decryptInPlace(buffer, kInnerAt, k - kMiddleExtra, r.key1, r.vector1);
}

namespace {

// Both layers of `text` opened inside `buffer` (see openBlock).
bool openInto(SealingRecord& r, std::string_view text, const SwapTables& tables, SealingCrypto& crypto, Bytes& buffer) {
  return core::base64::decode(text, buffer) && openBlock(r, buffer, tables, crypto);
}

}  // namespace

bool formKey2(SealingRecord& r, SealingCrypto& crypto) {
  HeaderDigest e;
  if (!headerDigest(r, crypto, e)) return false;
  setKey2(r, e);
  return true;
}

bool formKey1(SealingRecord& r, SealingCrypto& crypto) {
  HeaderDigest e;
  if (!headerDigest(r, crypto, e)) return false;
  setKey1(r, e);
  return true;
}

bool formKeys(SealingRecord& r, SealingCrypto& crypto) {
  // Both vectors come from the same digest of C G R H.
  HeaderDigest e;
  if (!headerDigest(r, crypto, e)) return false;
  setKey2(r, e);
  setKey1(r, e);
  return true;
}

bool deriveHeader(SealingRecord& record, const SwapTables& tables, SealingCrypto& crypto, const RandomSource& random) {
  std::array<std::uint8_t, 32> d;
  if (!crypto.sha256Of(record.ticket.data(), record.ticket.size(), d)) return false;
  SealingRecord r = record;

  std::uint8_t a = 0;
  random(&a, 1);
  // The slice reads up to d[j + 2], so kDigestSampleBound may be at most 30 for a 32-byte digest.
  // The sample's first byte lets a checker find j again.
  const std::size_t j = a % kDigestSampleBound;
  r.digestSample = {a, d[j], d[j + 1], d[j + 2]};
  // G and C are computed from the unswapped sample, so both must come before the swap below.
  r.checkValue = checkValueG(r.digestSample);
  r.check = checkByteC(r.digestSample, r.checkValue);

  random(r.salt.data(), r.salt.size());
  r.saltCopy = r.salt;
  random(r.outerSalt.data(), r.outerSalt.size());
  byteSwap(r.digestSample.data(), r.digestSample.size(), tables[0]);
  byteSwap(r.saltCopy.data(), 1, tables[1]);

  // n is 0 to 15, so the four-byte window stays inside the digest. With d[0] = 200 and a first
  // ticket byte of 100, n is 300 % 16 = 12, and a random 37 gives Q = 12 * 16 + 5 = 197.
  const std::size_t n = (d[0] + r.ticket[0]) % 16;
  std::uint8_t pq[2];
  random(pq, 2);
  r.pad = r.padCopy = pq[0];
  r.windowIndex = static_cast<std::uint8_t>(n * 16 + pq[1] % 16);
  take(r.digestWindow, d.data() + n);
  r.windowCopy = r.digestWindow;
  byteSwap(r.windowCopy.data(), r.windowCopy.size(), tables[2]);
  byteSwap(&r.padCopy, 1, tables[3]);

  random(r.innerSalt.data(), r.innerSalt.size());
  random(r.innerTail.data(), r.innerTail.size());
  // The keys take the swapped copies, so this has to follow all the swaps.
  if (!formKeys(r, crypto)) return false;
  record = r;
  return true;
}

std::optional<Bytes> sealBlock(const SealingRecord& r, const Bytes& raw, std::uint32_t time, SealingCrypto& crypto,
                               const RandomSource& random) {
  Bytes block;
  if (!sealInto(block, r, raw, time, crypto, random)) return std::nullopt;
  return block;
}

std::optional<std::string> seal(const SealingRecord& record, const Bytes& raw, std::uint32_t time,
                                SealingCrypto& crypto, const RandomSource& random) {
  SealingScratch scratch;
  Bytes& block = scratch.bytes();
  if (!sealInto(block, record, raw, time, crypto, random)) return std::nullopt;
  return core::base64::encode(block.data(), block.size());
}

std::optional<OpenedLayers> openLayers(const SealingRecord& start, std::string_view text, const SwapTables& tables,
                                       SealingCrypto& crypto) {
  OpenedLayers opened{start, {}};
  SealingScratch scratch;
  Bytes& buffer = scratch.bytes();
  if (!openInto(opened.record, text, tables, crypto, buffer)) return std::nullopt;
  // Copied out, since the scratch buffer may serve the next call on this thread.
  opened.inner.assign(buffer.begin() + static_cast<std::ptrdiff_t>(kInnerAt), buffer.end());
  return opened;
}

std::optional<Unsealed> unseal(SealingRecord& record, std::string_view text, const SwapTables& tables,
                               SealingCrypto& crypto) {
  SealingRecord r = record;
  SealingScratch scratch;
  Bytes& buffer = scratch.bytes();
  if (!openInto(r, text, tables, crypto, buffer)) return std::nullopt;
  const std::uint8_t* inner = buffer.data() + kInnerAt;
  const std::size_t k = buffer.size() - kInnerAt;
  // Marker, ticket, time, length and the trailing byte: anything shorter has no payload to give.
  if (k < 14 || inner[0] >= 16) return std::nullopt;
  Unsealed result;
  result.serverTime = readBigEndian32(inner + 5);
  // Skips the 13 bytes before the payload and leaves off the last one: k = 114 gives 100 bytes, k
  // = 14 gives none.
  result.payload.assign(inner + 13, inner + k - 1);
  record = r;
  return result;
}

}  // namespace net::protocol

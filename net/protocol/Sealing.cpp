#include "net/protocol/Sealing.h"

#include "engine/Base64.h"

#include <algorithm>

namespace net::protocol {

namespace {

template <std::size_t N>
void append(Bytes& out, const std::array<std::uint8_t, N>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

template <std::size_t N>
void take(std::array<std::uint8_t, N>& dst, const Bytes& src, std::size_t offset) {
  std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(offset), N, dst.begin());
}

void putBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t readBigEndian32(const Bytes& src, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | src[offset + i];
  return v;
}

std::optional<std::array<std::uint8_t, 64>> headerDigest(const SealingRecord& r, SealingCrypto& crypto) {
  Bytes input{r.check, r.checkValue};
  append(input, r.salt);
  append(input, r.digestSample);
  const std::optional<Bytes> e = crypto.sha512(input);
  if (!e || e->size() != 64) return std::nullopt;
  std::array<std::uint8_t, 64> digest{};
  std::copy(e->begin(), e->end(), digest.begin());
  return digest;
}

template <std::size_t N>
Bytes toBytes(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

}  // namespace

bool formKey2(SealingRecord& r, SealingCrypto& crypto) {
  const auto e = headerDigest(r, crypto);
  if (!e) return false;
  Bytes half;
  append(half, r.saltCopy);
  append(half, r.digestSample);
  half.push_back(r.checkValue);
  half.push_back(r.check);
  append(half, r.outerSalt);
  std::copy(half.begin(), half.end(), r.key2.begin());
  std::copy(half.begin(), half.end(), r.key2.begin() + 16);
  std::copy_n(e->begin() + static_cast<std::ptrdiff_t>(vector2Offset(*e)), 16, r.vector2.begin());
  return true;
}

bool formKey1(SealingRecord& r, SealingCrypto& crypto) {
  const auto e = headerDigest(r, crypto);
  if (!e) return false;
  Bytes half;
  append(half, r.innerSalt);
  append(half, r.windowCopy);
  half.push_back(r.padCopy);
  half.push_back(r.windowIndex);
  append(half, r.innerTail);
  std::copy(half.begin(), half.end(), r.key1.begin());
  std::copy(half.begin(), half.end(), r.key1.begin() + 16);
  std::copy_n(e->begin() + static_cast<std::ptrdiff_t>(vector1Offset(*e)), 16, r.vector1.begin());
  return true;
}

bool formKeys(SealingRecord& record, SealingCrypto& crypto) {
  return formKey2(record, crypto) && formKey1(record, crypto);
}

bool deriveHeader(SealingRecord& record, const SwapTables& tables, SealingCrypto& crypto, const RandomSource& random) {
  const std::optional<Bytes> d = crypto.sha256(toBytes(record.ticket));
  if (!d || d->size() != 32) return false;
  SealingRecord r = record;

  std::uint8_t a = 0;
  random(&a, 1);
  const std::size_t j = a % kDigestSampleBound;
  r.digestSample = {a, (*d)[j], (*d)[j + 1], (*d)[j + 2]};
  r.checkValue = checkValueG(r.digestSample);
  r.check = checkByteC(r.digestSample, r.checkValue);

  random(r.salt.data(), r.salt.size());
  r.saltCopy = r.salt;
  random(r.outerSalt.data(), r.outerSalt.size());
  byteSwap(r.digestSample.data(), r.digestSample.size(), tables[0]);
  byteSwap(r.saltCopy.data(), 1, tables[1]);

  const std::size_t n = ((*d)[0] + r.ticket[0]) % 16;
  std::uint8_t pq[2];
  random(pq, 2);
  r.pad = r.padCopy = pq[0];
  r.windowIndex = static_cast<std::uint8_t>(n * 16 + pq[1] % 16);
  std::copy_n(d->begin() + static_cast<std::ptrdiff_t>(n), 4, r.digestWindow.begin());
  r.windowCopy = r.digestWindow;
  byteSwap(r.windowCopy.data(), r.windowCopy.size(), tables[2]);
  byteSwap(&r.padCopy, 1, tables[3]);

  random(r.innerSalt.data(), r.innerSalt.size());
  random(r.innerTail.data(), r.innerTail.size());
  if (!formKeys(r, crypto)) return false;
  record = r;
  return true;
}

std::optional<Bytes> sealBlock(const SealingRecord& r, const Bytes& raw, std::uint32_t time, SealingCrypto& crypto,
                               const RandomSource& random) {
  Bytes inner;
  inner.reserve(raw.size() + kInnerExtra);
  inner.push_back(kInnerMarker);
  append(inner, r.ticket);
  putBigEndian32(inner, time);
  inner.insert(inner.end(), raw.begin(), raw.end());
  std::uint8_t trailing = 0;
  random(&trailing, 1);
  inner.push_back(trailing);

  const std::optional<Bytes> e1 = crypto.encrypt(inner, toBytes(r.key1), toBytes(r.vector1));
  if (!e1) return std::nullopt;
  Bytes middle{r.pad, r.windowIndex};
  middle.reserve(e1->size() + kMiddleExtra);
  append(middle, r.digestWindow);
  append(middle, r.innerSalt);
  middle.insert(middle.end(), e1->begin(), e1->end());
  append(middle, r.innerTail);

  const std::optional<Bytes> e2 = crypto.encrypt(middle, toBytes(r.key2), toBytes(r.vector2));
  if (!e2) return std::nullopt;
  Bytes outer{r.check};
  outer.reserve(e2->size() + kOuterExtra);
  append(outer, r.digestSample);
  append(outer, r.salt);
  outer.insert(outer.end(), e2->begin(), e2->end());
  outer.push_back(r.checkValue);
  append(outer, r.outerSalt);
  return outer;
}

std::optional<std::string> seal(const SealingRecord& record, const Bytes& raw, std::uint32_t time,
                                SealingCrypto& crypto, const RandomSource& random) {
  const std::optional<Bytes> outer = sealBlock(record, raw, time, crypto, random);
  if (!outer) return std::nullopt;
  return engine::base64::encode(*outer);
}

std::optional<OpenedLayers> openLayers(const SealingRecord& start, std::string_view text, const SwapTables& tables,
                                       SealingCrypto& crypto) {
  const std::optional<Bytes> outer = engine::base64::decode(text);
  if (!outer || outer->size() < kOuterExtra) return std::nullopt;
  const std::size_t m = outer->size();
  OpenedLayers opened{start, {}};
  SealingRecord& r = opened.record;
  r.check = (*outer)[0];
  take(r.digestSample, *outer, 1);
  take(r.salt, *outer, 5);
  r.saltCopy = r.salt;
  r.checkValue = (*outer)[m - 7];
  take(r.outerSalt, *outer, m - 6);
  byteSwap(r.saltCopy.data(), 1, tables[1]);
  if (!formKey2(r, crypto)) return std::nullopt;

  const Bytes e2(outer->begin() + 9, outer->end() - 7);
  const std::optional<Bytes> middle = crypto.decrypt(e2, toBytes(r.key2), toBytes(r.vector2));
  if (!middle || middle->size() < kMiddleExtra) return std::nullopt;
  const std::size_t k = middle->size();
  r.pad = r.padCopy = (*middle)[0];
  r.windowIndex = (*middle)[1];
  take(r.digestWindow, *middle, 2);
  r.windowCopy = r.digestWindow;
  take(r.innerSalt, *middle, 6);
  take(r.innerTail, *middle, k - 6);
  byteSwap(&r.padCopy, 1, tables[3]);
  byteSwap(r.windowCopy.data(), r.windowCopy.size(), tables[2]);
  if (!formKey1(r, crypto)) return std::nullopt;

  const Bytes e1(middle->begin() + 10, middle->end() - 6);
  std::optional<Bytes> inner = crypto.decrypt(e1, toBytes(r.key1), toBytes(r.vector1));
  if (!inner) return std::nullopt;
  opened.inner = std::move(*inner);
  return opened;
}

std::optional<Unsealed> unseal(SealingRecord& record, std::string_view text, const SwapTables& tables,
                               SealingCrypto& crypto) {
  std::optional<OpenedLayers> opened = openLayers(record, text, tables, crypto);
  if (!opened) return std::nullopt;
  const Bytes& inner = opened->inner;
  // Marker, ticket, time, length and the trailing byte: anything shorter has no payload to give.
  if (inner.size() < 14 || inner[0] >= 16) return std::nullopt;
  Unsealed result;
  result.serverTime = readBigEndian32(inner, 5);
  result.payload.assign(inner.begin() + 13, inner.end() - 1);
  record = opened->record;
  return result;
}

}  // namespace net::protocol

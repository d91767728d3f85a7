/*
 * Adapts calls that work inside one buffer to the basic calls that take and return whole vectors.
 * Each cipher form copies its range and key material out, runs the basic call and writes the
 * answer back at the same offset; the digest forms copy the answer into a fixed array. A missing
 * answer returns false before the caller's buffer or digest is touched.
 */
#include "net/protocol/SealingCrypto.h"

#include <algorithm>

namespace net::protocol {

namespace {

template <std::size_t N>
Bytes bytesOf(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

// Drops everything from `at` on, including bytes after the enciphered range: at 19, a 32-byte
// result leaves 51 bytes.
void replaceTail(Bytes& buffer, std::size_t at, const Bytes& result) {
  buffer.resize(at + result.size());
  std::copy(result.begin(), result.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
}

template <std::size_t N>
bool copyDigest(const std::optional<Bytes>& result, std::array<std::uint8_t, N>& digest) {
  // A digest of another length is refused, as it would overrun the array or leave part of it
  // unset.
  if (!result || result->size() != N) return false;
  std::copy(result->begin(), result->end(), digest.begin());
  return true;
}

}  // namespace

bool SealingCrypto::encryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                                   const CipherVector& vector) {
  // at + length must not exceed the buffer's size. The iterator is used up before replaceTail,
  // whose resize may move the storage.
  const auto from = buffer.begin() + static_cast<std::ptrdiff_t>(at);
  const std::optional<Bytes> result =
      encrypt(Bytes(from, from + static_cast<std::ptrdiff_t>(length)), bytesOf(key), bytesOf(vector));
  if (!result) return false;
  replaceTail(buffer, at, *result);
  return true;
}

bool SealingCrypto::decryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                                   const CipherVector& vector) {
  const auto from = buffer.begin() + static_cast<std::ptrdiff_t>(at);
  const std::optional<Bytes> result =
      decrypt(Bytes(from, from + static_cast<std::ptrdiff_t>(length)), bytesOf(key), bytesOf(vector));
  if (!result) return false;
  replaceTail(buffer, at, *result);
  return true;
}

bool SealingCrypto::sha256Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest) {
  return copyDigest(sha256(Bytes(data, data + length)), digest);
}

bool SealingCrypto::sha512Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 64>& digest) {
  return copyDigest(sha512(Bytes(data, data + length)), digest);
}

}  // namespace net::protocol

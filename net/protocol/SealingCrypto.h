// The cipher and digests sealing runs on: a byte cipher with a 32-byte key and 16-byte vector
// whose decryption inverts its encryption, SHA-256 and SHA-512. Implementations: net/HostCrypto (the
// running host's bridge, for the client) and DirectCrypto (the library functions the desktop host
// itself uses, for the server and tools). Each answer is none when the service is missing or fails.
//
// Sealing itself works in one buffer through the in-place forms below. Their defaults go through
// the four basic calls (one copy in and one out); DirectCrypto runs them without copies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace net::protocol {

using Bytes = std::vector<std::uint8_t>;
using CipherKey = std::array<std::uint8_t, 32>;
using CipherVector = std::array<std::uint8_t, 16>;

class SealingCrypto {
public:
  virtual ~SealingCrypto() = default;
  virtual std::optional<Bytes> encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) = 0;
  virtual std::optional<Bytes> decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) = 0;
  virtual std::optional<Bytes> sha256(const Bytes& data) = 0;
  virtual std::optional<Bytes> sha512(const Bytes& data) = 0;

  // Replaces buffer[at .. at + length) by its cipher text (encryptInPlace) or plain text
  // (decryptInPlace), however long that is; the buffer then ends right after it and the bytes
  // before `at` are kept. False when the cipher fails; the buffer's contents are then undefined.
  virtual bool encryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                              const CipherVector& vector);
  virtual bool decryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                              const CipherVector& vector);
  // The digest of `length` bytes at `data`; false when it is not available.
  virtual bool sha256Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest);
  virtual bool sha512Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 64>& digest);
};

}  // namespace net::protocol

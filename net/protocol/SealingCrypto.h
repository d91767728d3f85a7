// The cipher and digests sealing runs on: a byte cipher with a 32-byte key and 16-byte vector
// whose decryption inverts its encryption, SHA-256 and SHA-512. Implementations: HostCrypto (the
// running host's bridge, for the client) and DirectCrypto (the library functions the desktop host
// itself uses, for the server and tools). Each answer is none when the service is missing or fails.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace net::protocol {

using Bytes = std::vector<std::uint8_t>;

class SealingCrypto {
public:
  virtual ~SealingCrypto() = default;
  virtual std::optional<Bytes> encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) = 0;
  virtual std::optional<Bytes> decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) = 0;
  virtual std::optional<Bytes> sha256(const Bytes& data) = 0;
  virtual std::optional<Bytes> sha512(const Bytes& data) = 0;
};

}  // namespace net::protocol

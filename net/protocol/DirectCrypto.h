// Sealing's cipher and digests straight on OpenSSL, with no host installed: AES-256-CBC with
// PKCS#7 and SHA-2, the same algorithms, byte for byte, as host::cipher (the desktop host's). For
// the server and tools. Each thread keeps its cipher and digest contexts and reuses them, so a
// call costs the key set-up and the cipher work and no allocation. Final: its in-place forms do
// not go through the four basic calls, so a provider that changes those derives from
// SealingCrypto (and may hold a DirectCrypto to delegate to).
#pragma once

#include "net/protocol/SealingCrypto.h"

namespace net::protocol {

class DirectCrypto final : public SealingCrypto {
public:
  std::optional<Bytes> encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> sha256(const Bytes& data) override;
  std::optional<Bytes> sha512(const Bytes& data) override;

  bool encryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                      const CipherVector& vector) override;
  bool decryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                      const CipherVector& vector) override;
  bool sha256Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest) override;
  bool sha512Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 64>& digest) override;

  // The steps underneath, on caller memory. `out` may be `in` itself (not a partial overlap) and
  // has room for length + 16 bytes when encrypting, length when decrypting. The length written, or
  // none when the cipher fails (decrypting: not a whole number of blocks, or bad padding).
  static std::optional<std::size_t> encryptCbc(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                               const std::uint8_t* key, const std::uint8_t* vector);
  static std::optional<std::size_t> decryptCbc(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                               const std::uint8_t* key, const std::uint8_t* vector);
  static bool sha256Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);  // 32 bytes
  static bool sha512Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* digest);  // 64 bytes
};

}  // namespace net::protocol

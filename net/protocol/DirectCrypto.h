// Sealing's cipher and digests straight on host::cipher (AES-256-CBC with PKCS#7, SHA-2), the
// functions the desktop host itself uses, with no host installed. For the server and tools.
#pragma once

#include "net/protocol/SealingCrypto.h"

namespace net::protocol {

class DirectCrypto : public SealingCrypto {
public:
  std::optional<Bytes> encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> sha256(const Bytes& data) override;
  std::optional<Bytes> sha512(const Bytes& data) override;
};

}  // namespace net::protocol

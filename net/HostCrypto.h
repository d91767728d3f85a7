// Sealing's cipher and digests through the running host (host::current()): encryptBinary,
// decryptBinary, sha256, sha512. What the client uses; a host without them makes sealing fail.
#pragma once

#include "net/protocol/SealingCrypto.h"

namespace net::protocol {

class HostCrypto : public SealingCrypto {
public:
  std::optional<Bytes> encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) override;
  std::optional<Bytes> sha256(const Bytes& data) override;
  std::optional<Bytes> sha512(const Bytes& data) override;
};

}  // namespace net::protocol

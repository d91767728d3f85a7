// A sealing crypto provider that offers only the four basic calls, each straight on host::cipher
// (as a host bridge does), so sealing takes its general paths instead of DirectCrypto's in-place
// ones. Tests may derive from it to change one call.
#pragma once

#include "net/protocol/SealingCrypto.h"

#include "host/Cipher.h"

namespace nettest {

class HostCipherCrypto : public net::protocol::SealingCrypto {
public:
  using Bytes = net::protocol::Bytes;
  std::optional<Bytes> encrypt(const Bytes& d, const Bytes& k, const Bytes& v) override {
    return host::cipher::encryptBinary(d, k, v);
  }
  std::optional<Bytes> decrypt(const Bytes& d, const Bytes& k, const Bytes& v) override {
    return host::cipher::decryptBinary(d, k, v);
  }
  std::optional<Bytes> sha256(const Bytes& d) override { return host::cipher::sha256(d); }
  std::optional<Bytes> sha512(const Bytes& d) override { return host::cipher::sha512(d); }
};

}  // namespace nettest

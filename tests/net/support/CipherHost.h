// A host that offers exactly the binary cipher and the digests (on host::cipher), installed for
// the lifetime of the object, and one that offers nothing.
#pragma once

#include "host/Cipher.h"
#include "host/Host.h"

namespace nettest {

class CipherHost : public host::Host {
public:
  CipherHost() { host::install(this); }
  ~CipherHost() override { host::install(nullptr); }
  CipherHost(const CipherHost&) = delete;
  CipherHost& operator=(const CipherHost&) = delete;

  std::optional<host::Bytes> encryptBinary(const host::Bytes& d, const host::Bytes& k, const host::Bytes& v) override {
    return host::cipher::encryptBinary(d, k, v);
  }
  std::optional<host::Bytes> decryptBinary(const host::Bytes& d, const host::Bytes& k, const host::Bytes& v) override {
    return host::cipher::decryptBinary(d, k, v);
  }
  std::optional<host::Bytes> sha256(const host::Bytes& d) override { return host::cipher::sha256(d); }
  std::optional<host::Bytes> sha512(const host::Bytes& d) override { return host::cipher::sha512(d); }
};

}  // namespace nettest

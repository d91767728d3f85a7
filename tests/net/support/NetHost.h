// A host for the transport tests: the binary and text ciphers and the digests (host::cipher), a
// fixed per-installation key and a network switch. Installed for the lifetime of the object.
#pragma once

#include "net/support/CipherHost.h"

namespace nettest {

class NetHost : public CipherHost {
public:
  std::optional<std::string> getUniqueKey() override { return uniqueKey; }
  std::optional<int> isNetworkAvailable() override { return network ? 1 : 0; }
  std::optional<std::string> encrypt(const std::string& key, const host::Bytes& data,
                                     const host::Bytes& vector) override {
    return host::cipher::encryptText(key, data, vector);
  }
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const host::Bytes& vector) override {
    return host::cipher::decryptText(key, cipherText, vector);
  }
  std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText,
                                 const host::Bytes& vector) override {
    return host::cipher::decryptText(key, cipherText, vector).has_value();
  }

  std::string uniqueKey = "0123456789abcdef0123456789abcdef";
  bool network = true;
};

}  // namespace nettest

// Hosts for the encrypted-store tests.
//
// CipherTestHost offers the text cipher, binary cipher and digests of the real desktop host
// (host::cipher: AES-256-GCM text, AES-256-CBC binary, SHA-2), each switchable off to play a
// host that lacks the method. PlainTextHost is TEST-ONLY: its text "cipher" is the identity, so
// a test can put any plain text (broken JSON, a non-object) where the document is read.
// HostInstall installs a host for the lifetime of the object and uninstalls it afterwards.
#pragma once

#include "host/Host.h"

namespace testsupport {

class CipherTestHost : public host::Host {
public:
  bool offerTextCipher = true;
  bool offerTryDecrypt = true;
  bool offerBinaryCipher = true;
  bool offerDigests = true;
  int encryptCalls = 0;

  std::optional<std::string> encrypt(const std::string& key, const host::Bytes& data,
                                     const host::Bytes& vector) override;
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const host::Bytes& vector) override;
  std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText,
                                 const host::Bytes& vector) override;
  std::optional<host::Bytes> encryptBinary(const host::Bytes& data, const host::Bytes& key,
                                           const host::Bytes& vector) override;
  std::optional<host::Bytes> decryptBinary(const host::Bytes& data, const host::Bytes& key,
                                           const host::Bytes& vector) override;
  std::optional<host::Bytes> sha256(const host::Bytes& data) override;
  std::optional<host::Bytes> sha512(const host::Bytes& data) override;
};

// TEST-ONLY identity text cipher (see above); digests as CipherTestHost.
class PlainTextHost : public CipherTestHost {
public:
  std::optional<std::string> encrypt(const std::string& key, const host::Bytes& data,
                                     const host::Bytes& vector) override;
  std::optional<std::string> decrypt(const std::string& key, const std::string& cipherText,
                                     const host::Bytes& vector) override;
  std::optional<bool> tryDecrypt(const std::string& key, const std::string& cipherText,
                                 const host::Bytes& vector) override;
};

class HostInstall {
public:
  explicit HostInstall(host::Host& h) { host::install(&h); }
  ~HostInstall() { host::install(nullptr); }
  HostInstall(const HostInstall&) = delete;
  HostInstall& operator=(const HostInstall&) = delete;
};

}  // namespace testsupport

/*
 * Each CipherTestHost override looks at its switch first and returns an empty optional when it is
 * off; otherwise it passes the arguments on to host::cipher. The PlainTextHost overrides consult
 * no switch and ignore key and vector, while binary ciphers and digests are inherited.
 */
#include "zkextension/support/CipherTestHost.h"

#include "host/Cipher.h"

namespace testsupport {

std::optional<std::string> CipherTestHost::encrypt(const std::string& key, const host::Bytes& data,
                                                   const host::Bytes& vector) {
  if (!offerTextCipher) return std::nullopt;
  // Counts only calls that got past the switch, and does so before the cipher runs, whatever its
  // result.
  ++encryptCalls;
  return host::cipher::encryptText(key, data, vector);
}

std::optional<std::string> CipherTestHost::decrypt(const std::string& key, const std::string& cipherText,
                                                   const host::Bytes& vector) {
  if (!offerTextCipher) return std::nullopt;
  // An empty result can also mean that the text did not decrypt, not just that the method is
  // switched off.
  return host::cipher::decryptText(key, cipherText, vector);
}

std::optional<bool> CipherTestHost::tryDecrypt(const std::string& key, const std::string& cipherText,
                                               const host::Bytes& vector) {
  if (!offerTryDecrypt) return std::nullopt;
  // Here the two cases stay apart: empty means not offered, false means the text did not decrypt.
  return host::cipher::decryptText(key, cipherText, vector).has_value();
}

std::optional<host::Bytes> CipherTestHost::encryptBinary(const host::Bytes& data, const host::Bytes& key,
                                                         const host::Bytes& vector) {
  if (!offerBinaryCipher) return std::nullopt;
  // Data comes before the key here, unlike in the text calls. Both are Bytes, so swapping them
  // would still compile.
  return host::cipher::encryptBinary(data, key, vector);
}

std::optional<host::Bytes> CipherTestHost::decryptBinary(const host::Bytes& data, const host::Bytes& key,
                                                         const host::Bytes& vector) {
  if (!offerBinaryCipher) return std::nullopt;
  return host::cipher::decryptBinary(data, key, vector);
}

std::optional<host::Bytes> CipherTestHost::sha256(const host::Bytes& data) {
  if (!offerDigests) return std::nullopt;
  return host::cipher::sha256(data);
}

std::optional<host::Bytes> CipherTestHost::sha512(const host::Bytes& data) {
  if (!offerDigests) return std::nullopt;
  return host::cipher::sha512(data);
}

std::optional<std::string> PlainTextHost::encrypt(const std::string&, const host::Bytes& data, const host::Bytes&) {
  ++encryptCalls;
  return std::string(data.begin(), data.end());
}

std::optional<std::string> PlainTextHost::decrypt(const std::string&, const std::string& cipherText,
                                                  const host::Bytes&) {
  return cipherText;
}

std::optional<bool> PlainTextHost::tryDecrypt(const std::string&, const std::string&, const host::Bytes&) {
  // Accepts any text, so a test's broken document is not turned away at this check.
  return true;
}

}  // namespace testsupport

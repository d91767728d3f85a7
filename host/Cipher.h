// The cipher and digest functions behind the desktop host (and the content build tool): a text
// cipher (AES-256-GCM, printable output), a binary cipher (AES-256-CBC with PKCS#7 padding) and
// the SHA-2 digests, all on OpenSSL's EVP interface. Stateless free functions; they own nothing.
//
// Text cipher format: base64(nonce[12] || cipher text || tag[16]). The key is the SHA-256 of the
// key text; each call draws a fresh random nonce, so equal inputs give different outputs. The
// given vector is bound in as associated data: decryption needs the same vector.
//
// Not for: password hashing or key stretching (the key text is hashed once, no salt), nor for
// keys that must be kept from the process itself.
#pragma once

#include "host/Host.h"

#include <optional>
#include <string>

namespace host::cipher {

inline constexpr std::size_t kTextNonceSize = 12;
inline constexpr std::size_t kTextTagSize = 16;
inline constexpr std::size_t kBinaryKeySize = 32;
inline constexpr std::size_t kBinaryVectorSize = 16;

// AES-256-GCM under SHA-256(keyText); none only when the cipher or the random source fails.
std::optional<std::string> encryptText(const std::string& keyText, const Bytes& data, const Bytes& associated);

// The plain text of encryptText's output; none when the text is not base64, is shorter than the
// nonce and tag, or the tag does not verify (wrong key, wrong vector, altered text).
std::optional<std::string> decryptText(const std::string& keyText, const std::string& cipherText,
                                       const Bytes& associated);

// AES-256-CBC with PKCS#7 padding. None when the key is not 32 bytes or the vector not 16 bytes,
// and (decrypt) when the data is not a whole number of blocks or its padding is bad.
std::optional<Bytes> encryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector);
std::optional<Bytes> decryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector);

Bytes sha256(const Bytes& data);  // 32 bytes
Bytes sha512(const Bytes& data);  // 64 bytes

}  // namespace host::cipher

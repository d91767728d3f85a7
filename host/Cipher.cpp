/*
 * Encrypts, decrypts and hashes byte buffers through OpenSSL's EVP calls. The text pair hashes its
 * key text into an AES-256 key and packs nonce, body and tag into one base64 string; the binary
 * pair shares a single CBC routine and takes its key and vector raw. Cipher failures come back as
 * an empty optional, and the contexts free themselves on each return path.
 */
#include "host/Cipher.h"

#include "core/Base64.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace host::cipher {
namespace {

struct ContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// EVP takes lengths as int, so a larger size has to be refused before the casts below.
bool fitsInt(std::size_t size) {
  return size <= static_cast<std::size_t>(INT_MAX);
}

// An empty result means failure; a successful digest has the fixed size of its type.
Bytes digest(const EVP_MD* type, const Bytes& data) {
  Bytes out(static_cast<std::size_t>(EVP_MD_get_size(type)));
  unsigned int length = 0;
  const int ok = EVP_Digest(data.data(), data.size(), out.data(), &length, type, nullptr);
  // A digest of memory only fails when the library cannot allocate: a broken process.
  if (ok != 1) return {};
  out.resize(length);
  return out;
}

// Turns key text of any length, even empty, into the 32 bytes AES-256 needs.
Bytes textKey(const std::string& keyText) {
  return sha256(Bytes(keyText.begin(), keyText.end()));
}

// Serves both directions; the flag picks encryption or decryption. Key and vector sizes are
// checked first because EVP gets bare pointers and would read past a short buffer.
std::optional<Bytes> runCbc(bool encrypting, const Bytes& data, const Bytes& key, const Bytes& vector) {
  if (key.size() != kBinaryKeySize || vector.size() != kBinaryVectorSize || !fitsInt(data.size())) {
    return std::nullopt;
  }
  Context context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), vector.data(), encrypting ? 1 : 0) !=
      1) {
    return std::nullopt;
  }
  // One spare block leaves room for the padding, which adds 1 to 16 bytes: 20 bytes encrypt to 32,
  // and 16 also to 32.
  Bytes out(data.size() + kBinaryVectorSize);
  int written = 0;
  if (EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1) {
    return std::nullopt;
  }
  int tail = 0;
  // Encrypting, this writes the padded last block; decrypting, it checks and strips the padding,
  // and fails if that is malformed. The final size is known only now.
  if (EVP_CipherFinal_ex(context.get(), out.data() + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + tail));
  return out;
}

}  // namespace

std::optional<std::string> encryptText(const std::string& keyText, const Bytes& data, const Bytes& associated) {
  if (!fitsInt(data.size()) || !fitsInt(associated.size())) return std::nullopt;
  const Bytes key = textKey(keyText);
  // The whole message is built in one buffer. Five bytes of data take 12 + 5 + 16 = 33 bytes,
  // which is 44 characters of base64.
  Bytes out(kTextNonceSize + data.size() + kTextTagSize);
  std::uint8_t* nonce = out.data();
  if (RAND_bytes(nonce, static_cast<int>(kTextNonceSize)) != 1) return std::nullopt;

  Context context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  // The order matters: choose the cipher, set the nonce length, and only then give the key and
  // nonce.
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kTextNonceSize), nullptr) != 1 ||
      EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1) {
    return std::nullopt;
  }
  int written = 0;
  // A null output buffer marks these bytes as associated data: they count toward the tag but are
  // not part of the output. They must go in before the body.
  if (!associated.empty() && EVP_EncryptUpdate(context.get(), nullptr, &written, associated.data(),
                                               static_cast<int>(associated.size())) != 1) {
    return std::nullopt;
  }
  std::uint8_t* body = out.data() + kTextNonceSize;
  written = 0;
  if (EVP_EncryptUpdate(context.get(), body, &written, data.data(), static_cast<int>(data.size())) != 1) {
    return std::nullopt;
  }
  int tail = 0;
  if (EVP_EncryptFinal_ex(context.get(), body + written, &tail) != 1) return std::nullopt;
  // GCM does not pad, so the body is exactly as long as the data and the tag's place right after
  // it is fixed.
  if (static_cast<std::size_t>(written + tail) != data.size()) return std::nullopt;
  std::uint8_t* tag = body + data.size();
  // The tag exists only once the final step has run.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTextTagSize), tag) != 1) {
    return std::nullopt;
  }
  return core::base64::encode(out);
}

std::optional<std::string> decryptText(const std::string& keyText, const std::string& cipherText,
                                       const Bytes& associated) {
  const std::optional<Bytes> sealed = core::base64::decode(cipherText);
  // The shortest valid message is 28 bytes, a nonce and a tag around an empty body. This check
  // also keeps the subtraction below from wrapping.
  if (!sealed || sealed->size() < kTextNonceSize + kTextTagSize) return std::nullopt;
  if (!fitsInt(sealed->size()) || !fitsInt(associated.size())) return std::nullopt;
  const std::size_t bodySize = sealed->size() - kTextNonceSize - kTextTagSize;
  const std::uint8_t* nonce = sealed->data();
  const std::uint8_t* body = nonce + kTextNonceSize;
  // The tag control takes a non-const buffer; hand it a copy.
  Bytes tag(body + bodySize, body + bodySize + kTextTagSize);
  const Bytes key = textKey(keyText);

  Context context(EVP_CIPHER_CTX_new());
  if (!context) return std::nullopt;
  if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kTextNonceSize), nullptr) != 1 ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1) {
    return std::nullopt;
  }
  int written = 0;
  if (!associated.empty() && EVP_DecryptUpdate(context.get(), nullptr, &written, associated.data(),
                                               static_cast<int>(associated.size())) != 1) {
    return std::nullopt;
  }
  // Decrypted bytes land here before the tag is checked, so plain must not leave the function
  // until the final step succeeds.
  std::string plain(bodySize, '\0');
  auto* plainBytes = reinterpret_cast<unsigned char*>(plain.data());
  written = 0;
  if (EVP_DecryptUpdate(context.get(), plainBytes, &written, body, static_cast<int>(bodySize)) != 1) {
    return std::nullopt;
  }
  // The expected tag has to be set before the final step, which compares against it.
  if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTextTagSize), tag.data()) != 1) {
    return std::nullopt;
  }
  int tail = 0;
  // The final step checks the tag; a mismatch means wrong key, wrong vector or altered text.
  if (EVP_DecryptFinal_ex(context.get(), plainBytes + written, &tail) != 1) return std::nullopt;
  plain.resize(static_cast<std::size_t>(written + tail));
  return plain;
}

std::optional<Bytes> encryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return runCbc(true, data, key, vector);
}

std::optional<Bytes> decryptBinary(const Bytes& data, const Bytes& key, const Bytes& vector) {
  // Padding makes any CBC output at least one block long and a multiple of 16, so an empty or
  // uneven input cannot have come from encryptBinary.
  if (data.empty() || data.size() % kBinaryVectorSize != 0) return std::nullopt;
  return runCbc(false, data, key, vector);
}

// Returns an empty buffer if the digest fails, which textKey would pass on as the key.
Bytes sha256(const Bytes& data) {
  return digest(EVP_sha256(), data);
}
Bytes sha512(const Bytes& data) {
  return digest(EVP_sha512(), data);
}

}  // namespace host::cipher

/*
 * Encrypts and decrypts with AES-256-CBC and computes SHA-256 and SHA-512 through OpenSSL. The
 * forms on Bytes and the in-place forms all end in runCbc or runDigest, which borrow a context
 * belonging to the calling thread and set it up afresh for each message. The fetched algorithms
 * are shared by the whole process, the contexts are not, so threads need no lock between them.
 * Failures come back as an empty optional or false.
 */
#include "net/protocol/DirectCrypto.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>

namespace net::protocol {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kBlock = 16;

// Fetched once per process; the implicit fetch behind EVP_aes_256_cbc() and EVP_sha512() would
// look the algorithm up again on every call.
const EVP_CIPHER* aes256Cbc() {
  // A failed fetch is remembered as well: the pointer stays null and every later call in the
  // process fails.
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  return cipher;
}
const EVP_MD* digestType(bool wide) {
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  static EVP_MD* const sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
  return wide ? sha512 : sha256;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// One context per direction and thread, set to the cipher on first use; each call only sets the
// key and vector.
EVP_CIPHER_CTX* cipherContext(bool encrypting) {
  // The contexts are freed when their thread ends.
  thread_local std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> contexts[2];
  auto& slot = contexts[encrypting ? 1 : 0];
  if (!slot) {
    const EVP_CIPHER* cipher = aes256Cbc();
    if (!cipher) return nullptr;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
    // The slot is filled only after this succeeds, so a failure leaves it empty and the next call
    // tries again.
    if (!context || EVP_CipherInit_ex2(context.get(), cipher, nullptr, nullptr, encrypting ? 1 : 0, nullptr) != 1) {
      return nullptr;
    }
    slot = std::move(context);
  }
  return slot.get();
}

EVP_MD_CTX* digestContext() {
  thread_local std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  return context.get();
}

std::optional<std::size_t> runCbc(bool encrypting, const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                  const std::uint8_t* key, const std::uint8_t* vector) {
  // OpenSSL counts in int, and padding can add a whole block, so the limit leaves room for written
  // + tail as well.
  if (length > static_cast<std::size_t>(INT_MAX) - kBlock) return std::nullopt;
  EVP_CIPHER_CTX* context = cipherContext(encrypting);
  if (!context) return std::nullopt;
  // A null cipher keeps the one set in cipherContext. Giving key and vector again starts a new
  // message and discards what a failed call may have left in the context.
  if (EVP_CipherInit_ex2(context, nullptr, key, vector, encrypting ? 1 : 0, nullptr) != 1) return std::nullopt;
  int written = 0;
  if (EVP_CipherUpdate(context, out, &written, in, static_cast<int>(length)) != 1) return std::nullopt;
  int tail = 0;
  // Encrypting, this writes the padded last block: 20 bytes give 16 from the update and 16 here,
  // 32 in all. Decrypting, it checks and removes the padding, so a failure may come after
  // plaintext has already been written to out.
  if (EVP_CipherFinal_ex(context, out + written, &tail) != 1) return std::nullopt;
  return static_cast<std::size_t>(written + tail);
}

// The digest buffer must hold 64 bytes when wide, otherwise 32; the length OpenSSL reports is
// compared with that same size.
bool runDigest(bool wide, const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
  EVP_MD_CTX* context = digestContext();
  const EVP_MD* type = digestType(wide);
  if (!context || !type) return false;
  unsigned int written = 0;
  return EVP_DigestInit_ex2(context, type, nullptr) == 1 && EVP_DigestUpdate(context, data, length) == 1 &&
         EVP_DigestFinal_ex(context, digest, &written) == 1 && written == (wide ? 64u : 32u);
}

// The calls underneath take bare pointers and cannot see sizes; without this test a short key or
// vector would be read past its end.
bool keyAndVectorFit(const Bytes& key, const Bytes& vector) {
  return key.size() == kKeySize && vector.size() == kBlock;
}

}  // namespace

std::optional<std::size_t> DirectCrypto::encryptCbc(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                                    const std::uint8_t* key, const std::uint8_t* vector) {
  return runCbc(true, in, length, out, key, vector);
}

std::optional<std::size_t> DirectCrypto::decryptCbc(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                                    const std::uint8_t* key, const std::uint8_t* vector) {
  // Padding is added even to empty data, so genuine ciphertext has at least one block and no
  // partial one.
  if (length == 0 || length % kBlock != 0) return std::nullopt;
  return runCbc(false, in, length, out, key, vector);
}

bool DirectCrypto::sha256Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
  return runDigest(false, data, length, digest);
}

bool DirectCrypto::sha512Digest(const std::uint8_t* data, std::size_t length, std::uint8_t* digest) {
  return runDigest(true, data, length, digest);
}

std::optional<Bytes> DirectCrypto::encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  if (!keyAndVectorFit(key, vector)) return std::nullopt;
  // Padding adds 1 to 16 bytes: 16 bytes of data become 32, 17 also become 32. The resize below
  // cuts off what was not used.
  Bytes out(data.size() + kBlock);
  const auto written = encryptCbc(data.data(), data.size(), out.data(), key.data(), vector.data());
  if (!written) return std::nullopt;
  out.resize(*written);
  return out;
}

std::optional<Bytes> DirectCrypto::decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  if (!keyAndVectorFit(key, vector)) return std::nullopt;
  Bytes out(data.size());
  const auto written = decryptCbc(data.data(), data.size(), out.data(), key.data(), vector.data());
  if (!written) return std::nullopt;
  out.resize(*written);
  return out;
}

std::optional<Bytes> DirectCrypto::sha256(const Bytes& data) {
  Bytes digest(32);
  if (!sha256Digest(data.data(), data.size(), digest.data())) return std::nullopt;
  return digest;
}

std::optional<Bytes> DirectCrypto::sha512(const Bytes& data) {
  Bytes digest(64);
  if (!sha512Digest(data.data(), data.size(), digest.data())) return std::nullopt;
  return digest;
}

// The ciphertext becomes the end of the buffer; whatever stood after at + length is overwritten or
// cut off. On failure the buffer stays enlarged and its bytes from at onwards cannot be relied on.
bool DirectCrypto::encryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                                  const CipherVector& vector) {
  buffer.resize(at + length + kBlock);  // room for the padding block
  // Taken after the resize, which may move the storage.
  std::uint8_t* data = buffer.data() + at;
  const auto written = encryptCbc(data, length, data, key.data(), vector.data());
  if (!written) return false;
  buffer.resize(at + *written);
  return true;
}

// The caller must keep at + length within the buffer. Success drops the padding and everything
// behind the range; failure leaves the size alone, though the bytes may have changed.
bool DirectCrypto::decryptInPlace(Bytes& buffer, std::size_t at, std::size_t length, const CipherKey& key,
                                  const CipherVector& vector) {
  std::uint8_t* data = buffer.data() + at;
  const auto written = decryptCbc(data, length, data, key.data(), vector.data());
  if (!written) return false;
  buffer.resize(at + *written);
  return true;
}

bool DirectCrypto::sha256Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest) {
  return sha256Digest(data, length, digest.data());
}

bool DirectCrypto::sha512Of(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 64>& digest) {
  return sha512Digest(data, length, digest.data());
}

}  // namespace net::protocol

#include "net/protocol/DirectCrypto.h"

#include "host/Cipher.h"

namespace net::protocol {

std::optional<Bytes> DirectCrypto::encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return host::cipher::encryptBinary(data, key, vector);
}
std::optional<Bytes> DirectCrypto::decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return host::cipher::decryptBinary(data, key, vector);
}
std::optional<Bytes> DirectCrypto::sha256(const Bytes& data) { return host::cipher::sha256(data); }
std::optional<Bytes> DirectCrypto::sha512(const Bytes& data) { return host::cipher::sha512(data); }

}  // namespace net::protocol

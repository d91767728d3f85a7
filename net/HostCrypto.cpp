/*
 * Forwards each cipher and digest call to whichever host is current at that moment; nothing is
 * kept between calls, and an empty optional from the host reaches the caller unchanged.
 */
#include "net/HostCrypto.h"

#include "host/Host.h"

namespace net::protocol {

std::optional<Bytes> HostCrypto::encrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return host::current().encryptBinary(data, key, vector);
}
std::optional<Bytes> HostCrypto::decrypt(const Bytes& data, const Bytes& key, const Bytes& vector) {
  return host::current().decryptBinary(data, key, vector);
}
std::optional<Bytes> HostCrypto::sha256(const Bytes& data) {
  return host::current().sha256(data);
}
std::optional<Bytes> HostCrypto::sha512(const Bytes& data) {
  return host::current().sha512(data);
}

}  // namespace net::protocol

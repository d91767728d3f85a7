// A throw-away self-signed certificate for 127.0.0.1 (and "localhost"), made with OpenSSL when a
// test needs one and written as PEM files into a folder the test owns. Serves as the server's
// certificate and, for the client, as the only authority to trust.
#pragma once

#include <cstddef>
#include <string>

namespace servertest {

struct SelfSignedCertificate {
  std::string certificateFile;
  std::string privateKeyFile;

  // Writes "<name>-cert.pem" and "<name>-key.pem" into `folder`; empty paths on failure. A
  // `commentBytes` above zero adds a comment of that size, for a certificate larger than the
  // socket buffers hold.
  static SelfSignedCertificate create(const std::string& folder, const std::string& name, std::size_t commentBytes = 0);
  bool ok() const { return !certificateFile.empty(); }
};

}  // namespace servertest

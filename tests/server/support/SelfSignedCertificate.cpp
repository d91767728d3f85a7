/*
 * Makes a P-256 key and an X.509 certificate signed with that same key, then writes both as PEM
 * files. OpenSSL objects and output streams sit in unique_ptrs, so an early return releases
 * whatever was made up to then. Order matters: the public key goes in before the extensions, and
 * the signature comes last.
 */
#include "server/support/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <string>

namespace servertest {

namespace {

struct Closer {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(X509* cert) const { X509_free(cert); }
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool addExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate is passed as both issuer and subject because it signs itself; the "hash" key
  // identifier is computed from its public key, which must already be set.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!extension) return false;
  // X509_add_ext stores a copy, so the extension is freed here whether or not it was added; -1
  // appends it at the end.
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

}  // namespace

SelfSignedCertificate SelfSignedCertificate::create(const std::string& folder, const std::string& name,
                                                    std::size_t commentBytes) {
  std::unique_ptr<EVP_PKEY, Closer> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, Closer> cert(X509_new());
  if (!key || !cert) return {};
  // The field counts from zero: 2 means version 3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Valid from one hour ago, which tolerates a clock running slightly behind, until 24 hours from
  // now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* subject = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1,
                             0);
  X509_set_issuer_name(cert.get(), subject);
  if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      !addExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
      !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
      !addExtension(cert.get(), NID_subject_key_identifier, "hash"))
    return {};
  if (commentBytes > 0 && !addExtension(cert.get(), NID_netscape_comment, std::string(commentBytes, 'c').c_str()))
    return {};
  // The signature covers everything set above, so any field changed after this line would make it
  // invalid. X509_sign returns the signature size, 0 on failure.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return {};

  SelfSignedCertificate files{folder + "/" + name + "-cert.pem", folder + "/" + name + "-key.pem"};
  std::unique_ptr<std::FILE, Closer> certOut(std::fopen(files.certificateFile.c_str(), "wb"));
  std::unique_ptr<std::FILE, Closer> keyOut(std::fopen(files.privateKeyFile.c_str(), "wb"));
  if (!certOut || !keyOut || PEM_write_X509(certOut.get(), cert.get()) != 1 ||
      PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
    return {};
  return files;
}

}  // namespace servertest

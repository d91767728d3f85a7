// A host for the transport tests: the binary cipher and digests (host::cipher), a fixed
// per-installation key and a network switch. Installed for the lifetime of the object.
#pragma once

#include "net/support/CipherHost.h"

namespace nettest {

class NetHost : public CipherHost {
public:
  std::optional<std::string> getUniqueKey() override { return uniqueKey; }
  std::optional<int> isNetworkAvailable() override { return network ? 1 : 0; }

  std::string uniqueKey = "0123456789abcdef0123456789abcdef";
  bool network = true;
};

}  // namespace nettest

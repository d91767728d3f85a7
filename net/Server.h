// One server of the directory: its base address (scheme, host and port, no path). Reference
// counted; the transport's list of known servers and its current account and game servers hold it.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <string>

namespace net {

class Server : public engine::Ref {
public:
  static engine::RefPtr<Server> create(std::string baseAddress);
  const std::string& getBaseAddress() const { return baseAddress_; }

private:
  explicit Server(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}
  std::string baseAddress_;
};

}  // namespace net

// AddressSlots: counts the open connections of each client address; acquire says whether one more
// is within the address's share. Every acquire is matched by a release. Thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace server {

class AddressSlots {
public:
  explicit AddressSlots(std::size_t perAddress) : perAddress_(perAddress) {}
  bool acquire(const std::string& address);
  void release(const std::string& address);

private:
  std::size_t perAddress_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
};

} // namespace server

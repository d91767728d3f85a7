/*
 * Counts open connections per address under one mutex; a refused acquire is counted too, so it
 * also needs its release.
 */
#include "server/AddressSlots.h"

namespace server {

bool AddressSlots::acquire(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ++open_[address] <= perAddress_;
}

void AddressSlots::release(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = open_.find(address);
  if (found == open_.end()) return;
  if (--found->second == 0) open_.erase(found);
}

} // namespace server

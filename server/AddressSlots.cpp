/*
 * Counts open connections per address in one mutex-guarded map, which keeps an entry only while
 * its count is above zero.
 */
#include "server/AddressSlots.h"

namespace server {

AddressSlots::Place AddressSlots::acquire(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::size_t& open = open_[address];
  if (open >= ceiling_) {
    // With a ceiling of 0 the lookup above has just made this entry, so it is removed again.
    if (open == 0) open_.erase(address);
    return Place::Refused;
  }
  ++open;
  return open <= share_ ? Place::Within : Place::Over;
}

void AddressSlots::release(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = open_.find(address);
  if (found == open_.end()) return;
  if (--found->second == 0) open_.erase(found);
}

}  // namespace server

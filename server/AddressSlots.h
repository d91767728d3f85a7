// AddressSlots: counts the open connections of each client address and places each new one: within
// the address's share (full deadline and keep-alive), over it (one quick request: many players may
// share one address), or refused outright once the address holds its ceiling, so that one address
// cannot hold more than that many connections however fast it opens them. Every Within or Over
// place is matched by a release; a refused one holds nothing. Thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace server {

class AddressSlots {
public:
  enum class Place { Within, Over, Refused };

  // `share` connections of one address are within its share, up to `ceiling` are kept at all.
  AddressSlots(std::size_t share, std::size_t ceiling) : share_(share), ceiling_(ceiling) {}
  Place acquire(const std::string& address);
  void release(const std::string& address);

private:
  std::size_t share_;
  std::size_t ceiling_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> open_;
};

}  // namespace server

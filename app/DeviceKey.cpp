/*
 * Turns the host's key into a store key by dropping dashes and repeating the rest.
 */
#include "app/DeviceKey.h"

#include <algorithm>

namespace app {

std::string deriveStoreKey(const std::string& hostKey) {
  std::string key;
  key.reserve(32);
  for (char c : hostKey) {
    if (c != '-') key.push_back(c);
  }
  // An empty text would add 0 characters on each pass, and the loop below would never end.
  if (key.empty()) return key;
  while (key.size() < 32) {
    // Each pass doubles the text, and the last one takes only what is missing: 5 characters grow
    // to 10, 20 and then 32.
    const std::size_t take = std::min(key.size(), 32 - key.size());
    key.append(key, 0, take);
  }
  return key;
}

}  // namespace app

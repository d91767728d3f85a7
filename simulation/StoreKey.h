// Indexed store keys ("i_%d", "tut_id_%d", ...) formed from a format with one integer, as the
// simulation's savers and readers write them. Header only; no state.
#pragma once

#include <cstdio>
#include <string>

namespace simulation {

inline std::string storeKey(const char* format, int i) {
  char key[40];
  std::snprintf(key, sizeof key, format, i);
  return key;
}

}  // namespace simulation

// The store key derived from the host's per-installation key: dashes removed, then the text
// repeated onto itself until it is 32 characters long. Pure, so the padding rule is a table test.
#pragma once

#include <string>

namespace app {

// Derives the 32-character key. A key longer than 32 characters (after removing dashes) keeps
// its length. An empty key (a host with no key, or one made only of dashes) cannot be padded:
// it yields an empty text, and the caller falls back to a key of its own.
std::string deriveStoreKey(const std::string& hostKey);

}  // namespace app

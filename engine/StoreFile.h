// The on-disk form of the engine's key-value store: a fixed header (magic "TVKV", format
// version, payload length, SHA-256 of the payload) followed by the typed entries.
//
// decode() accepts a file only when every header field and the digest match and the payload
// parses to its last byte, so a truncated, zero-filled, bit-flipped or foreign file is always
// refused with a reason. It owns nothing and does no I/O; reading and writing files is the
// caller's (see AtomicFileWriter).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One stored value. Integers are kept 64-bit; the store's int accessors narrow them.
using StoreValue = std::variant<bool, std::int64_t, float, double, std::string, std::vector<std::uint8_t>>;
using StoreEntries = std::map<std::string, StoreValue, std::less<>>;

namespace storefile {

inline constexpr char kMagic[4] = {'T', 'V', 'K', 'V'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 32;

std::string encode(const StoreEntries& entries);

// The entries of a well-formed file, or none with the reason in *reason.
std::optional<StoreEntries> decode(std::string_view file, std::string* reason);

}  // namespace storefile
}  // namespace engine

// Which links the desktop host hands to the system's opener: absolute http:// and https:// links
// only, made of printable ASCII with a non-empty host. Everything else (file:, javascript:,
// custom schemes, relative links, control characters, white space, non-ASCII bytes) is refused,
// so a link taken from content or a server reply cannot make the opener run or open anything
// local. A pure function; it owns nothing and does not percent-decode or resolve anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

inline constexpr std::size_t kMaxLinkLength = 4096;

// The link to open, with its scheme in lower case ("HTTP://a" → "http://a"), or none when the
// link is refused.
std::optional<std::string> openableLink(std::string_view link);

}  // namespace host

// FieldLimits: how long the texts of the protocol may be, written once for the screens that let
// the player type them and for the server that stores them. Every limit counts characters (Unicode
// code points of valid UTF-8), never bytes, on both sides: a name of 19 CJK characters that the
// account screen takes is a name of 19 characters to the server too.
//
// Not for: what a field accepts besides its length (the screens' filters, the server's rules).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace net::protocol {

inline constexpr std::size_t kMaxPlayerNameChars = 19;  // the village name (account screen, request 60)
inline constexpr std::size_t kMaxClanNameChars = 15;    // a clan's name (clan screen, request 79)
inline constexpr std::size_t kMaxSloganChars = 29;      // a clan's slogan (requests 79 and 83)
inline constexpr std::size_t kShortFormChars = 3;       // a clan's short form: letters and digits
inline constexpr std::size_t kClanCodeChars = 8;        // an invitation code: letters and digits
inline constexpr std::size_t kPlayerCodeChars = 8;      // the player code of reply 151

// The number of characters of a valid UTF-8 text; none when the text is not valid UTF-8
// (a stray continuation byte, a truncated sequence, an overlong form, a surrogate, a code point
// above U+10FFFF).
std::optional<std::size_t> utf8Characters(const std::string& text);
// Whether the text is valid UTF-8 of at most `maxChars` characters.
bool fitsLimit(const std::string& text, std::size_t maxChars);

}  // namespace net::protocol

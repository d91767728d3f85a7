// The strict decoder behind core::base64::decode, for a text that has no white space: whole
// groups of four characters of the standard alphabet, '=' only as the last one or two characters.
// Anything else is refused, exactly where OpenSSL's block decoder, which the format used before,
// refuses it once its own leniencies are checked away (see Base64.cpp).
//
// Two ways to the same result: a portable one that decodes a group at a time through lookup
// tables, and one that decodes 32 characters at a time with AVX2 vector instructions, used when
// the processor has them. Both are here so that tests can hold each to the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace core::base64 {

// The decoded length of a text of whole groups, or 0 when its length is not whole groups.
std::size_t decodedLength(std::string_view text);

// Decodes `text` (no white space) into `out`, which has room for decodedLength(text) bytes;
// returns false when the text is not strict base64. On failure `out` holds undefined bytes.
bool decodeGroups(std::string_view text, std::uint8_t* out);

// The ways, for tests: the portable one, and the vector one (64 characters a step with AVX-512
// byte permutes where the processor has them, then 32 a step with AVX2, falling back to the
// portable one where the processor lacks AVX2; wideAvailable() says whether it has AVX2).
bool decodeGroupsPortable(std::string_view text, std::uint8_t* out);
bool decodeGroupsWide(std::string_view text, std::uint8_t* out);
bool wideAvailable();

}  // namespace core::base64

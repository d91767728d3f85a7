// Base64 encoding and decoding (standard alphabet, '=' padding, no line breaks written): encoding
// through OpenSSL's EVP block coder, decoding through the strict decoder of Base64Decoder.h (a
// vector path where the processor has AVX2), which refuses what the block coder's checks refused.
// Used for the store document, the settings file and packet bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::base64 {

std::string encode(const std::uint8_t* data, std::size_t length);
std::string encode(const std::vector<std::uint8_t>& data);
std::string encode(std::string_view text);

// Decodes standard base64 with its padding. Surrounding ASCII white space is ignored; any other
// character outside the alphabet, a misplaced '=', or a length that is not a multiple of four
// (after white space is removed) gives none.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
// The same into `out`, which then holds exactly the decoded bytes (its capacity is reused).
// False, with `out`'s contents undefined, where the other gives none.
bool decode(std::string_view text, std::vector<std::uint8_t>& out);

}  // namespace core::base64

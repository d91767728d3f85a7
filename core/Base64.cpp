#include "core/Base64.h"

#include "core/Base64Decoder.h"

#include <openssl/evp.h>

namespace core::base64 {

namespace {

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A text without white space, through the strict decoder (Base64Decoder.h).
bool decodeCompact(std::string_view text, std::vector<std::uint8_t>& out) {
  if (text.size() % 4 != 0) return false;
  out.resize(decodedLength(text));
  return decodeGroups(text, out.data());
}

}  // namespace

std::string encode(const std::uint8_t* data, std::size_t length) {
  // The block coder writes a closing NUL too, which lands on the string's own terminator.
  std::string out(4 * ((length + 2) / 3), '\0');
  if (length > 0) EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
  return out;
}

std::string encode(const std::vector<std::uint8_t>& data) {
  return encode(data.data(), data.size());
}

std::string encode(std::string_view text) {
  return encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Texts without white space inside (packet bodies) decode in one call; a text that has some
// (stored documents may be broken into lines) is decoded again with its white space removed.
bool decode(std::string_view text, std::vector<std::uint8_t>& out) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isAsciiSpace(text[first])) ++first;
  while (last > first && isAsciiSpace(text[last - 1])) --last;
  const std::string_view trimmed = text.substr(first, last - first);
  if (decodeCompact(trimmed, out)) return true;
  std::string compact;
  compact.reserve(trimmed.size());
  for (char c : trimmed) {
    if (!isAsciiSpace(c)) compact.push_back(c);
  }
  if (compact.size() == trimmed.size()) return false;
  return decodeCompact(compact, out);
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (!decode(text, out)) return std::nullopt;
  return out;
}

}  // namespace core::base64

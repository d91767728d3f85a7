#include "engine/Base64.h"

#include <openssl/evp.h>

#include <cctype>

namespace engine::base64 {

std::string encode(const std::uint8_t* data, std::size_t length) {
  std::string out(4 * ((length + 2) / 3), '\0');
  if (length == 0) return out;
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(length));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::string encode(const std::vector<std::uint8_t>& data) { return encode(data.data(), data.size()); }

std::string encode(std::string_view text) {
  return encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

namespace {
bool isAlphabet(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
}
}  // namespace

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    compact.push_back(c);
  }
  if (compact.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < compact.size(); ++i) {
    const char c = compact[i];
    if (c == '=') {
      // Padding only in the last two places of the text.
      if (i + 2 < compact.size()) return std::nullopt;
      ++padding;
    } else if (!isAlphabet(c) || padding > 0) {
      return std::nullopt;
    }
  }
  std::vector<std::uint8_t> out(compact.size() / 4 * 3);
  if (compact.empty()) return out;
  const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                                      static_cast<int>(compact.size()));
  if (written < 0) return std::nullopt;
  out.resize(static_cast<std::size_t>(written) - padding);
  return out;
}

}  // namespace engine::base64

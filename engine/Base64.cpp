#include "engine/Base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>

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

constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kSpace = -2;
constexpr std::int8_t kPad = -3;

// Every byte's meaning in the text: its 6-bit value, white space (skipped), padding or invalid.
constexpr std::array<std::int8_t, 256> decodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<unsigned char>(c)] = kSpace;
  table[static_cast<unsigned char>('=')] = kPad;
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = decodeTable();

}  // namespace

// One pass over the text: white space is skipped, every four characters give three bytes, and
// "=" may only close the text (at most two, nothing after them but white space).
std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t group = 0;
  int inGroup = 0;
  std::size_t characters = 0;
  int padding = 0;
  for (char c : text) {
    const std::int8_t value = kDecode[static_cast<unsigned char>(c)];
    if (value == kSpace) continue;
    ++characters;
    if (value == kPad) {
      if (++padding > 2) return std::nullopt;
      continue;
    }
    if (value == kInvalid || padding > 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++inGroup == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      out.push_back(static_cast<std::uint8_t>(group >> 8));
      out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      inGroup = 0;
    }
  }
  if (characters % 4 != 0) return std::nullopt;
  // A whole length with padding leaves three characters (two bytes) or two (one byte).
  if (padding == 1) {
    out.push_back(static_cast<std::uint8_t>(group >> 10));
    out.push_back(static_cast<std::uint8_t>(group >> 2));
  } else if (padding == 2) {
    out.push_back(static_cast<std::uint8_t>(group >> 4));
  }
  return out;
}

}  // namespace engine::base64

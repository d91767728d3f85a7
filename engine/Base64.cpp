#include "engine/Base64.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TILVANE_BASE64_AVX2 1
#endif

namespace engine::base64 {

namespace {

constexpr std::int8_t kInvalid = -1;
constexpr std::int8_t kSpace = -2;
constexpr std::int8_t kPad = -3;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte's meaning in the text: its 6-bit value, white space (skipped), padding or invalid.
constexpr std::array<std::int8_t, 256> decodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[static_cast<unsigned char>(c)] = kSpace;
  table[static_cast<unsigned char>('=')] = kPad;
  return table;
}

constexpr std::array<std::int8_t, 256> kDecode = decodeTable();

// For the group fast path: a character's six bits already in their place of the 24-bit group,
// one table per position; anything outside the alphabet has bit 31 set.
constexpr std::uint32_t kNotAlphabet = 0x80000000u;

constexpr std::array<std::uint32_t, 256> groupTable(int shift) {
  std::array<std::uint32_t, 256> table{};
  for (auto& entry : table) entry = kNotAlphabet;
  for (int i = 0; i < 64; ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint32_t>(i) << shift;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kGroup0 = groupTable(18);
constexpr std::array<std::uint32_t, 256> kGroup1 = groupTable(12);
constexpr std::array<std::uint32_t, 256> kGroup2 = groupTable(6);
constexpr std::array<std::uint32_t, 256> kGroup3 = groupTable(0);

// Whole groups of four alphabet characters from the start of `in`, three bytes each; stops
// before the first group holding anything else. Gives the characters consumed.
std::size_t decodeGroups(const unsigned char* in, std::size_t length, std::uint8_t* out) {
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    const std::uint32_t group = kGroup0[in[i]] | kGroup1[in[i + 1]] | kGroup2[in[i + 2]] | kGroup3[in[i + 3]];
    if (group & kNotAlphabet) break;
    out[0] = static_cast<std::uint8_t>(group >> 16);
    out[1] = static_cast<std::uint8_t>(group >> 8);
    out[2] = static_cast<std::uint8_t>(group);
    out += 3;
  }
  return i;
}

#ifdef TILVANE_BASE64_AVX2
// 32 alphabet characters to 24 bytes per step: classify and translate with nibble look-ups, then
// pack the six-bit values with multiply-adds. Stops before the first 32 characters holding
// anything outside the alphabet. Writes 32 bytes per step (8 past the 24 it keeps), so `out`
// needs room for 8 more bytes than are decoded. Gives the characters consumed.
__attribute__((target("avx2"))) std::size_t decodeRunsAvx2(const unsigned char* in, std::size_t length,
                                                             std::uint8_t* out) {
  // Low and high nibble classes: a character is in the alphabet exactly when they share no bit
  // (every byte of 0x80 and above has high class 0x10, which every low class holds).
  const __m256i lowClass = _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A,
                                            0x1B, 0x1B, 0x1B, 0x1A, 0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                            0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i highClass = _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08,
                                             0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  // What to add to a character to get its value, by high nibble ('/' moved to slot 1).
  const __m256i shift = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                         -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i slash = _mm256_set1_epi8(0x2F);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i pairs = _mm256_set1_epi32(0x01400140);
  const __m256i quads = _mm256_set1_epi32(0x00011000);
  const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4, 10,
                                         9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
  std::size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
    const __m256i low = _mm256_and_si256(text, nibble);
    const __m256i classes = _mm256_and_si256(_mm256_shuffle_epi8(lowClass, low), _mm256_shuffle_epi8(highClass, high));
    if (!_mm256_testz_si256(classes, classes)) break;
    const __m256i isSlash = _mm256_cmpeq_epi8(text, slash);
    const __m256i values = _mm256_add_epi8(text, _mm256_shuffle_epi8(shift, _mm256_add_epi8(isSlash, high)));
    const __m256i twelve = _mm256_maddubs_epi16(values, pairs);
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_madd_epi16(twelve, quads), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(bytes, lanes));
    out += 24;
  }
  return i;
}

// 24 bytes to 32 characters per step: spread each three bytes over four lanes of six bits with
// shuffles and multiplies, then add each value's offset to its alphabet character. Reads 32
// bytes per step, so it stops while fewer than 32 are left. Gives the bytes consumed (whole
// steps of 24).
__attribute__((target("avx2"))) std::size_t encodeRunsAvx2(const std::uint8_t* in, std::size_t length, char* out) {
  // Per 32-bit lane the bytes b1 b0 b2 b1 of one group of three.
  const __m256i spread = _mm256_setr_epi8(5, 4, 6, 5, 8, 7, 9, 8, 11, 10, 12, 11, 14, 13, 15, 14, 1, 0, 2, 1, 4, 3, 5,
                                          4, 7, 6, 8, 7, 10, 9, 11, 10);
  const __m256i shiftLanes = _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6);  // lane 0 takes bytes 0..11 at 4..15
  const __m256i firstAndThird = _mm256_set1_epi32(0x0FC0FC00);
  const __m256i firstAndThirdShift = _mm256_set1_epi32(0x04000040);
  const __m256i secondAndFourth = _mm256_set1_epi32(0x003F03F0);
  const __m256i secondAndFourthShift = _mm256_set1_epi32(0x01000010);
  // Offsets from a value to its character: A-Z, a-z, 0-9 (ten slots), '+', '/'.
  const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0, 65, 71, -4,
                                           -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
  const __m256i fiftyOne = _mm256_set1_epi8(51);
  const __m256i twentyFive = _mm256_set1_epi8(25);
  std::size_t i = 0;
  for (; i + 32 <= length; i += 24) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i groups = _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, shiftLanes), spread);
    const __m256i values =
        _mm256_or_si256(_mm256_mulhi_epu16(_mm256_and_si256(groups, firstAndThird), firstAndThirdShift),
                        _mm256_mullo_epi16(_mm256_and_si256(groups, secondAndFourth), secondAndFourthShift));
    const __m256i slot =
        _mm256_sub_epi8(_mm256_subs_epu8(values, fiftyOne), _mm256_cmpgt_epi8(values, twentyFive));
    const __m256i text = _mm256_add_epi8(values, _mm256_shuffle_epi8(offsets, slot));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), text);
    out += 32;
  }
  return i;
}

bool haveAvx2() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}
#endif

}  // namespace

std::string encode(const std::uint8_t* data, std::size_t length) {
  std::string out(4 * ((length + 2) / 3), '\0');
  if (length == 0) return out;
  std::size_t done = 0;
#ifdef TILVANE_BASE64_AVX2
  if (length >= 32 && haveAvx2()) done = encodeRunsAvx2(data, length, out.data());
#endif
  // The rest, and its padding, through OpenSSL's block coder (which also writes a closing NUL,
  // at the string's own terminator).
  if (done < length) {
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()) + done / 3 * 4, data + done,
                    static_cast<int>(length - done));
  }
  return out;
}

std::string encode(const std::vector<std::uint8_t>& data) { return encode(data.data(), data.size()); }

std::string encode(std::string_view text) {
  return encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// One pass over the text: runs of whole groups go through the fast paths, the rest character by
// character: white space is skipped, every four characters give three bytes, and "=" may only
// close the text (at most two, nothing after them but white space).
bool decode(std::string_view text, std::vector<std::uint8_t>& out) {
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t length = text.size();
  // Room for every whole group, plus the fast path's overshoot.
  out.resize(length / 4 * 3 + 32);
  std::uint8_t* const first = out.data();
  std::uint8_t* at = first;
  std::size_t i = 0;
#ifdef TILVANE_BASE64_AVX2
  if (length >= 32 && haveAvx2()) {
    i = decodeRunsAvx2(in, length, at);
    at += i / 4 * 3;
  }
#endif
  {
    const std::size_t consumed = decodeGroups(in + i, length - i, at);
    i += consumed;
    at += consumed / 4 * 3;
  }

  std::uint32_t group = 0;
  int inGroup = 0;
  std::size_t characters = 0;  // since the fast paths stopped, white space not counted
  int padding = 0;
  for (; i < length; ++i) {
    const std::int8_t value = kDecode[in[i]];
    if (value == kSpace) continue;
    ++characters;
    if (value == kPad) {
      if (++padding > 2) return false;
      continue;
    }
    if (value == kInvalid || padding > 0) return false;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++inGroup == 4) {
      at[0] = static_cast<std::uint8_t>(group >> 16);
      at[1] = static_cast<std::uint8_t>(group >> 8);
      at[2] = static_cast<std::uint8_t>(group);
      at += 3;
      group = 0;
      inGroup = 0;
    }
  }
  if (characters % 4 != 0) return false;
  // A whole length with padding leaves three characters (two bytes) or two (one byte).
  if (padding == 1) {
    at[0] = static_cast<std::uint8_t>(group >> 10);
    at[1] = static_cast<std::uint8_t>(group >> 2);
    at += 2;
  } else if (padding == 2) {
    at[0] = static_cast<std::uint8_t>(group >> 4);
    at += 1;
  }
  out.resize(static_cast<std::size_t>(at - first));
  return true;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  if (!decode(text, out)) return std::nullopt;
  return out;
}

}  // namespace engine::base64

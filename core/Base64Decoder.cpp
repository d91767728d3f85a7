#include "core/Base64Decoder.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TILVANE_BASE64_X86 1
#endif

namespace core::base64 {

namespace {

// For each character, its six bits already moved to where they go in a group's 24 bits (one
// table per place in the group), or kInvalid for a character outside the alphabet ('=' included:
// padding is handled apart). One OR of four lookups then gives a group's bytes and its verdict.
constexpr std::uint32_t kInvalid = 0x01000000;

struct GroupTables {
  std::array<std::array<std::uint32_t, 256>, 4> place{};
};

constexpr int sextetOf(unsigned c) {
  if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

constexpr GroupTables makeTables() {
  GroupTables t;
  for (unsigned c = 0; c < 256; ++c) {
    const int v = sextetOf(c);
    for (unsigned k = 0; k < 4; ++k) {
      t.place[k][c] = v < 0 ? kInvalid : static_cast<std::uint32_t>(v) << (18 - 6 * k);
    }
  }
  return t;
}

constexpr GroupTables kTables = makeTables();

inline std::uint32_t lookup(unsigned place, char c) {
  return kTables.place[place][static_cast<unsigned char>(c)];
}

// The trailing '=' characters (0, 1 or 2) of a text of whole groups.
std::size_t paddingOf(std::string_view text) {
  const std::size_t n = text.size();
  if (n < 4 || text[n - 1] != '=') return 0;
  return text[n - 2] == '=' ? 2 : 1;
}

// Whole groups from `in` up to `end` (no padding among them) into `out`.
bool portableGroups(const char* in, const char* end, std::uint8_t* out) {
  for (; in != end; in += 4, out += 3) {
    const std::uint32_t v = lookup(0, in[0]) | lookup(1, in[1]) | lookup(2, in[2]) | lookup(3, in[3]);
    if (v & kInvalid) return false;
    out[0] = static_cast<std::uint8_t>(v >> 16);
    out[1] = static_cast<std::uint8_t>(v >> 8);
    out[2] = static_cast<std::uint8_t>(v);
  }
  return true;
}

// The last group, which may end in one or two '=' (its characters before them must be digits).
bool lastGroup(const char* in, std::size_t padding, std::uint8_t* out) {
  std::uint32_t v = lookup(0, in[0]) | lookup(1, in[1]);
  if (padding < 2) v |= lookup(2, in[2]);
  if (padding < 1) v |= lookup(3, in[3]);
  if (v & kInvalid) return false;
  out[0] = static_cast<std::uint8_t>(v >> 16);
  if (padding < 2) out[1] = static_cast<std::uint8_t>(v >> 8);
  if (padding < 1) out[2] = static_cast<std::uint8_t>(v);
  return true;
}

// Everything but the body's vector part: the groups from `in` on, then the last group.
bool decodeTail(std::string_view text, const char* in, std::uint8_t* out) {
  if (text.empty()) return true;
  const char* last = text.data() + text.size() - 4;
  return portableGroups(in, last, out) && lastGroup(last, paddingOf(text), out + (last - in) / 4 * 3);
}

#ifdef TILVANE_BASE64_X86
// 32 characters to 24 bytes per step, after the method W. Mula and D. Lemire published for
// AVX2: two nibble lookups classify every character (a character is in the alphabet exactly when
// the classes of its high and low nibble share no bit), a third gives the offset that turns it
// into its six bits, and two multiply-adds and two shuffles pack four sextets into three bytes.
// Steps stop while at least 16 characters remain, so the last group (which may carry padding)
// and the 8 bytes each store writes past its 24 stay with the portable code.
__attribute__((target("avx2"))) bool wideGroups(const char*& in, const char* end, std::uint8_t*& out) {
  const __m256i lutLo =
      _mm256_setr_epi8(0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A,
                       0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
  const __m256i lutHi =
      _mm256_setr_epi8(0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
                       0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
  const __m256i lutRoll = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 19, 4, -65,
                                           -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i mask2F = _mm256_set1_epi8(0x2F);
  const __m256i mergePairs = _mm256_set1_epi32(0x01400140);
  const __m256i mergeQuads = _mm256_set1_epi32(0x00011000);
  const __m256i packBytes = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1, 0, 6, 5, 4,
                                             10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const __m256i packLanes = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, -1, -1);
  while (end - in >= 48) {
    __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i hiNibbles = _mm256_and_si256(_mm256_srli_epi32(chars, 4), mask2F);
    const __m256i loNibbles = _mm256_and_si256(chars, mask2F);
    const __m256i lo = _mm256_shuffle_epi8(lutLo, loNibbles);
    const __m256i hi = _mm256_shuffle_epi8(lutHi, hiNibbles);
    if (!_mm256_testz_si256(lo, hi)) return false;
    const __m256i isSlash = _mm256_cmpeq_epi8(chars, mask2F);
    const __m256i roll = _mm256_shuffle_epi8(lutRoll, _mm256_add_epi8(isSlash, hiNibbles));
    chars = _mm256_add_epi8(chars, roll);
    const __m256i pairs = _mm256_maddubs_epi16(chars, mergePairs);
    const __m256i quads = _mm256_madd_epi16(pairs, mergeQuads);
    const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(quads, packBytes), packLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
    in += 32;
    out += 24;
  }
  return true;
}

// For widestGroups: each character below 0x80 to its six bits, or 0x80 outside the alphabet;
// and where each of the 48 output bytes is found among the 64 bytes of packed groups (three
// bytes from each 32-bit group, most significant first).
constexpr std::array<std::uint8_t, 128> makeSextets() {
  std::array<std::uint8_t, 128> t{};
  for (unsigned c = 0; c < 128; ++c) {
    const int v = sextetOf(c);
    t[c] = v < 0 ? 0x80 : static_cast<std::uint8_t>(v);
  }
  return t;
}

constexpr std::array<std::uint8_t, 64> makePackOrder() {
  std::array<std::uint8_t, 64> t{};
  for (unsigned i = 0; i < 16; ++i) {
    t[3 * i] = static_cast<std::uint8_t>(4 * i + 2);
    t[3 * i + 1] = static_cast<std::uint8_t>(4 * i + 1);
    t[3 * i + 2] = static_cast<std::uint8_t>(4 * i);
  }
  return t;
}

alignas(64) constexpr std::array<std::uint8_t, 128> kSextets = makeSextets();
alignas(64) constexpr std::array<std::uint8_t, 64> kPackOrder = makePackOrder();

// 64 characters to 48 bytes per step where the processor has AVX-512 with byte permutes
// (VBMI), after the same authors' AVX-512 method: one two-table byte permute turns every
// character below 0x80 into its six bits, or into a value with its top bit set when it is outside
// the alphabet ('=' included); the top bits of those values and of the characters themselves then
// say whether all of them are in it. The sextets are packed as in wideGroups. Loads and stores are
// masked to the characters and bytes of the step, so the groups left after the whole steps go in
// one last, shorter step; only the text's last group (which may carry padding) is left to the
// portable code.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) bool widestGroups(const char*& in, const char* end,
                                                                         std::uint8_t*& out) {
  const __m512i tableLow = _mm512_load_si512(kSextets.data());
  const __m512i tableHigh = _mm512_load_si512(kSextets.data() + 64);
  const __m512i mergePairs = _mm512_set1_epi32(0x01400140);
  const __m512i mergeQuads = _mm512_set1_epi32(0x00011000);
  const __m512i packBytes = _mm512_load_si512(kPackOrder.data());
  const auto lowBits = [](std::size_t n) { return n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1; };
  // `end - in` is whole groups; everything but the last one.
  while (end - in > 4) {
    const auto count = std::min<std::size_t>(64, static_cast<std::size_t>(end - in) - 4);
    const __mmask64 loaded = lowBits(count);
    const __mmask64 written = lowBits(count / 4 * 3);
    const __m512i chars = _mm512_maskz_loadu_epi8(loaded, in);
    const __m512i sextets = _mm512_permutex2var_epi8(tableLow, chars, tableHigh);
    if ((_mm512_movepi8_mask(_mm512_or_si512(sextets, chars)) & loaded) != 0) return false;
    const __m512i pairs = _mm512_maddubs_epi16(sextets, mergePairs);
    const __m512i quads = _mm512_madd_epi16(pairs, mergeQuads);
    _mm512_mask_storeu_epi8(out, written, _mm512_maskz_permutexvar_epi8(written, packBytes, quads));
    in += count;
    out += count / 4 * 3;
  }
  return true;
}

bool detectWide() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool detectWidest() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}

const bool kWide = detectWide();
const bool kWidest = detectWidest();
#endif

}  // namespace

std::size_t decodedLength(std::string_view text) {
  if (text.size() % 4 != 0) return 0;
  return text.size() / 4 * 3 - paddingOf(text);
}

bool decodeGroupsPortable(std::string_view text, std::uint8_t* out) {
  if (text.size() % 4 != 0) return false;
  return decodeTail(text, text.data(), out);
}

bool decodeGroupsWide(std::string_view text, std::uint8_t* out) {
  if (text.size() % 4 != 0) return false;
  const char* in = text.data();
#ifdef TILVANE_BASE64_X86
  if (kWidest && !widestGroups(in, text.data() + text.size(), out)) return false;
  if (kWide && !wideGroups(in, text.data() + text.size(), out)) return false;
#endif
  return decodeTail(text, in, out);
}

bool wideAvailable() {
#ifdef TILVANE_BASE64_X86
  return kWide;
#else
  return false;
#endif
}

bool decodeGroups(std::string_view text, std::uint8_t* out) {
  return decodeGroupsWide(text, out);
}

}  // namespace core::base64

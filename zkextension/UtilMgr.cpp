/*
 * Gathers shared helpers: reading and decrypting files, a server-based clock, number and time
 * texts, byte packing, string edits and device queries. Settings pass from readFile, with
 * decryptText when decryption is on, to readJson and loadSettingJson, and a failure at one step is
 * passed on by the next. The clock follows the device until setServerTime gives a base, which
 * updateTimeDiff then has to advance. The number notation is a function-level static, so all
 * instances share it and it outlives purgeMgr.
 */
#include "zkextension/UtilMgr.h"

#include "core/DecimalDigits.h"
#include "engine/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "host/Host.h"
#include "zkextension/AppContext.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

namespace zkextension {
namespace {

std::unique_ptr<UtilMgr> sharedInstance;

std::uint32_t systemSeconds() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

char asciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCased(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), asciiUpper);
  return s;
}

// printf into a std::string; the formats used here are fixed in this file.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  // The first call only measures. The buffer takes one extra byte for the terminating zero that
  // snprintf writes, and the resize below drops it; a failed or empty result gives an empty
  // string.
  int size = std::snprintf(nullptr, 0, fmt, args...);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), fmt, args...);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

// Byte position of the first case-insensitive occurrence of `needle` at or after `from`.
std::size_t findNoCase(const std::string& haystack, const std::string& needle, std::size_t from) {
  if (needle.empty() || haystack.size() < needle.size()) return std::string::npos;
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < needle.size(); ++k) {
      if (asciiLower(haystack[i + k]) != asciiLower(needle[k])) {
        same = false;
        break;
      }
    }
    if (same) return i;
  }
  return std::string::npos;
}

// Decodes one UTF-8 sequence at s[i]; returns its length in bytes and the number of UTF-16 code
// units the character takes, or 0 bytes when the sequence is invalid (truncated, a stray
// continuation byte, an overlong form, a surrogate, or above U+10FFFF).
struct Utf8Step {
  std::size_t bytes = 0;
  int units = 0;
};

Utf8Step utf8Step(const std::string& s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) return {1, 1};
  // 0xC0 and 0xC1 could only start overlong forms and bytes above 0xF4 only codes beyond U+10FFFF,
  // so neither is accepted as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return {};
  }
  if (i + length > s.size()) return {};
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) return {};
    // Each continuation byte adds six bits: E2 82 AC grows from 0x2 through 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) return {};
  if (length == 4 && (code < 0x10000 || code > 0x10FFFF)) return {};
  return {length, code >= 0x10000 ? 2 : 1};
}

}  // namespace

UtilMgr::UtilMgr() : deviceClock_(systemSeconds) {}

UtilMgr* UtilMgr::sharedMgr() {
  if (!sharedInstance) sharedInstance = std::make_unique<UtilMgr>();
  return sharedInstance.get();
}

void UtilMgr::purgeMgr() {
  sharedInstance.reset();
}

// --- Files --------------------------------------------------------------------------------

std::optional<std::string> UtilMgr::readFile(const std::string& name) const {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  std::optional<std::string> text;
  if (writableFirst_) {
    std::string writable = files->getWritablePath();
    if (!writable.empty()) text = files->getStringFromFile(writable + name);
  }
  // A missing or empty writable copy falls back to the plain name, so an empty file there does not
  // hide the other one.
  if (!text || text->empty()) text = files->getStringFromFile(name);
  if (!text) return std::nullopt;
  return decrypt_ ? decryptText(*text) : text;
}

std::optional<std::string> UtilMgr::decryptText(const std::string& text) const {
  // The store's cipher gateway with the settings key and no vector; it answers an empty text when
  // the text does not decrypt, and an empty plain text is no content either.
  std::string plain = EncryptMgr::sharedMgr()->decrypt(text, key_, nullptr, 0);
  if (plain.empty()) return std::nullopt;
  return plain;
}

bool UtilMgr::readJson(const std::string& name, rapidjson::Document& document) const {
  std::optional<std::string> text = readFile(name);
  if (!text) {
    document.SetNull();
    return false;
  }
  document.Parse(text->data(), text->size());
  return !document.HasParseError();
}

// The result refers into document, which the caller must keep alive and unmodified while using it.
// A missing file, a parse error, a non-object root or an absent "d" member all give the shared
// null value.
const rapidjson::Value& UtilMgr::loadSettingJson(const std::string& name, rapidjson::Document& document) const {
  static const rapidjson::Value none;
  if (!readJson(name, document) || !document.IsObject()) return none;
  auto d = document.FindMember("d");
  return d == document.MemberEnd() ? none : d->value;
}

engine::RefPtr<engine::SpriteFrame> UtilMgr::getSpriteFrame(const std::string& file) {
  engine::RefPtr<engine::Texture2D> texture = engine::TextureCache::getInstance().addImage(file);
  if (!texture) return nullptr;
  return engine::SpriteFrame::createWithTexture(texture.get());
}

// --- Clock ----------------------------------------------------------------------------------

void UtilMgr::setServerTime(std::uint32_t t) {
  serverTime_ = t;
  // Restarting the elapsed time keeps seconds counted before this moment from being added to the
  // new base. A time of 0 sends getTime back to the device clock.
  timeSince_ = 0.0;
}

void UtilMgr::updateTimeDiff(double dt) {
  timeSince_ += dt;
}

std::uint32_t UtilMgr::getTime() const {
  if (serverTime_ == 0) return deviceClock_ ? deviceClock_() : systemSeconds();
  // The sum keeps fractions of a second between updates: base 1000 with steps of 0.4 and 0.7 gives
  // 1001.1, returned as 1001.
  double now = static_cast<double>(serverTime_) + timeSince_;
  // Keep the conversion defined whatever the frame times added up to.
  if (!(now >= 0.0)) return 0;
  if (now >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(now);
}

void UtilMgr::setDeviceClock(DeviceClock clock) {
  // An empty function restores the system clock, so deviceClock_ stays callable.
  deviceClock_ = clock ? std::move(clock) : DeviceClock(systemSeconds);
}

// --- Numbers --------------------------------------------------------------------------------

int UtilMgr::digitCount(double x) {
  return core::decimalDigits(x);
}

double UtilMgr::roundSignificantDigit(double x, int n) {
  int d = digitCount(x);
  if (n >= d) return x;
  // Dividing by the digits to drop makes round() act on the last one kept: 12345 with n = 3 has d
  // = 5 and factor 100, so 123.45 rounds to 123 and gives 12300. With n at or above d, x has
  // already come back with its fraction.
  double factor = std::pow(10.0, d - n);
  return std::round(x / factor) * factor;
}

namespace {

NumberNotation& numberNotationRef() {
  static NumberNotation notation = NumberNotation::Short;
  return notation;
}

NumberNotation numberNotation() {
  return numberNotationRef();
}

// x (with d ≥ 4 digits before the point) as mantissa, sep, "e", exponent. Engineering keeps the
// exponent a multiple of three and the short form's decimals; scientific keeps one digit before
// the point. A mantissa that rounds up to the next power (9.999 → "10.00") moves to the next
// exponent.
std::string exponentForm(double x, int d, int digits, int maxDecimals, const std::string& sep, bool engineering) {
  static const char* const decimalFormats[] = {"%0.0lf", "%0.1lf", "%0.2lf", "%0.3lf"};
  // 12340 has d = 5: the engineering exponent is 3 × (4 / 3) = 3 in integer division, the
  // scientific one 4. With digits 3 and maxDecimals 2 they give 12.34e3 and 1.23e4.
  int exponent = engineering ? 3 * ((d - 1) / 3) : d - 1;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int extra = d - 1 - exponent;  // digits before the point beyond the first
    const int decimals =
        std::clamp(std::min(std::max(digits - 1 - extra + (engineering ? 1 : 0), 0), maxDecimals), 0, 3);
    const double mantissa = x / std::pow(10.0, exponent);
    const std::string shown = format(decimalFormats[decimals], mantissa);
    const double limit = engineering ? 1000.0 : 10.0;
    // Tests the printed text because the rounding happens there. Engineering 999999 with digits 3
    // and maxDecimals 2 prints 1000.0, so the second pass uses exponent 6 and prints 1.00e6.
    if (std::fabs(std::strtod(shown.c_str(), nullptr)) >= limit && attempt == 0) {
      exponent += engineering ? 3 : 1;
      d = exponent + 1;
      continue;
    }
    return shown + sep + "e" + std::to_string(exponent);
  }
  return format("%0.0lf", x);
}

}  // namespace

void UtilMgr::setNumberNotation(NumberNotation notation) {
  numberNotationRef() = notation;
}

NumberNotation UtilMgr::getNumberNotation() {
  return numberNotation();
}

std::string UtilMgr::convertDoubleToShortForm(double x, int digits, bool oneDecimal, int maxDecimals,
                                              const std::string& sep, bool upper) {
  struct Unit {
    const char* letter;
    int threshold;
    double divisor;
  };
  static const Unit units[] = {{"k", 4, 1e3},   {"M", 7, 1e6},   {"G", 10, 1e9},  {"T", 13, 1e12},
                               {"P", 16, 1e15}, {"E", 19, 1e18}, {"Z", 22, 1e21}, {"Y", 25, 1e24}};
  static const char* const decimalFormats[] = {"%0.0lf", "%0.1lf", "%0.2lf", "%0.3lf"};

  int d = digitCount(std::fabs(x));
  std::string text;
  if (d <= 3) {
    text = format(oneDecimal ? "%0.1lf" : "%0.0lf", x);
  } else if (numberNotation() != NumberNotation::Short) {
    text = exponentForm(x, d, digits, maxDecimals, sep, numberNotation() == NumberNotation::Engineering);
  } else {
    const Unit* unit = &units[0];
    // Needs the table in ascending order: the last threshold not above d wins. 12340000 has 8
    // digits and takes M at 7. Past Y the divisor stays 1e24 and the mantissa grows.
    for (const Unit& candidate : units)
      if (candidate.threshold <= d) unit = &candidate;
    int extra = d - unit->threshold;
    // Each digit before the point beyond the first costs one decimal before the cap applies: with
    // digits 3 and maxDecimals 2, 12340 shows 12.34k and 123400 shows 123.4k.
    int decimals = std::min(std::max(digits - extra, 0), maxDecimals);
    // The result indexes decimalFormats, which has four entries, so it must end up in 0 to 3 for
    // any maxDecimals.
    decimals = std::clamp(decimals, 0, 3);
    text = format(decimalFormats[decimals], x / unit->divisor) + sep + unit->letter;
  }
  return upper ? upperCased(text) : text;
}

std::string UtilMgr::convertDoubleToTimeShortForm(double seconds, int maxUnits, const std::string& sep, bool upper) {
  // Whole seconds; a value no clock can reach is held at a bound rather than converted blindly.
  constexpr double bound = 1e15;
  double clamped = std::isfinite(seconds) ? std::clamp(seconds, -bound, bound) : 0.0;
  long long total = static_cast<long long>(clamped);
  // 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds. Later units are cut off, not
  // rounded, so maxUnits 2 with no separator shows 1d2h.
  long long days = total / 86400;
  long long hours = (total % 86400) / 3600;
  long long minutes = (total % 3600) / 60;
  long long secs = total % 60;

  std::string text;
  int written = 0;
  // A negative maxUnits means no limit and 0 gives an empty text. Units that are zero are skipped
  // without using up the limit: 86405 with two units gives 1d5s.
  auto allowed = [&] { return maxUnits < 0 || written < maxUnits; };
  auto append = [&](long long value, const char* letter) {
    text += format("%lld%s%s%s", value, sep.c_str(), letter, sep.c_str());
    ++written;
  };
  if (days > 0 && allowed()) append(days, "d");
  if (hours > 0 && allowed()) append(hours, "h");
  if (minutes > 0 && allowed()) append(minutes, "m");
  // Seconds are written even when zero if nothing came before, so 0 reads 0s.
  if (allowed() && (written == 0 || secs != 0)) append(secs, "s");
  return upper ? upperCased(text) : text;
}

// --- Integer packing ------------------------------------------------------------------------

namespace {
void applySwap(std::uint8_t* bytes, int len) {
  // Longer buffers are reversed in whole groups of four and leftover bytes stay in place: 01 02 03
  // 04 05 06 becomes 04 03 02 01 05 06. Lengths 1 and 3 are unchanged.
  if (len >= 4) {
    for (int group = 0; group + 4 <= len; group += 4) std::reverse(bytes + group, bytes + group + 4);
  } else if (len == 2) {
    std::swap(bytes[0], bytes[1]);
  }
}
}  // namespace

void UtilMgr::convertIntToBinary(std::uint8_t* dst, int len, std::int32_t value, bool swap) {
  assert(len >= 0 && (len == 0 || dst != nullptr));
  if (len <= 0) return;
  std::fill(dst, dst + len, std::uint8_t{0});
  auto bits = static_cast<std::uint32_t>(value);
  // Lowest byte first on any machine: 258 in four bytes is 02 01 00 00, and 00 00 01 02 after the
  // swap. Beyond four bytes the zeros stay, so a negative value is not sign-extended.
  for (int k = 0; k < std::min(len, 4); ++k) dst[k] = static_cast<std::uint8_t>(bits >> (8 * k));
  if (swap) applySwap(dst, len);
}

void UtilMgr::convertBinaryToInt(const std::uint8_t* src, int len, std::int32_t& value, bool swap) {
  assert(len >= 0 && (len == 0 || src != nullptr));
  // Works on a copy, so the swap does not alter the caller's bytes.
  std::vector<std::uint8_t> bytes(src, src + std::max(len, 0));
  if (swap) applySwap(bytes.data(), len);
  std::uint32_t bits = 0;
  // Fewer than four bytes leave the high bits zero: FF FF reads as 65535, not -1.
  for (int k = 0; k < std::min(len, 4); ++k) bits |= static_cast<std::uint32_t>(bytes[k]) << (8 * k);
  value = static_cast<std::int32_t>(bits);
}

void UtilMgr::convertBinaryToHexString(const std::uint8_t* data, int len, std::string& out) {
  static const char digits[] = "0123456789abcdef";
  for (int k = 0; k < len; ++k) {
    // Appends to out without clearing it, so callers start from an empty string to get the digits
    // alone. The high nibble comes first: 0x2F gives 2f.
    out += digits[data[k] >> 4];
    out += digits[data[k] & 0x0F];
  }
}

std::string UtilMgr::printBinary(const std::uint8_t* data, int len) {
  std::string text;
  convertBinaryToHexString(data, len, text);
  return text;
}

// --- Strings --------------------------------------------------------------------------------

std::string UtilMgr::replaceAllOccurance(const std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = findNoCase(s, from, 0); at != std::string::npos; at = findNoCase(s, from, start)) {
    out.append(s, start, at - start);
    out += to;
    // The search goes on behind the match in s, not in out, so a replacement that contains from is
    // not replaced again: x to xx turns aXb into axxb.
    start = at + from.size();
  }
  out.append(s, start, std::string::npos);
  return out;
}

std::string UtilMgr::filterString(const std::string& s, const std::vector<std::string>& words) {
  std::string out = s;
  // Each word works on the text the earlier ones left, so their order matters: b then ac empties
  // abc, while ac then b leaves ac.
  for (const std::string& word : words) out = replaceAllOccurance(out, word, "");
  return out;
}

std::string UtilMgr::changeNewLine(const std::string& s, const std::string& nl) {
  static const std::string marker = "<br>";
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = s.find(marker); at != std::string::npos; at = s.find(marker, start)) {
    out.append(s, start, at - start);
    out += nl;
    start = at + marker.size();
  }
  out.append(s, start, std::string::npos);
  return out;
}

std::string UtilMgr::utf8SubStr(const std::string& s, int n) {
  std::size_t cut = std::string::npos;  // byte length of the first n units, once exceeded
  long long units = 0;
  for (std::size_t i = 0; i < s.size();) {
    Utf8Step step = utf8Step(s, i);
    if (step.bytes == 0) return {};
    // n counts UTF-16 units and the cut falls before the character that would pass it, so a
    // two-unit character is not split: a letter followed by such a character, with n = 2, gives
    // the letter.
    if (cut == std::string::npos && units + step.units > n) cut = i;
    // The walk goes on past the cut, so an invalid sequence anywhere in s gives an empty result.
    units += step.units;
    i += step.bytes;
  }
  return cut == std::string::npos ? s : s.substr(0, cut);
}

// --- Device ---------------------------------------------------------------------------------

std::string UtilMgr::getUUID() {
  AppContext* context = appContext();
  return context ? context->getUniqueKey() : std::string();
}

bool UtilMgr::isNetworkAvailable() {
  // No answer from the host counts as no network.
  return host::current().isNetworkAvailable().value_or(0) != 0;
}

}  // namespace zkextension

/*
 * Walks UTF-8 one sequence at a time through a single validating decoder, which reports a
 * malformed start as length 0. The lenient functions then step one byte and treat it as one
 * character, so their counts and cuts agree; the strict conversions give none instead. Encoding
 * goes through append, which encode and the UTF-16 reader share. Nothing is kept between calls.
 */
#include "core/Utf8.h"

namespace core::utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed sequence at text[pos]; returns its length, 0 when it is malformed.
std::size_t decodeOne(std::string_view text, std::size_t pos, char32_t& out) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  std::size_t length;
  char32_t value;
  // Smallest value that needs this length; anything lower is an overlong form. C0 80 would yield
  // 0, below 0x80, and is refused.
  char32_t minimum;
  if (lead < 0x80) {
    out = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop so that a sequence cut off at the end of text is not read past it.
  if (pos + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(pos + i);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  out = value;
  return length;
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    char32_t ignored;
    const std::size_t length = decodeOne(text, pos, ignored);
    // A malformed byte still advances by one; adding 0 would loop forever.
    pos += length == 0 ? 1 : length;
  }
  return count;
}

std::size_t prefixBytes(std::string_view text, std::size_t n) {
  std::size_t pos = 0;
  // Steps exactly as characterCount does: for the bytes 61 C3 A9, n = 1 gives 1 byte and n = 2
  // gives 3.
  for (std::size_t count = 0; pos < text.size() && count < n; ++count) {
    char32_t ignored;
    const std::size_t length = decodeOne(text, pos, ignored);
    pos += length == 0 ? 1 : length;
  }
  return pos;
}

std::u32string decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t value;
    const std::size_t length = decodeOne(text, pos, value);
    out.push_back(length == 0 ? kReplacement : value);
    pos += length == 0 ? 1 : length;
  }
  return out;
}

void append(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so the bytes written decode again; U+FFFD itself takes
  // the three-byte branch.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) append(out, cp);
  return out;
}

std::optional<std::size_t> strictCharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) {
    char32_t value;
    const std::size_t length = decodeOne(text, pos, value);
    if (length == 0) return std::nullopt;
    pos += length;
  }
  return count;
}

std::optional<std::u16string> toUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t value;
    const std::size_t length = decodeOne(text, pos, value);
    if (length == 0) return std::nullopt;
    pos += length;
    if (value < 0x10000) {
      out.push_back(static_cast<char16_t>(value));
    } else {
      // The 20 bits left are split into two tens: U+1F600 leaves 0xF600, giving D83D then DE00.
      value -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    }
  }
  return out;
}

std::optional<std::string> fromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= text.size()) return std::nullopt;
      const char16_t low = text[i + 1];
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Reverses the split in toUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      append(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
      // The low half is already used; visiting it again would reject the text as unpaired.
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    } else {
      append(out, unit);
    }
  }
  return out;
}

std::size_t lastCharacterBytes(std::string_view text) {
  if (text.empty()) return 0;
  // Walk back over at most three continuation bytes to a lead byte that decodes to the end.
  for (std::size_t back = 1; back <= 4 && back <= text.size(); ++back) {
    const std::size_t start = text.size() - back;
    char32_t ignored;
    // The length must equal the distance back: in 61 80 the 61 decodes, but as 1 byte and not 2,
    // so the stray 80 is not joined to it.
    if (decodeOne(text, start, ignored) == back) return back;
  }
  // No well-formed sequence ends the text, so its last byte counts as a character alone.
  return 1;
}

}  // namespace core::utf8

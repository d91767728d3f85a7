// UTF-8 helpers the text classes and the game's input limits use: character counting, decoding
// to code points, and conversion between UTF-8 and UTF-16. Plain functions over strings; they
// own nothing. Not a general Unicode library (no normalisation, no grapheme clusters).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core::utf8 {

// Number of characters (code points) in text. A byte that does not start a valid sequence
// counts as one character, so the count never fails and equals decode(text).size().
std::size_t characterCount(std::string_view text);

// The code points of text; each invalid byte becomes U+FFFD (replacement character).
std::u32string decode(std::string_view text);

// Encodes one code point; surrogates and values above U+10FFFF give U+FFFD.
void append(std::string& out, char32_t codePoint);
std::string encode(std::u32string_view codePoints);

// The number of characters of well-formed text; none when it is not well-formed (a bad or
// overlong sequence, an encoded surrogate, a value past U+10FFFF): how limits on names are counted.
std::optional<std::size_t> strictCharacterCount(std::string_view text);

// Strict conversions: none when the input is not well-formed (a bad or overlong UTF-8 sequence,
// an encoded surrogate, or an unpaired UTF-16 surrogate).
std::optional<std::u16string> toUtf16(std::string_view text);
std::optional<std::string> fromUtf16(std::u16string_view text);

// Byte length of the last character of text (0 for empty text): used to delete one character.
std::size_t lastCharacterBytes(std::string_view text);

// Byte length of the first n characters of text, counted as characterCount counts them (all of
// text when it has n characters or fewer): where to cut a text so that it keeps n characters and
// no well-formed sequence is split.
std::size_t prefixBytes(std::string_view text, std::size_t n);

}  // namespace core::utf8

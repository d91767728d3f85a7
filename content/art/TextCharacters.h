// TextCharacters: the characters the bitmap fonts must hold: printable ASCII (numbers, labels
// and messages written in the code) and every character of the catalogue's texts (all
// languages) and tutorial texts.
//
// Stateless.
#pragma once

#include "content/tools/CatalogueSources.h"

#include <set>
#include <string>

namespace art {

class TextCharacters {
public:
  static std::set<char32_t> collect(const content::CatalogueSources& catalogue);
  // The code points of UTF-8 text (a malformed byte reads as U+FFFD).
  static std::set<char32_t> ofText(const std::string& utf8);
};

}  // namespace art

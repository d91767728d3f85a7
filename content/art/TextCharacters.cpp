/*
 * Gathers the code points that the baked fonts need, from a fixed set and the catalogue, into one
 * ordered set without duplicates.
 */
#include "content/art/TextCharacters.h"

#include "core/Utf8.h"

namespace art {

std::set<char32_t> TextCharacters::ofText(const std::string& utf8) {
  std::set<char32_t> out;
  for (char32_t c : core::utf8::decode(utf8)) out.insert(c);
  return out;
}

std::set<char32_t> TextCharacters::collect(const content::CatalogueSources& catalogue) {
  std::set<char32_t> out;
  for (char32_t c = 0x20; c < 0x7f; ++c) out.insert(c);
  // Signs the game's own texts use beside ASCII.
  for (char32_t c : {U'\u00d7', U'\u2026', U'\u00b7'}) out.insert(c);
  // Control characters such as a line feed (0x0a) are dropped here, since they would otherwise be
  // demanded of the font as glyphs.
  auto add = [&](const std::string& text) {
    for (char32_t c : ofText(text))
      if (c >= 0x20) out.insert(c);
  };
  for (const content::SourceRow& r : catalogue.texts().rows()) {
    add(r.text("en"));
    if (r.hasText("zh")) add(r.text("zh"));
  }
  for (const content::SourceRow& r : catalogue.tutorialTexts().rows()) add(r.text("text"));
  return out;
}

}  // namespace art

/*
 * Loads a bitmap font once per full path and shares it between callers. The font enters the cache
 * only after its descriptor and all its pages have loaded, so a failed load leaves no entry and a
 * later call tries again.
 */
#include "engine/text/BitmapFont.h"

#include "engine/FileUtils.h"
#include "engine/render/ResourcePath.h"
#include "engine/render/TextureCache.h"

#include <unordered_map>

namespace engine {

namespace {

std::unordered_map<std::string, RefPtr<BitmapFont>>& cache() {
  static std::unordered_map<std::string, RefPtr<BitmapFont>> fonts;
  return fonts;
}

}  // namespace

RefPtr<BitmapFont> BitmapFont::get(const std::string& fntFile) {
  const std::string full = resourcepath::fullPathForFilename(fntFile);
  if (full.empty()) return nullptr;
  if (const auto it = cache().find(full); it != cache().end()) return it->second;
  const auto text = FileUtils::getInstance()->getStringFromFile(full);
  if (!text) return nullptr;
  auto parsed = BMFontFile::parse(*text);
  if (!parsed) return nullptr;
  auto font = makeRef<BitmapFont>();
  font->file_ = std::move(*parsed);
  for (const std::string& page : font->file_.pages) {
    std::string path = resourcepath::fullPathFromRelativeFile(page, full);
    // The name is tried beside the descriptor first, then as written. Pushing in order keeps each
    // index in pages_ equal to its page id.
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(path);
    if (!texture) texture = TextureCache::getInstance().addImage(page);
    if (!texture) return nullptr;
    font->pages_.push_back(texture);
  }
  cache()[full] = font;
  return font;
}

void BitmapFont::purgeCachedData() {
  // Only the cache's references go; the next get for the same path builds a separate font.
  cache().clear();
}

Texture2D* BitmapFont::getPage(int page) const {
  if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return nullptr;
  return pages_[page].get();
}

}  // namespace engine

/*
 * Builds sprites and labels through a chain of fallbacks, each step tried only when the one before
 * yields nothing. Pictures are looked up in the sprite frame cache first and on disk second, so a
 * cached frame hides a file of the same name.
 */
#include "zkextension/ZkNodeFactory.h"

#include "engine/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace zkextension {

namespace {
constexpr const char* kSystemFont = "Droid Sans";
}

engine::RefPtr<engine::Sprite> ZkNodeFactory::sprite(const std::string& name) {
  if (!name.empty()) {
    if (auto* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
      // A frame that yields no sprite falls through to the file of that name.
      if (auto s = engine::Sprite::createWithSpriteFrame(frame)) return s;
    }
    if (engine::FileUtils::getInstance()->isFileExist(name)) {
      if (auto s = engine::Sprite::create(name)) return s;
    }
  }
  return engine::Sprite::create();
}

bool ZkNodeFactory::setPicture(engine::Sprite* sprite, const std::string& name) {
  if (!sprite || name.empty()) return false;
  if (auto* frame = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name)) {
    sprite->setSpriteFrame(frame);
    return true;
  }
  if (!engine::FileUtils::getInstance()->isFileExist(name)) return false;
  // The texture is loaded before the sprite is touched, so a file that exists but cannot be loaded
  // leaves the old picture in place.
  auto texture = engine::TextureCache::getInstance().addImage(name);
  if (!texture) return false;
  sprite->setTexture(texture.get());
  // The rectangle is set to the whole texture, since the sprite may have been showing a smaller
  // atlas frame.
  sprite->setTextureRect(engine::Rect(engine::Vec2(), texture->getContentSize()));
  return true;
}

// Tests existence only: an image file that cannot be decoded still gives true here, while
// setPicture returns false for it.
bool ZkNodeFactory::hasPicture(const std::string& name) {
  if (name.empty()) return false;
  return engine::SpriteFrameCache::getInstance().getSpriteFrameByName(name) != nullptr ||
         engine::FileUtils::getInstance()->isFileExist(name);
}

engine::RefPtr<engine::Label> ZkNodeFactory::bitmapLabel(const std::string& fntFile, const std::string& text,
                                                         engine::TextHAlignment alignment) {
  if (!fntFile.empty() && engine::FileUtils::getInstance()->isFileExist(fntFile)) {
    if (auto label = engine::Label::createWithBMFont(fntFile, text, alignment)) return label;
  }
  auto label = systemLabel(text, kSystemFont, kFallbackFontSize);
  // systemLabel takes no alignment, so the fallback label receives it afterwards.
  label->setAlignment(alignment);
  return label;
}

engine::RefPtr<engine::Label> ZkNodeFactory::systemLabel(const std::string& text, const std::string& fontName,
                                                         float size) {
  const std::string font = fontName.empty() ? kSystemFont : fontName;
  if (auto label = engine::Label::createWithSystemFont(text, font, size)) return label;
  // Skips a second attempt when the font that just failed was already the default one.
  if (font != kSystemFont) {
    if (auto label = engine::Label::createWithSystemFont(text, kSystemFont, size)) return label;
  }
  auto label = engine::createWithInit<engine::Label>();
  if (label) label->setString(text);
  return label;
}

}  // namespace zkextension

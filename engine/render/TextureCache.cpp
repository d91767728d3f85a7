/*
 * Maps keys to retained textures. File names pass through keyFor, so different spellings that
 * resolve to the same path share one texture, while textures made in memory are stored under the
 * caller's key unchanged.
 */
#include "engine/render/TextureCache.h"

#include "engine/render/Image.h"
#include "engine/render/ResourcePath.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
  static TextureCache instance;
  return instance;
}

std::string TextureCache::keyFor(const std::string& fileName) const {
  const std::string full = resourcepath::fullPathForFilename(fileName);
  // A name that does not resolve serves as its own key.
  return full.empty() ? fileName : full;
}

RefPtr<Texture2D> TextureCache::addImage(const std::string& fileName) {
  if (fileName.empty()) return nullptr;
  const std::string key = keyFor(fileName);
  if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
  Image image;
  // Failures are not stored, so a later call tries the file again.
  if (!image.load(key)) return nullptr;
  RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
  if (!texture) return nullptr;
  textures_[key] = texture;
  return texture;
}

RefPtr<Texture2D> TextureCache::addImage(const Image& image, const std::string& key) {
  RefPtr<Texture2D> texture = Texture2D::createWithImage(image);
  // On failure, an earlier texture under this key stays.
  if (!texture) return nullptr;
  textures_[key] = texture;
  return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
  if (texture == nullptr) return;
  textures_[key] = RefPtr<Texture2D>::retain(texture);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  if (const auto it = textures_.find(key); it != textures_.end()) return it->second.get();
  // The key is tried as given first, because in-memory keys need not be paths; the resolved path
  // comes second.
  if (const auto it = textures_.find(keyFor(key)); it != textures_.end()) return it->second.get();
  return nullptr;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
  // A linear search. For a texture kept under several keys, which one is returned depends on the
  // map's order.
  for (const auto& [key, value] : textures_)
    if (value.get() == texture) return key;
  return {};
}

bool TextureCache::removeTexture(Texture2D* texture) {
  for (auto it = textures_.begin(); it != textures_.end(); ++it) {
    if (it->second.get() == texture) {
      textures_.erase(it);
      return true;
    }
  }
  return false;
}

bool TextureCache::removeTextureForKey(const std::string& key) {
  if (textures_.erase(key) > 0) return true;
  return textures_.erase(keyFor(key)) > 0;
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 means that no sprite, sprite frame or other owner still holds the texture.
    if (it->second->getReferenceCount() == 1)
      it = textures_.erase(it);
    else
      ++it;
  }
}

void TextureCache::removeAllTextures() {
  textures_.clear();
}

}  // namespace engine

// The process-wide cache of textures by key: image files are loaded once (the key is the file's
// full path as the file utilities resolve it) and textures made in memory are added under a key
// of the caller's choice. The cache retains every texture it holds; removeUnusedTextures drops
// those no one else holds. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <string>
#include <unordered_map>

namespace engine {

class Image;

class TextureCache {
public:
  static TextureCache& getInstance();

  // The texture of an image file, loading it on first use. Null when the file cannot be found
  // or decoded.
  RefPtr<Texture2D> addImage(const std::string& fileName);
  // Makes a texture of an image in memory and keeps it under key, replacing an earlier one.
  RefPtr<Texture2D> addImage(const Image& image, const std::string& key);
  // Keeps an existing texture under key.
  void addTexture(Texture2D* texture, const std::string& key);

  // The texture under key (a file name is resolved first), or null. Does not load.
  Texture2D* getTextureForKey(const std::string& key) const;
  // The key a texture is kept under, or empty.
  std::string getKeyForTexture(const Texture2D* texture) const;

  bool removeTexture(Texture2D* texture);
  bool removeTextureForKey(const std::string& key);
  // Drops every texture whose only owner is the cache.
  void removeUnusedTextures();
  void removeAllTextures();
  std::size_t getTextureCount() const { return textures_.size(); }

private:
  TextureCache() = default;
  std::string keyFor(const std::string& fileName) const;
  std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine

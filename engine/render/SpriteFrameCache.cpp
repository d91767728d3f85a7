/*
 * Fills a map of named frames from atlas lists and remembers which names each list supplied. load
 * resolves the path, parses the list, obtains the texture and then adds the frames. The remembered
 * names are checked against the map to decide whether a list must be read again.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/render/PlistAtlas.h"
#include "engine/render/ResourcePath.h"
#include "engine/render/TextureCache.h"

#include <fstream>
#include <sstream>

namespace engine {

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache instance;
  return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
  return load(plistFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile) {
  return load(plistFile, &textureFile);
}

bool SpriteFrameCache::load(const std::string& plistFile, const std::string* textureFile) {
  const std::string fullPath = resourcepath::fullPathForFilename(plistFile);
  if (fullPath.empty()) return false;
  if (fileFramesPresent(fullPath)) return true;
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  const auto atlas = PlistAtlas::parse(text.str());
  if (!atlas) return false;

  std::string texturePath;
  if (textureFile != nullptr) {
    texturePath = resourcepath::fullPathForFilename(*textureFile);
  } else {
    std::string name = atlas->textureFileName;
    // Without a texture name in the metadata, one is derived from the list: "ui/menu.plist"
    // becomes "ui/menu.png", then "menu.png". The directory is dropped because the name is next
    // resolved relative to the list's full path.
    if (name.empty()) {
      name = plistFile;
      const std::size_t dot = name.rfind('.');
      name = (dot == std::string::npos ? name : name.substr(0, dot)) + ".png";
      name = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    }
    texturePath = resourcepath::fullPathFromRelativeFile(name, fullPath);
    // Not beside the list: let the search paths find it.
    if (resourcepath::fullPathForFilename(texturePath).empty()) texturePath = resourcepath::fullPathForFilename(name);
  }
  RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(texturePath);
  // Also catches a path that could not be resolved, since addImage returns null for an empty name.
  // The maps are still untouched at this point.
  if (!texture) return false;

  std::vector<std::string> names;
  for (const PlistAtlasFrame& f : atlas->frames) {
    auto frame = SpriteFrame::createWithTexture(texture.get(), Rect(f.x, f.y, f.width, f.height), f.rotated,
                                                Vec2(f.offsetX, f.offsetY), Size(f.sourceWidth, f.sourceHeight));
    // Replaces an earlier frame of the same name; sprites that retained the old one keep showing
    // it.
    frames_[f.name] = frame;
    names.push_back(f.name);
  }
  loadedFiles_[fullPath] = std::move(names);
  return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame != nullptr) frames_[name] = RefPtr<SpriteFrame>::retain(frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  const auto it = frames_.find(name);
  // The caller gets a borrowed pointer and must retain it to keep it past a removal from the
  // cache.
  return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistFile) const {
  const std::string fullPath = resourcepath::fullPathForFilename(plistFile);
  return !fullPath.empty() && fileFramesPresent(fullPath);
}

bool SpriteFrameCache::fileFramesPresent(const std::string& fullPath) const {
  const auto it = loadedFiles_.find(fullPath);
  if (it == loadedFiles_.end()) return false;
  // One missing name is enough to make the list count as not loaded.
  for (const std::string& name : it->second)
    if (frames_.count(name) == 0) return false;
  return true;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  // loadedFiles_ keeps the name, so the next load of its list finds it missing and reads the file
  // again.
  frames_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  for (auto it = frames_.begin(); it != frames_.end();) {
    // A count of 1 is the cache's own reference. Frames retain their texture, so run this before
    // TextureCache::removeUnusedTextures if atlas textures are to be released too.
    if (it->second->getReferenceCount() == 1)
      it = frames_.erase(it);
    else
      ++it;
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
  loadedFiles_.clear();
}

}  // namespace engine

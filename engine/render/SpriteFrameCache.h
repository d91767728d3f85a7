// The process-wide cache of sprite frames by name, filled from property-list atlases (the
// atlas's texture comes through the texture cache) or frame by frame. Retains its frames.
// Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SpriteFrameCache {
public:
  static SpriteFrameCache& getInstance();

  // Loads an atlas: the texture named in its metadata (or the list's own name with ".png"),
  // looked up beside the list. False when the list or its texture cannot be read; nothing is
  // added then. Loading the same list again does nothing and succeeds (it reloads the list when
  // some of its frames were removed since).
  bool addSpriteFramesWithFile(const std::string& plistFile);
  // The same with an explicit texture file.
  bool addSpriteFramesWithFile(const std::string& plistFile, const std::string& textureFile);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // The frame of that name, or null.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  bool isSpriteFramesWithFileLoaded(const std::string& plistFile) const;

  void removeSpriteFrameByName(const std::string& name);
  // Drops frames whose only owner is the cache.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();
  std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
  SpriteFrameCache() = default;
  bool load(const std::string& plistFile, const std::string* textureFile);
  std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
  bool fileFramesPresent(const std::string& fullPath) const;
  std::unordered_map<std::string, std::vector<std::string>> loadedFiles_;  // full path -> its frame names
};

}  // namespace engine

/*
 * Fills the sprite-frame cache at start-up, one atlas at a time in the order of startupAtlasNames,
 * and gathers the names that went in.
 */
#include "app/StartupAtlases.h"

#include "engine/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace app {

std::vector<std::string> startupAtlasNames(int resourceType) {
  const int count = resourceType == 3 ? 1 : resourceType == 2 ? 2 : 7;
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("p" + std::to_string(i));
  return names;
}

std::vector<std::string> loadStartupAtlases(int resourceType) {
  auto* files = engine::FileUtils::getInstance();
  auto& frames = engine::SpriteFrameCache::getInstance();
  std::vector<std::string> loaded;
  for (const std::string& name : startupAtlasNames(resourceType)) {
    const std::string list = name + ".plist";
    const std::string image = name + ".png";
    // Both halves must exist before the cache is asked to read them.
    if (!files->isFileExist(list) || !files->isFileExist(image)) continue;
    if (!frames.addSpriteFramesWithFile(list, image)) continue;
    // The image name is the texture's key; the atlas counts as loaded even if no texture is found
    // under it.
    if (engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(image))
      texture->setAliasTexParameters();
    loaded.push_back(name);
  }
  return loaded;
}

}  // namespace app

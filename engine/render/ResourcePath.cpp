/*
 * Turns resource names into paths, by a search through FileUtils or by joining onto another file's
 * directory.
 */
#include "engine/render/ResourcePath.h"

#include "engine/FileUtils.h"

#include <filesystem>

namespace engine::resourcepath {

std::string fullPathForFilename(const std::string& name) {
  if (name.empty()) return {};
  return FileUtils::getInstance()->fullPathForFilename(name);
}

std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) {
  if (FileUtils::isAbsolutePath(name)) return name;
  // For relativeTo "ui/a.plist" the base is "ui"; the joined path is not checked for existence.
  const std::filesystem::path base = std::filesystem::path(relativeTo).parent_path();
  return (base / name).string();
}

}  // namespace engine::resourcepath

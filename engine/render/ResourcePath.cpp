#include "engine/render/ResourcePath.h"

#include <filesystem>

namespace engine::resourcepath {

std::string fullPathForFilename(const std::string& name) {
  std::error_code ec;
  if (!name.empty() && std::filesystem::is_regular_file(name, ec)) return name;
  return {};
}

std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) {
  const std::filesystem::path base = std::filesystem::path(relativeTo).parent_path();
  return (base / name).string();
}

}  // namespace engine::resourcepath

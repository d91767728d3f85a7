// The layering rule of the source tree as a check: every folder stands in a tier, and a file may
// include headers only from its own tier or the tiers below it. `server` and `content` stand
// beside the game rather than above it, so they name what they may include instead of a tier.
// The tests run the check over the real tree (so an include that runs upward fails the suite)
// and over small planted trees. Tests, benchmarks and fuzz targets are not checked: they may
// reach anything they test.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layout {

struct UpwardInclude {
  std::string file;  // relative to the root, e.g. "engine/Node.cpp"
  int line = 0;
  std::string included;  // as written, e.g. "screens/UILayer.h"
  std::string reason;    // e.g. "engine (tier 1) includes screens (tier 9)"
};

// The folder a path of the tree belongs to for the rule: the longest known prefix
// ("net/protocol" before "net", "screens/clan" before "screens"); empty when none is known.
std::string folderOf(const std::string& relativePath);

// Why `fromFolder` may not include `includedFile` of `includedFolder`, or empty when it may.
std::string whyNot(const std::string& fromFolder, const std::string& includedFolder,
                   const std::string& includedFile = {});

// Every quoted include of a .h/.cpp file under root's known folders that breaks the rule.
std::vector<UpwardInclude> findUpwardIncludes(const std::filesystem::path& root);

}  // namespace layout

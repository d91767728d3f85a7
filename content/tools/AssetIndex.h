// The image names present in a built asset tree: every file under the graphic folder (directly
// or in a resolution folder "x1", "x2", "x4"), named by its path below that folder, and every
// frame listed in an atlas property list ("*.plist") found there. This is how the game's file
// and sprite-frame lookups would find an image, so a name missing here is a picture the game
// cannot show.
//
// Owns the set of names found. Reads only; never writes to the tree.
#pragma once

#include <set>
#include <string>

namespace content {

class AssetIndex {
public:
  // Scans `graphicFolder` (normally <assets>/graphic). A missing folder gives an empty index.
  static AssetIndex scan(const std::string& graphicFolder);

  bool has(const std::string& name) const { return names_.count(name) != 0; }
  // Number of image files (".png") and atlas frames found; 0 means no art has been built yet.
  std::size_t imageCount() const { return imageCount_; }

private:
  void addAtlasFrames(const std::string& plistPath);

  std::set<std::string> names_;
  std::size_t imageCount_ = 0;
};

}  // namespace content

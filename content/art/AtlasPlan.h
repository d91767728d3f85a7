// AtlasPlan: which atlas of an image set holds a picture. The game loads "p1" ... "p7" for the
// x4 set, "p1" and "p2" for x2 and "p1" for x1, so the finest set keeps one atlas per group and
// the coarser sets merge them (see content/art/ART.md).
//
// Stateless.
#pragma once

#include "content/art/ArtBook.h"

#include <string>

namespace art {

class AtlasPlan {
public:
  // Number of atlases of the set with that factor (1, 2 or 4).
  static int atlasCount(int factor);
  // The atlas number (1-based) of a group in that set.
  static int atlasFor(AtlasGroup group, int factor);
  // "p<n>.plist" and "p<n>.png".
  static std::string plistName(int atlas);
  static std::string textureName(int atlas);
  // The largest texture side the packer may use.
  static constexpr int kMaxTextureSize = 2048;
};

}  // namespace art

/*
 * Turns a picture group and a set factor into a one-based atlas number and its file names.
 */
#include "content/art/AtlasPlan.h"

namespace art {

int AtlasPlan::atlasCount(int factor) {
  return factor >= 4 ? 7 : factor == 2 ? 2 : 1;
}

int AtlasPlan::atlasFor(AtlasGroup group, int factor) {
  const int g = static_cast<int>(group);
  // The enum value itself is the atlas number here, so group values must stay within 1 to 7 to
  // agree with atlasCount().
  if (factor >= 4) return g;
  if (factor == 2) return g <= static_cast<int>(AtlasGroup::Emblems) ? 1 : 2;
  return 1;
}

std::string AtlasPlan::plistName(int atlas) {
  return "p" + std::to_string(atlas) + ".plist";
}
std::string AtlasPlan::textureName(int atlas) {
  return "p" + std::to_string(atlas) + ".png";
}

}  // namespace art

// The frames of a texture atlas described by an XML property list (formats 0 to 3 of the
// common packer layout): for each frame name its rectangle on the texture, rotation, trim offset
// and untrimmed size, plus the texture file the metadata names. A plain value parsed with
// tinyxml2; it loads no texture. SpriteFrameCache turns it into sprite frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistAtlasFrame {
  std::string name;
  float x = 0, y = 0, width = 0, height = 0;  // on the texture, pixels, top-left origin, unrotated size
  bool rotated = false;                       // stored turned 90 degrees clockwise on the texture
  float offsetX = 0, offsetY = 0;             // centre of the trimmed rectangle from the untrimmed centre
  float sourceWidth = 0, sourceHeight = 0;    // untrimmed size
};

struct PlistAtlas {
  int format = 0;
  std::string textureFileName;  // from the metadata; empty when the list names none
  std::vector<PlistAtlasFrame> frames;

  // None when the text is not a property list with a "frames" dictionary, the format is not
  // 0 to 3, or a frame lacks its rectangle.
  static std::optional<PlistAtlas> parse(std::string_view xml);
};

// Reads the numbers of a property-list geometry string such as "{{1,2},{3,4}}" in order.
std::vector<float> parsePlistNumbers(std::string_view text);

}  // namespace engine

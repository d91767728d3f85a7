// SkylinePacker: places rectangles on a texture along a skyline (the filled height of every
// column span). Rectangles are taken tallest first; each goes where its top edge ends lowest
// (ties: leftmost), resting on the skyline. The texture width starts at the smallest power of
// two that holds the widest rectangle and about the whole area in a square, and doubles (up to
// the limit) when the height would not fit; the height is what the skyline reaches.
//
// Stateless. Not an optimal packer: the atlases here are small and this one is simple to check.
#pragma once

#include <optional>
#include <vector>

namespace art {

struct PackRect {
  int width = 0, height = 0;
  int x = 0, y = 0;  // filled by pack(): top-left corner on the texture
};

struct PackResult {
  int width = 0, height = 0;
};

class SkylinePacker {
public:
  // Places every rectangle with `padding` clear pixels after it on both axes. None when the
  // result would be wider or taller than `maxSize`.
  static std::optional<PackResult> pack(std::vector<PackRect>& rects, int padding, int maxSize);
};

}  // namespace art

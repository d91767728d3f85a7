// ShelfPacker: places rectangles on a texture in shelves. Rectangles are taken tallest first;
// each goes onto the first shelf with room for it (height and remaining width), or opens a new
// shelf below the others. The texture width is the smallest power of two that holds the widest
// rectangle and about the whole area in a square; the height is what the shelves use.
//
// Stateless. Not an optimal packer: atlases here are small and this one is simple to check.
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

class ShelfPacker {
public:
  // Places every rectangle with `padding` clear pixels after it on both axes. None when the
  // result would be wider or taller than `maxSize`.
  static std::optional<PackResult> pack(std::vector<PackRect>& rects, int padding, int maxSize);
};

}  // namespace art

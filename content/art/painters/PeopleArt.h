// Adds the pixel people to the art book: bodies and heads of both sides, the hair level heads
// (one per hair level of the catalogue, measured in pixels of the finest set), the hair cells,
// the attribute pixel and the brush and trade screen parts.
#pragma once

#include "content/art/ArtBook.h"

#include <string>
#include <vector>

namespace art {

// One hair level as the pictures need it: the background's base name, the canvas in cells and
// the cell size in pixels of the finest set.
struct HairLevelArt {
  std::string background;
  int width = 0, height = 0, cellSize = 0;
};

void addPeopleArt(ArtBook& book, const std::vector<HairLevelArt>& levels);

// The head of a hair level on its cell grid: (width + 2) x (height + 4) cells, the canvas
// (width x height cells) one cell in from the left and top, the face in the three rows below.
void paintHairHead(Canvas& c, int width, int height, int cell);

}  // namespace art

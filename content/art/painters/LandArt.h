// Adds the village scenery: sky, hills, clouds, the grass of the land, trees, bushes, stones, the death mark and the
// animals to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addLandArt(ArtBook& book);

}  // namespace art

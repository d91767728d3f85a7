// Adds the village buildings and fortifications to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addBuildingArt(ArtBook& book);

}  // namespace art

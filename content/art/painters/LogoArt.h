// Adds the game logo and the three ladder logos to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addLogoArt(ArtBook& book);

}  // namespace art

// Adds the seven cross-promotion pictures to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addAdArt(ArtBook& book);

}  // namespace art

// Adds the twenty clan flags, made from a table of field colours, cloth shapes and emblems to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addFlagArt(ArtBook& book);

}  // namespace art

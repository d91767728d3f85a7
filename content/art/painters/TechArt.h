// Adds the technology pictures: one symbol per technology on a plate whose metal shows the technology's place in the
// tree to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addTechArt(ArtBook& book);

}  // namespace art

// Adds the troop pictures: every weapon and mount in the own side's colours ("mapitem/") and the enemy's ("mapitem01/")
// to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addTroopArt(ArtBook& book);

}  // namespace art

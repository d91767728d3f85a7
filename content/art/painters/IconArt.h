// Adds the icons: resources, jobs, tools, and the tab, sound, rate and help buttons to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addIconArt(ArtBook& book);

}  // namespace art

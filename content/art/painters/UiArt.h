// Adds the interface: talk bubbles, buttons, boxes, bars, row and card frames, selection frames, the loading dots, the
// attention mark, the advert frame and the main background to the art book.
#pragma once

#include "content/art/ArtBook.h"

namespace art {

void addUiArt(ArtBook& book);

}  // namespace art

/*
 * Lists the opaque palette colours, built once and shared by reference; a new colour constant must
 * be added here too.
 */
#include "content/art/Palette.h"

namespace art::pal {

const std::vector<Rgba>& all() {
  static const std::vector<Rgba> colours = {
      ink,  slate, grey, silver, white, umber, brown, tan,  sand, wine, red,       orange, gold,     cream,
      pine, green, lime, navy,   blue,  sky,   ice,   plum, pink, skin, skinShade, teal,   deepTeal,
  };
  return colours;
}

}  // namespace art::pal

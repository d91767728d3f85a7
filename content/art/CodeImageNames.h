// CodeImageNames: the image names the game's code loads by itself (buttons, bubbles, frames,
// scenery, logos, heads, flags, advert pictures), with the numbered families written out
// ("%s00.png" and "%s01.png" of every tab button, clan flags 01 to 20, clouds 1 to 3, talk
// bubbles, advert pictures 1 to 7). The catalogue's own names come from content::ImageNames.
//
// Stateless.
#pragma once

#include <string>
#include <vector>

namespace art {

class CodeImageNames {
public:
  static const std::vector<std::string>& all();
  // The tab button bases ("ico/btn/btn_clicker" ...); each has a "00" and a "01" picture.
  static const std::vector<std::string>& tabBases();
};

}  // namespace art

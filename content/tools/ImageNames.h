// Every image name the catalogue makes the game load: resource, job, item, technology and
// organism pictures as written; the enemy copy of each troop picture ("mapitem/" becomes
// "mapitem01/"); each hair level's background "pixman/<name>.png" and cell image
// "pixman/hair_<cell size, two digits>.png". Each name comes with the rows that use it, so the
// art list says what a picture is for.
//
// Stateless. Names used by the code itself (buttons, bubbles, ...) are not listed here.
#pragma once

#include "content/tools/CatalogueSources.h"

#include <map>
#include <string>
#include <vector>

namespace content {

class ImageNames {
public:
  // Image name → the uses of it ("item 4 icon (troop, side 0)"), sorted by name.
  static std::map<std::string, std::vector<std::string>> collect(const CatalogueSources& catalogue);

  // The art list: a header, then one "name<TAB>uses" line per image, sorted by name.
  static std::string listText(const CatalogueSources& catalogue);

  // The enemy's copy of a troop picture: the path with "mapitem/" replaced by "mapitem01/".
  static std::string enemyTroopPicture(const std::string& picture);
};

}  // namespace content

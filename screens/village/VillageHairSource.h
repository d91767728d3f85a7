// What the village view asks of the hair manager: the player's own hairs (the villagers and the
// own troops wear them) and the head a hair shows. PixmanHairSource answers it from the hair
// manager; the main scene hands one to UIVillageLayer (held non-owning). The defaults stand for
// a player without hairs: no own hairs, no hair frame, and the level head "pixman/pixhead_00.png".
#pragma once

#include "engine/render/SpriteFrame.h"

#include <string>
#include <vector>

namespace screens {

class VillageHairSource {
public:
  static constexpr const char* kLvHead = "pixman/pixhead_00.png";

  virtual ~VillageHairSource() = default;
  // The own-hair list, oldest first.
  virtual std::vector<long> getOwnHairList() { return {}; }
  // The frame of a hair that is ready to be shown, or null (the level head is shown instead).
  virtual engine::SpriteFrame* getHairSpriteFrame(long hairId) {
    (void)hairId;
    return nullptr;
  }
  virtual std::string getLvHead() { return kLvHead; }
};

}  // namespace screens

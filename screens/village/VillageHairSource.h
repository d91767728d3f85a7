// What the village view asks of the hair manager: the player's own hairs (the villagers and the
// own troops wear them) and the frame a hair's head shows. The hair manager implements it and the
// main scene hands it to UIVillageLayer (held non-owning). The defaults stand for a player
// without hairs: no own hairs, and every head the level head "pixman/pixhead_00.png".
#pragma once

#include <string>
#include <vector>

namespace screens {

class VillageHairSource {
public:
  static constexpr const char* kLvHead = "pixman/pixhead_00.png";

  virtual ~VillageHairSource() = default;
  // The own-hair list, oldest first.
  virtual std::vector<long> getOwnHairList() { return {}; }
  // The head frame of a hair: its own frame when it is ready, else the level head.
  virtual std::string getHeadFrame(long hairId) { (void)hairId; return kLvHead; }
};

}  // namespace screens

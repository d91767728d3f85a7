// PixmanHairSource: the village view's hair source over the hair manager — its own-hair list,
// the sprite frame of a hair once it is ready, and its level head. Holds the manager
// non-owning; it must outlive the view that asks. Main thread only.
#pragma once

#include "screens/village/VillageHairSource.h"

namespace hair {
class PixmanMgr;
}

namespace screens {

class PixmanHairSource : public VillageHairSource {
public:
  explicit PixmanHairSource(hair::PixmanMgr* hairs) : hairs_(hairs) {}

  std::vector<long> getOwnHairList() override;
  engine::SpriteFrame* getHairSpriteFrame(long hairId) override;
  std::string getLvHead() override;

private:
  hair::PixmanMgr* hairs_;  // non-owning; none: the defaults
};

}  // namespace screens

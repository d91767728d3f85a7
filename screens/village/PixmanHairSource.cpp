/*
 * Passes the village view's questions to the hair manager; without one, the base class answers, or
 * there is no frame.
 */
#include "screens/village/PixmanHairSource.h"

#include "hair/PixmanMgr.h"

namespace screens {

std::vector<long> PixmanHairSource::getOwnHairList() {
  return hairs_ ? hairs_->getOwnHairList() : VillageHairSource::getOwnHairList();
}

// Null also while the frame is not ready.
engine::SpriteFrame* PixmanHairSource::getHairSpriteFrame(long hairId) {
  if (!hairs_ || !hairs_->isHairSpriteFrameReady(hairId)) return nullptr;
  return hairs_->getHairSpriteFrame(hairId);
}

std::string PixmanHairSource::getLvHead() {
  return hairs_ ? hairs_->getLvHead() : VillageHairSource::getLvHead();
}

}  // namespace screens

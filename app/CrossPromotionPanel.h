// CrossPromotionPanel: how the advert manager shows the game's own cross-promotion panel: a
// ZkAdLayer pushed on the active main layer. Registered with AdMgr when the managers are
// connected at start-up; one process instance.
#pragma once

#include "services/CrossPromotionPresenter.h"

namespace app {

class CrossPromotionPanel : public services::CrossPromotionPresenter {
public:
  static CrossPromotionPanel& shared();
  // False when no main layer is active.
  bool presentCrossPromotion() override;
};

}  // namespace app

// What AdMgr needs from the screens to show the game's own cross-promotion panel: push the panel
// as a sub-layer of the active main layer. The screens layer implements it (the panel and the
// layer framework live there) and registers it with AdMgr::setCrossPromotionPresenter at
// start-up; AdMgr holds it non-owning. The panel reports its outcome back through
// AdMgr::clickFullScreenAdv() / closeFullScreenAdv().
#pragma once

namespace services {

class CrossPromotionPresenter {
public:
  virtual ~CrossPromotionPresenter() = default;
  // Shows the panel; false when there is no main layer to show it on.
  virtual bool presentCrossPromotion() = 0;
};

}  // namespace services

/*
 * Hosts the brush screen and refreshes it when the panel goes from hidden to visible.
 */
#include "app/BrushPanel.h"

namespace app {

engine::RefPtr<BrushPanel> BrushPanel::create(const engine::Rect& area, hair::BrushScreenServices services) {
  return engine::createWithInit<BrushPanel>(area, std::move(services));
}

bool BrushPanel::init(const engine::Rect& area, hair::BrushScreenServices services) {
  if (!ScenePanel::init("brush", area)) return false;
  screen_ = hair::UIBrushLayer::create(area, std::move(services));
  if (!screen_) return false;
  addChild(screen_);
  return true;
}

void BrushPanel::setVisible(bool visible) {
  // The old visibility has to be read before the base call overwrites it. Showing a panel that is
  // already visible therefore refreshes nothing.
  const bool opening = visible && !isVisible();
  ScenePanel::setVisible(visible);
  if (!opening || !screen_) return;
  screen_->updatePixman();
  screen_->checkCanTrade();
  screen_->refreshTradePixman();
}

}  // namespace app

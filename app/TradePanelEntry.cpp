/*
 * Hosts the trade screen in a scene panel and hands its maker to the panel factory. The factory's
 * trade entry builds the panel, whose init wires the screen's services and adds the screen as a
 * child. Showing the panel then drives the screen through setVisible.
 */
#include "app/TradePanelEntry.h"

#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "screens/hair/UITradeLayer.h"

namespace app {

namespace {

// The scene panel around the trade screen.
class TradePanel : public ScenePanel {
public:
  static engine::RefPtr<TradePanel> create(const engine::Rect& area) {
    return engine::createWithInit<TradePanel>(area);
  }

  bool init(const engine::Rect& area) {
    if (!ScenePanel::init("trade", area)) return false;
    hair::TradeScreenServices services = hair::TradeScreenServices::processServices();
    services.showTabAttention = [](int tab) {
      // The main layer is looked up at each call, so the screen holds no pointer to it; without
      // one the mark is dropped.
      if (auto* main = dynamic_cast<MainGameLayer*>(LogicMgr::sharedMgr()->getMainGameLayer())) {
        main->showTabAttention(tab);
      }
    };
    screen_ = hair::UITradeLayer::create(area, std::move(services));
    if (!screen_) return false;
    addChild(screen_);
    return true;
  }

  // Every time the trade tab shows the panel, the screen shows its offers or makes new ones.
  void setVisible(bool visible) override {
    ScenePanel::setVisible(visible);
    // The check covers a call that comes before init has made the screen.
    if (visible && screen_) screen_->showTrade();
  }

  hair::UITradeLayer* getScreen() const { return screen_.get(); }

private:
  engine::RefPtr<hair::UITradeLayer> screen_;
};

}  // namespace

void installTradePanel(ScenePanelFactory& factory) {
  factory.trade = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> { return TradePanel::create(area); };
}

hair::UITradeLayer* tradeScreenOf(ScenePanel* panel) {
  // TradePanel is local to this file, so the cast has to happen here; a null panel also gives
  // null.
  auto* trade = dynamic_cast<TradePanel*>(panel);
  return trade != nullptr ? trade->getScreen() : nullptr;
}

}  // namespace app

#include "app/WarPanelEntry.h"

#include "app/GameMgr.h"
#include "app/MainGameLayer.h"
#include "app/VillageViewPanel.h"
#include "screens/management/ItemComponent.h"
#include "screens/war/UIWarLayer.h"

namespace app {

namespace {

// The village view of the running main scene, none while another scene runs or the village is
// a stand-in.
screens::UIVillageLayer* villageView() {
  auto* main = dynamic_cast<MainGameLayer*>(GameMgr::sharedMgr()->getActiveLayer());
  if (main == nullptr) return nullptr;
  auto* panel = dynamic_cast<VillageViewPanel*>(main->getVillage());
  return panel ? panel->getView() : nullptr;
}

// The scene panel around the war screen.
class WarPanel : public ScenePanel {
public:
  static engine::RefPtr<WarPanel> create(const engine::Rect& area) { return engine::createWithInit<WarPanel>(area); }

  bool init(const engine::Rect& area) {
    if (!ScenePanel::init("war", area)) return false;
    war::ui::UIWarLayer::Services services;
    services.showBattle = [] {
      if (screens::UIVillageLayer* view = villageView()) view->showBattle();
    };
    screen_ = war::ui::UIWarLayer::create(area, std::move(services));
    if (!screen_) return false;
    addChild(screen_);
    return true;
  }

  // Every time the war tab shows the panel, the screen shows the current targets, troops and
  // records.
  void setVisible(bool visible) override {
    ScenePanel::setVisible(visible);
    if (visible && screen_) screen_->showWarLayer();
  }

  // The main scene prepared a battle (a challenge or a revenge) and its start delay is over.
  void startBattle() override {
    ScenePanel::startBattle();
    if (screen_) screen_->startBattle();
  }

  // The target cards: a bubble standing over them would take the tap meant for a battle.
  engine::Rect keepClear() const override {
    engine::Rect cards;
    if (!screen_ || getParent() == nullptr) return cards;
    for (int k = 0; k < war::ui::UIWarLayer::kCards; ++k) {
      const screens::ItemComponent* card = screen_->getCard(k);
      if (card == nullptr || !card->isVisible() || card->getParent() == nullptr) continue;
      // The card's frame is centred on the card's own origin.
      const engine::Size frame = card->getFrameSize();
      const engine::Vec2 low =
          getParent()->convertToNodeSpace(card->convertToWorldSpace(engine::Vec2(-frame.width / 2, -frame.height / 2)));
      const engine::Vec2 high =
          getParent()->convertToNodeSpace(card->convertToWorldSpace(engine::Vec2(frame.width / 2, frame.height / 2)));
      const engine::Rect here(low.x, low.y, high.x - low.x, high.y - low.y);
      cards = cards.size.width <= 0 ? here : cards.unionWithRect(here);
    }
    return cards;
  }

  war::ui::UIWarLayer* getScreen() const { return screen_.get(); }

private:
  engine::RefPtr<war::ui::UIWarLayer> screen_;
};

}  // namespace

void installWarPanel(ScenePanelFactory& factory) {
  factory.war = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> { return WarPanel::create(area); };
}

}  // namespace app

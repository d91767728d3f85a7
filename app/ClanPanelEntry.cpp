#include "app/ClanPanelEntry.h"

#include "app/GameMgr.h"
#include "screens/clan/UIGuildLayer.h"
#include "zkextension/ZkMainLayer.h"

namespace app {

namespace {

// The scene panel around the clan screen.
class ClanPanel : public ScenePanel {
public:
  static engine::RefPtr<ClanPanel> create(const engine::Rect& area) { return engine::createWithInit<ClanPanel>(area); }

  bool init(const engine::Rect& area) {
    if (!ScenePanel::init("clan", area)) return false;
    clan::ui::UIGuildLayer::Services services;
    services.slideTarget = []() -> engine::Node* {
      zkextension::ZkMainLayer* main = GameMgr::sharedMgr()->getActiveLayer();
      return main ? main->asLayer() : nullptr;
    };
    screen_ = clan::ui::UIGuildLayer::create(area, std::move(services));
    if (!screen_) return false;
    addChild(screen_);
    return true;
  }

  // Every time the clan tab shows the panel, the screen shows the clan list or the own clan.
  void setVisible(bool visible) override {
    ScenePanel::setVisible(visible);
    if (visible && screen_) screen_->showGuild();
  }

private:
  engine::RefPtr<clan::ui::UIGuildLayer> screen_;
};

}  // namespace

void installClanPanel(ScenePanelFactory& factory) {
  factory.clan = [](const engine::Rect& area) -> engine::RefPtr<ScenePanel> { return ClanPanel::create(area); };
}

}  // namespace app

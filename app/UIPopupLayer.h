// UIPopupLayer: the popup of the screen stack that shows a picture with a text over a dark veil,
// most often to announce a newly researched technology. It swallows every touch and closes when
// the touch ends; closing a technology announcement tells the player manager that the next
// milestone may show, then the parent main layer pops the popup.
//
// The player manager and the catalogue are the process ones unless set (tests).
#pragma once

#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <functional>
#include <string>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class PlayerMgr;
}

namespace app {

class UIPopupLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static constexpr engine::Color4B kVeil{0, 0, 0, 200};

  static engine::RefPtr<UIPopupLayer> create();
  bool init() override;
  // Entering the stack makes the popup the active screen.
  void onEnter() override;

  void setSources(simulation::PlayerMgr* player, const catalogue::GameSettingMgr* catalogue);

  // The picture (a frame name) at scale 2 at (0.5 w, 0.7 h) and the text of textId at (0.5 w, 0.5 h).
  void setContent(const std::string& picture, const std::string& textId);
  // The technology's picture and name; closing then readies the next milestone. False (nothing
  // shown) for an id the catalogue does not know.
  bool setNewTech(int id);
  void close();
  // Run after the popup has been popped (the main scene goes on to its next display).
  void setOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  bool isNewTech() const { return newTech_; }
  engine::Sprite* getPicture() const { return picture_.get(); }
  engine::Label* getText() const { return text_.get(); }
  engine::LayerColor* getVeil() const { return veil_.get(); }

private:
  simulation::PlayerMgr* player_ = nullptr;               // non-owning
  const catalogue::GameSettingMgr* catalogue_ = nullptr;  // non-owning
  engine::RefPtr<engine::LayerColor> veil_;
  engine::RefPtr<engine::Sprite> picture_;
  engine::RefPtr<engine::Label> text_;
  bool newTech_ = false;
  std::function<void()> onClosed_;
};

}  // namespace app

// ZkAdLayer: the game's own cross-promotion panel, pushed on the active main layer in place of a
// full-screen advert. One of the seven pictures (k = random mod 7) shows at the centre of the
// screen in a frame, with a close button at its top-right corner, over a dark backdrop. The panel
// grows in with an elastic ease over 0.8 s and takes touches once it is in. A touch ending on
// the close button (within its margin) shrinks it away (elastic, 0.8 s) and closes it; one on the
// picture reports the click, opens link k + 1 and closes it the same way; the back key closes it
// at once. Closing pops the panel and reports the advert closed (AdMgr), which runs the caller's
// callback if the click has not already.
//
// Swallows every touch while it shows. Owns its nodes; reaches AdMgr::sharedMgr(). Main thread
// only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <string>

namespace services {

class ZkAdLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static constexpr const char* kFrameImage = "ui_common/iAdvframe.png";
  static constexpr const char* kCloseImage = "ui_common/bClose.png";

  static engine::RefPtr<ZkAdLayer> create();
  bool init() override;
  // Picks the picture and builds the panel the first time; then the panel grows in.
  void onEnter() override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  // Shrinks the panel away, then closes.
  void closeAnimated();
  // Pops the panel and reports the advert closed; once.
  void close();

  int getPictureIndex() const { return pictureIndex_; }
  const std::string& getLink() const { return link_; }
  engine::Node* getPanel() const { return panel_.get(); }
  engine::Sprite* getPicture() const { return picture_.get(); }
  engine::Scale9Sprite* getFrame() const { return frame_.get(); }
  engine::Sprite* getCloseButton() const { return closeButton_.get(); }
  engine::LayerColor* getBackdrop() const { return backdrop_.get(); }
  bool isClosing() const { return closing_; }
  bool isClosed() const { return closed_; }

private:
  void build();
  engine::Rect worldRect(const engine::Node* node) const;

  int pictureIndex_ = -1;
  std::string link_;
  float f_ = 1.0f;
  engine::RefPtr<engine::LayerColor> backdrop_;
  engine::RefPtr<engine::Node> panel_;
  engine::RefPtr<engine::Scale9Sprite> frame_;
  engine::RefPtr<engine::Sprite> picture_;
  engine::RefPtr<engine::Sprite> closeButton_;
  bool built_ = false;
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace services

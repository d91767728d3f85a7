/*
 * Takes the promotion panel through one pass from entry to close. onEnter picks the picture and
 * its link, builds the nodes and scales the panel in with touches off; a touch on the button or
 * picture goes through closeAnimated, the back key straight to close(), where both paths meet.
 * closing_ marks the shrinking stage and closed_ the end; neither is reset, so a layer serves for
 * one showing.
 */
#include "services/ZkAdLayer.h"

#include "engine/CallFunc.h"
#include "engine/Director.h"
#include "engine/EaseElasticIn.h"
#include "engine/EaseElasticOut.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Touch.h"
#include "services/AdMgr.h"
#include "services/ZkAdRules.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

namespace services {

engine::RefPtr<ZkAdLayer> ZkAdLayer::create() {
  return engine::createWithInit<ZkAdLayer>();
}

bool ZkAdLayer::init() {
  if (!ZkLayer::init()) return false;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  return true;
}

void ZkAdLayer::onEnter() {
  ZkLayer::onEnter();
  // Entering again keeps the same picture and link and adds no second key listener.
  if (built_) return;
  built_ = true;
  auto* context = zkextension::appContext();
  f_ = context ? context->getDimensionFactor() : 1.0f;
  pictureIndex_ = static_cast<int>(zkextension::ZkMath::random(zkad::kPictures));
  link_ = AdMgr::sharedMgr()->getCrossPromotionContent().linkForPicture(pictureIndex_);
  build();

  auto keyboard = engine::EventListenerKeyboard::create();
  keyboard->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) {
    // Does not ask for isActive(), so the back key also works while the panel grows in, and cuts
    // the shrinking short.
    if (key != engine::KeyCode::Back || closed_) return;
    event->stopPropagation();
    close();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);

  deactive();
  panel_->setScale(0);
  panel_->runAction(engine::Sequence::create({
      engine::EaseElasticOut::create(engine::ScaleTo::create(zkad::kScaleSeconds, 1)),
      engine::CallFunc::create([this] {
        // Keeps a panel already on its way out from taking touches again.
        if (!closing_) active();
      }),
  }));
}

void ZkAdLayer::build() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  backdrop_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, zkad::kBackdropOpacity), win.width, win.height);
  addChild(backdrop_);

  // The panel is a node at the centre of the screen; it scales about its position.
  panel_ = engine::Node::create();
  panel_->setPosition(win.width / 2, win.height / 2);
  addChild(panel_);

  picture_ = zkextension::ZkNodeFactory::sprite(CrossPromotionContent::picture(pictureIndex_));
  const engine::Size picture = picture_->getContentSize();
  frame_ = engine::Scale9Sprite::create(kFrameImage);
  // The frame is optional: without one the picture and close button are still built.
  if (frame_) {
    frame_->setContentSize(zkad::frameSize(picture, f_));
    frame_->setPosition(0, 0);
    panel_->addChild(frame_);
  }
  picture_->setPosition(0, 0);
  panel_->addChild(picture_);
  closeButton_ = zkextension::ZkNodeFactory::sprite(kCloseImage);
  // Placed from the picture's size, not the frame's, so a missing frame does not move it.
  closeButton_->setPosition(zkad::closeButtonCentre(zkad::pictureRect(picture, engine::Vec2())));
  panel_->addChild(closeButton_);
}

// Converts two opposite corners, so the panel's scale is included: 100 wide at scale 0.5 gives 50.
// The minimum and absolute values keep the rectangle valid if an axis is flipped.
engine::Rect ZkAdLayer::worldRect(const engine::Node* node) const {
  const engine::Size size = node->getContentSize();
  const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
  const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool ZkAdLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void ZkAdLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (!isActive() || closing_ || closed_) return;
  const zkad::Touch what =
      zkad::touchAt(touch->getLocation(), worldRect(closeButton_.get()), worldRect(picture_.get()), f_);
  if (what == zkad::Touch::Close) {
    closeAnimated();
  } else if (what == zkad::Touch::Picture) {
    AdMgr* ads = AdMgr::sharedMgr();
    // The click is reported before the shrinking starts, so it reaches AdMgr ahead of the closed
    // report from close().
    ads->clickFullScreenAdv();
    ads->openLink(link_);
    closeAnimated();
  }
}

void ZkAdLayer::closeAnimated() {
  if (closing_ || closed_) return;
  closing_ = true;
  deactive();
  // Stops a grow-in still running, which would otherwise pull the scale the other way.
  panel_->stopAllActions();
  panel_->runAction(engine::Sequence::create({
      engine::EaseElasticIn::create(engine::ScaleTo::create(zkad::kScaleSeconds, 0)),
      engine::CallFunc::create([this] { close(); }),
  }));
}

void ZkAdLayer::close() {
  if (closed_) return;
  // Set before anything else runs, so a call coming back in while the layer is popped returns at
  // once.
  closed_ = true;
  closing_ = true;
  engine::RefPtr<ZkAdLayer> self = engine::RefPtr<ZkAdLayer>::retain(this);  // popping drops the stack's
  // After the back key, a shrink still under way must not go on to its own close() call, which
  // holds a bare pointer to this layer.
  if (panel_) panel_->stopAllActions();
  // Popped before the report, so whatever AdMgr runs on closing finds the panel already off its
  // parent.
  if (auto* parent = getParentLayer()) parent->popSubLayer();
  AdMgr::sharedMgr()->closeFullScreenAdv();
}

}  // namespace services

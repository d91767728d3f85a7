/*
 * Sizes the node to the Director's window size and, when touch is enabled, forwards a listener's
 * callbacks to the virtual onTouch methods. Whether touchListener_ is set is itself the enabled
 * state, so the two cannot disagree.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace engine {

RefPtr<Layer> Layer::create() {
  return createWithInit<Layer>();
}

Layer::~Layer() {
  // The callbacks capture a raw this and the dispatcher also retains the listener, so it must be
  // unregistered before the layer is gone.
  setTouchEnabled(false);
}

bool Layer::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint({0.5f, 0.5f});
  setContentSize(Director::getInstance()->getWinSize());
  return Node::init();
}

void Layer::setTouchEnabled(bool enabled) {
  if (enabled == isTouchEnabled()) return;
  if (!enabled) {
    getEventDispatcher()->removeEventListener(touchListener_.get());
    touchListener_.reset();
    return;
  }
  touchListener_ = EventListenerTouchOneByOne::create();
  // Each enabling builds a new listener, so the stored setting is applied again; it may have been
  // changed while touch was off.
  touchListener_->setSwallowTouches(swallowTouches_);
  touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void Layer::setSwallowsTouches(bool swallow) {
  swallowTouches_ = swallow;
  if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

// Claims nothing, so a subclass must override this to receive the later calls for a touch.
bool Layer::onTouchBegan(Touch*, Event*) {
  return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}

}  // namespace engine

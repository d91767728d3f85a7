/*
 * Holds one picture node as a child, replaces it on each load, then takes the picture's natural
 * size or fits the picture to the current size. init must come first, as loadTexture removes the
 * existing node unchecked.
 */
#include "zkextension/widget/WidgetImage.h"

#include "zkextension/ZkNodeFactory.h"

namespace zkextension {

engine::RefPtr<WidgetImage> WidgetImage::create() {
  return engine::createWithInit<WidgetImage>();
}

bool WidgetImage::init() {
  if (!Widget::init()) return false;
  ignoreContentAdaptWithSize(true);
  renderer_ = engine::Sprite::create();
  addChild(renderer_, -1);
  return true;
}

void WidgetImage::loadTexture(const std::string& name, bool scale9, const engine::Rect& capInsets) {
  textureName_ = name;
  renderer_->removeFromParent();
  renderer_.reset();
  scale9_ = false;
  if (scale9) {
    if (auto nine = engine::Scale9Sprite::create(name, capInsets)) {
      renderer_ = nine;
      scale9_ = true;
    }
  }
  // Still null when no nine-slice was asked for or creating one failed; scale9_ is then false, so
  // onSizeChanged centres the picture without stretching it.
  if (!renderer_) renderer_ = ZkNodeFactory::sprite(name);
  addChild(renderer_, -1);
  const engine::Size natural = renderer_->getContentSize();
  if (!scale9_ && isIgnoreContentAdaptWithSize() && natural.width > 0 && natural.height > 0) {
    setContentSize(natural);
  } else {
    onSizeChanged();
  }
}

void WidgetImage::onSizeChanged() {
  if (!renderer_) return;
  const engine::Size& s = getContentSize();
  if (scale9_) renderer_->setContentSize(s);
  renderer_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  renderer_->setPosition(s.width / 2, s.height / 2);
}

}  // namespace zkextension

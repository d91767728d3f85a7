/*
 * Builds a palette button from sprites, where the frame's visibility is the selected state and its
 * box, shown or hidden, is the touch area.
 */
#include "screens/hair/Brush.h"

#include "zkextension/ZkNodeFactory.h"

namespace hair {

engine::RefPtr<Brush> Brush::create(int colorId, const engine::Color3B& tint) {
  return engine::createWithInit<Brush>(colorId, tint);
}

bool Brush::init(int colorId, const engine::Color3B& tint) {
  if (!Node::init()) return false;
  // Must be stored before isEraser() is asked below, since that reads colorId_.
  colorId_ = colorId;
  frame_ = zkextension::ZkNodeFactory::sprite("pixman/hairbrush_bg.png");
  frame_->setVisible(false);
  addChild(frame_);
  if (isEraser()) {
    body_ = zkextension::ZkNodeFactory::sprite("pixman/hairbrush_eraser.png");
    addChild(body_);
  } else {
    body_ = zkextension::ZkNodeFactory::sprite("pixman/hairbrush_body.png");
    addChild(body_);
    tip_ = zkextension::ZkNodeFactory::sprite("pixman/hairbrush_color.png");
    tip_->setColor(tint);
    addChild(tip_);
  }
  return true;
}

void Brush::setSelected(bool selected) {
  frame_->setVisible(selected);
}

bool Brush::hits(const engine::Vec2& world) const {
  // The frame is a child of this node, so the point is brought into node space first.
  return frame_->getBoundingBox().widened(kTouchMargin).containsPoint(convertToNodeSpace(world));
}

}  // namespace hair

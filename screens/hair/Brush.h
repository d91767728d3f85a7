// Brush: one button of the hair palette, or the eraser (colour id −1). A selection frame shown
// only while selected, and either the eraser picture or a brush body with its colour tip tinted
// in the palette colour. A point is on the brush within 5 points of the selection frame. Owns its
// sprites. Main thread only.
#pragma once

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"

namespace hair {

class Brush : public engine::Node {
public:
  static constexpr int kEraser = -1;
  static constexpr float kTouchMargin = 5.0f;

  static engine::RefPtr<Brush> create(int colorId, const engine::Color3B& tint);
  bool init(int colorId, const engine::Color3B& tint);

  int getColorId() const { return colorId_; }
  bool isEraser() const { return colorId_ == kEraser; }
  void setSelected(bool selected);
  bool isSelected() const { return frame_->isVisible(); }
  // Whether a world point falls on the brush.
  bool hits(const engine::Vec2& world) const;

  engine::Sprite* getFrame() const { return frame_.get(); }
  // The colour tip (null for the eraser).
  engine::Sprite* getTip() const { return tip_.get(); }

private:
  int colorId_ = kEraser;
  engine::RefPtr<engine::Sprite> frame_;
  engine::RefPtr<engine::Sprite> body_;
  engine::RefPtr<engine::Sprite> tip_;
};

}  // namespace hair

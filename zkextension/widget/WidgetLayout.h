// WidgetLayout: the panel of a widget tree. Draws an optional background colour (a colour layer
// of the panel's size and the given opacity) and an optional background picture (stretched as a
// nine-slice when asked, else centred), and places its children: freely (absolute), stacked
// top to bottom (linear vertical) or left to right (linear horizontal) with their margins and
// gravity, or by each child's relative alignment to the panel or to a sibling (relative).
// A clipping panel draws its children only inside its own rectangle (the GL scissor test, as the
// engine's clipping node does; headless nothing is drawn anyway).
#pragma once

#include "engine/render/LayerColor.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "zkextension/widget/Widget.h"

namespace zkextension {

class WidgetLayout : public Widget {
public:
  enum class LayoutType { Absolute = 0, LinearVertical = 1, LinearHorizontal = 2, Relative = 3 };

  static engine::RefPtr<WidgetLayout> create();
  bool init() override;
  std::string getDescription() const override { return "Panel"; }

  void setLayoutType(LayoutType t) { layoutType_ = t; }
  LayoutType getLayoutType() const { return layoutType_; }
  // True for the linear and relative kinds, whose children do not place themselves.
  bool placesChildren() const { return layoutType_ != LayoutType::Absolute; }

  // A solid background colour; opacity 0 hides it.
  void setBackGroundColor(const engine::Color3B& color, std::uint8_t opacity);
  engine::LayerColor* getBackGroundColorNode() const { return colorNode_.get(); }
  // A background picture (atlas frame or file); scale9 stretches it over the whole panel.
  void setBackGroundImage(const std::string& name, bool scale9, const engine::Rect& capInsets);
  engine::Node* getBackGroundImageNode() const { return imageNode_.get(); }

  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }

  void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;
  void updateSizeAndPosition() override;
  // Places the children by the layout type (nothing for absolute panels).
  void doLayout();

protected:
  void onSizeChanged() override;

private:
  void layoutLinear(bool vertical);
  void layoutRelative();

  LayoutType layoutType_ = LayoutType::Absolute;
  bool clipping_ = false;
  bool scale9_ = false;
  bool layingOut_ = false;
  engine::RefPtr<engine::LayerColor> colorNode_;
  engine::RefPtr<engine::Node> imageNode_;
};

}  // namespace zkextension

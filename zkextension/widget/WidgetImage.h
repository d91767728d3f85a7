// WidgetImage: a picture in a widget tree (an atlas frame or an image file). Unless it is a
// nine-slice picture or told to keep the file's size, it takes the picture's own size. A missing
// picture leaves an empty sprite of the size the file gives.
#pragma once

#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "zkextension/widget/Widget.h"

namespace zkextension {

class WidgetImage : public Widget {
public:
  static engine::RefPtr<WidgetImage> create();
  bool init() override;
  std::string getDescription() const override { return "ImageView"; }

  // scale9: a nine-slice picture with the cap insets, stretched to the widget's size.
  void loadTexture(const std::string& name, bool scale9 = false, const engine::Rect& capInsets = engine::Rect());
  const std::string& getTextureName() const { return textureName_; }
  bool isScale9Enabled() const { return scale9_; }
  // The node drawing the picture (a Sprite or a Scale9Sprite).
  engine::Node* getRenderer() const { return renderer_.get(); }

protected:
  void onSizeChanged() override;

private:
  std::string textureName_;
  bool scale9_ = false;
  engine::RefPtr<engine::Node> renderer_;
};

}  // namespace zkextension

/*
 * Rebuilds the badge from the sums: setColorCount() drops the old pixel sprites, has the layout
 * computed for the scaled steps and adds one tinted sprite per laid-out pixel. init() settles the
 * image scale before its first call, because the steps depend on it.
 */
#include "screens/hair/UIAttribute.h"

#include "screens/hair/AttributeBadgeLayout.h"
#include "screens/hair/BrushRules.h"
#include "zkextension/ZkNodeFactory.h"

namespace hair {

engine::RefPtr<UIAttribute> UIAttribute::create(const std::array<int, kAttributeCount>& sums, float imageScale) {
  return engine::createWithInit<UIAttribute>(sums, imageScale);
}

bool UIAttribute::init(const std::array<int, kAttributeCount>& sums, float imageScale) {
  if (!Node::init()) return false;
  // A zero or negative scale would collapse or mirror the steps, so it falls back to 1.
  imageScale_ = imageScale > 0 ? imageScale : 1.0f;
  setColorCount(sums);
  return true;
}

void UIAttribute::setColorCount(const std::array<int, kAttributeCount>& sums) {
  removeAllChildren();
  const AttributeBadgeLayout layout =
      AttributeBadgeLayout::build(sums, kStepAcross * imageScale_, kStepUp * imageScale_);
  for (const BadgePixel& pixel : layout.pixels) {
    auto sprite = zkextension::ZkNodeFactory::sprite(kPixelImage);
    // Nearest-pixel sampling keeps the edges hard when the badge is scaled.
    if (auto* texture = sprite->getTexture()) texture->setAliasTexParameters();
    sprite->setPosition(pixel.position);
    sprite->setColor(BrushRules::attributeColor(pixel.attribute));
    addChild(sprite);
  }
  rings_ = layout.rings + 1;
}

}  // namespace hair

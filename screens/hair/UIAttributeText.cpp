/*
 * Shows the sums as a grid of two columns, each cell a tinted swatch with a letter and a number.
 * init() builds the cells once, and setColorValue() later replaces just the number texts. The
 * arrays are indexed by attribute, not by grid slot, so the sums are passed in attribute order.
 */
#include "screens/hair/UIAttributeText.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/hair/BrushRules.h"
#include "screens/hair/UIAttribute.h"
#include "zkextension/ZkNodeFactory.h"

namespace hair {

engine::RefPtr<UIAttributeText> UIAttributeText::create(float s) {
  return engine::createWithInit<UIAttributeText>(s);
}

bool UIAttributeText::init(float s) {
  if (!Node::init()) return false;
  for (int i = 0; i < kAttributeCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int g = BrushRules::attributeSlot(i);
    // Even slots go left and odd ones right, two to a row: with s = 1, slot 3 is column 1 of row
    // 1, at (16, 0).
    const engine::Vec2 at(-16 * s + static_cast<float>(g % 2) * 32 * s, 16 * s - static_cast<float>(g / 2) * 16 * s);
    swatches_[k] = zkextension::ZkNodeFactory::sprite(UIAttribute::kPixelImage);
    swatches_[k]->setScaleX(5);
    swatches_[k]->setScaleY(3);
    swatches_[k]->setColor(BrushRules::attributeColor(i));
    swatches_[k]->setPosition(at);
    addChild(swatches_[k]);
    letters_[k] =
        zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 1), kAttributeLetters[i]);
    letters_[k]->setPosition(at + engine::Vec2(-5 * s, s));
    addChild(letters_[k]);
    // The text is a placeholder until setColorValue() is called.
    values_[k] = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), "00");
    values_[k]->setPosition(at + engine::Vec2(3 * s, s));
    addChild(values_[k]);
  }
  return true;
}

void UIAttributeText::setColorValue(const std::array<int, kAttributeCount>& sums) {
  for (std::size_t k = 0; k < values_.size(); ++k) values_[k]->setString(BrushRules::attributeValueText(sums[k]));
}

bool UIAttributeText::hits(const engine::Vec2& world) const {
  const engine::Vec2 p = convertToNodeSpace(world);
  for (std::size_t k = 0; k < values_.size(); ++k) {
    for (const engine::Node* node :
         {static_cast<const engine::Node*>(swatches_[k].get()), static_cast<const engine::Node*>(letters_[k].get()),
          static_cast<const engine::Node*>(values_[k].get())}) {
      // The children's boxes are in this node's coordinates, hence the converted point. Each box
      // is tested on its own, so a point in a gap between cells is no hit.
      if (node->getBoundingBox().containsPoint(p)) return true;
    }
  }
  return false;
}

}  // namespace hair

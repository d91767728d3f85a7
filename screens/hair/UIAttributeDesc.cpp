/*
 * Lays out one row per attribute. The loop runs in attribute order while the slot from BrushRules
 * decides the height, so the label arrays are indexed by attribute, whatever row it is shown in.
 */
#include "screens/hair/UIAttributeDesc.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/hair/BrushRules.h"
#include "screens/hair/UIAttribute.h"
#include "zkextension/ZkNodeFactory.h"

namespace hair {

engine::RefPtr<UIAttributeDesc> UIAttributeDesc::create(float s) {
  return engine::createWithInit<UIAttributeDesc>(s);
}

bool UIAttributeDesc::init(float s) {
  if (!Node::init()) return false;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 1);
  for (int i = 0; i < kAttributeCount; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // Rows are 30 × s apart and centred on the node: slot 0 lies at 75 × s and slot 5 at −75 × s.
    const engine::Vec2 at(0, 75 * s - static_cast<float>(BrushRules::attributeSlot(i)) * 30 * s);
    auto swatch = zkextension::ZkNodeFactory::sprite(UIAttribute::kPixelImage);
    swatch->setScaleX(2.5f);
    swatch->setScaleY(3);
    swatch->setColor(BrushRules::attributeColor(i));
    swatch->setPosition(at);
    addChild(swatch);
    letters_[k] = zkextension::ZkNodeFactory::bitmapLabel(font, kAttributeLetters[i]);
    letters_[k]->setPosition(at + engine::Vec2(0, s));
    addChild(letters_[k]);
    // The rest of the word follows the letter, left-aligned just after it.
    rests_[k] = zkextension::ZkNodeFactory::bitmapLabel(font, BrushRules::attributeDescriptionRest(i));
    rests_[k]->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Needs the letter's measured width, so the letter has to be created first; a letter 12 wide
    // puts the rest 6 to the right of the row's centre.
    rests_[k]->setPosition(at + engine::Vec2(letters_[k]->getContentSize().width / 2, s));
    addChild(rests_[k]);
  }
  return true;
}

}  // namespace hair

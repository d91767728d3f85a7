// UIVillageLayer: the resource pop-ups over the village (tap rewards, loot and losses).
#include "catalogue/GameSettingMgr.h"
#include "engine/DelayTime.h"
#include "engine/JumpBy.h"
#include "engine/MoveBy.h"
#include "engine/RemoveSelf.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "screens/village/UIVillageLayer.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

namespace screens {

using zkextension::ZkMath;
using zkextension::ZkNodeFactory;

namespace {
// Draws the pop-ups in front of those children of world_ that have a lower order.
constexpr int kPopupZ = 100;
}

std::string UIVillageLayer::shortForm(double amount) const {
  // The sign is taken off first and put in front, so a loss is shortened exactly like a gain of
  // the same size.
  if (amount < 0) return "-" + zkextension::UtilMgr::convertDoubleToShortForm(-amount, 4, false, 2, "\t", true);
  return zkextension::UtilMgr::convertDoubleToShortForm(amount, 4, false, 2, "\t", true);
}

// The resource's icon (anchored middle-right) and the amount (anchored middle-left), the pair
// centred on the node's origin.
engine::RefPtr<engine::Node> UIVillageLayer::resourcePair(int resource, double amount) {
  engine::RefPtr<engine::Node> pair = engine::Node::create();
  const catalogue::ResourceSetting* record = services_.catalogue ? services_.catalogue->getResource(resource) : nullptr;
  engine::RefPtr<engine::Sprite> icon = ZkNodeFactory::sprite(record ? record->getIcon() : std::string());
  engine::RefPtr<engine::Label> label =
      ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 0), shortForm(amount));
  const float iw = icon->getContentSize().width, lw = label->getContentSize().width;
  // The seam is the x where icon and label touch. With an icon 30 wide and a label 50 wide it is
  // -10: the icon covers -40 to -10, the label -10 to 40, and the pair is centred on 0.
  const float seam = -(iw + lw) / 2 + iw;
  icon->setAnchorPoint({1.0f, 0.5f});
  icon->setPosition(seam, 0);
  label->setAnchorPoint({0.0f, 0.5f});
  label->setPosition(seam, 0);
  icon->setName("icon");
  label->setName("amount");
  pair->addChild(icon);
  pair->addChild(label);
  return pair;
}

void UIVillageLayer::showAddResource(int resource, double amount) {
  const float w = rect_.size.width, h = rect_.size.height;
  engine::RefPtr<engine::Node> pair = resourcePair(resource, amount);
  // The place is random, so that several resources popping up at once, as postBattle may show
  // them, tend not to cover each other.
  pair->setPosition(w * ZkMath::randomFloat(0.2f, 0.8f), h * ZkMath::randomFloat(0.2f, 0.25f));
  pair->setScale(0);
  const float height = ZkMath::randomFloat(20.0f, 50.0f) * s_;
  const float time = ZkMath::randomFloat(0.5f, 1.0f);
  // The hop ends 10 to 25 units above its start, scaled by the dimension factor, after an arc of
  // 20 to 50. With the 0.1 s of growing the pop-up lasts 0.6 to 1.1 s.
  const engine::Vec2 by{ZkMath::randomFloat(-20.0f, 20.0f) * s_, ZkMath::randomFloat(10.0f, 25.0f) * s_};
  pair->runAction(
      engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.0f), engine::JumpBy::create(time, by, height, 1),
                                engine::RemoveSelf::create()}));
  // world_ holds the pair from here on. No member refers to it, and RemoveSelf at the end of the
  // sequence takes it out again.
  world_->addChild(pair, kPopupZ);
}

void UIVillageLayer::showAddResourceWithPosition(int resource, double amount, const engine::Vec2& screenPoint) {
  engine::RefPtr<engine::Node> pair = resourcePair(resource, amount);
  // The point comes in screen coordinates and has to be converted, because the pair becomes a
  // child of world_.
  pair->setPosition(world_->convertToNodeSpace(screenPoint));
  pair->setScale(0);
  // Rises straight up without the sideways hop of showAddResource, so it stays above the given
  // point.
  const float rise = ZkMath::randomFloat(10.0f, 25.0f) * s_;
  const float time = ZkMath::randomFloat(0.5f, 1.0f);
  pair->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, 1.0f), engine::MoveBy::create(time, {0, rise}), engine::RemoveSelf::create()}));
  world_->addChild(pair, kPopupZ);
}

// Shows the icon alone, without an amount, at the origin of world_. It grows for 0.1 s, stands for
// 1 s and removes itself.
void UIVillageLayer::showResource(int resource) {
  const catalogue::ResourceSetting* record = services_.catalogue ? services_.catalogue->getResource(resource) : nullptr;
  engine::RefPtr<engine::Sprite> icon = ZkNodeFactory::sprite(record ? record->getIcon() : std::string());
  icon->setPosition(0, 0);
  icon->setScale(0);
  icon->runAction(engine::Sequence::create(
      {engine::ScaleTo::create(0.1f, 1.0f), engine::DelayTime::create(1.0f), engine::RemoveSelf::create()}));
  world_->addChild(icon, kPopupZ);
}

}  // namespace screens

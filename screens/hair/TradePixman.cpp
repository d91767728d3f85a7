/*
 * Builds the card's child nodes once and lets the name and the head arrive late. updateHead()
 * measures both body and head, and updateName() writes to the label, so init() calls each after
 * creating its nodes. Both helpers record in a pending flag whether their data was missing, and
 * refresh() repeats just the flagged ones, so it can be polled until both flags clear.
 */
#include "screens/hair/TradePixman.h"

#include "catalogue/GameSettingMgr.h"
#include "hair/PixmanMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <array>

namespace hair {
namespace {
constexpr const char* kLoadingName = "Loading...";
}

engine::RefPtr<TradePixman> TradePixman::create(long ownerId, long hairId, const BrushScreenServices& services,
                                                float s) {
  return engine::createWithInit<TradePixman>(ownerId, hairId, services, s);
}

bool TradePixman::init(long ownerId, long hairId, const BrushScreenServices& services, float s) {
  // The hair manager is dereferenced unchecked from here on, also by refresh(), so a card without
  // one is refused. A missing name lookup is tolerated by updateName().
  if (!Node::init() || services.hair == nullptr) return false;
  services_ = services;
  ownerId_ = ownerId;
  hairId_ = hairId;

  background_ = zkextension::ZkNodeFactory::sprite("pixman/hairtrade_bg.png");
  background_->setPosition(0, -10 * s);
  background_->setVisible(false);
  addChild(background_);

  body_ = zkextension::ZkNodeFactory::sprite("pixman/pixman_body.png");
  body_->setScale(2);
  body_->setAnchorPoint(engine::Vec2(0.5f, 0));
  body_->setPosition(0, -30 * s);
  addChild(body_);

  head_ = zkextension::ZkNodeFactory::sprite(services_.hair->getLvHead());
  head_->setScale(2);
  head_->setPosition(0, -30 * s);
  addChild(head_);
  updateHead();

  int sums[kAttributeCount];
  services_.hair->getPixmanHairColorCount(hairId_, sums);
  std::array<int, kAttributeCount> values{};
  for (int k = 0; k < kAttributeCount; ++k) values[static_cast<std::size_t>(k)] = sums[k];
  badge_ = UIAttribute::create(values, services_.imageScale);
  badge_->setPosition(20 * s, -37 * s);
  badge_->setScale(0.4f);
  addChild(badge_);

  auto gold = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
  gold->setScale(0.5f);
  gold->setPosition(-22 * s, -38 * s);
  addChild(gold);
  auto price =
      zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0),
                                              zkextension::UtilMgr::convertDoubleToShortForm(0, 3, false, 0, "", true));
  price->setAnchorPoint(engine::Vec2(0, 0.5f));
  price->setPosition(-15 * s, -37 * s);
  addChild(price);

  name_ = zkextension::ZkNodeFactory::systemLabel(kLoadingName, "Droid Sans", 10 * s);
  name_->setPosition(0, 30 * s);
  addChild(name_);
  updateName();
  return true;
}

void TradePixman::updateName() {
  // An unset lookup counts as a name not known yet, whereas a returned empty string counts as
  // known and ends the retries.
  const std::optional<std::string> name = services_.ownerName ? services_.ownerName(ownerId_) : std::nullopt;
  namePending_ = !name.has_value();
  name_->setString(name ? *name : kLoadingName);
}

void TradePixman::updateHead() {
  // The flag has to be set before showHeadOn(), which reads it to choose between the hair's frame
  // and the level head.
  imagePending_ = !services_.hair->isHairSpriteFrameReady(hairId_);
  showHeadOn(head_.get());
  // The head sits on the body's top edge, whatever their sizes.
  const float bodyHeight = body_->getContentSize().height;
  const float headHeight = head_->getContentSize().height;
  // Body and head stand at the same point at scale 2, so a negative anchor lifts the head by the
  // body's height: a body 20 high and a head 10 high give −2, which raises the head's bottom edge
  // by 2 × 10 × 2 = 40, the scaled body height. A head of height 0 would divide by zero and gets 0
  // instead.
  head_->setAnchorPoint(engine::Vec2(0.5f, headHeight > 0 ? -bodyHeight / headHeight : 0));
}

void TradePixman::showHeadOn(engine::Sprite* sprite) const {
  if (engine::SpriteFrame* frame = imagePending_ ? nullptr : services_.hair->getHairSpriteFrame(hairId_)) {
    sprite->setSpriteFrame(frame);
  } else {
    zkextension::ZkNodeFactory::setPicture(sprite, services_.hair->getLvHead());
  }
}

bool TradePixman::refresh() {
  if (namePending_) updateName();
  if (!imagePending_) return false;
  updateHead();
  return !imagePending_;
}

bool TradePixman::hits(const engine::Vec2& world) const {
  return background_->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

}  // namespace hair

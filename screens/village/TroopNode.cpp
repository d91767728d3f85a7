/*
 * Draws one fighter as a body, a head and perhaps a weapon on a common node, and switches it
 * between an idle, a fighting and a dead look. initWithOutfit places the parts and stores their
 * resting positions; each change of look first calls stopLooks, which puts head and weapon back
 * there. Once dead has run, the two living looks are refused. A hit shows as a separate child
 * sprite that removes itself when its actions end.
 */
#include "screens/village/TroopNode.h"

#include "catalogue/ItemSetting.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/FadeOut.h"
#include "engine/JumpBy.h"
#include "engine/MoveBy.h"
#include "engine/MoveTo.h"
#include "engine/RemoveSelf.h"
#include "engine/RepeatForever.h"
#include "engine/RotateTo.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

#include <cmath>

namespace screens {

using zkextension::ZkMath;
using zkextension::ZkNodeFactory;

namespace {
constexpr float kLean = 10.0f;            // degrees the body leans towards the enemy
constexpr float kBurstStrength = 200.0f;  // weapons stronger than this burst on a hit
}  // namespace

engine::RefPtr<TroopNode> TroopNode::create(const Outfit& outfit) {
  engine::RefPtr<TroopNode> troop = engine::RefPtr<TroopNode>::adopt(new TroopNode());
  if (!troop->initWithOutfit(outfit)) return nullptr;
  return troop;
}

// Side 1 has its own pictures in a parallel folder: mapitem/a.png becomes mapitem01/a.png. A path
// without mapitem/ stays as it is.
std::string TroopNode::weaponPicture(const std::string& icon, int side) {
  if (side != 1) return icon;
  return zkextension::UtilMgr::replaceAllOccurance(icon, "mapitem/", "mapitem01/");
}

bool TroopNode::initWithOutfit(const Outfit& outfit) {
  if (!Node::init()) return false;
  side_ = outfit.side;
  type_ = outfit.type;
  hairId_ = outfit.hairId;
  s_ = outfit.dimension;
  const bool enemy = side_ == 1;

  body_ = ZkNodeFactory::sprite(enemy ? "pixman/pixman_body_a.png" : "pixman/pixman_body.png");
  body_->setAnchorPoint({0.5f, 0.0f});
  body_->setFlippedX(!enemy);
  addChild(body_, 0);

  if (outfit.weapon != nullptr) {
    const catalogue::ItemSetting& item = *outfit.weapon;
    weaponId_ = item.getId();
    weapon_ = ZkNodeFactory::sprite(weaponPicture(item.getIcon(), side_));
    // The catalogue offset is mirrored along with the picture: an offset of 6 at s_ = 2 gives 12,
    // or −12 for side 1.
    weaponOffset_ = {item.getPictureOffsetX() * s_ * (enemy ? -1.0f : 1.0f), item.getPictureOffsetY() * s_};
    weapon_->setPosition(weaponOffset_);
    weapon_->setScale(item.getPictureScale());
    weapon_->setRotation(item.getPictureRotation());
    weapon_->setFlippedX(enemy);
    addChild(weapon_, 1);
  }

  head_ = outfit.head ? outfit.head : ZkNodeFactory::sprite(VillageHairSource::kLvHead);
  head_->setAnchorPoint({0.5f, 0.0f});
  head_->setFlippedX(enemy);
  // The head's lower edge overlaps the body's top by s_, and this is where stopLooks brings it
  // back: a body 20 high with s_ = 1 gives 19.
  headBase_ = {0.0f, body_->getContentSize().height - s_};
  head_->setPosition(headBase_);
  addChild(head_, 2);
  return true;
}

// The head bobs by relative moves, so one stopped halfway would leave it shifted and the next look
// would add to that. The body's rotation is not reset here; each look sets its own.
void TroopNode::stopLooks() {
  body_->stopAllActions();
  head_->stopAllActions();
  if (weapon_) weapon_->stopAllActions();
  head_->setPosition(headBase_);
  head_->setRotation(0);
  if (weapon_) weapon_->setPosition(weaponOffset_);
}

void TroopNode::villageTroop() {
  if (dead_) return;
  stopLooks();
  battleLook_ = false;
  ZkNodeFactory::setPicture(head_.get(), side_ == 1 ? "pixman/pixhead_01a.png" : "pixman/pixhead_01.png");
  body_->setRotation(0);
  const float half = ZkMath::randomFloat(0.5f, 0.8f) / 2;
  // Equal steps up and down, so the endless repeat does not drift. half is half the period, drawn
  // anew for each troop so that a group does not bob in step.
  head_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::MoveBy::create(half, {0, 2 * s_}), engine::MoveBy::create(half, {0, -2 * s_})})));
}

void TroopNode::battleTroop() {
  if (dead_) return;
  stopLooks();
  battleLook_ = true;
  ZkNodeFactory::setPicture(head_.get(), side_ == 1 ? "pixman/pixhead_02a.png" : "pixman/pixhead_02.png");
  const float lean = side_ == 1 ? -kLean : kLean;
  body_->setRotation(lean);
  const float half = ZkMath::randomFloat(0.2f, 0.3f) / 2;
  head_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::Spawn::create({engine::MoveBy::create(half, {0, s_}), engine::RotateTo::create(half, lean)}),
       engine::Spawn::create({engine::MoveBy::create(half, {0, -s_}), engine::RotateTo::create(half, 0)})})));
  if (weapon_) {
    weapon_->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(half, weaponOffset_ + engine::Vec2{0, s_}),
                                  engine::MoveTo::create(half, weaponOffset_)})));
  }
}

// The body sprite stays and takes the death picture, while head and weapon are only hidden, so
// setViewOpacity still finds its parts.
void TroopNode::dead() {
  stopLooks();
  dead_ = true;
  battleLook_ = false;
  body_->setRotation(0);
  ZkNodeFactory::setPicture(body_.get(), "land/death.png");
  body_->setAnchorPoint({0.5f, 0.0f});
  head_->setVisible(false);
  if (weapon_) weapon_->setVisible(false);
  setLocalZOrder(-1000);
}

void TroopNode::damgeEffect(const catalogue::ItemSetting* attackerWeapon) {
  // A hit that arrives while the flag is set shows nothing, so effects do not pile up.
  if (effectBusy_) return;
  effectBusy_ = true;
  const int attackerSide = 1 - side_;
  engine::RefPtr<engine::Sprite> effect =
      attackerWeapon != nullptr
          ? ZkNodeFactory::sprite(weaponPicture(attackerWeapon->getIcon(), attackerSide))
          : ZkNodeFactory::sprite(attackerSide == 1 ? "pixman/pixhead_02a.png" : "pixman/pixhead_02.png");
  effect->setFlippedX(side_ == 0);
  effect->setPosition(0, 15 * s_);
  effect->setVisible(false);
  addChild(effect, 3);

  engine::Sprite* shown = effect.get();
  auto show = engine::CallFunc::create([shown] { shown->setVisible(true); });
  auto done = engine::CallFunc::create([this] { finishEffect(); });
  const float delay = ZkMath::randomFloat(0.0f, 0.1f);
  const bool even = ZkMath::random(2) == 0;
  // An even draw gives a burst only for a weapon above the limit, so exactly 200 does not; weaker
  // weapons and bare hands pulse instead. Any other draw throws the picture off in an arc.
  if (even && attackerWeapon != nullptr && attackerWeapon->getAttack() > kBurstStrength) {
    effect->setScale(2.0f);
    effect->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), show, engine::ScaleTo::create(0.1f, 0.8f),
         engine::ScaleTo::create(0.05f, 1.2f),
         engine::Spawn::create({engine::ScaleTo::create(0.2f, 2.5f), engine::FadeOut::create(0.2f)}), done,
         engine::RemoveSelf::create()}));
  } else if (even) {
    effect->setScale(1.5f);
    effect->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay), show, engine::ScaleTo::create(0.1f, 0.6f),
                                  engine::ScaleTo::create(0.05f, 0.8f), engine::ScaleTo::create(0.05f, 0.6f), done,
                                  engine::RemoveSelf::create()}));
  } else {
    effect->setScale(0.7f);
    const engine::Vec2 to{ZkMath::randomFloat(-20.0f, 20.0f) * s_, ZkMath::randomFloat(10.0f, 20.0f) * s_};
    const float height = ZkMath::randomFloat(20.0f, 30.0f) * s_;
    const float time = ZkMath::randomFloat(0.3f, 0.5f);
    // The fade fills the second half of the jump: with time 0.4 it runs from 0.2 to 0.4 seconds
    // after the picture appears.
    effect->runAction(engine::Sequence::create(
        {engine::DelayTime::create(delay), show,
         engine::Spawn::create(
             {engine::JumpBy::create(time, to, height, 1),
              engine::Sequence::create({engine::DelayTime::create(time / 2), engine::FadeOut::create(time / 2)})}),
         done, engine::RemoveSelf::create()}));
  }
}

// A changed depth has no effect on the draw order until this is called.
void TroopNode::updateRealZOrder() {
  setLocalZOrder(VillageProjection::realZOrder(depth));
}

// Set part by part; a hit effect that is playing keeps its own opacity.
void TroopNode::setViewOpacity(std::uint8_t opacity) {
  body_->setOpacity(opacity);
  head_->setOpacity(opacity);
  if (weapon_) weapon_->setOpacity(opacity);
}

}  // namespace screens

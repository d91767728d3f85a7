/*
 * Builds the holder and body pair and keeps a villager moving through two separate loops.
 * updateMove runs on frame time and picks each new leg through move and startLeg; jump re-queues
 * itself as an action on the body. They meet in hopping_, which startLeg sets and jump reads
 * before each hop. place writes the view's results into the nodes and picks up depth changes.
 */
#include "screens/village/VillageObject.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/JumpBy.h"
#include "engine/Sequence.h"
#include "zkextension/ZkMath.h"

namespace screens {

using zkextension::ZkMath;

engine::RefPtr<VillageObject> VillageObject::create(engine::Sprite* body, float angle, float depth, float baseScale,
                                                    float dimension) {
  engine::RefPtr<VillageObject> object = engine::RefPtr<VillageObject>::adopt(new VillageObject());
  if (!object->init(body, angle, depth, baseScale, dimension)) return nullptr;
  return object;
}

bool VillageObject::init(engine::Sprite* body, float angle, float depth, float baseScale, float dimension) {
  if (body == nullptr) return false;
  angle_ = angle;
  depth_ = depth;
  baseScale_ = baseScale;
  dimension_ = dimension;
  holder_ = engine::Node::create();
  body_ = engine::RefPtr<engine::Sprite>::retain(body);
  body_->setAnchorPoint({0.5f, 0.0f});
  body_->setCascadeOpacityEnabled(true);  // the head fades with the body
  holder_->addChild(body_);
  zOrder_ = VillageProjection::holderZOrder(depth_);
  holder_->setLocalZOrder(zOrder_);
  return true;
}

// Holder and body can still be null here, because init returns before making them when it gets no
// body.
VillageObject::~VillageObject() {
  hopping_ = false;
  if (body_) body_->stopAllActions();  // the hop loop calls back into this object
  if (holder_ && holder_->getParent() != nullptr) holder_->removeFromParent();
}

void placeHeadOnBody(engine::Sprite* head, const engine::Sprite* body, float overlap) {
  const engine::Size hs = head->getContentSize();
  const engine::Size bs = body->getContentSize();
  if (hs.width > 0 && hs.height > 0) {
    // The anchor moves the picture, so the position can stay at zero. A 20 × 10 head on a 30 × 40
    // body with overlap 2 gets (-0.25, -3.8): it spans x 5 to 25, centred on 15, and starts at y
    // 38.
    head->setAnchorPoint({(hs.width - bs.width) / (2 * hs.width), -(bs.height - overlap) / hs.height});
    head->setPosition(0, 0);
  } else {
    head->setAnchorPoint({0.5f, 0.0f});
    head->setPosition(bs.width / 2, bs.height - overlap);
  }
}

void VillageObject::setHead(engine::Sprite* head) {
  if (head_) head_->removeFromParent();
  head_ = engine::RefPtr<engine::Sprite>::retain(head);
  // A null head just takes the old one off.
  if (!head_) return;
  placeHeadOnBody(head_.get(), body_.get(), dimension_);
  body_->addChild(head_);
}

void VillageObject::move() {
  const float speed = ZkMath::randomFloat(0.01f, 0.06f);
  const float legTime = ZkMath::randomFloat(3.0f, 8.0f);
  const long choice = ZkMath::random(3);
  startLeg(WalkRules::leg(angle_, speed, choice), legTime);
}

void VillageObject::startLeg(const WalkLeg& leg, float legTime) {
  angularSpeed_ = leg.speed;
  legTimeLeft_ = legTime;
  if (leg.standStill) {
    hopping_ = false;  // the running hop ends and no other follows
    return;
  }
  if (head_ && leg.setsHead) head_->setFlippedX(leg.flipHead);
  // A second walking leg in a row leaves the running loop alone; another one would stack two jumps
  // on the body.
  if (!hopping_) {
    hopping_ = true;
    // A hop still under way from the last walking leg carries the loop on by itself.
    if (body_->getActionByTag(kHopTag) == nullptr) jump();
  }
}

void VillageObject::updateMove(float dt) {
  if (!walker_) return;
  legTimeLeft_ -= dt;
  angle_ += dt * angularSpeed_;
  // A new object has no leg time, so its first update as a walker starts a leg. The angle is
  // turned first, so the edge tests in WalkRules::leg see the current one.
  if (legTimeLeft_ <= 0) move();
}

void VillageObject::jump() {
  if (!hopping_) return;
  const float pause = ZkMath::randomFloat(0.1f, 0.3f);
  const float height = ZkMath::randomFloat(2.0f, 4.0f) * dimension_;
  const float duration = ZkMath::randomFloat(0.4f, 0.8f);
  auto hop =
      engine::Sequence::create({engine::DelayTime::create(pause), engine::JumpBy::create(duration, {0, 0}, height, 1),
                                engine::CallFunc::create([this] { jump(); })});
  hop->setTag(kHopTag);
  body_->runAction(hop);
}

void VillageObject::place(bool visible, float x, float y, float scale, std::uint8_t opacity) {
  holder_->setVisible(visible);
  if (!visible) return;
  holder_->setPosition(x, y);
  holder_->setScale(scale);
  body_->setOpacity(opacity);
  const int z = VillageProjection::holderZOrder(depth_);
  // setDepth stores the depth alone; the new z-order reaches the holder here, at the next visible
  // placing.
  if (z != zOrder_) {
    zOrder_ = z;
    holder_->setLocalZOrder(z);
  }
}

}  // namespace screens

/*
 * Shows the village through a clipped window and keeps land, sky, clouds, objects, villagers and
 * troops in one shared perspective. Screen modes, pans and drags change a common camera state
 * (camera_, battleOffset_, vOffset_ and Z_), and the placing methods turn each thing's angle and
 * depth into a screen position from it. Every frame, update advances the sky, the height
 * transition, the pan and the travel in that order, then re-places things, in full only when
 * viewChanged_ is set. Setup has an order too: the camera numbers come first, then the scenery
 * nodes, then the objects that hang on them.
 */
#include "screens/village/UIVillageLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/MoveTo.h"
#include "engine/CallFunc.h"
#include "engine/MoveBy.h"
#include "engine/Sequence.h"
#include "engine/Touch.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace screens {

using zkextension::ZkMath;
using zkextension::ZkNodeFactory;

namespace {

constexpr float kDegree = VillageProjection::kPi / 180.0f;

// Random angle between two bounds given in degrees, returned in radians as the projection takes
// it. degrees(45, 135) gives about 0.785 to 2.356, spread evenly around pi / 2.
float degrees(float from, float to) {
  return ZkMath::randomFloat(from * kDegree, to * kDegree);
}

// The setting belongs to the texture, not to the sprite, so other sprites drawing from the same
// texture are affected as well. A sprite without a texture is left alone.
void setAliased(engine::Sprite* sprite) {
  if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
}

// genMapObject picks from this table with a modulus of 4, so the length here and that number must
// change together.
const char* const kMapObjectPictures[4] = {"land/tree02b.png", "land/tree03a.png", "land/green02ba.png",
                                           "land/stone06.png"};

}  // namespace

engine::RefPtr<UIVillageLayer> UIVillageLayer::create(const engine::Rect& rect, const Services& services) {
  engine::RefPtr<UIVillageLayer> layer = engine::RefPtr<UIVillageLayer>::adopt(new UIVillageLayer());
  if (!layer->initWithRect(rect, services)) return nullptr;
  return layer;
}

UIVillageLayer::~UIVillageLayer() {
  // Clouds, hops and hit effects call back into this layer, its objects and troops: every action
  // below the layer stops before they go, even when the layer was taken out without a cleanup.
  if (clip_) clip_->cleanup();
  // villagers_ holds plain pointers to objects that objects_ owns, so it is emptied first and
  // never points at something already released.
  villagers_.clear();
  objects_.clear();
  troops_.clear();
}

bool UIVillageLayer::initWithRect(const engine::Rect& rect, const Services& services) {
  if (!ZkLayer::init()) return false;
  services_ = services;
  rect_ = rect;
  s_ = services.dimension > 0 ? services.dimension
                              : (zkextension::appContext() ? zkextension::appContext()->getDimensionFactor() : 1.0f);
  // Written as a negated comparison so that NaN as well as zero and negative factors fall back to
  // 1.
  if (!(s_ > 0)) s_ = 1;
  const float w = rect.size.width, h = rect.size.height > 0 ? rect.size.height : 1.0f;
  // Ratio of the view with its extra 75-unit strip to the plain view. With h = 300 and s_ = 1 it
  // is 375 / 300 = 1.25, which makes D_ 400 - 50 = 350.
  q_ = (h + 75 * s_) / h;
  R_ = VillageProjection::kViewRadius;
  D_ = 400 - 40 * q_;
  camera_ = 0;
  battleOffset_ = 0;
  Z_ = 1;
  K_ = 0.1f * w;
  X0_ = w;
  centreX_ = w / 2;  // the world node stands at the layer's origin, so the centre line is w/2 in it
  theta0_ = 0;
  uCentre_ = 0.5f;
  vOffset_ = 0.2f;
  // The land is twice as wide as the view and sticks out by half a width on both sides. With h =
  // 300 it runs from y = -120 up to 120, and the horizon trees stand 10 scaled units below that
  // top edge.
  landRect_ = engine::Rect(-w / 2, -0.4f * h, 2 * w, 0.8f * h);
  visibleHeight_ = h;
  touchMeasure_ = 0.4f * h;
  // Must run before genMapObject, which adds its trees to scenery_ and its objects to objectNode_,
  // and after the camera values above, because it ends by computing the land window from them.
  buildScenery();
  genMapObject();

  touch_ = engine::EventListenerTouchOneByOne::create();
  touch_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
  touch_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch_, this);
  scheduleUpdate();
  return true;
}

void UIVillageLayer::buildScenery() {
  const float w = rect_.size.width, h = rect_.size.height;
  clip_ = engine::ClippingRectangleNode::create(rect_);
  addChild(clip_);
  world_ = engine::Node::create();
  world_->setPosition(rect_.origin);
  clip_->addChild(world_);

  // Sky, land and objects hang under this node, so it can be hidden or shifted as a whole while
  // the labels and the info node, direct children of world_, keep their place.
  scenery_ = engine::Node::create();
  world_->addChild(scenery_, 1);

  const std::string font = catalogue::GameSettingMgr::getTTFFont(2, 0);
  ownLabel_ = ZkNodeFactory::bitmapLabel(font, "0");
  ownLabel_->setAnchorPoint({0.0f, 0.5f});
  ownLabel_->setPosition(0.1f * w, 0.8f * h);
  ownLabel_->setVisible(false);
  world_->addChild(ownLabel_, 4);
  enemyLabel_ = ZkNodeFactory::bitmapLabel(font, "0");
  enemyLabel_->setAnchorPoint({1.0f, 0.5f});
  enemyLabel_->setPosition(0.9f * w, 0.8f * h);
  enemyLabel_->setVisible(false);
  world_->addChild(enemyLabel_, 4);

  info_ = engine::Node::create();
  // Starts below the view; showInfo slides the node up to the middle and showVillage sends it down
  // again.
  info_->setPosition(w / 2, -0.75f * h);
  world_->addChild(info_, 5);

  skyLight_ = ZkNodeFactory::sprite("land/sky_light.png");
  skyDark_[0] = ZkNodeFactory::sprite("land/sky_dark.png");
  skyDark_[1] = ZkNodeFactory::sprite("land/sky_dark.png");
  // The order decides what each dark sky covers. The first, at -8, lies over the light sky (-10)
  // and the far clouds (-9); the second, at -4, also darkens the hills (-6) and the near clouds
  // (-5). Land at -1 and the objects at 5 stay in front of both.
  const int skyZ[3] = {-10, -8, -4};
  engine::Sprite* skies[3] = {skyLight_.get(), skyDark_[0].get(), skyDark_[1].get()};
  for (int i = 0; i < 3; ++i) {
    skies[i]->setAnchorPoint({0, 0});
    // The skies are anchored at their bottom edge, so starting 75 scaled units low and being h +
    // 75 * s_ tall puts their top exactly at h.
    skies[i]->setPosition(0, -75 * s_);
    scenery_->addChild(skies[i], skyZ[i]);
  }
  skyDark_[0]->setOpacity(0);
  skyDark_[1]->setOpacity(0);
  fitSky(h + 75 * s_);

  farClouds_ = engine::Node::create();
  scenery_->addChild(farClouds_, -9);
  nearClouds_ = engine::Node::create();
  scenery_->addChild(nearClouds_, -5);

  hills_[0] = ZkNodeFactory::sprite("land/hill01.png");
  hills_[1] = ZkNodeFactory::sprite("land/hill02.png");
  for (int i = 0; i < 2; ++i) {
    hills_[static_cast<std::size_t>(i)]->setAnchorPoint({0.5f, 0.0f});
    hills_[static_cast<std::size_t>(i)]->setPosition(w / 2 + (i == 0 ? -70 : 70) * s_, 0.8f * h - 55 * s_);
    scenery_->addChild(hills_[static_cast<std::size_t>(i)], -6);
  }

  for (int i = 0; i < kClouds; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "land/cloud%02ld.png", ZkMath::randomInt(1, 3));
    engine::RefPtr<engine::Sprite> cloud = ZkNodeFactory::sprite(name);
    (ZkMath::random(1000) % 2 == 0 ? nearClouds_ : farClouds_)->addChild(cloud);
    // A random rate scatters the first clouds across the whole width instead of starting them
    // together at one edge.
    createCloudWithRate(cloud.get(), ZkMath::randomFloat(0.0f, 1.0f));
  }

  land_ = zkextension::ZkPolygonSprite::create();
  if (land_) {
    land_->setFrameName("land/grass01.png");
    land_->setPerspective(true);
    scenery_->addChild(land_, -1);
  }

  objectNode_ = engine::Node::create();
  scenery_->addChild(objectNode_, 5);
  updateLandUV();
}

void UIVillageLayer::fitSky(float height) {
  const float w = rect_.size.width;
  for (engine::Sprite* sky : {skyLight_.get(), skyDark_[0].get(), skyDark_[1].get()}) {
    const engine::Size size = sky->getContentSize();
    // Width and height are scaled separately, so the picture is stretched to fit rather than kept
    // in proportion. An empty picture is skipped because its size is the divisor.
    if (size.width > 0 && size.height > 0) sky->setScale(w / size.width, height / size.height);
  }
}

void UIVillageLayer::onEnter() {
  ZkLayer::onEnter();
  if (services_.player) services_.player->setVillageView(this);
  if (services_.battle) services_.battle->setVillageView(this);
  // Both managers now hold a pointer to this layer; the flag makes onExit take it back once, and
  // only after a matching onEnter.
  registered_ = true;
}

void UIVillageLayer::onExit() {
  if (registered_) {
    if (services_.player) services_.player->setVillageView(nullptr);
    if (services_.battle) services_.battle->setVillageView(nullptr);
    registered_ = false;
  }
  ZkLayer::onExit();
}

// --- Scenery, buildings and villagers -------------------------------------------------------

void UIVillageLayer::createCloudWithRate(engine::Sprite* cloud, float rate) {
  char name[32];
  std::snprintf(name, sizeof name, "land/cloud%02ld.png", ZkMath::randomInt(1, 3));
  ZkNodeFactory::setPicture(cloud, name);
  const float w = rect_.size.width, h = rect_.size.height;
  const float c = fullScreen_ ? h + 75 * s_ : h;
  const float f = fullScreen_ ? 0.6f : 0.7f;
  // Ends the previous drift first, so that a reused cloud has a single move and a single callback
  // running.
  cloud->stopAllActions();
  cloud->setPosition(rate * w, c * ZkMath::randomFloat(f, 1.0f));
  // rate is both the start, as a share of the width, and the share of the full drift time. With w
  // = 400, rate 0.5 and a cloud 80 wide, it starts at x = 200, moves by -280 to x = -80, past the
  // left edge, and takes 7.5 to 20 seconds. The callback then sends the same sprite out again.
  const float duration = ZkMath::randomFloat(15.0f, 40.0f) * rate;
  const float width = cloud->getContentSize().width * cloud->getScaleX();
  cloud->runAction(engine::Sequence::create({engine::MoveBy::create(duration, {-(rate * w + width), 0}),
                                             engine::CallFunc::create([this, cloud] { createCloud(cloud); })}));
}

engine::RefPtr<VillageObject> UIVillageLayer::addObject(engine::Sprite* body, float angle, float depth,
                                                        float baseScale) {
  engine::RefPtr<VillageObject> object = VillageObject::create(body, angle, depth, baseScale, s_);
  if (!object) return nullptr;
  // The drawing order is taken from the depth given here, and objects_ keeps the object alive.
  // When creation fails neither list nor node is touched and the caller gets null.
  objectNode_->addChild(object->getHolder(), VillageProjection::holderZOrder(depth));
  objects_.push_back(object);
  return object;
}

void UIVillageLayer::genMapObject() {
  const float lx = landRect_.origin.x, ly = landRect_.origin.y;
  const float lw = landRect_.size.width, lh = landRect_.size.height;
  const float a = ZkMath::randomFloat(0.3f, 0.4f);
  for (std::size_t i = 0; i < 2; ++i) {
    // A repeated call replaces the two horizon trees, while the loop further down only adds to
    // objects_.
    if (horizonTrees_[i]) horizonTrees_[i]->removeFromParent();
    const float c = ZkMath::randomFloat(0.25f, 0.33f);
    horizonTrees_[i] = ZkNodeFactory::sprite("land/tree01.png");
    horizonTrees_[i]->setAnchorPoint({0.5f, 0.0f});
    // The land starts at -w / 2 and is 2w wide, so a share of 0.3 to 0.4 puts the first tree at
    // 0.1w to 0.3w. The second, at 0.55 to 0.73, lands between 0.6w and 0.96w, so both stand
    // within the view's width.
    horizonTrees_[i]->setPosition(lx + lw * (a + static_cast<float>(i) * c), ly + lh - 10 * s_);
    horizonTrees_[i]->setFlippedX(ZkMath::random(2) == 0);
    scenery_->addChild(horizonTrees_[i], -1);
  }
  for (int i = 0; i < kMapObjects; ++i) {
    engine::RefPtr<engine::Sprite> body = ZkNodeFactory::sprite(kMapObjectPictures[ZkMath::random(1000) % 4]);
    const float angle = degrees(45, 135);
    // The first five objects form a row at one fixed depth, and the rest are scattered at smaller
    // depths.
    const float depth = i < 5 ? D_ + 2.8f * R_ : ZkMath::randomFloat(0.0f, D_ + 2.2f * R_);
    if (engine::RefPtr<VillageObject> object = addObject(body.get(), angle, depth, 2.0f))
      updateSingleVillageObject(object.get());
  }
}

void UIVillageLayer::addBuilding(int itemId, int count) {
  const catalogue::ItemSetting* item = services_.catalogue ? services_.catalogue->getItem(itemId) : nullptr;
  if (item == nullptr) return;
  for (int i = 0; i < count; ++i) {
    engine::RefPtr<engine::Sprite> body = ZkNodeFactory::sprite(item->getIcon());
    setAliased(body.get());
    float angle = 0, depth = 0;
    if (item->getGroup() == catalogue::ItemSetting::kGroupStructure) {
      angle = degrees(50, 130);
      // Structures share one depth greater than any the other buildings can draw, which end at D_
      // + 2.7 * R_, and they keep to a narrower range of angles.
      depth = D_ + 3.5f * R_;
    } else {
      angle = degrees(45, 135);
      depth = ZkMath::randomFloat(R_, D_ + 2.7f * R_);
    }
    if (engine::RefPtr<VillageObject> object = addObject(body.get(), angle, depth, 1.0f))
      updateSingleVillageObject(object.get());
  }
}

void UIVillageLayer::clearAllObject() {
  villagers_.clear();
  objects_.clear();  // each object takes its holder out of the object node
}

void UIVillageLayer::updateVillager(int n) {
  n = std::max(n, 0);
  // Counted once before either change, so at most one of the two branches runs. With 5 villagers
  // and n = 3, two are removed; a negative n counts as 0 and removes them all.
  const int have = static_cast<int>(villagers_.size());
  if (n > have) addVillager(n - have);
  if (n < have) removeVillager(have - n);
}

void UIVillageLayer::addVillager(int n) {
  for (int i = 0; i < n; ++i) {
    engine::RefPtr<engine::Sprite> body = ZkNodeFactory::sprite("pixman/pixman_body.png");
    setAliased(body.get());
    const long hair = pickHair(hairsOf(0));
    engine::RefPtr<engine::Sprite> head = headOf(hair);
    const float angle = degrees(45, 135);
    const float depth = ZkMath::randomFloat(-0.2f * R_, 0.8f * R_);
    engine::RefPtr<VillageObject> villager = addObject(body.get(), angle, depth, 1.0f);
    // A villager that could not be made is not counted in villagers_, so the next updateVillager
    // with the same number tries to fill the gap.
    if (!villager) continue;
    villager->setHead(head.get());
    villager->setWalker(true);
    villager->move();
    villagers_.push_back(villager.get());
    updateSingleVillageObject(villager.get());
  }
}

void UIVillageLayer::removeVillager(int n) {
  for (int i = 0; i < n && !villagers_.empty(); ++i) {
    VillageObject* last = villagers_.back();
    // Takes the newest villager out of the plain list before objects_ lets go of it. The search
    // below compares addresses only and does not read the object.
    villagers_.pop_back();
    auto it = std::find_if(objects_.begin(), objects_.end(), [last](const auto& o) { return o.get() == last; });
    if (it != objects_.end()) objects_.erase(it);
  }
}

bool UIVillageLayer::updateVillagerMovement(float dt) {
  // Villagers stand still from mode 2 upwards. The result tells update whether they need placing
  // again.
  if (mode_ >= 2 || villagers_.empty()) return false;
  for (VillageObject* villager : villagers_) villager->updateMove(dt);
  return true;
}

long UIVillageLayer::pickHair(const std::vector<long>& hairs) const {
  if (hairs.empty()) return 0;
  const long n = static_cast<long>(hairs.size());
  // Draws from 1 to the sum 1 + 2 + ... + n, so three hairs give a number from 1 to 6 that
  // weightedIndex turns into an index. An empty list has returned hair 0 before this.
  const long r = ZkMath::randomInt(1, n * (n + 1) / 2);
  return hairs[CameraRules::weightedIndex(hairs.size(), r)];
}

std::vector<long> UIVillageLayer::hairsOf(int side) const {
  if (side == 0) return services_.hair ? services_.hair->getOwnHairList() : std::vector<long>{};
  std::vector<long> hairs;
  if (services_.war && services_.battle) {
    // Without a war target for the current enemy the list stays empty, and pickHair then answers
    // 0.
    if (war::WarTarget* target = services_.war->getWarTarget(services_.battle->getEnemyId()))
      for (std::uint32_t id : target->hairIds) hairs.push_back(static_cast<long>(id));
  }
  return hairs;
}

engine::RefPtr<engine::Sprite> UIVillageLayer::headOf(long hairId) const {
  if (services_.hair) {
    if (engine::SpriteFrame* frame = services_.hair->getHairSpriteFrame(hairId))
      if (engine::RefPtr<engine::Sprite> head = engine::Sprite::createWithSpriteFrame(frame)) return head;
    // Reached when the hair has no frame or no sprite could be made from it; the source's level
    // head is used instead. Without a hair source the fixed level head below serves.
    return ZkNodeFactory::sprite(services_.hair->getLvHead());
  }
  return ZkNodeFactory::sprite(VillageHairSource::kLvHead);
}

// --- Per-frame update -------------------------------------------------------------------------

void UIVillageLayer::update(float dt) {
  // 1. The day cycle.
  skyClock_ = SkyRules::advance(skyClock_, dt);
  const SkyOpacity sky = SkyRules::opacities(skyClock_);
  skyDark_[0]->setOpacity(sky.first);
  skyDark_[1]->setOpacity(sky.second);

  // 2. The armies' closing move.
  endBattleUpdate(dt);

  // 3. Height transition.
  if (transition_.active) runHeightTransition(dt);

  // 4. Camera pan.
  if (panTime_ > 0) {
    panTime_ = std::max(0.0f, panTime_ - dt);
    // f falls from 1 to 0 as the time runs out. Panning from 0 to 200 with a quarter of the time
    // left gives 0.25 * 0 + 0.75 * 200 = 150.
    const float f = panLength_ > 0 ? panTime_ / panLength_ : 0.0f;
    camera_ = f * panStart_ + (1 - f) * panTarget_;
    vOffset_ = camera_ * 0.1f / R_ + 0.1f;
    viewChanged_ = true;
  }

  // 5. Travel to and from the battlefield.
  if (approachTime_ > 0 && !(transition_.active && battleMode_)) {
    // In battle mode the travel waits until the height transition has finished, with its time
    // untouched; the way back does not wait.
    approachTime_ = std::max(0.0f, approachTime_ - dt);
    const float p = 1 - approachTime_ / kApproachDuration;
    // A quarter sine wave starts fast and settles gently. Halfway it is about 0.71, so with 200 to
    // cover the offset is about 141 on the way out and 59 on the way back. On arrival at the
    // battlefield camera_ + battleOffset_ equals D_.
    const float wave = std::sin(p * VillageProjection::kPi / 2);
    if (approachToBattle_) {
      battleOffset_ = (D_ - camera_) * wave;
    } else {
      battleOffset_ = (D_ - camera_) * (1 - wave);
      if (battleOffset_ <= 0) approaching_ = false;
    }
    viewChanged_ = true;
  }

  // 6. Placing.
  const bool villagersMoved = updateVillagerMovement(dt);
  // A changed view moves everything on screen, so all is placed again and the land redrawn.
  // Otherwise only the troops or villagers that moved themselves are placed, which spares the
  // standing objects.
  if (viewChanged_) {
    updateVillageObject();
    updateBattleObject();
    updateLandUV();
    viewChanged_ = false;
  } else {
    if (troopsMoved_) updateBattleObject();
    if (villagersMoved)
      for (VillageObject* villager : villagers_) placeObject(villager, false);
  }
}

void UIVillageLayer::startHeightTransition(float to, float speed, bool leavingFull, std::function<void()> onEnd) {
  transition_.active = true;
  // t counts down from 1 to 0 at speed per second, so speed 5 takes 0.2 seconds. Starting from the
  // present visible height lets a new transition take over from a running one without a jump.
  transition_.t = 1;
  transition_.speed = speed;
  transition_.from = visibleHeight_;
  transition_.to = to;
  transition_.leavingFull = leavingFull;
  transition_.onEnd = std::move(onEnd);
}

void UIVillageLayer::runHeightTransition(float dt) {
  HeightTransition& tr = transition_;
  tr.t -= dt * tr.speed;
  const bool ended = tr.t <= 0;
  if (ended) tr.t = 0;
  const float t = tr.t;
  // Blends the two heights: from 300 to 375 with t = 0.4 gives 120 + 225 = 345.
  const float v = t * tr.from + (1 - t) * tr.to;
  const float x = rect_.origin.x, y = rect_.origin.y, w = rect_.size.width, h = rect_.size.height;
  if (tr.leavingFull) {
    clip_->setClippingRegion(engine::Rect(x, (1 - t) * y, w, v));
    scenery_->setPosition(0, fullOffset_ * t);
    fitSky(t * tr.from + (1 - t) * (h + 75 * s_));
  } else {
    // The top edge stays fixed at y + h, so a growing window opens downwards: with h = 300 and v =
    // 375 the bottom lies 75 below y.
    clip_->setClippingRegion(engine::Rect(x, y + h - v, w, v));
  }
  setVisibleHeight(v);
  if (ended) {
    tr.active = false;
    // The callback is moved out and the transition marked finished before the call, so the
    // callback may start another transition without having it overwritten here.
    std::function<void()> onEnd = std::move(tr.onEnd);
    tr.onEnd = nullptr;
    if (onEnd) onEnd();
  }
}

void UIVillageLayer::setVisibleHeight(float v) {
  visibleHeight_ = v;
  touchMeasure_ = 0.4f * v;
  // Height relative to the plain view, 1.25 for 375 over 300. At height 0 the scenery is hidden
  // and touchMeasure_ is 0, which makes onTouchBegan refuse touches. Placing is left to the next
  // update through viewChanged_.
  Z_ = v / rect_.size.height;
  scenery_->setVisible(v > 0);
  viewChanged_ = true;
}

// --- Touch ------------------------------------------------------------------------------------

bool UIVillageLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isVisibleInTree() || !(touchMeasure_ > 0)) return false;
  return rect_.containsPoint(convertToNodeSpace(touch->getLocation()));
}

void UIVillageLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  const float dy = touch->getDelta().y;
  // std::clamp needs a lower bound no greater than the upper one, so the upper bound is held at 0
  // or more. vOffset_ moves with the same slope of 0.1 / R_ per unit that the pan uses, but has
  // its own limits.
  camera_ = std::clamp(camera_ + dy, 0.0f, std::max(0.0f, D_ - R_));
  vOffset_ = std::clamp(vOffset_ + 0.1f * dy / R_, 0.0f, std::max(0.0f, 1 - 0.1f * q_));
  updateVillageObject();
  updateBattleObject();
  updateLandUV();
}

// --- Camera and screen modes ------------------------------------------------------------------

void UIVillageLayer::startPan(int tab) {
  mode_ = tab;
  panStart_ = camera_;
  const std::optional<float> target = CameraRules::panTarget(tab, R_);
  if (!target) {
    // A tab without a target also cancels a pan still running, and the camera stays where it is.
    panTarget_ = camera_;
    panTime_ = 0;
    return;
  }
  panTarget_ = *target;
  panLength_ = fullScreen_ ? 1.0f : kPanDuration;
  panTime_ = panLength_;
}

void UIVillageLayer::panTabScreen(int tab) {
  if (battleSetUp_) {
    // While a battle is set up the view does not pan; only the latest requested tab is remembered.
    deferredTab_ = tab;
    return;
  }
  startPan(tab);
  // The battle tab shows the own army its large view has just put up (the main scene shows the
  // large view before it pans); every other tab takes the armies away.
  if (tab != kBattleTab) clearAllTeam();
}

void UIVillageLayer::leaveBattleMode() {
  // Leaving twice must not restart the way back, so a call outside battle mode does nothing.
  if (!battleMode_) return;
  battleMode_ = false;
  approachToBattle_ = false;
  approaching_ = true;
  approachTime_ = kApproachDuration;
}

void UIVillageLayer::enterBattleMode() {
  battleMode_ = true;
  approachToBattle_ = true;
  approaching_ = true;
  approachTime_ = kApproachDuration;
}

void UIVillageLayer::showSmallScreen() {
  const float h = rect_.size.height;
  ownLabel_->setVisible(false);
  enemyLabel_->setVisible(false);
  clearAllTeam();
  leaveBattleMode();
  // A fresh value drops a running transition together with its onEnd, which is then not called.
  transition_ = HeightTransition{};
  clip_->setClippingRegion(rect_);
  scenery_->setPosition(0, 0);
  for (auto& tree : horizonTrees_)
    if (tree) tree->setPositionY(landRect_.origin.y + landRect_.size.height - 10 * s_);
  for (auto& hill : hills_) hill->setPositionY(landRect_.size.height - 55 * s_);
  // Has to read visibleHeight_ before setVisibleHeight below replaces it, since that is how a view
  // still taller than normal is recognised.
  if (visibleHeight_ > h && !fullScreen_) battleOffset_ -= R_;
  setVisibleHeight(h);
}

void UIVillageLayer::showLargeScreen() {
  enterBattleMode();
  // The enemy starts 1.5 * R_ deeper than the own army, which leaves the ground between them.
  ownStart_ = D_ + 4.5f * R_;
  enemyStart_ = D_ + 6.0f * R_;
  startHeightTransition(rect_.size.height + 75 * s_, 5.0f, false, nullptr);
  if (services_.battle && !battleSetUp_) {
    services_.battle->refreshMyTeam();
    // The teams already standing are cleared before side 0 is added again. With a battle set up
    // this whole step is skipped and its armies stay as they are.
    clearAllTeam();
    services_.battle->addBattleTeam(0);
    finishAddMember();
  }
  showBattleInfo();
}

void UIVillageLayer::showFullScreen() {
  const float y = rect_.origin.y, h = rect_.size.height;
  ownLabel_->setVisible(false);
  enemyLabel_->setVisible(false);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  transition_ = HeightTransition{};
  clip_->setClippingRegion(engine::Rect(0, 0, win.width, win.height));
  fullScreen_ = true;
  // Battle travel is cut off at once here, unlike in leaveBattleMode, which plays the way back.
  battleOffset_ = 0;
  battleMode_ = false;
  approachTime_ = 0;
  approaching_ = false;
  // The world node stands at y, so this offset puts the scenery 37.5 scaled units above the
  // layer's origin wherever the window lies. With y = 200 and s_ = 1 it is -162.5, and the sky
  // becomes 362.5 tall.
  fullOffset_ = 37.5f * s_ - y;
  scenery_->setPosition(0, fullOffset_);
  fitSky(y - fullOffset_);
  // The pan's formula for vOffset_ solved for the camera at an offset of 1.1: the camera stands at
  // about 10 * R_, and the next line gives 1.1 back.
  camera_ = R_ * (1.1f - 0.1f) / 0.1f;
  vOffset_ = camera_ * 0.1f / R_ + 0.1f;
  panTime_ = 0;
  info_->setVisible(false);
  clearAllTeam();
  setVisibleHeight(175 * s_);
  (void)h;
  updateVillageObject();
  updateLandUV();
}

void UIVillageLayer::hideFullScreen() {
  const float h = rect_.size.height;
  // Full screen keeps a visible height of 175 * s_ while its clip covers the window, so the window
  // height is stored first as the value startHeightTransition shrinks from.
  visibleHeight_ = engine::Director::getInstance()->getWinSize().height;
  startHeightTransition(h, 1.0f, true, [this, h] {
    fullScreen_ = false;
    fitSky(h + 75 * s_);
    info_->setVisible(true);
  });
}

void UIVillageLayer::showNoScreen() {
  leaveBattleMode();
  startHeightTransition(0, 5.0f, false, nullptr);
}

void UIVillageLayer::showVillage() {
  const float w = rect_.size.width, h = rect_.size.height;
  info_->stopAllActions();
  // Once out of sight the content goes; a showInfo before then stops this slide and keeps its own.
  info_->runAction(engine::Sequence::create(
      {engine::MoveTo::create(kInfoSlide, {w / 2, -0.75f * (h + 75 * s_)}), engine::CallFunc::create([this] {
         if (infoContent_) infoContent_->removeFromParent();
         infoContent_.reset();
       })}));
}

void UIVillageLayer::showInfo(engine::Node* content) {
  if (content == nullptr) {
    showVillage();
    return;
  }
  if (content != infoContent_.get()) {
    if (infoContent_) infoContent_->removeFromParent();
    // Retained before it leaves its old parent, which may hold the last reference to it.
    infoContent_ = engine::RefPtr<engine::Node>::retain(content);
    content->removeFromParent();
    info_->addChild(content);
  }
  // Visibility stays with the screen modes: full screen and a replayed battle hide the node and
  // bring it back themselves.
  info_->stopAllActions();
  info_->runAction(engine::MoveTo::create(kInfoSlide, {rect_.size.width / 2, rect_.size.height / 2}));
}

// --- Projection and placing -------------------------------------------------------------------

double UIVillageLayer::getViewX(float angle, float d) const {
  return VillageProjection::viewX(angle, d, R_, K_, X0_, theta0_);
}

void UIVillageLayer::updateLandUV() {
  // uCentre_ goes in and comes back updated, so each window builds on the one before. This runs
  // even without a land sprite, which keeps the state in step.
  landWindow_ = LandRules::window(uCentre_, q_, Z_, battleOffset_, R_, D_, vOffset_);
  uCentre_ = landWindow_.uCentre;
  if (!land_) return;
  const LandQuad quad = LandRules::quad(landRect_, K_, landWindow_);
  land_->drawTriangles(quad.points.data(), quad.texPoints.data(), quad.points.size(), false);
}

void UIVillageLayer::placeObject(VillageObject* object, bool troopBounds) {
  const float d = viewDepthOf(object->getDepth());
  // The two tests differ: the one for objects also depends on the height ratio Z_, the troop one
  // on depth alone.
  const bool hidden = troopBounds ? VillageProjection::troopHidden(d, R_) : VillageProjection::objectHidden(d, Z_, R_);
  if (hidden) {
    object->place(false, 0, 0, 0, 0);
    return;
  }
  const float x = static_cast<float>(getViewX(object->getAngle(), d)) + centreX_;
  object->place(true, x, getViewY(object->getAngle(), d) * s_, getViewScale(d) * object->getBaseScale(),
                getViewOpacity(d));
}

void UIVillageLayer::updateVillageObject() {
  for (const auto& object : objects_) placeObject(object.get(), false);
}

void UIVillageLayer::updateSingleVillageObject(VillageObject* object) {
  // A newly added object is tested against the troop limits; later passes over all objects use the
  // object limits.
  if (object != nullptr) placeObject(object, true);
}

void UIVillageLayer::placeTroop(TroopNode* troop) {
  const float d = viewDepthOf(troop->depth);
  if (VillageProjection::troopHidden(d, R_)) {
    troop->setVisible(false);
    return;
  }
  troop->setVisible(true);
  // The jitter is added after the projection, so it stays the same sideways distance at any depth.
  // Only y is multiplied by s_ here, and centreX_ moves x from the centre line to the node's
  // origin.
  troop->setPosition(static_cast<float>(getViewX(troop->angle, d)) + centreX_ + troop->xJitter,
                     getViewY(troop->angle, d) * s_);
  troop->setScale(getViewScale(d) * troop->troopScale);
  troop->setViewOpacity(getViewOpacity(d));
}

void UIVillageLayer::updateBattleObject() {
  for (const auto& troop : troops_) placeTroop(troop.get());
  // Every troop now has its current place, so update leaves them alone until one moves or the view
  // changes.
  troopsMoved_ = false;
}

}  // namespace screens

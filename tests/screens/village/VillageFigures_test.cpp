// The village's figures on their own: a map object's hop loop and walk legs, the head placed on
// the body, and a troop's looks, weapon picture and offsets, fall and hit effects.
#include "screens/village/TroopNode.h"
#include "screens/village/VillageFixture.h"
#include "screens/village/VillageObject.h"
#include "zkextension/ZkNodeFactory.h"

#include <gtest/gtest.h>

namespace {

using screens::TroopNode;
using screens::VillageObject;
using screens::VillageProjection;
using villagetest::VillageFixture;

class VillageFigures : public VillageFixture {
protected:
  engine::RefPtr<VillageObject> villager() {
    auto body = engine::Sprite::create();
    body->setContentSize({10, 20});
    auto object = VillageObject::create(body.get(), VillageProjection::kPi / 2, 5, 1, 2.0f);
    scene_->addChild(object->getHolder());
    return object;
  }
  engine::RefPtr<TroopNode> troop(int side, int weaponId) {
    TroopNode::Outfit outfit;
    outfit.side = side;
    outfit.type = 0;
    outfit.weapon = catalogue_->getItem(weaponId);
    outfit.dimension = 2.0f;
    auto t = TroopNode::create(outfit);
    scene_->addChild(t);
    return t;
  }
};

TEST_F(VillageFigures, WalkingLegsHopAndStandingStopsTheHops) {
  auto o = villager();
  auto head = engine::Sprite::create();
  o->setHead(head.get());
  o->setWalker(true);
  o->startLeg({-0.04f, false, false, true}, 2.0f);
  EXPECT_TRUE(o->isHopping());
  EXPECT_NE(o->getBody()->getActionByTag(VillageObject::kHopTag), nullptr);
  EXPECT_FALSE(head->isFlippedX());
  // Hops go up by 2–4 × the dimension factor and come back down.
  float highest = 0;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    highest = std::max(highest, o->getBody()->getPositionY());
  }
  EXPECT_GT(highest, 0.5f);
  EXPECT_LE(highest, 8.0f + 1e-3f);
  o->startLeg({0, false, true, false}, 3.0f);
  EXPECT_FALSE(o->isHopping());
  EXPECT_FLOAT_EQ(o->getAngularSpeed(), 0);
  seconds(1.2f);  // the hop under way lands, no other follows
  EXPECT_EQ(o->getBody()->getActionByTag(VillageObject::kHopTag), nullptr);
  EXPECT_FLOAT_EQ(o->getBody()->getPositionY(), 0);
  // Walking again picks the loop up.
  o->startLeg({0.03f, true, false, true}, 3.0f);
  EXPECT_TRUE(o->isHopping());
  EXPECT_TRUE(head->isFlippedX());
  EXPECT_NE(o->getBody()->getActionByTag(VillageObject::kHopTag), nullptr);
}

TEST_F(VillageFigures, LegsRunOutAndTheNextOneStarts) {
  auto o = villager();
  o->setWalker(true);
  o->startLeg({0.05f, true, false, true}, 0.5f);
  o->updateMove(0.25f);
  EXPECT_FLOAT_EQ(o->getLegTimeLeft(), 0.25f);
  EXPECT_NEAR(o->getAngle(), VillageProjection::kPi / 2 + 0.0125f, 1e-6);
  o->updateMove(0.3f);  // the leg ends: a new one of 3–8 s
  EXPECT_GE(o->getLegTimeLeft(), 3.0f);
  EXPECT_LE(o->getLegTimeLeft(), 8.0f);
  const float speed = std::abs(o->getAngularSpeed());
  EXPECT_TRUE(speed == 0 || (speed >= 0.01f && speed <= 0.06f)) << speed;
  // Not a walker: nothing moves.
  o->setWalker(false);
  const float angle = o->getAngle();
  o->updateMove(1.0f);
  EXPECT_FLOAT_EQ(o->getAngle(), angle);
}

TEST_F(VillageFigures, HeadSitsCentredOnTheBody) {
  auto body = engine::Sprite::create();
  body->setContentSize({10, 20});
  auto head = engine::Sprite::create();
  head->setContentSize({14, 8});
  screens::placeHeadOnBody(head.get(), body.get(), 1.0f);
  // Anchor ((14 − 10) / 28, −19 / 8) at the body's origin: the head's bottom-left at (−2, 19).
  EXPECT_FLOAT_EQ(head->getAnchorPoint().x, 4.0f / 28);
  EXPECT_FLOAT_EQ(head->getAnchorPoint().y, -19.0f / 8);
  body->addChild(head);
  const engine::Rect box = head->getBoundingBox();
  EXPECT_FLOAT_EQ(box.origin.x, -2);
  EXPECT_FLOAT_EQ(box.origin.y, 19);
  // Pictures without a size: the same place by the middle-bottom anchor.
  auto bare = engine::Sprite::create();
  screens::placeHeadOnBody(bare.get(), body.get(), 1.0f);
  EXPECT_EQ(bare->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(bare->getPosition(), engine::Vec2(5, 19));
}

TEST_F(VillageFigures, WeaponPicturesOffsetsAndSides) {
  EXPECT_EQ(TroopNode::weaponPicture("mapitem/i4.png", 0), "mapitem/i4.png");
  EXPECT_EQ(TroopNode::weaponPicture("mapitem/i4.png", 1), "mapitem01/i4.png");
  auto own = troop(0, 4);
  auto enemy = troop(1, 4);
  ASSERT_NE(own->getWeapon(), nullptr);
  ASSERT_NE(enemy->getWeapon(), nullptr);
  EXPECT_EQ(own->getWeaponId(), 4);
  // Item 4: offset (3, 2) × 2, scale 1.5, rotation 30; the enemy's mirrored.
  EXPECT_EQ(own->getWeapon()->getPosition(), engine::Vec2(6, 4));
  EXPECT_EQ(enemy->getWeapon()->getPosition(), engine::Vec2(-6, 4));
  EXPECT_FLOAT_EQ(own->getWeapon()->getScale(), 1.5f);
  EXPECT_FLOAT_EQ(own->getWeapon()->getRotation(), 30);
  EXPECT_EQ(own->getWeapon()->getLocalZOrder(), 1);
  EXPECT_TRUE(own->getBody()->isFlippedX());
  EXPECT_FALSE(enemy->getBody()->isFlippedX());
  EXPECT_TRUE(enemy->getHead()->isFlippedX());
  EXPECT_TRUE(enemy->getWeapon()->isFlippedX());
  // Unknown weapon record: no weapon.
  auto bare = troop(0, 999);
  EXPECT_EQ(bare->getWeapon(), nullptr);
  EXPECT_EQ(bare->getWeaponId(), -1);
}

TEST_F(VillageFigures, LooksAnimateAndTheFallStopsThem) {
  auto t = troop(1, 4);
  t->battleTroop();
  EXPECT_TRUE(t->isBattleLook());
  EXPECT_FLOAT_EQ(t->getBody()->getRotation(), -10);  // the enemy leans the other way
  EXPECT_EQ(t->getHead()->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(t->getWeapon()->getNumberOfRunningActions(), 1u);
  const engine::Vec2 headStart = t->getHead()->getPosition();
  frames(3);
  EXPECT_NE(t->getHead()->getPosition(), headStart);
  t->villageTroop();
  EXPECT_FALSE(t->isBattleLook());
  EXPECT_FLOAT_EQ(t->getBody()->getRotation(), 0);
  EXPECT_EQ(t->getHead()->getPosition(), headStart);
  EXPECT_EQ(t->getWeapon()->getPosition(), engine::Vec2(-6, 4));
  EXPECT_EQ(t->getWeapon()->getNumberOfRunningActions(), 0u);
  float highest = headStart.y;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    highest = std::max(highest, t->getHead()->getPositionY());
  }
  EXPECT_NEAR(highest, headStart.y + 4, 0.5f);  // bobs by 2 × the dimension factor

  t->depth = 12.5f;
  t->updateRealZOrder();
  EXPECT_EQ(t->getLocalZOrder(), -13);
  t->dead();
  EXPECT_TRUE(t->isDead());
  EXPECT_EQ(t->getHead()->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(t->getHead()->isVisible());
  EXPECT_FALSE(t->getWeapon()->isVisible());
  EXPECT_EQ(t->getLocalZOrder(), -1000);
  t->battleTroop();  // the fallen keep still
  EXPECT_EQ(t->getHead()->getNumberOfRunningActions(), 0u);
}

TEST_F(VillageFigures, HitEffectsOfEveryKindEnd) {
  // Many hits with and without a strong weapon: every effect ends and frees the troop.
  for (int weapon : {15, 4, 0}) {
    for (int round = 0; round < 6; ++round) {
      auto t = troop(round % 2, 4);
      const std::size_t children = t->getChildrenCount();
      t->damgeEffect(weapon ? catalogue_->getItem(weapon) : nullptr);
      ASSERT_EQ(t->getChildrenCount(), children + 1);
      engine::Node* effect = t->getChildren().back();
      EXPECT_FALSE(effect->isVisible());            // shown after a short delay
      EXPECT_FLOAT_EQ(effect->getPositionY(), 30);  // 15 × the dimension factor
      seconds(0.7f);
      EXPECT_FALSE(t->isDamageEffectBusy()) << weapon;
      EXPECT_EQ(t->getChildrenCount(), children) << weapon;
      t->removeFromParent();
    }
  }
}

}  // namespace

#include "hair/PixmanMgr.h"
#include "screens/village/PixmanHairSource.h"

namespace {

TEST_F(VillageFigures, HairSourceOverTheHairManager) {
  screens::PixmanHairSource none(nullptr);
  EXPECT_TRUE(none.getOwnHairList().empty());
  EXPECT_EQ(none.getHairSpriteFrame(5), nullptr);
  EXPECT_EQ(none.getLvHead(), screens::VillageHairSource::kLvHead);

  hair::PixmanMgr hairs{hair::PixmanMgr::Services{}};
  hairs.createDrawNode();
  hairs.saveMyPixman();
  hairs.setHairID(11);
  hairs.setHairID(12);
  screens::PixmanHairSource source(&hairs);
  EXPECT_EQ(source.getOwnHairList(), (std::vector<long>{11, 12}));
  // No atlas is loaded here: the hair's frame is not there, and the view falls back to the level head.
  EXPECT_EQ(source.getHairSpriteFrame(11), nullptr);
  screens::UIVillageLayer* v = makeLayer(&source);
  v->updateVillager(3);
  for (screens::VillageObject* villager : v->getVillagers()) EXPECT_NE(villager->getHead(), nullptr);
  // The own troops wear the own hairs, the newer one twice as often.
  v->panTabScreen(4);
  v->preBattle();
  v->addTeamBattleMember(0, 0, 4, 300);
  int newer = 0;
  for (screens::TroopNode* t : v->getGroup(0, 0)) {
    ASSERT_TRUE(t->getHairId() == 11 || t->getHairId() == 12) << t->getHairId();
    if (t->getHairId() == 12) ++newer;
  }
  EXPECT_GT(newer, 160);
  EXPECT_LT(newer, 240);
  // The enemy wears the war target's hairs; a target without any wears hair 0.
  v->addTeamBattleMember(1, 0, 4, 2);
  for (screens::TroopNode* t : v->getGroup(1, 0)) EXPECT_EQ(t->getHairId(), 0);
  setArmy(5, {});
  war_->createWarTarget(77, 2, 0, "");
  war_->addWarTargetHair(77, 33);
  ASSERT_TRUE(battle_->newBattle(77));
  v->addTeamBattleMember(1, 1, 6, 2);
  ASSERT_EQ(v->getGroup(1, 1).size(), 2u);
  for (screens::TroopNode* t : v->getGroup(1, 1)) EXPECT_EQ(t->getHairId(), 33);
}

}  // namespace

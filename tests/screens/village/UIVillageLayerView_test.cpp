// The village view headless: the scene tree and entry values, placing objects by the projection,
// buildings and villagers, walking, the day cycle, camera pans and drags, screen modes and
// height transitions, redraw only on change, and resource pop-ups.
#include "engine/EventDispatcher.h"
#include "screens/village/UIVillageLayer.h"
#include "screens/village/VillageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using screens::UIVillageLayer;
using screens::VillageObject;
using screens::VillageProjection;
using villagetest::VillageFixture;

constexpr float kPi = VillageProjection::kPi;

class VillageView : public VillageFixture {};

TEST_F(VillageView, EntryValuesAndSceneTree) {
  UIVillageLayer* v = makeLayer();
  EXPECT_FLOAT_EQ(v->getHeightRatio(), 1.75f);
  EXPECT_FLOAT_EQ(v->getBattleDepth(), 330.0f);
  EXPECT_FLOAT_EQ(v->getCamera(), 0);
  EXPECT_FLOAT_EQ(v->getBattleOffset(), 0);
  EXPECT_FLOAT_EQ(v->getZoom(), 1);
  EXPECT_FLOAT_EQ(v->getVOffset(), 0.2f);
  EXPECT_FLOAT_EQ(v->getVisibleHeight(), 100);
  // The touch measure is 0.4 of the visible height: 40 for 100 here, 70 for 175 in the large view.
  EXPECT_FLOAT_EQ(v->getTouchMeasure(), 40);

  EXPECT_EQ(v->getWorldNode()->getPosition(), engine::Vec2(0, 125));
  EXPECT_EQ(v->getSceneryNode()->getLocalZOrder(), 1);
  EXPECT_EQ(v->getInfoNode()->getPosition(), engine::Vec2(240, -75));
  EXPECT_EQ(v->getInfoNode()->getLocalZOrder(), 5);
  for (int side : {0, 1}) {
    EXPECT_FALSE(v->getArmyLabel(side)->isVisible());
    EXPECT_EQ(v->getArmyLabel(side)->getString(), "0");
    EXPECT_EQ(v->getArmyLabel(side)->getLocalZOrder(), 4);
  }
  // The labels stand a tenth of the 480 width in from either edge, at 48 and 432. Their anchors, 0
  // on the left and 1 on the right, make longer counts grow towards the middle.
  EXPECT_EQ(v->getArmyLabel(0)->getPosition(), engine::Vec2(48, 80));
  EXPECT_EQ(v->getArmyLabel(1)->getPosition(), engine::Vec2(432, 80));
  EXPECT_EQ(v->getArmyLabel(0)->getAnchorPoint(), engine::Vec2(0, 0.5f));
  EXPECT_EQ(v->getArmyLabel(1)->getAnchorPoint(), engine::Vec2(1, 0.5f));

  // The z orders interleave sky, clouds and hills: light sky −10, far clouds −9, first dark sheet
  // −8, hills −6, near clouds −5, second dark sheet −4, land −1. Changing one number can put a
  // dark sheet behind the clouds it has to dim.
  EXPECT_EQ(v->getSkyLight()->getLocalZOrder(), -10);
  EXPECT_EQ(v->getSkyDark(0)->getLocalZOrder(), -8);
  EXPECT_EQ(v->getSkyDark(1)->getLocalZOrder(), -4);
  EXPECT_EQ(v->getCloudLayer(true)->getLocalZOrder(), -9);
  EXPECT_EQ(v->getCloudLayer(false)->getLocalZOrder(), -5);
  // Only the total of 20 clouds is fixed here; how they are shared between the far and the near
  // layer is left open.
  EXPECT_EQ(v->getCloudLayer(true)->getChildrenCount() + v->getCloudLayer(false)->getChildrenCount(), 20u);
  EXPECT_EQ(v->getHill(0)->getPosition(), engine::Vec2(170, 25));
  EXPECT_EQ(v->getHill(1)->getPosition(), engine::Vec2(310, 25));
  EXPECT_EQ(v->getHill(0)->getLocalZOrder(), -6);
  EXPECT_EQ(v->getObjectNode()->getLocalZOrder(), 5);
  ASSERT_NE(v->getLand(), nullptr);
  EXPECT_EQ(v->getLand()->getLocalZOrder(), -1);
  EXPECT_TRUE(v->getLand()->isPerspective());

  // The clipping node covers the layer's rectangle.
  const engine::Rect clip = v->getClipNode()->getClippingRegion();
  EXPECT_EQ(clip.origin, engine::Vec2(0, 125));
  EXPECT_EQ(clip.size.height, 100);
}

TEST_F(VillageView, MapObjectsAndHorizonTrees) {
  UIVillageLayer* v = makeLayer();
  ASSERT_EQ(v->getObjects().size(), 50u);
  const float d = v->getBattleDepth();
  for (std::size_t i = 0; i < v->getObjects().size(); ++i) {
    const VillageObject* o = v->getObjects()[i].get();
    EXPECT_GE(o->getAngle(), kPi / 4 - 1e-5f);
    EXPECT_LE(o->getAngle(), 3 * kPi / 4 + 1e-5f);
    EXPECT_FLOAT_EQ(o->getBaseScale(), 2.0f);
    // The first five objects form a back row at exactly 330 + 112 = 442. The other 45 lie at 418
    // or nearer, so the index in the list matters.
    if (i < 5)
      EXPECT_FLOAT_EQ(o->getDepth(), d + 2.8f * kR);
    else
      EXPECT_LE(o->getDepth(), d + 2.2f * kR);
    EXPECT_EQ(o->getHolder()->getParent(), v->getObjectNode());
  }
  for (int i = 0; i < 2; ++i) {
    const engine::Sprite* tree = v->getHorizonTree(i);
    ASSERT_NE(tree, nullptr);
    EXPECT_FLOAT_EQ(tree->getPositionY(), 30.0f);  // far edge of the land less 10
    EXPECT_EQ(tree->getParent(), v->getSceneryNode());
  }
  // In numbers, tree 0 stands between 48 and 144, and tree 1 another 240 to 316.8 to its right.
  // The positions vary within these ranges, so the test checks bounds, with 1e-3 for float
  // rounding.
  const float x0 = v->getHorizonTree(0)->getPositionX(), x1 = v->getHorizonTree(1)->getPositionX();
  // Land rect from −240, 960 wide: tree 0 at 0.3–0.4 of it, tree 1 a further 0.25–0.33.
  EXPECT_GE(x0, -240 + 960 * 0.3f - 1e-3f);
  EXPECT_LE(x0, -240 + 960 * 0.4f + 1e-3f);
  EXPECT_GE(x1 - x0, 960 * 0.25f - 1e-3f);
  EXPECT_LE(x1 - x0, 960 * 0.33f + 1e-3f);

  // Generating again replaces the trees instead of adding two more.
  v->clearAllObject();
  EXPECT_TRUE(v->getObjects().empty());
  EXPECT_EQ(v->getObjectNode()->getChildrenCount(), 0u);
  v->genMapObject();
  EXPECT_EQ(v->getObjects().size(), 50u);
  int trees = 0;
  // Counting by z order −1 as well as by pointer takes in the land, and would also take in an old
  // tree left behind at that order, which the two current pointers could not reveal.
  for (engine::Node* child : v->getSceneryNode()->getChildren())
    if (child == v->getHorizonTree(0) || child == v->getHorizonTree(1) || child->getLocalZOrder() == -1) ++trees;
  EXPECT_EQ(trees, 3);  // two trees and the land
}

TEST_F(VillageView, ObjectsArePlacedByTheProjection) {
  UIVillageLayer* v = makeLayer();
  v->addBuilding(23, 1);
  ASSERT_EQ(v->getObjects().size(), 51u);
  // New objects are appended, so the building just added is the last in the list, after the 50 map
  // objects.
  VillageObject* o = v->getObjects().back().get();
  struct Case {
    float angle, depth;
  } cases[] = {{kPi / 2, 0}, {kPi / 4, 10}, {3 * kPi / 4, 30}, {1.2f, 35}, {2.0f, -50}};
  // The camera and the battle offset are both 0 here, so an object's depth is also its view depth.
  // Depth 10 gives scale 30 / 40 = 0.75 and z order −10; depth −50 gives 90 / 40 = 2.25, still
  // under the 2.5 cap, and z order 50. Nearer objects therefore come out larger and are drawn over
  // farther ones.
  for (const Case& c : cases) {
    o->setAngle(c.angle);
    o->setDepth(c.depth);
    v->updateVillageObject();
    const engine::Node* holder = o->getHolder();
    ASSERT_TRUE(holder->isVisible()) << c.depth;
    const double x = VillageProjection::viewX(c.angle, c.depth, kR, 48, 480, 0) + 240;
    EXPECT_NEAR(holder->getPositionX(), x, 1e-3) << c.depth;
    EXPECT_FLOAT_EQ(holder->getPositionY(), c.depth);
    EXPECT_FLOAT_EQ(holder->getScale(), std::min(2.5f, (40 - c.depth) / 40));
    EXPECT_EQ(o->getBody()->getOpacity(), VillageProjection::viewOpacity(c.depth, kR, 1)) << c.depth;
    EXPECT_EQ(holder->getLocalZOrder(), -static_cast<int>(c.depth));
  }
  // 0.875 R: half faded (127); at R and beyond hidden.
  o->setDepth(35);
  v->updateVillageObject();
  EXPECT_EQ(o->getBody()->getOpacity(), 127);
  o->setDepth(40);
  v->updateVillageObject();
  EXPECT_FALSE(o->getHolder()->isVisible());
  // Behind the camera: map objects go at −70, singly placed ones only at −120.
  o->setDepth(-100);
  v->updateVillageObject();
  EXPECT_FALSE(o->getHolder()->isVisible());
  v->updateSingleVillageObject(o);
  EXPECT_TRUE(o->getHolder()->isVisible());
  EXPECT_FLOAT_EQ(o->getHolder()->getScale(), 2.5f);  // capped: it would be 3.5
  // The limit itself already counts as out of sight: at exactly −120 the object is hidden.
  o->setDepth(-120);
  v->updateSingleVillageObject(o);
  EXPECT_FALSE(o->getHolder()->isVisible());
}

TEST_F(VillageView, BuildingsStandWhereTheirKindBelongs) {
  UIVillageLayer* v = makeLayer();
  // The map objects go first, so the 50 objects counted below are the 30 + 20 buildings alone, in
  // the order they were added.
  v->clearAllObject();
  v->addBuilding(23, 30);
  v->addBuilding(30, 20);
  v->addBuilding(999, 5);  // no such item: nothing
  ASSERT_EQ(v->getObjects().size(), 50u);
  const float d = v->getBattleDepth();
  for (std::size_t i = 0; i < 50; ++i) {
    const VillageObject* o = v->getObjects()[i].get();
    EXPECT_FLOAT_EQ(o->getBaseScale(), 1.0f);
    EXPECT_EQ(o->getBody()->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    // Item 23 is scattered over depths 40 to 438 and angles 45 to 135 degrees. Item 30 stands at
    // the one depth 470, behind even the back row of map objects at 442, and in a narrower range
    // of angles. Positions differ from building to building, so many are added and each is held to
    // the bounds.
    if (i < 30) {
      EXPECT_GE(o->getDepth(), kR);
      EXPECT_LE(o->getDepth(), d + 2.7f * kR);
      EXPECT_GE(o->getAngle(), 45 * kPi / 180 - 1e-5f);
      EXPECT_LE(o->getAngle(), 135 * kPi / 180 + 1e-5f);
    } else {
      EXPECT_FLOAT_EQ(o->getDepth(), d + 3.5f * kR);
      EXPECT_GE(o->getAngle(), 50 * kPi / 180 - 1e-5f);
      EXPECT_LE(o->getAngle(), 130 * kPi / 180 + 1e-5f);
    }
  }
}

TEST_F(VillageView, SimulationRebuildsTheSceneryThroughItsListener) {
  UIVillageLayer* v = makeLayer();
  // Items 23 and 30 are drawn as buildings. The ten of item 4 must add nothing to the scenery,
  // which the exact total below confirms.
  player_->mutableState().items = {{23, 3}, {30, 1}, {4, 10}};
  player_->refreshVillageObject();
  // Base scale tells the two kinds apart: 1 for buildings, 2 for map objects. The number of
  // buildings drawn is not the number owned but what getBuildingCount makes of it, so the expected
  // value is taken from there.
  std::size_t buildings = 0;
  for (const auto& o : v->getObjects())
    if (o->getBaseScale() == 1.0f) ++buildings;
  EXPECT_EQ(v->getObjects().size(), 50u + buildings);
  EXPECT_EQ(buildings, static_cast<std::size_t>(simulation::PlayerMgr::getBuildingCount(3) +
                                                simulation::PlayerMgr::getBuildingCount(1)));
  // Leaving the scene unregisters: the player no longer reaches the view.
  v->removeFromParent();
  player_->refreshVillageObject();
  EXPECT_EQ(v->getObjects().size(), 50u + buildings);
  scene_->addChild(v);
}

// Supplies a fixed list of two hair ids, so a layer can create villagers from a hair source
// without a real one behind it.
class HairList : public screens::VillageHairSource {
public:
  std::vector<long> getOwnHairList() override { return {7, 8}; }
};

TEST_F(VillageView, VillagersComeAndGoNewestFirst) {
  HairList hairs;
  UIVillageLayer* v = makeLayer(&hairs);
  // updateVillager takes the wanted total, not a number to add. Villagers are also listed among
  // the objects, so 50 becomes 55.
  v->updateVillager(5);
  ASSERT_EQ(v->getVillagers().size(), 5u);
  EXPECT_EQ(v->getObjects().size(), 55u);
  // The pointers are copied because the layer's own list shrinks below. The last three are not
  // dereferenced after that, since their villagers are removed; the first two serve to check which
  // ones stayed.
  std::vector<VillageObject*> first(v->getVillagers().begin(), v->getVillagers().end());
  for (VillageObject* villager : first) {
    EXPECT_TRUE(villager->isWalker());
    ASSERT_NE(villager->getHead(), nullptr);
    EXPECT_EQ(villager->getHead()->getParent(), villager->getBody());
    EXPECT_GE(villager->getDepth(), -0.2f * kR);
    EXPECT_LE(villager->getDepth(), 0.8f * kR);
    EXPECT_GT(villager->getLegTimeLeft(), 0.0f);  // the first leg started at once
  }
  // Going from 5 to 2 takes three away from the end of the list, so the two oldest villagers
  // remain, in their old order.
  v->updateVillager(2);
  ASSERT_EQ(v->getVillagers().size(), 2u);
  EXPECT_EQ(v->getVillagers()[0], first[0]);
  EXPECT_EQ(v->getVillagers()[1], first[1]);
  EXPECT_EQ(v->getObjects().size(), 52u);
  v->removeVillager(10);  // more than there are: all of them, no more
  EXPECT_TRUE(v->getVillagers().empty());
  EXPECT_EQ(v->getObjects().size(), 50u);
  // A negative total counts as zero instead of reaching the removal code as a count.
  v->updateVillager(-3);
  EXPECT_TRUE(v->getVillagers().empty());
}

TEST_F(VillageView, VillagersWalkOnlyInTheFirstTwoModes) {
  UIVillageLayer* v = makeLayer();
  v->updateVillager(3);
  for (VillageObject* villager : v->getVillagers()) {
    // A known angle and a leg of 100 s replace the random start. The leg outlasts the three
    // seconds walked here, so no new leg with another speed can begin. At 0.05 radians per second,
    // 60 frames add 0.05.
    villager->setAngle(kPi / 2);
    villager->startLeg({0.05f, true, false, true}, 100.0f);
  }
  frames(60);
  for (VillageObject* villager : v->getVillagers()) EXPECT_NEAR(villager->getAngle(), kPi / 2 + 0.05f, 1e-4);
  v->panTabScreen(1);
  frames(60);
  for (VillageObject* villager : v->getVillagers()) EXPECT_NEAR(villager->getAngle(), kPi / 2 + 0.1f, 1e-4);
  // In mode 2 the angle stays at the 0.1 gathered during the two seconds before, and
  // updateVillagerMovement reports that nothing moved.
  v->panTabScreen(2);
  frames(60);
  for (VillageObject* villager : v->getVillagers()) EXPECT_NEAR(villager->getAngle(), kPi / 2 + 0.1f, 1e-4);
  EXPECT_FALSE(v->updateVillagerMovement(0.1f));
}

TEST_F(VillageView, SkyDarkensAndBrightensOverTheDay) {
  UIVillageLayer* v = makeLayer();
  // Runs the clock forward to t in half-second steps, which floats hold exactly, so it stops right
  // on 135. Times must be asked for in rising order and stay below 300: the clock wraps to 0
  // there, and the loop would never reach a later time.
  auto at = [&](float t) {
    while (v->getSkyClock() < t - 1e-4f) frames(1, 0.5f);
  };
  at(100);
  EXPECT_EQ(v->getSkyDark(0)->getOpacity(), 0);
  at(135);
  EXPECT_FLOAT_EQ(v->getSkyClock(), 135);
  // Halfway through dusk both sheets have half of their full opacity: 255 / 2 gives 127 for the
  // first and 64 / 2 gives 32 for the second, which never gets darker than 64 in this test.
  EXPECT_EQ(v->getSkyDark(0)->getOpacity(), 127);
  EXPECT_EQ(v->getSkyDark(1)->getOpacity(), 32);
  at(200);
  EXPECT_EQ(v->getSkyDark(0)->getOpacity(), 255);
  EXPECT_EQ(v->getSkyDark(1)->getOpacity(), 64);
  at(299.5f);
  frames(1, 0.5f);  // reaches 300: the clock starts over
  EXPECT_FLOAT_EQ(v->getSkyClock(), 0);
  EXPECT_EQ(v->getSkyDark(0)->getOpacity(), 0);
}

TEST_F(VillageView, PanGlidesToTheTabAndTheBattleTabLeavesTheCamera) {
  UIVillageLayer* v = makeLayer();
  v->panTabScreen(2);
  EXPECT_EQ(v->getScreenMode(), 2);
  // The glide is linear, so half of its time covers half of the way from 0 to 100. The next 20
  // frames make 35 in total, past the 30 the glide takes.
  frames(15);  // 0.25 s of 0.5 s
  EXPECT_NEAR(v->getCamera(), 50, 0.5);
  frames(20);
  EXPECT_NEAR(v->getCamera(), 100, 1e-3);
  // A pan derives the offset from the camera position: 100 × 0.1 / 40 + 0.1 = 0.35. The entry
  // value 0.2 does not follow this formula, and a drag adds to whatever offset it finds.
  EXPECT_NEAR(v->getVOffset(), 100 * 0.1f / kR + 0.1f, 1e-5);
  v->panTabScreen(4);
  EXPECT_EQ(v->getScreenMode(), 4);
  frames(30);
  EXPECT_NEAR(v->getCamera(), 100, 1e-3);
  v->panTabScreen(8);
  frames(40);
  EXPECT_NEAR(v->getCamera(), 200, 1e-3);
  v->panTabScreen(0);
  frames(40);
  EXPECT_NEAR(v->getCamera(), 0, 1e-3);
}

TEST_F(VillageView, TouchDragMovesTheCameraWithinTheLand) {
  UIVillageLayer* v = makeLayer();
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  // The touch starts inside the visible strip, which spans y 125 to 225. Moving up by 30 moves the
  // camera on by 30, one for one.
  dispatcher->dispatchTouchBegan(200, 170);
  dispatcher->dispatchTouchMoved(200, 200);
  EXPECT_FLOAT_EQ(v->getCamera(), 30);
  EXPECT_NEAR(v->getVOffset(), 0.2f + 0.1f * 30 / kR, 1e-6);
  dispatcher->dispatchTouchMoved(200, 120);  // −80: held at 0
  EXPECT_FLOAT_EQ(v->getCamera(), 0);
  dispatcher->dispatchTouchMoved(200, 620);  // held at D − R
  EXPECT_FLOAT_EQ(v->getCamera(), 330 - 40);
  // The offset stops at 0.825, which leaves room for a land window 0.175 high, its span at zoom
  // 1.75.
  EXPECT_NEAR(v->getVOffset(), 1 - 0.1f * 1.75f, 1e-6);
  dispatcher->dispatchTouchEnded(200, 620);
  // Outside the rectangle nothing is dragged.
  dispatcher->dispatchTouchBegan(200, 20);
  dispatcher->dispatchTouchMoved(200, 60);
  dispatcher->dispatchTouchEnded(200, 60);
  EXPECT_FLOAT_EQ(v->getCamera(), 290);
  // Nor with nothing of the view visible.
  v->showNoScreen();
  // 20 frames outlast the 0.2 s height transition, so the touch measure has come down to 0. The
  // touch at y 200 would have hit the strip at its entry height.
  frames(20);
  EXPECT_FLOAT_EQ(v->getTouchMeasure(), 0);
  dispatcher->dispatchTouchBegan(200, 200);
  dispatcher->dispatchTouchMoved(200, 150);
  dispatcher->dispatchTouchEnded(200, 150);
  EXPECT_FLOAT_EQ(v->getCamera(), 290);
}

TEST_F(VillageView, LargeAndSmallScreensAndTheBattleApproach) {
  UIVillageLayer* v = makeLayer();
  v->panTabScreen(4);
  v->showLargeScreen();
  EXPECT_TRUE(v->isBattleMode());
  // With R = 40 the own army starts at 510 and the enemy at 570.
  EXPECT_FLOAT_EQ(v->getOwnStartDepth(), 330 + 4.5f * kR);
  EXPECT_FLOAT_EQ(v->getEnemyStartDepth(), 330 + 6 * kR);
  frames(6);  // 0.1 s of 0.2 s
  EXPECT_NEAR(v->getVisibleHeight(), 137.5f, 0.5f);
  EXPECT_FLOAT_EQ(v->getBattleOffset(), 0);  // the approach waits for the transition
  // This makes 13 frames, one more than the 12 of the transition. The clip's lower edge drops from
  // 125 to 50 while the height grows from 100 to 175, so the upper edge stays at 225.
  frames(7);
  EXPECT_FALSE(v->isHeightTransitionRunning());
  EXPECT_FLOAT_EQ(v->getVisibleHeight(), 175);
  EXPECT_FLOAT_EQ(v->getZoom(), 1.75f);
  const engine::Rect clip = v->getClipNode()->getClippingRegion();
  EXPECT_FLOAT_EQ(clip.origin.y, 50);
  EXPECT_FLOAT_EQ(clip.size.height, 175);
  EXPECT_FLOAT_EQ(v->getTouchMeasure(), 70);
  // The battle offset travels from 0 to the battle depth less the camera, 330 − 0, in about two
  // seconds after the transition.
  seconds(2.1f);
  EXPECT_NEAR(v->getBattleOffset(), 330, 1e-3);
  EXPECT_TRUE(v->getArmyLabel(0)->isVisible());

  // Zoom, clip and labels switch back within the call, with no frame run. Only the battle offset
  // takes its time, so it is still between 0 and 330 after one second.
  v->showSmallScreen();
  EXPECT_FALSE(v->isBattleMode());
  EXPECT_FLOAT_EQ(v->getZoom(), 1);
  EXPECT_FLOAT_EQ(v->getClipNode()->getClippingRegion().origin.y, 125);
  EXPECT_FLOAT_EQ(v->getClipNode()->getClippingRegion().size.height, 100);
  EXPECT_FALSE(v->getArmyLabel(0)->isVisible());
  seconds(1);
  EXPECT_GT(v->getBattleOffset(), 0);
  EXPECT_LT(v->getBattleOffset(), 330);
  seconds(1.1f);
  EXPECT_NEAR(v->getBattleOffset(), 0, 1e-3);
}

TEST_F(VillageView, FullScreenAndBack) {
  UIVillageLayer* v = makeLayer();
  v->showFullScreen();
  EXPECT_TRUE(v->isFullScreen());
  // The camera goes to 400, past the 290 a drag can reach, and the offset follows the pan formula:
  // 400 × 0.1 / 40 + 0.1 = 1.1.
  EXPECT_FLOAT_EQ(v->getCamera(), 400);
  EXPECT_FLOAT_EQ(v->getVOffset(), 1.1f);
  EXPECT_FLOAT_EQ(v->getZoom(), 1.75f);
  EXPECT_EQ(v->getSceneryNode()->getPosition(), engine::Vec2(0, 37.5f - 125));
  EXPECT_FALSE(v->getInfoNode()->isVisible());
  EXPECT_FLOAT_EQ(v->getClipNode()->getClippingRegion().size.height, 320);
  // With Z above 1 the window's lower edge counts the battle offset less R.
  EXPECT_NEAR(v->getLandWindow().vLow, -40.0f / 330 + 1.1f - 0.175f, 1e-5);
  EXPECT_FLOAT_EQ(v->getLandWindow().vSpan, 0.175f);

  v->hideFullScreen();
  // Coming back takes one second. Halfway, the scenery has risen from −87.5 to about −43.75 and
  // the clip's lower edge from 0 to about 62.5; the margin of 1 allows for a frame more or less.
  // Another 33 frames make 63, enough to finish.
  seconds(0.5f);
  EXPECT_TRUE(v->isHeightTransitionRunning());
  EXPECT_NEAR(v->getSceneryNode()->getPositionY(), (37.5f - 125) * 0.5f, 1.0f);
  EXPECT_NEAR(v->getClipNode()->getClippingRegion().origin.y, 62.5f, 1.0f);
  seconds(0.55f);
  EXPECT_FALSE(v->isHeightTransitionRunning());
  EXPECT_FALSE(v->isFullScreen());
  EXPECT_TRUE(v->getInfoNode()->isVisible());
  EXPECT_FLOAT_EQ(v->getVisibleHeight(), 100);
  EXPECT_FLOAT_EQ(v->getZoom(), 1);
  EXPECT_EQ(v->getSceneryNode()->getPosition(), engine::Vec2(0, 0));
  EXPECT_FLOAT_EQ(v->getClipNode()->getClippingRegion().origin.y, 125);
}

TEST_F(VillageView, NoScreenHidesTheSceneryAndVillageSlidesTheInfoAway) {
  UIVillageLayer* v = makeLayer();
  v->showNoScreen();
  seconds(0.25f);
  EXPECT_FLOAT_EQ(v->getVisibleHeight(), 0);
  EXPECT_FALSE(v->getSceneryNode()->isVisible());
  v->showVillage();
  seconds(0.25f);
  // The info node ends at −131.25, three quarters of the large height 175 below zero; at entry it
  // stood at −75, the same share of 100.
  EXPECT_NEAR(v->getInfoNode()->getPositionY(), -0.75f * 175, 1e-3);
}

TEST_F(VillageView, OnlyVillagersMoveWhileTheViewStandsStill) {
  UIVillageLayer* v = makeLayer();
  v->updateVillager(2);
  // Two frames let the layer settle, so the frames below find camera, zoom and offset unchanged.
  frames(2);
  VillageObject* tree = v->getObjects()[10].get();
  tree->setDepth(5);
  v->updateVillageObject();
  const engine::Vec2 placed = tree->getHolder()->getPosition();
  ASSERT_TRUE(tree->getHolder()->isVisible());
  // Moved by hand: a still frame does not place it again.
  tree->getHolder()->setPosition(-999, -999);
  const auto landBefore = v->getLandWindow();
  frames(10);
  EXPECT_EQ(tree->getHolder()->getPosition(), engine::Vec2(-999, -999));
  EXPECT_FLOAT_EQ(v->getLandWindow().vLow, landBefore.vLow);
  // A camera move places everything again and redraws the land.
  v->panTabScreen(1);
  frames(40);
  EXPECT_NE(tree->getHolder()->getPosition(), placed);
  EXPECT_NE(tree->getHolder()->getPosition(), engine::Vec2(-999, -999));
  // The window's lower edge is the offset less the window's span at zoom 1: camera 20 gives 0.05 +
  // 0.1 = 0.15, less 0.1 leaves 0.05.
  EXPECT_FLOAT_EQ(v->getLandWindow().vLow, 20 * 0.1f / kR + 0.1f - 0.1f);
  const zkextension::ZkPolygonVertex* vertices = v->getLand()->getVertices();
  EXPECT_EQ(v->getLand()->getVertexCount(), 6u);
  EXPECT_FLOAT_EQ(vertices[0].x, -240);  // far-left
  EXPECT_FLOAT_EQ(vertices[0].y, 40);
  EXPECT_FLOAT_EQ(vertices[5].x, 768);  // near-right
  EXPECT_FLOAT_EQ(vertices[5].y, -115);
}

TEST_F(VillageView, ResourcePopUpsShowTheAmountAndGo) {
  UIVillageLayer* v = makeLayer();
  const std::size_t before = v->getWorldNode()->getChildrenCount();
  v->showAddResource(1, 1500);
  v->showAddResource(3, -25);
  ASSERT_EQ(v->getWorldNode()->getChildrenCount(), before + 2);
  std::set<std::string> texts;
  for (engine::Node* child : v->getWorldNode()->getChildren()) {
    // Z order 100 marks the pop-ups among the world node's children. They are looked at before a
    // frame has run, so their scale is still the 0 they grow from.
    if (child->getLocalZOrder() != 100) continue;
    EXPECT_FLOAT_EQ(child->getScale(), 0);
    EXPECT_GE(child->getPositionX(), 0.2f * 480 - 1e-3f);
    EXPECT_LE(child->getPositionX(), 0.8f * 480 + 1e-3f);
    EXPECT_GE(child->getPositionY(), 20 - 1e-3f);
    EXPECT_LE(child->getPositionY(), 25 + 1e-3f);
    auto* label = dynamic_cast<engine::Label*>(child->getChildByName("amount"));
    ASSERT_NE(label, nullptr);
    texts.insert(label->getString());
  }
  // Amounts in the thousands are shortened with a tab before the K, and a loss keeps its minus
  // sign. A set is used because the order of the children does not matter.
  EXPECT_EQ(texts, (std::set<std::string>{"1.50\tK", "-25"}));
  frames(3);
  v->showResource(8);
  v->showAddResourceWithPosition(2, 7, {100, 150});
  engine::Node* positioned = v->getWorldNode()->getChildren().back();
  // The position is given in screen coordinates and turned into the world node's, whose origin is
  // at y 125: 150 − 125 = 25.
  EXPECT_EQ(positioned->getPosition(), engine::Vec2(100, 25));
  // By then the pop-ups have removed themselves, including the one from showResource, and the
  // child count is back where it began.
  seconds(1.2f);
  EXPECT_EQ(v->getWorldNode()->getChildrenCount(), before);
}

TEST_F(VillageView, CloudsDriftLeftAndComeBackFromTheRightEdge) {
  UIVillageLayer* v = makeLayer();
  for (bool far : {true, false})
    for (engine::Node* cloud : v->getCloudLayer(far)->getChildren()) {
      EXPECT_EQ(cloud->getNumberOfRunningActions(), 1u);
      EXPECT_GE(cloud->getPositionY(), 0.7f * 100 - 1e-3f);
      EXPECT_LE(cloud->getPositionY(), 100 + 1e-3f);
    }
  auto* cloud = static_cast<engine::Sprite*>(v->getCloudLayer(true)->getChildren().front());
  // The rate is the share of the width still to cross: 0.5 puts the cloud at 240, halfway along
  // its drift to the left.
  v->createCloudWithRate(cloud, 0.5f);
  EXPECT_FLOAT_EQ(cloud->getPositionX(), 240);
  v->createCloudWithRate(cloud, 0.0f);  // no way to go: it starts over from the right at once
  frames(1);
  // Even the fastest cloud, 480 points in 15 s, moves just over half a point in one frame, so it
  // must still be between 479 and 480.
  EXPECT_LE(cloud->getPositionX(), 480);
  EXPECT_GT(cloud->getPositionX(), 479);
  seconds(5);
  EXPECT_LT(cloud->getPositionX(), 479);  // 480 points over 15–40 s
  // In five seconds the slowest cloud covers 60 points and the fastest 160, so it cannot have
  // passed 320; the bound allows one point more.
  EXPECT_GT(cloud->getPositionX(), 480 - 5 * 480 / 15.0f - 1);
  // In full screen the clouds spread over the taller view.
  v->showFullScreen();
  // The height is drawn anew on each call, so 20 calls sample the range, here 105 to 175.
  for (int i = 0; i < 20; ++i) {
    v->createCloudWithRate(cloud, 1.0f);
    EXPECT_GE(cloud->getPositionY(), 0.6f * 175 - 1e-3f);
    EXPECT_LE(cloud->getPositionY(), 175 + 1e-3f);
  }
}

}  // namespace

// UIVillageLayer: the living picture at the top of the main screen — a pseudo-3D strip of land
// receding to a horizon under a sky with a day cycle, hills and drifting clouds, trees, bushes
// and stones, the player's buildings, villagers walking and hopping, and during a battle the two
// armies marching at each other, fighting and falling. Every object has an angle (left–right)
// and a depth (near–far); VillageProjection turns those into position, scale and opacity.
//
// Driven from outside: the main scene switches its screen mode and pans it per tab, the
// simulation adds buildings and villagers (it registers as PlayerMgr's village view while in the
// scene), tap rewards pop up resource icons, and the battle simulation moves, hurts and kills the
// troops (it registers as BattleMgr's view while in the scene); the management panel shows its
// selected row or a technology card over the land (VillageInfoView). Runs its own per-frame update
// (sky, closing moves, height transitions, pans, battle approach, placing) and drags the camera
// with touches inside its rectangle.
//
// Owns its scene tree, map objects and troops. Holds non-owning: the player, catalogue, battle
// and war managers, the sound manager and the hair source (any of them may be null: the
// operations that need one do nothing). Images that are missing show as empty sprites.
// Main thread only.
#pragma once

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Rect.h"
#include "engine/RefPtr.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/village/TroopNode.h"
#include "screens/village/VillageHairSource.h"
#include "screens/village/VillageInfoView.h"
#include "screens/village/VillageObject.h"
#include "screens/village/VillageProjection.h"
#include "simulation/VillageViewListener.h"
#include "war/BattleViewListener.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkPolygonSprite.h"

#include <array>
#include <functional>
#include <vector>

namespace catalogue {
class GameSettingMgr;
}
namespace services {
class SoundMgr;
}
namespace simulation {
class PlayerMgr;
}
namespace war {
class BattleMgr;
class WarMgr;
}  // namespace war

namespace screens {

class UIVillageLayer : public zkextension::ZkLayer,
                       public simulation::VillageViewListener,
                       public war::BattleViewListener,
                       public VillageInfoView {
public:
  struct Services {
    simulation::PlayerMgr* player = nullptr;
    const catalogue::GameSettingMgr* catalogue = nullptr;
    war::BattleMgr* battle = nullptr;
    war::WarMgr* war = nullptr;
    services::SoundMgr* sound = nullptr;
    VillageHairSource* hair = nullptr;  // none: no own hairs, the level head everywhere
    float dimension = 0;                // the device's dimension factor; 0: the application's
  };

  static constexpr int kMapObjects = 50;
  static constexpr int kClouds = 20;
  static constexpr int kBattleTab = 4;
  static constexpr float kPanDuration = 0.5f;
  static constexpr float kApproachDuration = 2.0f;
  static constexpr float kClosingDuration = 1.0f;
  static constexpr float kInfoSlide = 0.2f;

  static engine::RefPtr<UIVillageLayer> create(const engine::Rect& rect, const Services& services);
  ~UIVillageLayer() override;
  bool initWithRect(const engine::Rect& rect, const Services& services);
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // --- Scenery, buildings and villagers ---------------------------------------------------
  void genMapObject() override;
  void addBuilding(int itemId, int count) override;
  void clearAllObject() override;
  void updateVillager(int n) override;
  void addVillager(int n);
  void removeVillager(int n);
  bool updateVillagerMovement(float dt);
  void createCloudWithRate(engine::Sprite* cloud, float rate);
  void createCloud(engine::Sprite* cloud) { createCloudWithRate(cloud, 1.0f); }

  // --- Camera and screen modes ------------------------------------------------------------
  void panTabScreen(int tab);
  void showSmallScreen();
  void showLargeScreen();
  void showFullScreen();
  void hideFullScreen();
  void showNoScreen();

  // --- The info node (VillageInfoView) ---------------------------------------------------
  // The content stands in the info node, which slides to the middle of the strip in 0.2 s; the
  // plain village slides it out of sight below the strip and lets the content go when there.
  void showInfo(engine::Node* content) override;
  void showVillage() override;
  engine::Size getInfoArea() const override { return rect_.size; }
  engine::Node* getInfoContent() const { return infoContent_.get(); }

  // --- Resource pop-ups -------------------------------------------------------------------
  void showAddResource(int resource, double amount);
  void showAddResourceWithPosition(int resource, double amount, const engine::Vec2& screenPoint);
  void showResource(int resource);

  // --- Battle display ---------------------------------------------------------------------
  void updatePower() override;
  void showBattleInfo();
  void updateBattleInfo();
  void refreshBattleInfo() override;
  void showBattle();
  void showDefenseBattle();
  void runOnlineBattle() override;
  void preBattle() override;
  void addTeamBattleMember(int side, int type, int itemId, int count) override;
  void finishAddMember() override;
  void teamBattleMove(int side, int type, float progress) override;
  void teamBattleAttack(int side, int type) override;
  void damgeEffect(int side, int type, int mark) override;
  void teamBattleDead(int side, int type, int count) override;
  void endBattle(int winnerSide, bool attack) override;
  void postBattle(int winnerSide, bool attack);
  void endBattleUpdate(float dt);
  void battleEndTeamMove(float f);
  void clearAllTeam();
  void clearAllBattleTeam();
  void clearAllDeadTroop();

  // --- Projection and placing -------------------------------------------------------------
  float getViewRadius(float d) const { return VillageProjection::viewRadius(R_, d); }
  double getViewX(float angle, float d) const;
  float getViewY(float angle, float d) const { return VillageProjection::viewY(angle, d); }
  float getViewScale(float d) const { return VillageProjection::viewScale(d, R_, Z_); }
  std::uint8_t getViewOpacity(float d) const { return VillageProjection::viewOpacity(d, R_, Z_); }
  float viewDepthOf(float depth) const { return VillageProjection::viewDepth(depth, camera_, battleOffset_, Z_); }
  void updateLandUV();
  void updateVillageObject();
  void updateSingleVillageObject(VillageObject* object);
  void updateBattleObject();

  // --- State, for the main scene and for tests --------------------------------------------
  const engine::Rect& getRect() const { return rect_; }
  float getDimension() const { return s_; }
  float getCamera() const { return camera_; }
  float getBattleOffset() const { return battleOffset_; }
  float getZoom() const { return Z_; }
  float getBattleDepth() const { return D_; }
  float getHeightRatio() const { return q_; }
  float getVOffset() const { return vOffset_; }
  float getUCentre() const { return uCentre_; }
  const LandWindow& getLandWindow() const { return landWindow_; }
  float getSkyClock() const { return skyClock_; }
  float getVisibleHeight() const { return visibleHeight_; }
  float getTouchMeasure() const { return touchMeasure_; }
  int getScreenMode() const { return mode_; }
  bool isFullScreen() const { return fullScreen_; }
  bool isBattleMode() const { return battleMode_; }
  bool isBattleSetUp() const { return battleSetUp_; }
  bool isHeightTransitionRunning() const { return transition_.active; }
  float getPanTime() const { return panTime_; }
  float getApproachTime() const { return approachTime_; }
  float getClosingTime() const { return closingTime_; }
  ClosingMove getClosingMove() const { return closingKind_; }
  float getOwnStartDepth() const { return ownStart_; }
  float getEnemyStartDepth() const { return enemyStart_; }
  int getDeferredTab() const { return deferredTab_; }

  engine::ClippingRectangleNode* getClipNode() const { return clip_.get(); }
  engine::Node* getWorldNode() const { return world_.get(); }
  engine::Node* getSceneryNode() const { return scenery_.get(); }
  engine::Node* getObjectNode() const { return objectNode_.get(); }
  engine::Node* getInfoNode() const { return info_.get(); }
  engine::Label* getArmyLabel(int side) const { return side == 0 ? ownLabel_.get() : enemyLabel_.get(); }
  zkextension::ZkPolygonSprite* getLand() const { return land_.get(); }
  engine::Sprite* getSkyLight() const { return skyLight_.get(); }
  engine::Sprite* getSkyDark(int i) const { return skyDark_[static_cast<std::size_t>(i & 1)].get(); }
  engine::Node* getCloudLayer(bool far) const { return far ? farClouds_.get() : nearClouds_.get(); }
  engine::Sprite* getHill(int i) const { return hills_[static_cast<std::size_t>(i & 1)].get(); }
  engine::Sprite* getHorizonTree(int i) const { return horizonTrees_[static_cast<std::size_t>(i & 1)].get(); }
  const std::vector<engine::RefPtr<VillageObject>>& getObjects() const { return objects_; }
  const std::vector<VillageObject*>& getVillagers() const { return villagers_; }
  const std::vector<engine::RefPtr<TroopNode>>& getTroops() const { return troops_; }
  const std::vector<TroopNode*>& getGroup(int side, int type) const;

private:
  struct HeightTransition {
    bool active = false;
    float t = 1;
    float speed = 5;
    float from = 0;
    float to = 0;
    bool leavingFull = false;
    std::function<void()> onEnd;
  };

  void buildScenery();
  void fitSky(float height);
  engine::RefPtr<VillageObject> addObject(engine::Sprite* body, float angle, float depth, float baseScale);
  void placeObject(VillageObject* object, bool troopBounds);
  void placeTroop(TroopNode* troop);
  void startHeightTransition(float to, float speed, bool leavingFull, std::function<void()> onEnd);
  void runHeightTransition(float dt);
  void setVisibleHeight(float v);
  void leaveBattleMode();
  void enterBattleMode();
  void startPan(int tab);
  void finishClosingMove();
  long pickHair(const std::vector<long>& hairs) const;
  std::vector<long> hairsOf(int side) const;
  engine::RefPtr<engine::Sprite> headOf(long hairId) const;
  engine::RefPtr<engine::Node> resourcePair(int resource, double amount);
  std::string shortForm(double amount) const;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  std::vector<TroopNode*>& group(int side, int type);

  Services services_;
  engine::Rect rect_;
  float s_ = 1;
  float q_ = 1;
  float R_ = VillageProjection::kViewRadius;
  float D_ = 0;
  float camera_ = 0;
  float battleOffset_ = 0;
  float Z_ = 1;
  float K_ = 0;
  float X0_ = 0;
  float centreX_ = 0;
  float theta0_ = 0;
  float uCentre_ = 0.5f;
  float vOffset_ = 0.2f;
  LandWindow landWindow_;
  engine::Rect landRect_;
  float skyClock_ = 0;
  float panTime_ = 0;
  float panStart_ = 0;
  float panTarget_ = 0;
  float panLength_ = kPanDuration;
  float approachTime_ = 0;
  bool approachToBattle_ = false;
  bool approaching_ = false;
  bool battleMode_ = false;
  float closingTime_ = 0;
  ClosingMove closingKind_ = ClosingMove::kNone;
  bool closingAfterDefence_ = false;
  bool runNextOnlineBattle_ = false;
  int mode_ = 0;
  bool fullScreen_ = false;
  float visibleHeight_ = 0;
  float touchMeasure_ = 0;
  float fullOffset_ = 0;
  float ownStart_ = 0;
  float enemyStart_ = 0;
  bool battleSetUp_ = false;
  int deferredTab_ = -1;
  bool troopsMoved_ = false;
  bool viewChanged_ = true;
  bool registered_ = false;
  HeightTransition transition_;

  engine::RefPtr<engine::ClippingRectangleNode> clip_;
  engine::RefPtr<engine::Node> world_;
  engine::RefPtr<engine::Node> scenery_;
  engine::RefPtr<engine::Node> objectNode_;
  engine::RefPtr<engine::Node> info_;
  engine::RefPtr<engine::Node> infoContent_;  // the node another screen shows in the strip
  engine::RefPtr<engine::Label> ownLabel_;
  engine::RefPtr<engine::Label> enemyLabel_;
  engine::RefPtr<engine::Sprite> skyLight_;
  std::array<engine::RefPtr<engine::Sprite>, 2> skyDark_;
  engine::RefPtr<engine::Node> farClouds_;
  engine::RefPtr<engine::Node> nearClouds_;
  std::array<engine::RefPtr<engine::Sprite>, 2> hills_;
  std::array<engine::RefPtr<engine::Sprite>, 2> horizonTrees_;
  engine::RefPtr<zkextension::ZkPolygonSprite> land_;
  engine::RefPtr<engine::EventListenerTouchOneByOne> touch_;

  std::vector<engine::RefPtr<VillageObject>> objects_;
  std::vector<VillageObject*> villagers_;  // a sub-list of objects_, in creation order
  std::vector<engine::RefPtr<TroopNode>> troops_;
  std::array<std::vector<TroopNode*>, 8> groups_;  // side × 4 + soldier type; living troops
};

}  // namespace screens

// UIWarLayer: the war screen, the main scene's panel on the war tab. Two war-target cards (the
// management panel's war-target card) to attack, with a refresh button that asks for new
// targets (free every 300 s, else 1 gold); the player's troops (the owned counts of the twelve
// troop items, each icon drawn large enough to be recognised and explained by a tap: its name,
// attack, hit points and count); and the defence records, a scrolling list of the attacks other players made,
// from whose war buttons the player strikes back.
//
// It starts nothing itself: attacks and strikes go through the war manager, and the battle
// runs in the battle simulation drawn on the village view. It is the war manager's and the
// battle simulation's screen link (and the player's war screen) while it is in the scene. The
// rules it applies are the plain functions of WarScreenRules.
//
// Owns its cards, rows and buttons (children). Holds the managers non-owning: the ones in
// Services, else the process ones, looked up when first needed. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/management/ItemComponent.h"
#include "services/RefreshButton.h"
#include "simulation/WarScreenListener.h"
#include "war/WarLayerListener.h"
#include "screens/war/RecordNode.h"
#include "screens/war/WarScreenRules.h"
#include "zkextension/ZkLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {
class GameSettingMgr;
}
namespace clan {
class GuildMgr;
}
namespace simulation {
class PlayerMgr;
}

namespace war {
class BattleMgr;
class WarMgr;
}  // namespace war

namespace war::ui {

class UIWarLayer : public zkextension::ZkLayer, public WarLayerListener {
public:
  static constexpr float kRefreshPeriod = 300;
  static constexpr int kRefreshPrice = 1;
  static constexpr int kGold = 8;
  static constexpr int kSoldiers = 4;
  static constexpr int kCards = 2;
  static constexpr engine::Color3B kListColour{3, 190, 204};
  static constexpr std::uint8_t kListAlpha = 180;
  static constexpr std::uint8_t kStripAlpha = 97;

  // What the screen works with; an empty entry means the process's own.
  struct Services {
    WarMgr* war = nullptr;
    BattleMgr* battle = nullptr;
    simulation::PlayerMgr* player = nullptr;
    const catalogue::GameSettingMgr* catalogue = nullptr;
    clan::GuildMgr* guild = nullptr;
    std::function<void(int)> effect;                            // SoundMgr
    std::function<std::uint32_t()> now;                         // UtilMgr::getTime
    std::function<std::uint32_t(std::uint32_t)> timeStampDiff;  // PacketMgr::getTimeStampDiff
    std::function<void()> showBattle;                           // the village view's showBattle
    std::optional<bool> wide;                                   // a 16:9 screen; else the layout type
    std::optional<bool> pad;                                    // a pad; else the layout type
    std::optional<float> dimensionFactor;                       // else the application's
  };

  static engine::RefPtr<UIWarLayer> create(const engine::Rect& rect);
  static engine::RefPtr<UIWarLayer> create(const engine::Rect& rect, Services services);
  bool init(const engine::Rect& rect, Services services);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  // --- What the main scene and the managers call ---------------------------------------------
  void showWarLayer();
  void refresh() override;
  void refreshCallback() override;
  void startBattle() override;
  void startBattleFail() override;
  void updateRecord();
  void updateTroopDetail();
  void close() {}

  void updateWarTarget();
  void updatePosition();
  void updateVisibleItem();
  void updateName();

  // --- Touches ----------------------------------------------------------------------------------
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- State, for the main scene and tests ---------------------------------------------------
  screens::ItemComponent* getCard(int k) const { return cards_[static_cast<std::size_t>(k)].get(); }
  std::uint32_t getCardId(int k) const { return cardIds_[static_cast<std::size_t>(k)]; }
  bool isCardNameMissing(int k) const { return nameMissing_[static_cast<std::size_t>(k)]; }
  const std::vector<std::uint32_t>& getTargetIds() const { return targetIds_; }
  services::RefreshButton* getRefreshButton() const { return refreshButton_.get(); }
  engine::Sprite* getTroopIcon(int k) const { return troopIcons_[static_cast<std::size_t>(k)].get(); }
  engine::Label* getTroopCount(int k) const { return troopCounts_[static_cast<std::size_t>(k)].get(); }
  const std::vector<engine::RefPtr<RecordNode>>& getRows() const { return rows_; }
  int getFirstVisibleRow() const { return firstRow_; }
  float getRowHeight() const { return rowHeight_; }
  const engine::Rect& getListArea() const { return listArea_; }
  engine::Node* getListContainer() const { return container_.get(); }
  engine::Sprite* getUpArrow() const { return upArrow_.get(); }
  engine::Sprite* getDownArrow() const { return downArrow_.get(); }
  engine::Label* getEmptyLabel() const { return emptyLabel_.get(); }
  const std::array<engine::RefPtr<engine::LayerColor>, 3>& getStrips() const { return strips_; }
  const ScreenClass& getScreenClass() const { return screen_; }
  // The layer's point of a row's node point (for tests that tap a row's war button).
  engine::Vec2 rowPointToLayer(const RecordNode* row, const engine::Vec2& p) const;

private:
  // The player's war screen link: troop counts and records changed.
  class PlayerLink : public simulation::WarScreenListener {
  public:
    explicit PlayerLink(UIWarLayer& layer) : layer_(layer) {}
    bool isVisible() override { return layer_.isVisibleInTree(); }
    void updateTroopDetail() override { layer_.updateTroopDetail(); }
    void updateRecord() override { layer_.updateRecord(); }

  private:
    UIWarLayer& layer_;
  };

  WarMgr& war();
  BattleMgr& battle();
  simulation::PlayerMgr& player();
  const catalogue::GameSettingMgr* catalogue();
  clan::GuildMgr& guild();
  void effect(int id);
  std::uint32_t now();
  std::uint32_t timeStampDiff(std::uint32_t t);

  void buildRefreshButton();
  void buildTroops();
  void buildList();
  void setArrows(const Arrows& arrows);
  bool touchCards(const engine::Vec2& world);
  // A tap on a troop icon (or its count) tells what the weapon is and does; p in layer space.
  bool touchTroops(const engine::Vec2& p);
  void touchRecords(const engine::Vec2& p);

  Services services_;
  PlayerLink link_{*this};
  engine::Rect rect_;
  ScreenClass screen_;
  float width_ = 320;
  bool registered_ = false;

  std::array<engine::RefPtr<screens::ItemComponent>, kCards> cards_;
  std::array<std::uint32_t, kCards> cardIds_{};
  std::array<bool, kCards> nameMissing_{};
  std::vector<std::uint32_t> targetIds_;
  engine::RefPtr<services::RefreshButton> refreshButton_;
  std::array<engine::RefPtr<engine::Sprite>, kTroops> troopIcons_;
  std::array<engine::RefPtr<engine::Label>, kTroops> troopCounts_;
  std::array<engine::RefPtr<engine::LayerColor>, 3> strips_;

  engine::RefPtr<engine::ClippingRectangleNode> clip_;
  engine::RefPtr<engine::LayerColor> listFill_;
  engine::RefPtr<engine::Node> container_;
  std::vector<engine::RefPtr<RecordNode>> rows_;
  engine::Rect listArea_;
  float rowHeight_ = 16;
  int firstRow_ = 0;
  engine::RefPtr<engine::Sprite> upArrow_, downArrow_;
  engine::RefPtr<engine::Label> emptyLabel_;
  float oneSecond_ = 0;

  // Drag state.
  int dragTouch_ = -1;
  engine::Vec2 dragPoint_;
  bool moving_ = false;
};

}  // namespace war::ui

// UIItemLayer: the management panel of the main scene, the list through which the player runs
// the village: the jobs (mode 1: villagers moved in and out with an add and a deduct bar per row,
// the unemployed shown on a bar above), the village items (mode 2) and the troops and structures
// (mode 3) ordered with an add bar per row, and the technologies (mode 6) started with a
// "Research" button per row. Orders of more than one go through the build queue; a row with an
// order waiting shows its time left and a speed-up for gold or by a rewarded video.
//
// Six rows show at a time; a vertical drag scrolls the list. The bars have 1 to 7 steps (10^k
// each) by the population limit; the step each row's knobs were left at is remembered per job and
// per item in the store ("ppladd_%d", "ppldeduct_%d", "itemadd_%d").
//
// The village strip above the panel shows what the panel is about: an enlarged copy of the
// selected row in the jobs, items and troops modes, the selected technology's card in the
// research mode, the plain village otherwise and once the panel is left (clearVillageInfo).
//
// All game changes go through PlayerMgr. The panel registers itself as the player's management
// panel while it is in the scene. Holds the player, catalogue, tutorial and store non-owning
// (given in Services; a missing store saves nothing), and the village view non-owning (none:
// nothing is shown above the panel); owns its rows, controls and the card it shows in the
// village. Main thread only.
#pragma once

#include "catalogue/ObjectType.h"
#include "engine/Rect.h"
#include "engine/render/Sprite.h"
#include "screens/management/ItemComponent.h"
#include "screens/management/StepBar.h"
#include "simulation/ManagementPanelListener.h"
#include "zkextension/ZkLayer.h"

#include <functional>
#include <map>
#include <string>
#include <optional>
#include <vector>

namespace catalogue {
class GameSettingMgr;
}
namespace simulation {
class PlayerMgr;
}
namespace zkextension {
class EncryptMgr;
}

namespace screens {

class VillageInfoView;

class UIItemLayer : public zkextension::ZkLayer, public simulation::ManagementPanelListener {
public:
  using Objects = std::vector<engine::RefPtr<catalogue::ObjectType>>;

  struct Services {
    simulation::PlayerMgr* player = nullptr;
    const catalogue::GameSettingMgr* catalogue = nullptr;
    zkextension::EncryptMgr* store = nullptr;
    std::function<void(int)> playEffect;  // sound effects by id; empty: silent
    // Shows a rewarded video; the callback is given as both click and close callback, so the
    // reward comes once. Empty: the video is taken as watched at once.
    std::function<void(std::function<void()>)> showRewardedVideo;
    float dimension = 0;  // the dimension factor; 0: the application's
    int layoutType = -1;  // the layout type; −1: the application's
  };

  static constexpr int kItemKeys = 25;        // items 1..25 remember their step
  static constexpr int kJobKeys = 5;          // job rows 0..4
  static constexpr float kKnobMargin = 15;    // points around a knob that still take it
  static constexpr float kTrackMargin = 6;    // points (× s) around a track that still pick a step
  static constexpr float kButtonMargin = 10;  // points around a "Research" button
  static constexpr float kDragThreshold = 5;  // points a finger moves before a touch is a drag
  enum Knob { kNoKnob = 0, kAddKnob = 1, kDeductKnob = 2 };

  static engine::RefPtr<UIItemLayer> create(const engine::Rect& rect, const Services& services);
  ~UIItemLayer() override;
  bool init(const engine::Rect& rect, const Services& services);
  void onEnter() override;
  void onExit() override;

  // --- The list ------------------------------------------------------------------------------
  // Rebuilds the rows for `objects` in `mode`; `special` is the unemployed arrangement shown on
  // the bar above the jobs (mode 1; the unemployed when null).
  void setItemList(const Objects& objects, catalogue::ObjectType* special, int mode);
  void setSelect(int row);

  // --- The village strip -----------------------------------------------------------------------
  // The view that shows the selected row's copy or the technology card (non-owning; null: none).
  void setVillage(VillageInfoView* village) { village_ = village; }
  VillageInfoView* getVillage() const { return village_; }
  // Builds the card the mode calls for and shows it in the village, or shows the plain village.
  void updateVillageInfo();
  // The panel is left: the village shows itself again.
  void clearVillageInfo();
  // The card shown in the village; null when the plain village shows.
  ItemComponent* getVillageCard() const { return villageCard_.get(); }
  static constexpr float kCardMargin = 4;  // points around the card in the strip, × s

  // --- Values and states -----------------------------------------------------------------------
  void updateItemValue(int row);  // −1: the unemployed bar
  void updateAllItemValue() override;
  void updateSelectItemValue();
  void updateEnoughResource(int row);
  void updateAllEnoughResource();
  void updateResource() override;
  void updateWaitingItem() override;
  void updateWaitingResearch() override;
  bool completeResearch() override;

  // --- Steps -----------------------------------------------------------------------------------
  void updateAddDeductIndex();
  void saveAddDeductIndex();
  void loadAddDeductIndex();
  static double getAddDeductIndexValue(int index);
  void setAddValue(int index);     // the selected row's add step
  void setDeductValue(int index);  // the selected row's deduct step

  // --- Orders ----------------------------------------------------------------------------------
  // How many of `count` the stores pay for on `row` (0 for a technology already researched);
  // marks the row enough or not.
  double getCanCount(double count, int row);
  // Adds (n ≥ 1) or removes (n < 1, jobs only) on the selected row.
  void changeCount(double n);
  // The "Research" button of a row (mode 6).
  void research(int row);
  // A tap on a waiting row: speed it up by video or for gold.
  void speedUp(int row);

  // --- Touch -----------------------------------------------------------------------------------
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  // --- State, for the main scene and for tests ---------------------------------------------------
  int getMode() const { return mode_; }
  int getRowCount() const { return static_cast<int>(rows_.size()); }
  ItemComponent* getRow(int row) const;
  ItemComponent* getUnemployedBar() const { return unemployed_.get(); }
  StepBar* getAddBar(int row) const;
  StepBar* getDeductBar(int row) const;
  engine::Sprite* getResearchButton(int row) const;
  // The count changes shown and still running (most recent last).
  std::vector<engine::Label*> getPops() const;
  engine::Sprite* getUpArrow() const { return upArrow_.get(); }
  engine::Sprite* getDownArrow() const { return downArrow_.get(); }
  int getSelected() const { return selected_; }
  int getFirstVisible() const { return first_; }
  int getSteps() const { return steps_; }
  float getPitch() const { return pitch_; }
  float getGap() const { return gap_; }
  float getBarWidth() const { return barWidth_; }
  Knob getDraggedKnob() const { return knob_; }
  const engine::Rect& getRect() const { return rect_; }
  int rememberedJobAdd(int job) const;
  int rememberedJobDeduct(int job) const;
  int rememberedItemAdd(int item) const;
  bool isShown() const { return isVisibleInTree(); }

private:
  engine::RefPtr<ItemComponent> makeRow(const catalogue::ObjectType& object) const;
  void clearList();
  void layoutRows();
  void buildBars();
  void buildResearchButtons();
  void showVisibleRows();
  void scrollTo(float offset);
  engine::Vec2 rowPosition(int slot) const;
  std::array<double, 9> costsOf(int row) const;
  std::array<double, 9> amounts() const;
  bool isTechOwned(int row) const;
  int objectId(int row) const;
  void refreshAfterOrder();
  void refreshVillageCard();
  void fitVillageCard();
  // What the selected row's card in the village strip says of it (strength and description).
  std::string detailOf(const ItemComponent& row) const;
  void play(int effect) const;
  void alert(const std::string& text) const;
  // A count change shown on the selected row: from the knob at `world`, sliding along the row's
  // middle line (between its name and its bars, clear of every text) as it fades.
  void popAt(const std::string& text, const engine::Vec2& world);
  void unregister();
  bool inside(const engine::Vec2& worldPoint) const;
  int rowAt(const engine::Vec2& worldPoint) const;
  int researchButtonAt(const engine::Vec2& worldPoint) const;

  Services services_;
  engine::Rect rect_;
  float s_ = 1;
  int mode_ = 0;
  float pitch_ = 45;
  float gap_ = 0;
  int steps_ = 1;
  float barWidth_ = 0;

  Objects objects_;
  std::vector<engine::RefPtr<ItemComponent>> rows_;
  engine::RefPtr<ItemComponent> unemployed_;
  std::vector<engine::RefPtr<StepBar>> addBars_;
  std::vector<engine::RefPtr<StepBar>> deductBars_;
  std::vector<engine::RefPtr<engine::Sprite>> researchButtons_;
  std::vector<engine::RefPtr<engine::Label>> pops_;
  engine::RefPtr<engine::Node> list_;
  engine::RefPtr<engine::Sprite> upArrow_;
  engine::RefPtr<engine::Sprite> downArrow_;
  int selected_ = 0;
  int first_ = 0;
  float listTop_ = 0;

  // Touch state.
  Knob knob_ = kNoKnob;
  int knobRow_ = -1;
  int knobTouch_ = -1;
  int listTouch_ = -1;
  float listStartY_ = 0;
  float listStartOffset_ = 0;
  float offset_ = 0;
  bool dragged_ = false;
  int pressedButton_ = -1;
  int speedRow_ = -1;

  // Remembered steps.
  std::map<int, int> jobAdd_;
  std::map<int, int> jobDeduct_;
  std::map<int, int> itemAdd_;
  bool registered_ = false;

  VillageInfoView* village_ = nullptr;  // non-owning
  engine::RefPtr<ItemComponent> villageCard_;
};

}  // namespace screens

// MainGameLayer: the game's one scene layer and the main layer that hosts the stack of screens.
// On entry it creates the game's managers in their fixed order, registers itself with LogicMgr,
// GameMgr and PlayerMgr (as the simulation's main game), builds the background, the panels (all
// hidden), the resource bar, the village, the tab bar, the four tap targets, the logo screen and
// the display nodes, shows the logo screen, starts the music and asks for a ticket. Each frame
// it advances the game clock, feeds the simulation in ticks of at least 0.1 s, refreshes the
// resource bar after each tick and steps the battle.
//
// It owns the logo screen, the tab switches with their background moves and tints, the tap
// targets and their tutorial gates, the falling coins, the floating values, the god-power and
// rank-gift displays with their queue, and the talk bubble with its queue of waiting messages.
// Panels come from ScenePanelFactory::shared(): the village view of the screens library, and
// plain stand-in layers for the management, war, clan, brush, trade and account screens until the
// application names theirs.
//
// Owns the sub-layer stack (each entry retained) and every node it built. Holds the managers
// non-owning. Main thread only.
#pragma once

#include "app/GuildRankGifts.h"
#include "app/ScenePanel.h"
#include "app/ScenePanelFactory.h"
#include "app/TickAccumulator.h"
#include "app/TutorialMessageNode.h"
#include "app/UITabLayer.h"
#include "app/VillagePanel.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/UILayer.h"
#include "simulation/MainGameListener.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

class UILoadingLayer;

class MainGameLayer : public zkextension::ZkLayer,
                      public zkextension::ZkMainLayer,
                      public simulation::MainGameListener {
public:
  static constexpr int kTabs = 9;
  static constexpr int kTapTargets = 4;
  // Resource of each tap target: food, water, production, population.
  static constexpr std::array<int, kTapTargets> kTapResources{1, 3, 2, 0};
  static constexpr std::uint8_t kStartBright = 255, kStartDim = 64;  // the blink of "start"
  static constexpr engine::Color3B kDisabledTint{80, 80, 80};
  static constexpr float kTouchMargin = 5.0f;
  static constexpr const char* kVersion = "v1.0.7";
  static constexpr const char* kCredit = "Made by the Tilvane team";
  static constexpr const char* kRateText = "Rate me\nGet 20   Free!";
  static constexpr const char* kThanks = "Thank you for your support";
  static constexpr int kPopupGodPower = 1;
  static constexpr int kPopupRankGift = 2;
  static constexpr int kPopupReturnReport = 3;
  static constexpr int kPopupNewTech = 4;
  using EffectPlayer = std::function<void(int)>;

  static engine::RefPtr<engine::Scene> scene();
  static engine::RefPtr<MainGameLayer> create();
  ~MainGameLayer() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // Sound effects go through SoundMgr unless replaced (tests).
  void setEffectPlayer(EffectPlayer player) { effects_ = std::move(player); }
  // Where the rank-gift display finds its gifts (non-owning; at entry the factory's, else the
  // clan manager's).
  void setRankGiftSource(RankGiftSource* source) { rankGifts_ = source; }

  // --- The screen stack --------------------------------------------------------------------
  void orientationUpdate(int oldOrientation, int newOrientation, bool force) override;
  void onSubLayerCallback(zkextension::ZkLayer* layer, int code) override;
  void pushSubLayer(zkextension::ZkLayer* layer) override;
  int popSubLayer() override;
  void pushSubLayerWithDelayCallback(zkextension::ZkLayer* layer) override;
  void eraseSubLayer(zkextension::ZkLayer* layer) override;
  zkextension::ZkLayer* asLayer() override { return this; }
  std::size_t getSubLayerCount() const { return stack_.size(); }
  zkextension::ZkLayer* getTopSubLayer() const { return stack_.top(); }
  // The loading cover after `delay` seconds (at once for 0); hideLoading takes it away. A cover
  // still up kLoadingDeadline seconds after it came is taken away too and the loading time-out
  // runs (the connection alert), so no cover swallows touches for ever when an answer never comes.
  static constexpr float kLoadingDeadline = 30.0f;
  void showLoading(float delay) override;
  void hideLoading() override;
  bool isLoadingShown() const;
  // What runs when a cover outlives its deadline; by default PacketMgr's connection alert.
  void setLoadingTimeout(std::function<void()> onTimeout) { loadingTimeout_ = std::move(onTimeout); }

  // --- Tabs --------------------------------------------------------------------------------
  void switchClick();
  void switchPPL();
  void switchInternal();
  void switchTroop();
  void switchWar();
  void switchGuild();
  void switchCollection();
  void switchSetting();
  void switchHair();
  // The tab bar's callback: 0 to 8 to their switches, anything else to switchClick.
  void switchToTab(int tab);
  void switchWarWithBattle(std::uint32_t target);
  int getCurrentTab() const { return currentTab_; }

  // --- Logo screen ---------------------------------------------------------------------------
  void showLogoScreen(bool showStart);
  void showLogoStart();
  void hideLogoScreen();
  void hideLogoScreenForNewGame();
  void setHideLogo();
  void maintenance() override;
  void showGameResume();
  void newGame();
  void showCreateAccount();
  void closeCreateAccount();
  bool isLogoShowingNow() const { return logoShowing_; }
  bool isLogoStartShown() const;
  bool isResumeCoverShown() const { return resumeCover_; }

  // --- Effects -------------------------------------------------------------------------------
  void coinEffect(int n) override;
  void popValue(const std::string& text, const engine::Vec2& position);
  void changeBGColor(const engine::Color3B& colour);
  void showGodPower() override;
  void showRankGift() override;
  // The "While you were away" report of the last catch-up, when the player manager has one: now,
  // or first in the popup queue while the logo screen or another display shows.
  void showReturnReport();
  // The new-technology popup for a finished research: now, or queued behind the showing display.
  void showNewTech(int techId) override;
  // A milestone's reward, told in the talk bubble ("Milestone reached: +5 [13]").
  void showMilestone(int resource, double amount) override;
  static std::string milestoneText(int resource, double amount);
  // The settings and account screen, pushed on the stack.
  void showSettings();
  engine::Sprite* getOptionsButton() const { return optionsButton_.get(); }
  // The rating prompt; a "Yes" is rewarded like the logo screen's rate button.
  void askRateApp() override;
  void showNext();
  void showNextWithEnd();
  // Collects the coin under a point (its area widened by 5 points); false when there is none.
  bool collectCoinAt(const engine::Vec2& point);
  const std::vector<engine::RefPtr<engine::Sprite>>& getCoins() const { return coins_; }
  int getCoinsDropped() const { return coinsDropped_; }
  int getCoinsResolved() const { return coinsResolved_; }
  int getCoinsCollected() const { return coinsCollected_; }
  bool isPopupShowing() const { return popupShowing_; }
  const std::deque<int>& getPopupQueue() const { return popupQueue_; }

  // --- Messages ------------------------------------------------------------------------------
  void showAlertMessage(const std::string& text);
  void setTutorialMessage(const std::string& text);
  void showTutorialMessage();
  void clearTutorial(bool flag);
  // Advances the tutorial past every tap step whose amount is reached, then shows the next
  // state's message and gates; false when no step was reached.
  bool advanceTapSteps();
  // Takes a message out of the bubble (the next waiting one shows) and out of the queue; true
  // when it was showing or waiting.
  bool dropMessage(const std::string& text);
  // Tells the goal of the tutorial state that waits for the player (five houses, twenty
  // soldiers …) while no state is current.
  void showWaitingGoal();
  // Shows a message at once, as the answer to what the player just did: a bubble showing
  // another text goes back to the front of the queue and shows again after this one.
  void showMessageNow(const std::string& text);
  void updateDisplay();
  TutorialMessageNode* getBubble() const { return bubble_.get(); }
  const std::deque<std::string>& getWaitingMessages() const { return waitingMessages_; }
  const std::string& getBubbleText() const { return bubbleText_; }
  // Where the bubble's tail points now (this layer's space); nullopt when it points at nothing.
  std::optional<engine::Rect> getBubbleTarget() const { return bubble_ ? bubbleTarget() : std::nullopt; }

  // --- What the simulation asks (MainGameListener) --------------------------------------------
  void showTutorialMessage(const std::string& text) override { setTutorialMessage(text); }
  void updateTabButtons() override;
  void showTabAttention(int tab) override;
  void lockTab(bool locked) override;
  bool isTabLocked() const { return tabLocked_; }
  void switchTab(int tab) override;
  int getTab() override { return currentTab_; }
  bool isLogoShowing() override { return logoShowing_; }
  void popValue(const std::string& text, float x, float y) override { popValue(text, engine::Vec2(x, y)); }
  void alertMsg(const std::string& text) override { showAlertMessage(text); }
  void answerMsg(const std::string& text) override { showMessageNow(text); }
  void withdrawMsg(const std::string& text) override { dropMessage(text); }
  void hideLogo() override { hideLogoScreenForNewGame(); }
  void startBattleWithAcid(std::uint32_t targetId) override { switchWarWithBattle(targetId); }
  void changeBGColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) override {
    changeBGColor(engine::Color3B(r, g, b));
  }

  // --- Nodes, for the screens above and tests ------------------------------------------------
  const TickAccumulator& tickAccumulator() const { return accumulator_; }
  UITabLayer* getTabBar() const { return tabBar_.get(); }
  screens::UILayer* getResourceBar() const { return resourceBar_.get(); }
  VillagePanel* getVillage() const { return village_.get(); }
  // 0 management, 1 war, 2 clan, 3 brush, 4 trade.
  ScenePanel* getPanel(int i) const { return i >= 0 && i < 5 ? panels_[static_cast<std::size_t>(i)].get() : nullptr; }
  ScenePanel* getAccountScreen() const { return account_.get(); }
  engine::Sprite* getTapTarget(int i) const { return tapTargets_[static_cast<std::size_t>(i)].get(); }
  engine::Node* getTapPlate(int i) const { return tapPlates_[static_cast<std::size_t>(i)].get(); }
  engine::Label* getTapLabel(int i) const { return tapLabels_[static_cast<std::size_t>(i)].get(); }
  bool isTapTargetEnabled(int i) const { return tapEnabled_[static_cast<std::size_t>(i)]; }
  engine::LayerColor* getBackgroundColor() const { return bgColor_.get(); }
  engine::Sprite* getBackground() const { return bgMain_.get(); }
  engine::Sprite* getLogo() const { return logo_.get(); }
  engine::Label* getVersionLabel() const { return version_.get(); }
  engine::Label* getCreditLabel() const { return credit_.get(); }
  engine::Label* getStartLabel() const { return start_.get(); }
  engine::Sprite* getSoundSwitch() const { return soundSwitch_.get(); }
  engine::Sprite* getRateButton() const { return rateButton_.get(); }
  engine::Label* getRateLabel() const { return rateLabel_.get(); }
  engine::LayerColor* getFlash() const { return flash_.get(); }
  engine::Sprite* getGodIcon() const { return godIcon_.get(); }
  engine::Sprite* getRankGiftLogo() const { return rankLogo_.get(); }
  // The management panel's rectangle (0, 40f, w, h − 235f), where the village shows on tab 0.
  engine::Rect getPanelArea() const;

private:
  void buildBackground();
  void buildPanels();
  void buildTapTargets();
  void buildLogo();
  void buildDisplays();
  void switchTo(int tab, int panel, int mode);
  void completeTutorialStates(int tab);
  void showTapTargets(bool shown);
  void setTapEnabled(int i, bool enabled);
  bool touchLogo(const engine::Vec2& p);
  bool touchTapTargets(const engine::Vec2& p);
  // The tap target under p (layer space), kNone (−1) without one.
  int tapTargetAt(const engine::Vec2& p) const;
  // A touch that began on the talk bubble: true when it put the bubble away.
  bool touchBubble(const engine::Vec2& p);
  void tapTarget(int i);
  void resolveCoin(engine::Sprite* coin, bool collected);
  void runGodPowerDisplay();
  void runRankGiftDisplay();
  void runReturnReport();
  void runNewTechPopup();
  void rewardRating();
  void buildOptionsButton();
  void runFlash();
  void showBubble(const std::string& text);
  // The bubble points at what its message is about: the tab it sends the player to, else the
  // tap target it names on the tap screen; none (nullopt) for any other message.
  std::optional<engine::Rect> bubbleTarget() const;
  void placeBubble();
  // Sets the bubble's text broken to the width that lets its tail reach `target`.
  void wrapBubble(const std::optional<engine::Rect>& target);
  float bubbleLeftMargin() const;
  // The bubble's top edge moved up, where it fits, so that it leaves the open panel's controls
  // (ScenePanel::keepClear) in sight.
  float clearOfPanelControls(float top) const;
  void playEffect(int id);
  void updateSoundSwitch();
  float f() const { return f_; }

  zkextension::ZkSubLayerStack stack_;
  TickAccumulator accumulator_;
  EffectPlayer effects_;
  float f_ = 1;
  bool built_ = false;

  engine::RefPtr<engine::LayerColor> bgColor_;
  engine::RefPtr<engine::Sprite> bgMain_;
  std::array<engine::RefPtr<ScenePanel>, 5> panels_;
  engine::RefPtr<ScenePanel> account_;
  engine::RefPtr<screens::UILayer> resourceBar_;
  engine::RefPtr<VillagePanel> village_;
  engine::RefPtr<UITabLayer> tabBar_;
  engine::RefPtr<UILoadingLayer> loading_;
  bool loadingPending_ = false;  // the cover waits for its delay
  std::function<void()> loadingTimeout_;
  GuildRankGifts guildGifts_;            // the clan manager's gifts unless the factory names others
  RankGiftSource* rankGifts_ = nullptr;  // non-owning
  int currentTab_ = 0;
  bool tabLocked_ = false;

  std::array<engine::RefPtr<engine::Sprite>, kTapTargets> tapTargets_;  // the icons
  std::array<engine::RefPtr<engine::Node>, kTapTargets> tapPlates_;     // the buttons behind them
  std::array<engine::RefPtr<engine::Label>, kTapTargets> tapLabels_;    // their names
  std::array<bool, kTapTargets> tapEnabled_{true, true, true, true};
  bool tapTargetsShown_ = false;

  engine::RefPtr<engine::Sprite> logo_;
  engine::RefPtr<engine::Label> version_;
  engine::RefPtr<engine::Label> credit_;
  engine::RefPtr<engine::Label> start_;
  engine::RefPtr<engine::Sprite> soundSwitch_;
  engine::RefPtr<engine::Sprite> rateButton_;
  engine::RefPtr<engine::Label> rateLabel_;
  engine::RefPtr<engine::Sprite> rateGold_;
  bool logoShowing_ = false;
  bool tabBarIn_ = false;  // the tab bar has slid in after the logo screen
  bool resumeCover_ = false;

  engine::RefPtr<engine::Sprite> optionsButton_;
  engine::RefPtr<engine::LayerColor> flash_;
  engine::RefPtr<engine::Sprite> godIcon_;
  engine::RefPtr<engine::Sprite> rankLogo_;
  bool popupShowing_ = false;
  std::deque<int> popupQueue_;
  std::deque<int> newTechQueue_;  // the technology of each kPopupNewTech entry, in order

  std::vector<engine::RefPtr<engine::Sprite>> coins_;
  int coinsDropped_ = 0;
  int coinsResolved_ = 0;
  int coinsCollected_ = 0;

  engine::RefPtr<TutorialMessageNode> bubble_;
  std::deque<std::string> waitingMessages_;
  std::string bubbleText_;           // the text the bubble shows (empty without one)
  std::optional<float> wrappedFor_;  // the target x the bubble's text was broken for
};

}  // namespace app

// The nine tab switches of the main scene: panels, background moves and tints, the village's
// pan, the tutorial states a tab completes, and the war tab's battle start.
#include "app/MainGameLayer.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/EaseSineOut.h"
#include "engine/MoveTo.h"
#include "engine/Sequence.h"
#include "engine/TintTo.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "simulation/TutorialRules.h"
#include "war/BattleMgr.h"

#include <initializer_list>

namespace app {

namespace {

constexpr float kBackgroundMove = 0.5f;
constexpr float kTintTime = 0.3f;
// Longer than the background move (0.5 s) and the tint (0.3 s), so both are over before the battle
// begins.
constexpr float kBattleDelay = 2.0f;
// Equals no panel index, so switchTo hides them all.
constexpr int kNoPanel = -1;
// Positions in panels_, which differ from the tab numbers: the war panel is 1 but its tab is 4.
constexpr int kManagement = 0, kWar = 1, kClan = 2, kBrush = 3, kTrade = 4;

struct TabRule {
  float backgroundX;  // × f
  engine::Color3B tint;
  std::initializer_list<int> completes;  // tutorial states the tab completes
};

const TabRule kTabRules[MainGameLayer::kTabs] = {
    {0, {17, 15, 32}, {}},     {-20, {25, 35, 12}, {7, 10}}, {-40, {35, 30, 12}, {8}},
    {-60, {32, 15, 15}, {11}}, {-80, {16, 31, 29}, {15}},    {-100, {31, 12, 35}, {14}},
    {-120, {35, 12, 20}, {9}}, {-140, {35, 22, 12}, {13}},   {-160, {35, 22, 12}, {12}},
};

}  // namespace

// All tab switches end here. Tabs 1, 2, 3 and 6 share the management panel, and mode tells it
// which content to show.
void MainGameLayer::switchTo(int tab, int panel, int mode) {
  const TabRule& rule = kTabRules[tab];
  for (std::size_t i = 0; i < panels_.size(); ++i) panels_[i]->setVisible(static_cast<int>(i) == panel);
  if (panel == kManagement) panels_[kManagement]->showMode(mode);
  showTapTargets(tab == 0);
  village_->setBattleInfo(tab == 4, tab == 4);
  // Choosing the current tab again leaves the background's move alone; the rest, including the
  // tutorial check, still runs. currentTab_ must therefore change after this test.
  if (tab != currentTab_) {
    bgMain_->stopAllActions();
    bgMain_->runAction(engine::EaseSineOut::create(
        engine::MoveTo::create(kBackgroundMove, engine::Vec2(rule.backgroundX * f(), bgMain_->getPositionY()))));
  }
  changeBGColor(rule.tint);
  village_->moveToTab(tab);
  tabBar_->hideAttention(tab);
  tabBar_->setSelect(tab);
  currentTab_ = tab;
  completeTutorialStates(tab);
}

void MainGameLayer::completeTutorialStates(int tab) {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  bool any = false;
  bool told = false;  // a message of this tab's states was done with here
  for (int state : kTabRules[tab].completes) {
    if (!tutorial->isStartOrCompleteTutorialState(state)) continue;
    // Its message ("open this tab") is done with: it leaves the bubble and the queue, also when
    // its hint completed the state already (a one-step state is done once told), so that it is
    // not still read long after the tab was opened.
    told = dropMessage(tutorial->getTutorialMsg(state, 1)) || told;
    if (!tutorial->isCompleteTutorialState(state)) {
      dropMessage(tutorial->getTutorialMsg(state, tutorial->getStep(state)));
      tutorial->completeTutorial(state);
      any = true;
    }
  }
  // With no state current now, the goal the next one waits for is told (what the tab just
  // opened is for), not left to a hint that may be minutes away.
  if (!any) {
    if (told && tutorial->getCurrentState() == 0) showWaitingGoal();
    return;
  }
  // A completed current state gives way to the next one, whose message shows at once (the
  // next goal is never left waiting for a hint that may be minutes away).
  const int current = tutorial->getCurrentState();
  if (current != 0 && tutorial->isCompleteTutorialState(current)) {
    tutorial->nextStep();
    const int next = tutorial->getCurrentState();
    if (next != 0 && next != current) {
      showTutorialMessage();
      const int mark = simulation::tutorial_rules::hintTab(next);
      if (mark > 0) tabBar_->showAttention(mark);
    }
  }
  if (tutorial->getCurrentState() == 0) showWaitingGoal();
  tabBar_->updateTabButton();
}

void MainGameLayer::changeBGColor(const engine::Color3B& colour) {
  bgColor_->stopAllActions();
  bgColor_->runAction(engine::TintTo::create(kTintTime, colour));
}

void MainGameLayer::switchClick() {
  switchTo(0, kNoPanel, 0);
  showNext();
}
void MainGameLayer::switchPPL() {
  switchTo(1, kManagement, 1);
}
void MainGameLayer::switchInternal() {
  switchTo(2, kManagement, 2);
}
void MainGameLayer::switchTroop() {
  switchTo(3, kManagement, 3);
}
void MainGameLayer::switchWar() {
  switchTo(4, kWar, 0);
}
void MainGameLayer::switchGuild() {
  switchTo(5, kClan, 0);
}
void MainGameLayer::switchCollection() {
  switchTo(6, kManagement, 6);
}
void MainGameLayer::switchSetting() {
  switchTo(7, kTrade, 0);
}
void MainGameLayer::switchHair() {
  switchTo(8, kBrush, 0);
}

void MainGameLayer::switchToTab(int tab) {
  switch (tab) {
    case 1:
      switchPPL();
      break;
    case 2:
      switchInternal();
      break;
    case 3:
      switchTroop();
      break;
    case 4:
      switchWar();
      break;
    case 5:
      switchGuild();
      break;
    case 6:
      switchCollection();
      break;
    case 7:
      switchSetting();
      break;
    case 8:
      switchHair();
      break;
    default:
      switchClick();
      break;
  }
}

// Tab 8 and numbers out of range fall back to the village here, although switchToTab itself
// accepts 8.
void MainGameLayer::switchTab(int tab) {
  // The simulation's tab numbers stop at 7 (the trade screen).
  switchToTab(tab >= 0 && tab <= 7 ? tab : 0);
}

void MainGameLayer::switchWarWithBattle(std::uint32_t target) {
  if (currentTab_ != 4) switchWar();
  simulation::PlayerMgr::sharedMgr()->screen().lockTab(true);
  runAction(engine::Sequence::create({engine::DelayTime::create(kBattleDelay), engine::CallFunc::create([this, target] {
                                        if (war::BattleMgr::sharedMgr()->newBattle(target))
                                          panels_[kWar]->startBattle();
                                      })}));
}

void MainGameLayer::updateTabButtons() {
  tabBar_->updateTabButton();
}
void MainGameLayer::showTabAttention(int tab) {
  tabBar_->showAttention(tab);
}

void MainGameLayer::lockTab(bool locked) {
  // The flag and the tab bar's input change together, in opposite senses.
  tabLocked_ = locked;
  tabBar_->setActive(!locked);
}

}  // namespace app

// A new player's first hour, played through the screens' own touch handlers against a game
// server on loopback: the village is named, the tap steps of the tutorial are played on the tap
// targets, the jobs tab is opened and villagers are given work, houses are built until the
// research tab is told of, Worship is studied and god power reaches level 2 (the brush opens),
// twenty soldiers open the troop tab, Farming and Hunting are studied and ten clubs made (the war
// tab), a battle is fought against a village the war tab offers (a new world's practice camp) and its
// outcome told (the clan tab), a clan is founded on the server, and the player leaves for two hours and comes back
// to the return report. Once the village shows, game time runs fast (frames of a quarter second,
// the server's time window widened to match); the steps that wait on the server or on a battle
// run frames of 1/60 s, and their time counts as game time too.
//
// Milestones and their bounds in game seconds, from the content's design (content/CATALOGUE.md:
// the tap steps within three minutes, the first houses at about three minutes, five houses at
// about eleven, Worship and god power level 2 at about fifteen, twenty soldiers by twenty-five
// for an active player, clubs and the war tab at thirty-five to forty, the battle and the clan
// within the hour): each must be reached within its bound, and the game times at which they were
// are printed as a table with what the talk bubble told the player at that moment. No step may
// leave the player behind the loading cover (more than ten seconds of real time) or with a
// popup nobody closes.
//
// Drawn in a hidden window with the built art where a GL context can be had: a picture of each
// milestone goes to <build>/screenshots/newplayer_<nn>_<milestone>.png for people to look at.
#include "app/BrushPanelEntry.h"
#include "app/ClanPanelEntry.h"
#include "app/LogicMgr.h"
#include "app/ManagementPanelEntry.h"
#include "app/ManagementScenePanel.h"
#include "app/NativeAlert.h"
#include "app/ServerPlayFixture.h"
#include "app/WarPanelEntry.h"
#include "app/support/GameWindow.h"
#include "clan/GuildMgr.h"
#include "engine/support/NodeSearch.h"
#include "engine/support/PictureChecks.h"
#include "engine/support/PictureWindow.h"
#include "engine/support/Touches.h"
#include "hair/PixmanMgr.h"
#include "screens/clan/UIGuildLayer.h"
#include "screens/management/ItemComponent.h"
#include "screens/management/StepBar.h"
#include "screens/management/UIItemLayer.h"
#include "screens/report/UIReturnReportLayer.h"
#include "screens/war/UIWarLayer.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "zkextension/AlertPresenter.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr float kFastFrame = 0.25f;  // game seconds a frame once the village shows
constexpr int kHouse = 23;
constexpr int kFood = 1, kProduction = 2, kWater = 3, kGold = 8;
constexpr int kClub = 4;
constexpr int kJobPray = 3, kJobSoldier = 4;
constexpr int kWarPanel = 1, kClanPanel = 2;
constexpr double kAway = 2 * 3600;    // seconds the player is away before coming back
constexpr double kLongestCover = 10;  // real seconds the loading cover may stand
constexpr double kReadingTime = 3;    // game seconds a message is read before it is tapped away

struct Milestone {
  Milestone(std::string n, double b) : name(std::move(n)), bound(b) {}
  std::string name;
  double bound;  // game seconds from the first tap on "start"
  double reached = -1;
  std::string told;  // the talk bubble's text when it was reached
};

// A file name of a milestone: lower-case letters and digits, words joined by '_'.
std::string slug(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (!out.empty() && out.back() != '_')
      out += '_';
    if (out.size() >= 40) break;
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out;
}

class NewPlayerPlay : public apptest::ServerPlay {
protected:
  void configure(server::ServerConfig& config) override {
    config.game.timeWindowSeconds = 30 * 24 * 3600;
    // Game time runs hundreds of times faster than the server's clock here, so the rule checks
    // would rightly refuse every status report (a village cannot grow that much in the time
    // passed), and the server would know no army to grant a battle to: they are off.
    config.catalogue.settingsFile.clear();
  }
  void openWindow() override {
    driver_ = std::make_unique<enginetest::OffscreenDriver>();
    apptest::GameWindow::dropCachedArt();
    if (!enginetest::artIsBuilt()) {
      noPictures_ = "the art is not built";
      return;
    }
    window_ = enginetest::openPictureWindow("new player", 640, 1136);
    if (!window_) {
      noPictures_ = "no GL context: " + engine::GLWindow::lastError();
      return;
    }
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(enginetest::builtArt().string());
  }
  void SetUp() override {
    app::installManagementPanel(app::ScenePanelFactory::shared());
    app::installBrushPanel(app::ScenePanelFactory::shared());
    app::installWarPanel(app::ScenePanelFactory::shared());
    app::installClanPanel(app::ScenePanelFactory::shared());
    ServerPlay::SetUp();
    zkextension::setAlertPresenter(&app::NativeAlert::presenter());
  }
  void TearDown() override {
    printTable();
    if (!noPictures_.empty()) std::printf("no pictures taken: %s\n", noPictures_.c_str());
    zkextension::setAlertPresenter(nullptr);
    apptest::GameWindow::endGame();
    apptest::GameWindow::dropCachedArt();
    window_.reset();
    ServerPlay::TearDown();
    app::NativeAlert::clear();
    driver_.reset();
  }

  // Frames of kFastFrame with `step` run before each, until `done` or `bound` game seconds
  // since the start have passed; true when done.
  bool playFast(const std::function<bool()>& done, double bound, const std::function<void()>& step) {
    return play(done, bound, step, kFastFrame);
  }
  // Frames of 1/60 s (a battle, or a wait on the server), their time counted as game time.
  bool playSlow(
      const std::function<bool()>& done, double bound, const std::function<void()>& step = [] {}) {
    return play(done, bound, step, 1.0f / 60);
  }
  bool play(const std::function<bool()>& done, double bound, const std::function<void()>& step, float frame) {
    const auto started = std::chrono::steady_clock::now();
    while (gameTime_ <= bound) {
      if (done()) return true;
      // A wait in frames of 1/60 s is a wait on the server or a battle: it ends in seconds.
      if (frame != kFastFrame && std::chrono::steady_clock::now() - started > std::chrono::seconds(60)) {
        ADD_FAILURE() << "a minute of real time passed waiting at game time " << gameTime_;
        return false;
      }
      if (!host_->pendingAlerts().empty()) {
        ADD_FAILURE() << "an alert stands: " << host_->pendingAlerts()[0].title << " at " << gameTime_;
        return false;
      }
      if (!watchCover()) return false;
      readBubble();
      step();
      engine::Director::getInstance()->mainLoop(frame);
      gameTime_ += frame;
      bubbleShownFor_ += frame;
      std::this_thread::sleep_for(std::chrono::microseconds(frame == kFastFrame ? 200 : 2000));
    }
    return done();
  }
  // False (and a failure) once the loading cover has stood longer than kLongestCover in real
  // time: the player would be locked out with nothing to do.
  bool watchCover() {
    if (!layer_->isLoadingShown()) {
      coverSince_.reset();
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!coverSince_) coverSince_ = now;
    if (std::chrono::duration<double>(now - *coverSince_).count() <= kLongestCover) return true;
    ADD_FAILURE() << "the loading cover has stood for " << kLongestCover << " s at game time " << gameTime_;
    return false;
  }
  // The player reads what the talk bubble says and, kReadingTime later, taps it away as a
  // player does; every message read is written down with its time.
  void readBubble() {
    app::TutorialMessageNode* bubble = layer_->getBubble();
    if (bubble == nullptr) {
      lastBubble_.clear();
      return;
    }
    const std::string text = bubbleText();
    if (text != lastBubble_) {
      lastBubble_ = text;
      bubbleShownFor_ = 0;
      read_.emplace_back(gameTime_, text);
      return;
    }
    if (bubbleShownFor_ < kReadingTime) return;
    // A display over the bubble (the return report, a new technology) is closed first.
    if (layer_->isPopupShowing() || !layer_->isActive()) return;
    const engine::Rect box = bubble->getBubbleBox();
    enginetest::tapAt(layer_->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
    if (layer_->getBubble() == bubble && bubbleText() == text) {
      // A tap on the bubble puts it away wherever it stands, over a tab's panel too.
      ADD_FAILURE() << "the tap on the bubble \"" << text << "\" did not put it away (tab " << layer_->getCurrentTab()
                    << ", game time " << gameTime_ << ")";
      bubbleShownFor_ = -1e9;  // not tapped again
    }
  }
  std::string bubbleText() const {
    return layer_->getBubble() != nullptr ? layer_->getBubble()->getLabel()->getString() : std::string();
  }
  // The milestone is reached now: its time, what the bubble says, and its picture.
  void reach(Milestone& m) {
    m.reached = gameTime_;
    m.told = bubbleText();
    milestones_.push_back(m);
    if (!window_) return;
    char name[80];
    std::snprintf(name, sizeof name, "newplayer_%02zu_%s", milestones_.size(), slug(m.name).c_str());
    enginetest::shootFrame(*window_, name);
  }
  void printTable() const {
    std::printf("What the player read, in game seconds:\n");
    for (const auto& [at, text] : read_) {
      std::string line = text;
      for (char& c : line)
        if (c == '\n') c = ' ';
      std::printf("  %7.1f  %s\n", at, line.c_str());
    }
    std::printf("| milestone | bound (game s) | reached at (game s) | the bubble said |\n|---|---|---|---|\n");
    for (const Milestone& m : milestones_) {
      std::string told = m.told;
      for (char& c : told)
        if (c == '\n') c = ' ';
      std::printf("| %s | %.0f | %.1f | %s |\n", m.name.c_str(), m.bound, m.reached, told.c_str());
    }
  }

  void tapTarget(int resource) {
    for (int i = 0; i < app::MainGameLayer::kTapTargets; ++i)
      if (app::MainGameLayer::kTapResources[static_cast<std::size_t>(i)] == resource) touch(layer_->getTapTarget(i));
  }
  // A tap on the tab's button. A display the game put up meanwhile (a new technology, a level-up)
  // takes the first taps and closes, as a player closes it before going on.
  void openTab(int tab) {
    for (int k = 0; k < 8 && layer_->isPopupShowing(); ++k) {
      touch(layer_->getTabBar()->getButton(tab));
      for (int frame = 0; frame < 60; ++frame) {
        engine::Director::getInstance()->mainLoop(kFastFrame);
        gameTime_ += kFastFrame;
      }
    }
    touch(layer_->getTabBar()->getButton(tab));
  }
  screens::UIItemLayer* panel() const {
    auto* entry = dynamic_cast<app::ManagementScenePanel*>(layer_->getPanel(0));
    return entry ? entry->getPanel() : nullptr;
  }
  // The panel row of a job or item id, −1 when it is not listed.
  int rowOf(int id) const {
    screens::UIItemLayer* p = panel();
    for (int r = 0; p && r < p->getRowCount(); ++r)
      if (p->getRow(r)->getId() == id) return r;
    return -1;
  }
  void tapAddKnob(int row) { enginetest::tapAt(panel()->getAddBar(row)->knobWorldPosition()); }

  // Taps the tap target of whichever of food, water and production is furthest below `need`.
  void gatherTowards(double food, double water, double production) {
    auto* player = simulation::PlayerMgr::sharedMgr();
    const double f = food - player->getResource(kFood), w = water - player->getResource(kWater),
                 p = production - player->getResource(kProduction);
    tapTarget(p >= f && p >= w ? kProduction : f >= w ? kFood : kWater);
  }

  // Studies technology `id` from its button on the research tab, gathering on the village tab
  // what it costs while its button cannot pay; true once it is studied or under way.
  bool research(int id, double food, double water, double production, double bound) {
    auto* player = simulation::PlayerMgr::sharedMgr();
    return playFast([&] { return player->getCurrentResearch() == id || player->haveTech(id); }, bound,
                    [&] {
                      if (player->getCurrentResearch() != 0) return;  // the one before it is still studied
                      if (layer_->getCurrentTab() != 6) {
                        if (layer_->getCurrentTab() == 0 && gathering_-- > 0) {
                          gatherTowards(food, water, production);
                          return;
                        }
                        openTab(6);
                        return;
                      }
                      const int row = rowOf(id);
                      engine::Sprite* button = row >= 0 ? panel()->getResearchButton(row) : nullptr;
                      if (button != nullptr && panel()->getCanCount(1, row) >= 1) {
                        touch(button);
                      } else {
                        openTab(0);
                        gathering_ = 8;
                      }
                    });
  }

  war::ui::UIWarLayer* warScreen() const {
    return enginetest::firstChildOf<war::ui::UIWarLayer>(layer_->getPanel(kWarPanel));
  }
  clan::ui::UIGuildLayer* clanScreen() const {
    return enginetest::firstChildOf<clan::ui::UIGuildLayer>(layer_->getPanel(kClanPanel));
  }
  screens::report::UIReturnReportLayer* shownReport() const {
    return dynamic_cast<screens::report::UIReturnReportLayer*>(layer_->getTopSubLayer());
  }

  double gameTime_ = 0;
  int gathering_ = 0;
  std::string lastBubble_;
  double bubbleShownFor_ = 0;
  std::vector<std::pair<double, std::string>> read_;
  std::optional<std::chrono::steady_clock::time_point> coverSince_;
  std::vector<Milestone> milestones_;
  std::unique_ptr<enginetest::OffscreenDriver> driver_;
  std::unique_ptr<engine::WindowedDirector> window_;
  std::string noPictures_;
};

TEST_F(NewPlayerPlay, TheFirstHourFromTheFirstTapToABattleAClanAndAReturnWithinTheDesignsTimes) {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();
  const auto started = std::chrono::steady_clock::now();
  playAsNewPlayer("Tapwell");
  // Up to here the game ran in real time (the replies come over HTTP).
  gameTime_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Milestone named{"village named, playing", 60};
  ASSERT_LE(gameTime_, named.bound);
  reach(named);

  // The tap steps: food, water, production to 20, then 10 villagers.
  Milestone taps{"tap steps done (jobs tab told)", 180};
  ASSERT_TRUE(playFast([&] { return tutorial->getCurrentState() == 7; }, taps.bound,
                       [&] {
                         switch (tutorial->getCurrentState()) {
                           case 3:
                             tapTarget(kFood);
                             break;
                           case 4:
                             tapTarget(kWater);
                             break;
                           case 5:
                             tapTarget(kProduction);
                             break;
                           case 6:
                             tapTarget(0);
                             break;
                           default:
                             break;
                         }
                       }))
      << "state " << tutorial->getCurrentState() << " at " << gameTime_;
  reach(taps);

  Milestone jobs{"jobs tab opened, village tab told", 200};
  ASSERT_TRUE(layer_->getTabBar()->isUnlocked(1));
  openTab(1);
  ASSERT_TRUE(playFast([&] { return tutorial->getCurrentState() == 8 && layer_->getTabBar()->isUnlocked(2); },
                       jobs.bound, [] {}));
  reach(jobs);

  // Two villagers to each of food, water and production.
  Milestone work{"villagers at work", 230};
  ASSERT_TRUE(playFast(
      [&] { return player->getPPLArrange(0) >= 2 && player->getPPLArrange(1) >= 2 && player->getPPLArrange(2) >= 2; },
      work.bound,
      [&] {
        for (int job : {0, 1, 2}) {
          const int row = rowOf(job);
          if (row >= 0 && player->getPPLArrange(job) < 2) {
            tapAddKnob(row);
            return;
          }
        }
      }));
  reach(work);

  // Houses: order one whenever the stores pay for it, else gather on the village's tap targets
  // what the house still needs (20 food, 20 water, 30 production) and come back.
  openTab(2);
  int gathering = 0;
  const auto buildHouses = [&] {
    if (layer_->getCurrentTab() == 2) {
      const int row = rowOf(kHouse);
      if (row >= 0 && panel()->getCanCount(1, row) >= 1) {
        tapAddKnob(row);
      } else {
        openTab(0);
        gathering = 8;
      }
      return;
    }
    if (gathering-- > 0) {
      const double food = 20 - player->getResource(kFood), water = 20 - player->getResource(kWater),
                   production = 30 - player->getResource(kProduction);
      tapTarget(production >= food && production >= water ? kProduction : food >= water ? kFood : kWater);
      return;
    }
    openTab(2);
  };
  Milestone firstHouse{"first house", 330};
  ASSERT_TRUE(playFast([&] { return player->getItem(kHouse) >= 1; }, firstHouse.bound, buildHouses));
  reach(firstHouse);
  Milestone fiveHouses{"five houses, research tab told", 900};
  ASSERT_TRUE(playFast([&] { return tutorial->isStartOrCompleteTutorialState(9); }, fiveHouses.bound, buildHouses))
      << player->getItem(kHouse) << " houses at " << gameTime_;
  reach(fiveHouses);
  ASSERT_TRUE(layer_->getTabBar()->isUnlocked(6));

  // Research: the research tab, Worship (technology 1) studied through its button.
  Milestone worship{"Worship studied from its button", 960};
  openTab(6);
  ASSERT_TRUE(playFast([&] { return player->getCurrentResearch() == 1 || player->haveTech(1); }, worship.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 6) {
                           openTab(6);
                           return;
                         }
                         const int row = rowOf(1);
                         engine::Sprite* button = row >= 0 ? panel()->getResearchButton(row) : nullptr;
                         if (button != nullptr && panel()->getCanCount(1, row) >= 1) {
                           touch(button);
                         } else if (layer_->getCurrentTab() == 6) {
                           openTab(0);  // gather what Worship costs: 40 food, water and production
                           for (int k = 0; k < 6; ++k) {
                             int scarcest = kFood;
                             for (int r : {kWater, kProduction})
                               if (player->getResource(r) < player->getResource(scarcest)) scarcest = r;
                             tapTarget(scarcest);
                           }
                         }
                       }))
      << "at " << gameTime_;
  reach(worship);

  // God power: with Worship started, taps fill it to level 2 (the stores fill, the hair level
  // rises with it and the hair tab is told).
  Milestone god{"god power level 2, hair tab told", 1200};
  openTab(0);
  ASSERT_TRUE(playFast([&] { return player->getGodPowerLv() >= 2 && layer_->getTabBar()->isUnlocked(8); }, god.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 0) openTab(0);
                         tapTarget(kFood);
                       }))
      << "god power " << player->getGodPowerLv() << " at " << gameTime_;
  reach(god);

  Milestone brush{"brush opened", 1230};
  ASSERT_TRUE(layer_->getTabBar()->getButton(8)->isVisible());
  openTab(8);
  ASSERT_TRUE(
      playFast([&] { return layer_->getCurrentTab() == 8 && layer_->getPanel(3)->isVisible(); }, brush.bound, [] {}));
  reach(brush);
  EXPECT_EQ(hair::PixmanMgr::sharedMgr()->getLv(), 2);  // a larger canvas to draw on

  // Soldiers: the soldier job was told when Worship's lesson ended; villagers are tapped in and
  // twenty of them trained one by one in the jobs tab, which tells of the troop tab.
  Milestone soldiers{"twenty soldiers, troop tab told", 1500};
  ASSERT_TRUE(tutorial->isStartOrCompleteTutorialState(10));
  ASSERT_TRUE(playFast([&] { return layer_->getTabBar()->isUnlocked(3); }, soldiers.bound,
                       [&] {
                         if (player->getPPLArrange(5) < 1) {
                           if (layer_->getCurrentTab() != 0) openTab(0);
                           tapTarget(0);
                           return;
                         }
                         if (layer_->getCurrentTab() != 1) {
                           openTab(1);
                           return;
                         }
                         const int row = rowOf(4);
                         if (row >= 0) tapAddKnob(row);
                       }))
      << player->getPPLArrange(4) << " soldiers at " << gameTime_;
  reach(soldiers);
  Milestone troops{"troop tab opened", 1530};
  openTab(3);
  ASSERT_TRUE(playFast([&] { return layer_->getCurrentTab() == 3; }, troops.bound, [] {}));
  reach(troops);

  // Weapons: Farming, then Hunting, which makes clubs and asks for prayer (two priests are put to
  // it while Farming is studied); ten clubs in the troop tab tell of the war tab.
  Milestone farming{"Farming under way", 1800};
  ASSERT_TRUE(research(2, 60, 60, 60, farming.bound)) << "at " << gameTime_;
  reach(farming);
  Milestone priests{"two priests at prayer", 1830};
  openTab(1);
  ASSERT_TRUE(playFast([&] { return player->getPPLArrange(kJobPray) >= 2; }, priests.bound,
                       [&] {
                         if (player->getPPLArrange(5) < 1) {  // no one free: a villager is tapped in first
                           if (layer_->getCurrentTab() != 0) openTab(0);
                           tapTarget(0);
                           return;
                         }
                         if (layer_->getCurrentTab() != 1) {
                           openTab(1);
                           return;
                         }
                         const int row = rowOf(kJobPray);
                         if (row >= 0) tapAddKnob(row);
                       }))
      << "priests " << player->getPPLArrange(kJobPray) << " at " << gameTime_;
  reach(priests);
  Milestone hunting{"Hunting studied (clubs)", 2400};
  ASSERT_TRUE(research(5, 150, 100, 150, hunting.bound)) << "at " << gameTime_;
  ASSERT_TRUE(playFast([&] { return player->haveTech(5); }, hunting.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 0) openTab(0);
                         gatherTowards(100, 100, 200);
                       }))
      << "at " << gameTime_;
  reach(hunting);

  Milestone clubs{"ten clubs, war tab told", 2700};
  ASSERT_TRUE(playFast([&] { return layer_->getTabBar()->isUnlocked(4); }, clubs.bound,
                       [&] {
                         if (layer_->getCurrentTab() == 3) {
                           const int row = rowOf(kClub);
                           if (row >= 0 && panel()->getCanCount(1, row) >= 1) {
                             tapAddKnob(row);
                           } else {
                             openTab(0);
                             gathering_ = 8;
                           }
                           return;
                         }
                         if (layer_->getCurrentTab() == 0 && gathering_-- > 0) {
                           gatherTowards(20, 20, 80);
                           return;
                         }
                         openTab(3);
                       }))
      << player->getItem(kClub) << " clubs at " << gameTime_;
  reach(clubs);

  // War: the war tab offers the neighbour; a tap on its card fights it on the village view, and
  // the outcome is told when the battle ends (with the clan tab, which a first battle opens).
  Milestone offered{"war tab opened, a target offered", 2760};
  openTab(4);
  war::ui::UIWarLayer* war = warScreen();
  ASSERT_NE(war, nullptr);
  ASSERT_TRUE(playSlow([&] { return war->getCardId(0) != 0 || war->getCardId(1) != 0; }, offered.bound))
      << "at " << gameTime_;
  reach(offered);
  Milestone battle{"battle fought, outcome told", 2900};
  auto* battles = war::BattleMgr::sharedMgr();
  const int card = war->getCardId(0) != 0 ? 0 : 1;
  const double soldiersBefore = player->getPPLArrange(kJobSoldier);
  enginetest::tapAt(war->getCard(card)->convertToWorldSpace(engine::Vec2()));  // the card's middle
  ASSERT_TRUE(playSlow([&] { return !battles->isIdle(); }, battle.bound))
      << "the battle never started; the bubble says: " << bubbleText();
  Milestone fighting{"battle under way", 2900};
  ASSERT_TRUE(playSlow([&] { return battles->isRunning(); }, fighting.bound));
  playSlow([&] { return !battles->isRunning(); }, gameTime_ + 1);  // the armies have met
  reach(fighting);
  ASSERT_TRUE(playSlow([&] { return battles->isIdle() && player->state().battleCount >= 1; }, battle.bound))
      << "at " << gameTime_;
  playSlow([] { return false; }, gameTime_ + 1);
  const std::string outcome = bubbleText();  // told at once, before anything waiting
  EXPECT_TRUE(outcome.find("Victory!") != std::string::npos || outcome.find("Defeat.") != std::string::npos)
      << "the bubble says: " << outcome;
  reach(battle);
  EXPECT_NE(outcome.find("Victory!"), std::string::npos) << "twenty soldiers with clubs beat a practice camp";
  EXPECT_LE(player->getPPLArrange(kJobSoldier), soldiersBefore);

  // A clan: the clan tab, "new clan", a name typed, and "Create" for 10 gold, which the server
  // founds; the gold is charged once it has.
  Milestone clanTab{"clan tab opened", 2960};
  ASSERT_TRUE(playSlow([&] { return layer_->getTabBar()->isUnlocked(5); }, clanTab.bound));
  openTab(5);
  clan::ui::UIGuildLayer* clan = clanScreen();
  ASSERT_NE(clan, nullptr);
  ASSERT_TRUE(playSlow([&] { return layer_->getCurrentTab() == 5 && clan->getNewClanButton()->isVisible(); },
                       clanTab.bound,
                       [&] {
                         if (layer_->getCurrentTab() != 5) openTab(5);  // a tap that something else took
                       }))
      << "tab " << layer_->getCurrentTab() << ", popup " << layer_->isPopupShowing() << ", loading "
      << layer_->isLoadingShown() << ", list page " << clan->getListPage()->isVisible();
  reach(clanTab);
  Milestone founded{"clan founded on the server", 3100};
  const double gold = player->getResource(kGold);
  ASSERT_GE(gold, 10);
  touch(clan->getNewClanButton());
  ASSERT_TRUE(clan->getCreatePage()->isVisible());
  touch(clan->getNameBox());
  ASSERT_TRUE(playSlow([&] { return clan->getTextField()->isAttachedWithIME(); }, founded.bound));
  engine::IMEDispatcher::getInstance().dispatchInsertText("Tapwell Guard\n");
  ASSERT_TRUE(playSlow([&] { return clan->getCreateButton()->isVisible(); }, founded.bound));
  EXPECT_EQ(clan->getNameLabel()->getString(), "Tapwell Guard");
  touch(clan->getCreateButton());
  auto* guild = clan::GuildMgr::sharedMgr();
  ASSERT_TRUE(playSlow([&] { return guild->getGuildID() != 0 && !layer_->isLoadingShown(); }, founded.bound))
      << "at " << gameTime_;
  playSlow([] { return false; }, gameTime_ + 1);
  reach(founded);
  EXPECT_DOUBLE_EQ(player->getResource(kGold), gold - 10);
  EXPECT_TRUE(clan->getClanPage()->isVisible());

  // Away for two hours: the game goes to the background (its cover shows), the save is dated two
  // hours back as if the clock had moved on, and it comes to the foreground again: a ticket from
  // the server, the catch-up, "start", and the return report.
  Milestone back{"back after two hours, return report", 3300};
  openTab(0);
  playFast([] { return false; }, gameTime_ + 2, [] {});
  auto* logic = app::LogicMgr::sharedMgr();
  logic->pauseGame();
  ASSERT_TRUE(layer_->isLogoShowingNow());
  auto* store = zkextension::EncryptMgr::sharedMgr();
  store->setLongForKey("time",
                       static_cast<long>(zkextension::UtilMgr::sharedMgr()->getTime()) - static_cast<long>(kAway));
  store->flush();
  logic->resumeGame();
  ASSERT_TRUE(playSlow([&] { return layer_->isLogoStartShown(); }, back.bound)) << "no \"start\" after the return";
  touch(layer_->getStartLabel());
  ASSERT_TRUE(playSlow([&] { return shownReport() != nullptr; }, back.bound)) << "no return report";
  playSlow([] { return false; }, gameTime_ + 0.5);
  reach(back);
  EXPECT_NEAR(shownReport()->getReport().secondsAway, kAway, 5);
  Milestone playing{"report closed, playing again", 3330};
  touch(shownReport()->getPanel());
  ASSERT_TRUE(playSlow([&] { return shownReport() == nullptr && !layer_->isPopupShowing(); }, playing.bound));
  playSlow([] { return false; }, gameTime_ + 1);
  reach(playing);
  EXPECT_EQ(guild->getGuildID() != 0, true) << "still in the clan";
  EXPECT_TRUE(host_->pendingAlerts().empty());
}

}  // namespace

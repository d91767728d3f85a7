// The war screen as the main scene hosts it: the war tab shows it and it asks for targets, and
// a battle the main scene prepares (a challenge) starts on the village view through it.
#include "app/WarPanelEntry.h"
#include "app/support/MainSceneFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/support/NodeSearch.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "screens/war/UIWarLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The player's link to the servers, connected (the scene's own run is offline, where the war
// screen asks for nothing).
struct ConnectedLink : simulation::PacketListener {
  bool isConnected() const override { return true; }
};

class WarPanelInScene : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    app::installWarPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }

  void TearDown() override {
    MainSceneFixture::TearDown();
    // The purged hair and tutorial managers stay registered as the catalogue's consumers; later
    // tests of this program build catalogues of their own.
    catalogue::GameSettingMgr::setHairSettingsConsumer(nullptr);
    catalogue::GameSettingMgr::setTutorialSettingsConsumer(nullptr);
  }

  war::ui::UIWarLayer* screen() const { return enginetest::firstChildOf<war::ui::UIWarLayer>(layer->getPanel(1)); }
};

}  // namespace

TEST_F(WarPanelInScene, TheWarTabShowsTheWarScreenAndItAsksForTargets) {
  startPlaying();
  ConnectedLink link;
  simulation::PlayerMgr::sharedMgr()->setPacket(&link);
  seconds(2);
  war::ui::UIWarLayer* s = screen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(layer->getPanel(1)->getName(), "war");
  auto* war = war::WarMgr::sharedMgr();
  // No target list yet: the first visit asks for one at once.
  layer->switchWar();
  EXPECT_TRUE(layer->getPanel(1)->isVisible());
  EXPECT_EQ(war->getOutstandingTargets(), 2);
  EXPECT_EQ(s->getCardId(0), 0u);
  // Both answers reach the screen's cards through the war manager.
  war->createWarTarget(71, 10, 0, "");
  EXPECT_FALSE(war->completeWarTarget(71));
  war->createWarTarget(72, 20, 0, "");
  ASSERT_TRUE(war->completeWarTarget(72));
  war->runLayerRefresh();
  std::vector<std::uint32_t> ids = {s->getCardId(0), s->getCardId(1)};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{71, 72}));
  simulation::PlayerMgr::sharedMgr()->setPacket(nullptr);
}

TEST_F(WarPanelInScene, AChallengePreparedByTheMainSceneStartsOnTheVillageView) {
  startPlaying();
  seconds(2);
  simulation::PlayerMgr::sharedMgr()->mutableState().jobs[4] = 30;
  auto* war = war::WarMgr::sharedMgr();
  war->requestWarTarget(55, 1);
  war->createWarTarget(55, 10, 0, "");
  ASSERT_NE(war->getChallengeTarget(), nullptr);
  layer->switchWarWithBattle(55);
  auto* battle = war::BattleMgr::sharedMgr();
  EXPECT_FALSE(battle->isRunning());
  seconds(2.1f);
  EXPECT_EQ(layer->getPanel(1)->getBattlesStarted(), 1);
  EXPECT_TRUE(battle->isAttack());
  EXPECT_TRUE(battle->isRunning() || battle->isEnded());
  EXPECT_EQ(battle->getEnemyId(), 55u);
}

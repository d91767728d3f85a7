// The war screen in the main scene drawn with the built art in an offscreen window: the war tab
// of the playing screen on a 3:2 phone (640 × 960) and a 16:9 phone (640 × 1136), written to
// <build>/screenshots/war_in_scene_<height>.png. The war screen draws inside its panel
// rectangle (0, 40f, w, h − 310f), on the 3:2 phone also in the upper troop strip above it,
// and nowhere else. Skipped without GL or art.
#include "app/WarPanelEntry.h"
#include "app/support/ScenePictureFixture.h"
#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "engine/support/NodeSearch.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"
#include "screens/war/UIWarLayer.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class WarPanelPicture : public apptest::ScenePictureFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    ScenePictureFixture::SetUp();
    app::installWarPanel(app::ScenePanelFactory::shared());
  }

  void TearDown() override {
    ScenePictureFixture::TearDown();
    catalogue::GameSettingMgr::setHairSettingsConsumer(nullptr);
    catalogue::GameSettingMgr::setTutorialSettingsConsumer(nullptr);
  }
};

}  // namespace

TEST_P(WarPanelPicture, TheWarTabDrawsInItsPanelWithTheTroopRowsAboveItOnShortScreens) {
  if (!startPlaying("war tab", GetParam())) GTEST_SKIP() << skip_;
  auto* war = war::WarMgr::sharedMgr();
  war->getNewWarTarget();
  war->createWarTarget(31, 2400, 5, "SUN");
  war->completeWarTarget(31);
  war->createWarTarget(32, 12, 0, "");
  war->completeWarTarget(32);
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->setGuildMemberName(31, "Sunkeeper");
  guild->setGuildMemberName(41, "Nightfall");
  const auto now = static_cast<std::int32_t>(zkextension::UtilMgr::sharedMgr()->getTime());
  war->addWarRecord(41, now - 700, 2, "NIG", 300, 1, 250, false, true);
  war->addWarRecord(42, now - 100, 0, "", 30, 0, 0, true, true);
  simulation::PlayerMgr::sharedMgr()->mutableState().items[4] = 25;
  layer()->clearTutorial(false);
  layer()->switchWar();
  seconds(1);
  auto* s = enginetest::firstChildOf<war::ui::UIWarLayer>(layer()->getPanel(1));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getRows().size(), 2u);
  const engine::Image shot = shoot("war_in_scene_" + std::to_string(GetParam()));
  // The panel rectangle, widened upwards by the upper troop strip where it reaches above it.
  const engine::Rect area = layer()->getPanel(1)->getArea();
  const engine::LayerColor* strip = s->getStrips()[0].get();
  const float upper = std::max(area.getMaxY(), strip->getPositionY() + strip->getContentSize().height);
  expectDrawsOnlyInRows(shot, s, area.getMinY(), upper, "the war screen");
}

INSTANTIATE_TEST_SUITE_P(Phones, WarPanelPicture, ::testing::Values(960, 1136),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Height" + std::to_string(info.param);
                         });

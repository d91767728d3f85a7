// The clan screen drawn for real with the built art in an offscreen GL window, on a phone
// (320 × 480 points in 640 × 960 pixels) and on a pad (768 × 1024 points, everything twice as
// large), both with the x2 image set: the clan list, the create page and the own clan page on
// its four tabs. Each picture goes to <build>/screenshots/ for people to look at, and each is
// checked: hiding the page changes the picture in the screen's rectangle and nowhere else.
// Skipped where no GL context can be made or the art is not built.
#include "screens/clan/support/GuildScreenFixture.h"

#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/support/PictureChecks.h"

#include <gtest/gtest.h>

#include <string>

using namespace clantest;
using clan::ui::UIGuildLayer;

namespace {

struct Device {
  const char* name;
  float width, height, factor, contentScale;
};

class GuildScreenShots : public GuildScreenTest, public ::testing::WithParamInterface<Device> {
protected:
  void SetUp() override {
    const Device device = GetParam();
    designWidth = device.width;
    designHeight = device.height;
    factor = device.factor;
    if (!pictures_.open("clan screenshots", device.width, device.height, device.contentScale, {"p1", "p2"})) {
      skip_ = pictures_.why();
      return;
    }
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    background_ = engine::LayerColor::create(engine::Color4B(31, 12, 35, 255));
    scene->addChild(background_);
    mainLayer = engine::Node::create();
    scene->addChild(mainLayer);
    player->setMainGame(&screenMain);
  }

  void TearDown() override {
    GuildScreenTest::TearDown();
    pictures_.close();
  }

  engine::Image shoot(const std::string& page) {
    const std::string name = std::string("clan_") + GetParam().name + "_" + page;
    return enginetest::shootFrame(pictures_.window(), name);
  }

  // Hiding `page` changes many pixels of the screen's rectangle and none outside it.
  void expectDrawnInPlace(const engine::Image& shot, engine::Node* page, const std::string& what) {
    const engine::Rect area = panelArea();
    const enginetest::PixelBox rows = enginetest::rowsOf(area.getMinY(), area.getMaxY());
    enginetest::expectDrawsOnlyIn(pictures_.window(), shot, page, rows, shot.width() * (rows.y1 - rows.y0) / 20, what);
  }

  void frames(int n) { pictures_.frames(n); }

  enginetest::ScreenPictureWindow pictures_;
  engine::RefPtr<engine::LayerColor> background_;
  std::string skip_;
};

}  // namespace

TEST_P(GuildScreenShots, TheThreePagesDrawInTheirRectangle) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  guild->setGuildName(11, "Hill Folk", "HIL", 3);
  guild->setGuildName(12, "River Clan", "RIV", 12);
  guild->clearGuildList();
  guild->setClanInfo(11, 1520, 340, 77, 12, 0);
  guild->setClanInfo(12, 98000, 1250, 410, 20, 0);
  guild->setClanInfo(13, 3, 0, 1, 1, 0);
  guild->saveGuildList();
  setGold(25);
  UIGuildLayer& s = open();
  s.showGuild();
  frames(2);
  const engine::Image list = shoot("list");
  expectDrawnInPlace(list, s.getListPage(), "the clan list");

  tap(s.getNewClanButton());
  tap(s.getFlagTile(11));
  frames(2);
  const engine::Image create = shoot("create");
  expectDrawnInPlace(create, s.getCreatePage(), "the create page");

  joinAsMember(true, 9);
  guild->setGuildMemberName(2001, "Ann");
  guild->setGuildMemberName(2002, "Bartholomew the Very Long Named");
  guild->setVictoryRank(1, 11, 4000);
  guild->setVictoryRank(2, 5, 3000);
  guild->setVictoryRank(3, 12, 900);
  guild->setMyVictoryRank(2, 3000, 0);
  guild->setMyRobRank(4, 100, 0);
  guild->setMySlayRank(30, 10, 0);
  s.showGuild();
  frames(2);
  const engine::Image members = shoot("members");
  expectDrawnInPlace(members, s.getClanPage(), "the own clan page");
  tap(s.getTabButton(1));
  frames(2);
  const engine::Image victory = shoot("victory");
  expectDrawnInPlace(victory, s.getClanPage(), "the victory ladder");

  // The rob ladder with its reward table, one clan's challenge timer running.
  guild->setRobRank(1, 12, 52000);
  guild->setRobRank(2, 11, 1300);
  guild->setChallengeGuildTime(12);
  guild->setSlayRank(1, 4001, 99, 0, 4, "RIV");
  s.showMemberList();
  tap(s.getTabButton(2));
  frames(2);
  const engine::Image rob = shoot("rob");
  expectDrawnInPlace(rob, s.getClanPage(), "the rob ladder");
  tap(s.getTabButton(3));
  frames(2);
  const engine::Image slay = shoot("slay");
  expectDrawnInPlace(slay, s.getClanPage(), "the slay ladder");
}

INSTANTIATE_TEST_SUITE_P(Devices, GuildScreenShots,
                         ::testing::Values(Device{"phone", 320, 480, 1, 2}, Device{"pad", 768, 1024, 2, 1}),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });

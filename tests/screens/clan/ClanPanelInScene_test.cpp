// The clan screen as the main scene hosts it: the clan tab shows it, it asks for the clan list
// and its text input slides the whole main layer while the keyboard is open.
#include "app/ClanPanelEntry.h"
#include "app/GameMgr.h"
#include "app/support/MainSceneFixture.h"
#include "app/support/ScenePictureFixture.h"
#include "clan/GuildMgr.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/Director.h"
#include "engine/support/NodeSearch.h"
#include "engine/text/IMEDispatcher.h"

#include <gtest/gtest.h>

namespace {

class ClanPanelInScene : public apptest::MainSceneFixture {
protected:
  void SetUp() override {
    app::installClanPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }

  void TearDown() override {
    if (auto* field = engine::IMEDispatcher::getInstance().getAttachedField()) field->detachWithIME();
    MainSceneFixture::TearDown();
  }

  clan::ui::UIGuildLayer* screen() const {
    return enginetest::firstChildOf<clan::ui::UIGuildLayer>(layer->getPanel(2));
  }
};

}  // namespace

TEST_F(ClanPanelInScene, TheClanTabShowsTheClanScreen) {
  startPlaying();
  seconds(2);
  clan::ui::UIGuildLayer* s = screen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(layer->getPanel(2)->getName(), "clan");
  layer->switchGuild();
  EXPECT_TRUE(layer->getPanel(2)->isVisible());
  EXPECT_EQ(s->getMode(), clan::ui::UIGuildLayer::kModeList);
  EXPECT_FLOAT_EQ(s->getRefreshButton()->getTimeLeft(), 600);  // no list yet: asked for at once

  // The clan manager's answers reach the screen.
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->clearGuildList();
  guild->setClanInfo(77, 1, 2, 3, 4, 0);
  guild->showGuild();
  ASSERT_EQ(s->getCards().size(), 1u);
  EXPECT_EQ(s->getCards()[0]->getClanId(), 77u);
}

TEST_F(ClanPanelInScene, TypingSlidesTheMainLayerUpAndBack) {
  startPlaying();
  seconds(2);
  layer->switchGuild();
  clan::ui::UIGuildLayer* s = screen();
  ASSERT_NE(s, nullptr);
  const float f = static_cast<float>(app::GameMgr::sharedMgr()->getDimensionFactor());
  const float start = layer->getPositionY();
  // The first hint's bubble may stand over the control tapped here: a tap on it would put the
  // bubble away and reach nothing under it, so it is read and put away first.
  while (layer->getBubble() != nullptr) layer->clearTutorial(false);
  touch(centreOf(s->getCodeBox()));
  seconds(0.5f);
  EXPECT_TRUE(s->isInputActive());
  EXPECT_FLOAT_EQ(layer->getPositionY(), start + 100 * f);
  engine::IMEDispatcher::getInstance().dispatchInsertText("\n");
  seconds(0.5f);
  EXPECT_FALSE(s->isInputActive());
  EXPECT_FLOAT_EQ(layer->getPositionY(), start);
}

// The same in an offscreen window with the built art: the clan tab of the playing screen on a
// phone, written to <build>/screenshots/clan_in_scene.png. The clan screen draws inside the
// panel rectangle (0, 40f, w, h − 235f) and nowhere else. Skipped without GL or art.
namespace {

class ClanPanelPicture : public apptest::ScenePictureFixture {
protected:
  void SetUp() override {
    ScenePictureFixture::SetUp();
    app::installClanPanel(app::ScenePanelFactory::shared());
  }
};

}  // namespace

TEST_F(ClanPanelPicture, TheClanTabDrawsInThePanelRectangle) {
  if (!startPlaying("clan tab")) GTEST_SKIP() << skip_;
  // Two suggested clans, one of them named; the tutorial's first bubble put away.
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->setGuildName(21, "Sun Keepers", "SUN", 5);
  guild->clearGuildList();
  guild->setClanInfo(21, 2400, 310, 45, 14, 0);
  guild->setClanInfo(22, 12, 0, 3, 2, 0);
  guild->saveGuildList();
  layer()->clearTutorial(false);
  layer()->switchGuild();
  seconds(1);
  auto* s = enginetest::firstChildOf<clan::ui::UIGuildLayer>(layer()->getPanel(2));
  ASSERT_NE(s, nullptr);
  const engine::Image shot = shoot("clan_in_scene");
  const engine::Rect area = layer()->getPanelArea();
  expectDrawsOnlyInRows(shot, s, area.getMinY(), area.getMaxY(), "the clan screen");
}

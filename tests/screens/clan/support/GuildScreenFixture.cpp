/*
 * Puts the clan screen into a headless scene and drives it with frames, touches and typed text.
 * SetUp makes the layer that open() attaches the screen to, and tapAt and drag convert points
 * through that screen, so open() has to come before them. The screen's services are closures over
 * the fixture: they read the clock, periodLeft and the account id at the moment of the call, and
 * record effects and war targets for the test to inspect.
 */
#include "screens/clan/support/GuildScreenFixture.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/support/PhoneScene.h"
#include "engine/support/Touches.h"
#include "engine/text/IMEDispatcher.h"

#include <cmath>

namespace clantest {

void GuildScreenTest::SetUp() {
  scene = enginetest::startHeadlessScene(kWidth, kHeight);
  mainLayer = engine::Node::create();
  scene->addChild(mainLayer);
  player->setMainGame(&screenMain);
  setGold(0);
}

void GuildScreenTest::TearDown() {
  // The dispatcher is a singleton shared beyond this test, so an open field is detached while the
  // screen is still held.
  if (auto* field = engine::IMEDispatcher::getInstance().getAttachedField()) field->detachWithIME();
  screen = nullptr;
  mainLayer = nullptr;
  scene = nullptr;
  engine::Director::resetInstance();
}

clan::ui::UIGuildLayer& GuildScreenTest::open(bool wide) {
  clan::ui::UIGuildLayer::Services s;
  s.guild = guild.get();
  s.player = player.get();
  s.effect = [this](int id) { effects.push_back(id); };
  s.warTarget = [this](std::uint32_t id, int type) { warTargets.emplace_back(id, type); };
  s.now = [this] { return clock.getTime(); };
  s.serverTimeLeft = [this](std::uint32_t) { return periodLeft; };
  s.accountId = [this] { return packet.accountId; };
  s.slideTarget = [this] { return mainLayer.get(); };
  s.giftCode = kGiftCode;
  s.wide = wide;
  s.dimensionFactor = factor;
  screen = clan::ui::UIGuildLayer::create(panelArea(), std::move(s));
  mainLayer->addChild(screen);
  // One frame lets the scene run with its new child before the test looks at it.
  frames(1);
  return *screen;
}

void GuildScreenTest::frames(int n) {
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

void GuildScreenTest::seconds(float t) {
  // Rounds to whole frames: 0.5 s gives 30. Plain truncation could drop a frame when the product
  // lands just under a whole number.
  frames(static_cast<int>(std::lround(t * 60)));
}

void GuildScreenTest::tap(const engine::Node* node) {
  ASSERT_NE(node, nullptr);
  enginetest::tapAt(enginetest::centreOf(node));
}

void GuildScreenTest::tapAt(const engine::Vec2& layerPoint) {
  enginetest::tapAt(screen->convertToWorldSpace(layerPoint));
}

void GuildScreenTest::drag(const engine::Vec2& from, const engine::Vec2& to, int steps) {
  enginetest::dragBetween(screen->convertToWorldSpace(from), screen->convertToWorldSpace(to), steps);
}

void GuildScreenTest::type(const std::string& text) {
  auto& ime = engine::IMEDispatcher::getInstance();
  // Sends one byte per call, so a multi-byte UTF-8 character would arrive in pieces; pass
  // single-byte text.
  for (char c : text) ime.dispatchInsertText(std::string(1, c));
  ime.dispatchInsertText("\n");
}

void GuildScreenTest::openField(const engine::Node* box) {
  tap(box);
  seconds(0.5f);
}

void GuildScreenTest::joinAsMember(bool leader, int members) {
  guild->setGuildID(5, "ABCD1234");
  guild->setGuildName(5, "Dawn Riders", "DAW", 7);
  guild->setGuildSlogan(5, "Rise early", 0);
  for (int i = 0; i < members; ++i) {
    // The player comes first and the rest count up from 2001: three members are 1000, 2001 and
    // 2002. The second loop must derive the same ids.
    const std::uint32_t id = i == 0 ? packet.accountId : 2000 + static_cast<std::uint32_t>(i);
    guild->setGuildMemberID(id);
  }
  // Without the leader role, 2001 leads; that id is in the member list only when `members` is at
  // least 2.
  guild->setClanBasicInfo(5, leader ? packet.accountId : 2001, 0, "ABCD1234");
  guild->setMemberInfoCount(members);
  for (int i = 0; i < members; ++i) {
    const std::uint32_t id = i == 0 ? packet.accountId : 2000 + static_cast<std::uint32_t>(i);
    guild->setGuildMember(id, 1.5f + static_cast<float>(i), 10.7f * static_cast<float>(i), static_cast<float>(i));
  }
  // Empties the packet record so that a test sees just what is sent after joining.
  packet.sent.clear();
}

}  // namespace clantest

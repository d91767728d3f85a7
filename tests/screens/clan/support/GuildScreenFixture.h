// The clan screen over a real clan manager (the clan test manager: the encrypted test store, a
// game clock, a recording packet side) in a headless engine with a 320 × 480 design area. The
// screen sits in a stand-in main layer (the node it slides); its sounds, challenges, alerts,
// loading indicator and background colours are recorded; touches go through the event
// dispatcher at a node's centre.
#pragma once

#include "clan/support/ClanFixture.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/text/IMEDispatcher.h"

#include <array>
#include <utility>
#include <vector>

namespace clantest {

struct ScreenMainRecorder : MainRecorder {
  std::vector<std::array<int, 3>> colours;
  void changeBGColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) override { colours.push_back({r, g, b}); }
};

class GuildScreenTest : public ClanTest {
protected:
  static constexpr float kWidth = 320, kHeight = 480;
  static constexpr const char* kGiftCode = "PIXELGOD";

  void SetUp() override;
  void TearDown() override;

  // The screen made now (so the manager's state so far is what it first shows), entered.
  clan::ui::UIGuildLayer& open(bool wide = false);
  void frames(int n);
  void seconds(float t);

  // Touches (began then ended) at the centre of a node, or at a point of the layer.
  void tap(const engine::Node* node);
  void tapAt(const engine::Vec2& layerPoint);
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps);
  // Types into the open text field, then lets the keyboard close with a line feed.
  void type(const std::string& text);
  // Opens a field by tapping its box and waits for the slide to end.
  void openField(const engine::Node* box);
  // Waits for the slide back down.
  void settle() { seconds(0.5f); }

  void setGold(double gold) { player->mutableState().amount[8] = gold; }
  void setSoldiers(double n) { player->mutableState().jobs[4] = n; }

  // The player (account 1000) as a member of clan 5; the leader when `leader`.
  void joinAsMember(bool leader, int members);

  // The design area and dimension factor open() builds the screen for.
  float designWidth = kWidth, designHeight = kHeight, factor = 1;
  engine::Rect panelArea() const { return engine::Rect(0, 40 * factor, designWidth, designHeight - 235 * factor); }

  ScreenMainRecorder screenMain;
  std::vector<int> effects;
  std::vector<std::pair<std::uint32_t, int>> warTargets;
  std::uint32_t periodLeft = 7200;
  engine::RefPtr<engine::Scene> scene;
  engine::RefPtr<engine::Node> mainLayer;
  engine::RefPtr<clan::ui::UIGuildLayer> screen;
};

}  // namespace clantest

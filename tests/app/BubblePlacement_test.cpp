#include "app/BubblePlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

namespace place = app::bubble_placement;

TEST(BubblePlacementTest, AMessageNamesTheFirstTabItSendsThePlayerTo) {
  struct Case {
    const char* text;
    int openTab;
    int tab;
  };
  const Case cases[] = {
      {"Open the jobs tab [5] and make them [16] farmers", 0, 1},
      {"Open the jobs tab [5] and make them [16] farmers", 1, place::kNone},  // read on that tab
      {"Research Hunting [10] for their first weapons, then arm them in the troop tab [7].", 0, 6},
      {"Research Hunting [10] for their first weapons, then arm them in the troop tab [7].", 6, 3},
      {"Open the hair tab [11] and draw", 0, 8},
      {"Open the trade tab [12] to exchange resources and [13] gold.", 0, 7},
      {"Open the clan tab [9]", 2, 5},
      {"Open the war tab [8]", 0, 4},
      {"Tap [1] to gather food", 0, place::kNone},  // a tap target, no tab
      {"Train [15] soldiers from the [14] unemployed", 0, place::kNone},
      {"broken [5 and [x] and []", 0, place::kNone},
      {"", 0, place::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(place::tabNamed(c.text, c.openTab), c.tab) << c.text << " on " << c.openTab;
}

TEST(BubblePlacementTest, ATapStepNamesItsTapTarget) {
  EXPECT_EQ(place::tapTargetNamed("Tap [1] to gather food until you have 20."), 0);
  EXPECT_EQ(place::tapTargetNamed("Tap [2] to fetch water"), 1);
  EXPECT_EQ(place::tapTargetNamed("Tap [3] until you have 20."), 2);
  EXPECT_EQ(place::tapTargetNamed("Tap [4] until 10 villagers live here."), 3);
  EXPECT_EQ(place::tapTargetNamed("houses make room for more [4]"), 3);
  EXPECT_EQ(place::tapTargetNamed("Open the jobs tab [5]"), place::kNone);
  EXPECT_EQ(place::tapTargetNamed("[13] gold"), place::kNone);
}

// A phone window in portrait and the two landscape sizes (in points), with a bubble of the width
// the main scene allows there, pointed at tab buttons from the second (the first is never named) to the last.
TEST(BubblePlacementTest, TheTailTouchesTheTargetAndTheBubbleStaysInsideTheWindow) {
  struct Window {
    engine::Size size;
    float f;
  };
  const Window windows[] = {{{320, 568}, 1}, {{568, 320}, 1}, {{1024, 768}, 2}};
  for (const Window& w : windows) {
    const float inset = 1 * w.f, gap = 4 * w.f, guide = 36 * w.f, margin = 4 * w.f;
    const engine::Size bubble(w.size.width * 0.7f, 80 * w.f);
    for (int tab : {1, 2, 4, 7, 8}) {
      const float x = (static_cast<float>(tab) + 0.5f) * w.size.width / 9;
      const engine::Rect button(x - 16 * w.f, 4 * w.f, 32 * w.f, 32 * w.f);
      const place::Place p = place::pointAt(bubble, button, w.size, inset, gap, guide, margin);
      SCOPED_TRACE(testing::Message() << w.size.width << "x" << w.size.height << " tab " << tab);
      EXPECT_GE(p.topLeft.x, guide);
      EXPECT_LE(p.topLeft.x + bubble.width, w.size.width - margin + 0.01f);
      EXPECT_LE(p.topLeft.y, w.size.height - margin);
      EXPECT_GE(p.topLeft.y - bubble.height, 0.0f);
      // The tip stands on the button's top edge, over the button.
      EXPECT_FLOAT_EQ(p.tip.y, button.getMaxY() + gap);
      // The tail reaches the button wherever the bubble's width lets it: on the left from the
      // left end of the bar, mirrored towards the right end, as near as it can in between.
      const bool reachable = x - inset + bubble.width <= w.size.width - margin || x + inset - bubble.width >= guide;
      if (reachable) {
        EXPECT_NEAR(p.tip.x, x, 0.01f);
      } else {
        // The tail's furthest reach to the right unmirrored, and to the left mirrored.
        const float room = w.size.width - margin;
        const float nearest =
            std::min(std::fabs(room - bubble.width + inset - x), std::fabs(guide + bubble.width - inset - x));
        EXPECT_NEAR(std::fabs(p.tip.x - x), nearest, 0.01f);
      }
      EXPECT_EQ(p.mirrored, x - inset + bubble.width > w.size.width - margin && (reachable || x > w.size.width / 2));
    }
  }
}

TEST(BubblePlacementTest, ABubbleAsWideAsTheReachRuleSaysTouchesItsTarget) {
  const engine::Size window(320, 568);
  for (float x : {60.0f, 124.0f, 160.0f, 196.0f, 224.0f, 300.0f}) {
    const float width = place::widestReaching(x, window.width, 1, 36, 4, 0);
    const place::Place p = place::pointAt({width, 60}, {x - 10, 4, 20, 20}, window, 1, 2, 36, 4);
    EXPECT_NEAR(p.tip.x, x, 0.01f) << x;
    EXPECT_GE(p.topLeft.x, 36.0f) << x;
    EXPECT_LE(p.topLeft.x + width, 316.01f) << x;
    // One point wider and it would miss.
    const place::Place wider = place::pointAt({width + 1, 60}, {x - 10, 4, 20, 20}, window, 1, 2, 36, 4);
    EXPECT_GT(std::fabs(wider.tip.x - x), 0.5f) << x;
  }
  EXPECT_FLOAT_EQ(place::widestReaching(160, 320, 1, 36, 4, 200), 200);  // never narrower than asked
}

TEST(BubblePlacementTest, ABubbleThatCannotReachItsTargetStaysWholeOnTheScreen) {
  const engine::Size window(320, 568);
  // Wider than the room right of the guide, pointed at the far left: it keeps the guide's room.
  const place::Place left = place::pointAt({300, 60}, {0, 10, 20, 20}, window, 1, 4, 36, 4);
  EXPECT_FLOAT_EQ(left.topLeft.x, 36);
  // A target near the top: the bubble hangs from the top margin instead of leaving the window.
  const place::Place high = place::pointAt({200, 60}, {100, 540, 20, 20}, window, 1, 4, 36, 4);
  EXPECT_FLOAT_EQ(high.topLeft.y, 564);
  EXPECT_LT(high.tip.y, 564);
}

}  // namespace

namespace {

// A bubble over controls that must stay in sight (the war screen's cards) stands above them when
// it fits below the ceiling, and keeps its place when it is clear of them or cannot be raised.
TEST(BubblePlacementTest, ABubbleOverControlsToKeepInSightStandsAboveThemWhereItFits) {
  const engine::Rect cards(0, 60, 640, 150);  // y 60 to 210
  struct Case {
    const char* what;
    float top, height, ceiling, expected;
  };
  const Case cases[] = {
      {"over the cards: raised just above them", 300, 250, 900, 460},
      {"its lower edge on their top: kept", 460, 250, 900, 460},
      {"above them already: kept", 700, 250, 900, 700},
      {"below them (its top under theirs): kept", 50, 10, 900, 50},
      {"too tall to fit above them under the ceiling: kept", 300, 250, 400, 300},
      {"raised exactly to the ceiling: raised", 300, 250, 460, 460},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FLOAT_EQ(app::bubble_placement::above(c.top, c.height, cards, c.ceiling), c.expected);
  }
}

}  // namespace

// Where the talk bubble stands and what it points at, as pure functions of plain values: the tab
// or tap target a message is about (read from the icon codes in its text), and the place of a
// bubble whose tail tip touches that target from above, kept inside the window. The main scene
// applies them every frame, so the bubble follows its target at every window size; table tests
// check them without a scene.
//
// Owns nothing and keeps no state.
#pragma once

#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

#include <string>

namespace app::bubble_placement {

inline constexpr int kNone = -1;

// The tab a message sends the player to: the tab of the first tab-button icon code in the text
// ([5] jobs → 1, [6] village → 2, [7] troops → 3, [8] war → 4, [9] clan → 5, [10] research → 6,
// [11] hair → 8, [12] trade → 7), skipping `openTab` (a message read on the tab it names is about
// something in that tab, and may name the next tab to open after it). kNone when no other tab is
// named.
int tabNamed(const std::string& text, int openTab);

// The tap target (0 food, 1 water, 2 production, 3 population) of the first resource icon code
// in the text ([1] food, [2] water, [3] production, [4] population); kNone without one.
int tapTargetNamed(const std::string& text);

// A bubble of `size` whose tail tip is `tailInset` in from its lower left corner (from its lower
// right corner once mirrored). The place puts the tip `gap` above the middle of the target's top
// edge. The bubble keeps `leftMargin` (room for the guide figure at its upper left) and `margin`
// on the other sides inside the window; it is mirrored when that brings the tail nearer the target
// (the tail would otherwise run past the right edge), and a bubble too wide to reach the target
// either way points as near it as it can.
struct Place {
  engine::Vec2 topLeft;   // the bubble's upper left corner
  bool mirrored = false;  // the tail at the lower right
  engine::Vec2 tip;       // where the tail tip ends up
};
// The widest bubble whose tail still reaches a target at x = tipX on one side or the other (same
// insets and margins as pointAt), but never narrower than `narrowest`: the main scene breaks the
// text to this width, so a message keeps a readable line length and points where it can.
float widestReaching(float tipX, float windowWidth, float tailInset, float leftMargin, float margin, float narrowest);

// The top edge of a bubble `height` tall whose top edge is at `top`, raised so that its lower
// edge stands above `keep` (controls that must stay in sight) when the bubble overlaps it, as long
// as its top stays at or below `ceiling`; a bubble that cannot be raised clear keeps `top`.
float above(float top, float height, const engine::Rect& keep, float ceiling);

Place pointAt(const engine::Size& size, const engine::Rect& target, const engine::Size& window, float tailInset,
              float gap, float leftMargin, float margin);

}  // namespace app::bubble_placement

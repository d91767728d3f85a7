// BrushRules: the fixed tables and small rules of the brush screen as plain functions: the hair
// view's scale by level, the text of a message code, where a brush sits in the two-row palette,
// the palette's column count, the unused-cell count, and the attribute colours, display slots and
// descriptions the badge, the value grid and the description pop-up share. Stateless.
#pragma once

#include "engine/Color.h"
#include "engine/Vec2.h"
#include "hair/HairColorSetting.h"

#include <array>
#include <algorithm>
#include <string>

namespace hair {

class BrushRules {
public:
  static constexpr int kMessageCannotDraw = 1;
  static constexpr int kMessageCannotErase = 2;
  static constexpr int kMessageNoGridLeft = 3;
  static constexpr int kMessageTradeLocked = 100;

  static constexpr float kBrushColumnWidth = 44.0f;  // × s
  static constexpr float kBrushDragStep = 22.0f;     // × s
  static constexpr int kBrushColumnsShown = 6;
  static constexpr float kCardColumnWidth = 100.0f;  // × s
  static constexpr float kCardDragStep = 50.0f;      // × s
  static constexpr int kCardsShown = 3;

  // The hair view's scale: 6 for levels 1 to 4, 5 for level 5, 4 for 6 to 9, 3 from 10 on.
  static float hairViewScale(int level);
  // The bubble text of a message code; other codes give an empty text.
  static std::string messageText(int code);
  // Brush i (0-based) of the palette in its container: two rows, a column per pair.
  static engine::Vec2 brushPosition(int i, float s);
  // Columns of a palette of n colours (two brushes a column).
  static int brushColumns(int n) { return (n + 1) / 2; }
  // The unused count: the allowance less the used cells, never below 0. A canvas that starts
  // with more cells painted than the allowance (a new player's full first hair) has none left
  // for new cells, which is what 0 says; a negative count told a new player nothing.
  static std::string unusedText(int allowance, int used) { return std::to_string(std::max(0, allowance - used)); }
  // An attribute sum as the value grid shows it: the sum less the base 1, two digits.
  static std::string attributeValueText(int sum);

  // Attribute colours in attribute order; grey stands for "none".
  static engine::Color3B attributeColor(int attribute);
  static constexpr engine::Color3B kNoAttributeColor{128, 128, 128};
  // The display slot of an attribute in the 2 × 3 value grid (and its row in the descriptions).
  static int attributeSlot(int attribute);
  // What an attribute's letter stands for, without the letter itself.
  static const char* attributeDescriptionRest(int attribute);
};

}  // namespace hair

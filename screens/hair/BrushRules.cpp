/*
 * Answers the brush screen's questions from constant tables and arithmetic, with a neutral result
 * for codes and attributes out of range.
 */
#include "screens/hair/BrushRules.h"

#include <cstdio>

namespace hair {
namespace {

constexpr std::array<engine::Color3B, kAttributeCount> kColors{
    {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}}};
// Indexed by attribute and giving the slot: attribute 3 goes to slot 5, attribute 5 to slot 2.
constexpr std::array<int, kAttributeCount> kSlots{0, 1, 3, 5, 4, 2};
constexpr std::array<const char*, kAttributeCount> kRests{"rms CreateSpeed",  "ldg CreateSpeed", "rowth-Resources",
                                                          "fficeiency-Click", "apacity-Bldg",    "roduction Usage"};

bool valid(int attribute) {
  return attribute >= 0 && attribute < kAttributeCount;
}

}  // namespace

float BrushRules::hairViewScale(int level) {
  if (level <= 4) return 6;
  if (level == 5) return 5;
  if (level <= 9) return 4;
  return 3;
}

std::string BrushRules::messageText(int code) {
  switch (code) {
    case kMessageCannotDraw:
      return "Cannot draw";
    case kMessageCannotErase:
      return "Cannot erase";
    case kMessageNoGridLeft:
      return "Not enough unused grid";
    case kMessageTradeLocked:
      return "Unlock at lv2";
    default:
      return "";
  }
}

// Even indices take the row at -20, odd ones the row at 20. With s = 1, brush 3 is in column 1 at
// (-66, 20), and the six shown columns run from -110 to 110.
engine::Vec2 BrushRules::brushPosition(int i, float s) {
  return engine::Vec2(static_cast<float>(i / 2) * kBrushColumnWidth * s - 110 * s,
                      static_cast<float>((i % 2) * 40 - 20) * s);
}

std::string BrushRules::attributeValueText(int sum) {
  char text[16];
  // Two digits are a minimum: 1 gives "00", 13 gives "12" and 101 gives "100".
  std::snprintf(text, sizeof text, "%02d", sum - 1);
  return text;
}

engine::Color3B BrushRules::attributeColor(int attribute) {
  return valid(attribute) ? kColors[static_cast<std::size_t>(attribute)] : kNoAttributeColor;
}

// An attribute out of range gets slot 0, which attribute 0 also uses, so the result cannot tell
// them apart.
int BrushRules::attributeSlot(int attribute) {
  return valid(attribute) ? kSlots[static_cast<std::size_t>(attribute)] : 0;
}

const char* BrushRules::attributeDescriptionRest(int attribute) {
  return valid(attribute) ? kRests[static_cast<std::size_t>(attribute)] : "";
}

}  // namespace hair

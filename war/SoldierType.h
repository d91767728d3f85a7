// The four soldier types of a battle and the catalogue items that arm them: movement speed,
// reach and attack cooldown per type, which type an item arms, and which items are
// fortifications. Plain constants and pure functions; no state.
#pragma once

namespace war {

enum SoldierType : int {
  kSoldierType0 = 0,
  kSoldierType1 = 1,
  kSoldierType2 = 2,
  kSoldierType3 = 3,
};

constexpr int kSoldierTypeCount = 4;

struct SoldierTypeInfo {
  float speed;     // field lengths per second
  float reach;     // field lengths
  float cooldown;  // seconds between two attacks
};

// The table of one type; `type` must be 0 to 3.
SoldierTypeInfo soldierTypeInfo(SoldierType type);

// The type a weapon item arms (items 4 to 15), or -1 for an item that is not a weapon.
int weaponSoldierType(int itemId);

// Items 16 to 21 defend their owner's side instead of arming units.
bool isFortification(int itemId);

}  // namespace war

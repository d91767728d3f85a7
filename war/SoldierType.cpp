/*
 * Fixed lookup tables without state. Weapon items map to a type number that selects speed, reach
 * and cooldown.
 */
#include "war/SoldierType.h"

namespace war {

SoldierTypeInfo soldierTypeInfo(SoldierType type) {
  switch (type) {
    case kSoldierType1:
      return {0.08f, 0.25f, 2.0f};
    case kSoldierType2:
      return {0.2f, 0.05f, 1.0f};
    case kSoldierType3:
      return {0.05f, 0.35f, 3.0f};
    case kSoldierType0:
    default:
      // A value outside the enum gets the figures of type 0.
      return {0.1f, 0.05f, 1.0f};
  }
}

int weaponSoldierType(int itemId) {
  switch (itemId) {
    case 4:
    case 5:
    case 8:
    case 14:
      return 0;
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
      return 1;
    case 12:
    case 13:
      return 2;
    case 15:
      return 3;
    default:
      // Callers must test for -1 before using the result as an index into per-type arrays.
      return -1;
  }
}

bool isFortification(int itemId) {
  return itemId >= 16 && itemId <= 21;
}

}  // namespace war

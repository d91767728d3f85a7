// What a soldier group asks of the battle it fights in: a target within reach, and telling the
// battle's display that it moved, lost figures or was hit. BattleMgr implements it; a group holds
// it non-owning (the battle outlives its groups' use of it).
#pragma once

namespace war {

class Soldier;

class BattleField {
public:
  virtual ~BattleField() = default;
  // A living group of the side other than `side` within `reach` of `position`, or nullptr.
  virtual Soldier* getNearestSoldier(int side, float position, float reach) = 0;
  virtual void updateMovement(int side, int type, float position) = 0;
  virtual void damgeEffect(int side, int type, int mark) = 0;
  // `troops` figures of the group fell; -1 means the whole group.
  virtual void deadSoldier(int side, int type, int troops) = 0;
};

}  // namespace war

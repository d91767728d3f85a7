// What the battle simulation tells the village view that draws it: the armies' figures, their
// moves, attacks, hits and losses, the power bars, and the end of the battle. Implemented by the
// village screen, registered with BattleMgr::setVillageView (held non-owning). No-op defaults,
// so a battle runs without any screen.
#pragma once

namespace war {

class BattleViewListener {
public:
  virtual ~BattleViewListener() = default;
  virtual void preBattle() {}
  // `troops` figures of `itemId` (−1: unarmed) for the group of `type` on `side`.
  virtual void addTeamBattleMember(int side, int type, int itemId, int troops) {
    (void)side;
    (void)type;
    (void)itemId;
    (void)troops;
  }
  virtual void finishAddMember() {}
  virtual void teamBattleMove(int side, int type, float position) {
    (void)side;
    (void)type;
    (void)position;
  }
  virtual void teamBattleAttack(int side, int type) {
    (void)side;
    (void)type;
  }
  virtual void damgeEffect(int side, int type, int mark) {
    (void)side;
    (void)type;
    (void)mark;
  }
  // −1 troops: the whole group fell.
  virtual void teamBattleDead(int side, int type, int troops) {
    (void)side;
    (void)type;
    (void)troops;
  }
  virtual void updatePower() {}
  virtual void endBattle(int winnerSide, bool attack) {
    (void)winnerSide;
    (void)attack;
  }
};

}  // namespace war

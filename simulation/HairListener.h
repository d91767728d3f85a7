// What the simulation asks of the hair and trade manager: the hair level (a tutorial condition)
// and reporting received battle coins as a trade. The war manager beside it notes hairs that
// enemy troops wear through the same interface. Implemented by the hair layer, registered with
// PlayerMgr::setHair and WarMgr::setHair (held non-owning). The defaults report level 1 and send
// nothing.
#pragma once

namespace simulation {

class HairListener {
public:
  virtual ~HairListener() = default;
  virtual int getHairLevel() { return 1; }
  // The god-power level the player has reached (at each level-up and when a save is read): the
  // hair level follows it.
  virtual void followGodPowerLevel(int godLevel) { (void)godLevel; }
  virtual void buyItem(int type, double count, int sourceType, double sourceCount) {
    (void)type;
    (void)count;
    (void)sourceType;
    (void)sourceCount;
  }
  // Note a hair to be downloaded when it is not held yet.
  virtual void addHairID(long hairId) { (void)hairId; }
};

}  // namespace simulation

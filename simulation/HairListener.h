// What the simulation asks of the hair and trade manager: the hair level (a tutorial condition)
// and reporting received battle coins as a trade. Implemented by the hair layer, registered with
// PlayerMgr::setHair (held non-owning). The defaults report level 1 and send nothing.
#pragma once

namespace simulation {

class HairListener {
public:
  virtual ~HairListener() = default;
  virtual int getHairLevel() { return 1; }
  virtual void buyItem(int type, double count, int sourceType, double sourceCount) {
    (void)type; (void)count; (void)sourceType; (void)sourceCount;
  }
};

}  // namespace simulation

// The server requests the hair and trade manager sends, and the server clock it stamps them with.
// Implemented by the network layer's packet manager, registered with PixmanMgr::setPacket (held
// non-owning). The defaults send nothing.
#pragma once

#include <cstdint>
#include <vector>

namespace hair {

class HairPacket {
public:
  virtual ~HairPacket() = default;
  virtual std::uint32_t getTimeStamp() { return 0; }
  // Request 49: hair shapes by id, `count` ids (at most 5).
  virtual void getHairShapeByID(int count, const std::vector<long>& ids) { (void)count; (void)ids; }
  // Request 85: a completed trade (the time stamp is not sent).
  virtual void buyItem(std::uint32_t timeStamp, int type, float count, int sourceType, float sourceCount) {
    (void)timeStamp; (void)type; (void)count; (void)sourceType; (void)sourceCount;
  }
};

}  // namespace hair

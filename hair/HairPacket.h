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
  virtual void getHairShapeByID(int count, const std::vector<long>& ids) {
    (void)count;
    (void)ids;
  }
  // Requests 41–48: the own hair in size variant `index` (0..7), the rectangle of `width` by
  // `height` cells at (x, y) of the canvas, its cells row by row; then three unsigned values and
  // one signed one the server keeps no meaning for.
  virtual void sendHairShape(int index, int width, int height, int x, int y, const std::vector<int>& cells,
                             std::uint32_t a, std::uint32_t b, std::uint32_t c, int d) {
    (void)index;
    (void)width;
    (void)height;
    (void)x;
    (void)y;
    (void)cells;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
  }
  // Request 93: a new list of hairs other players offer for trade.
  virtual void getTradeHair(int value) { (void)value; }
  // Request 85: a completed trade (the time stamp is not sent).
  virtual void buyItem(std::uint32_t timeStamp, int type, float count, int sourceType, float sourceCount) {
    (void)timeStamp;
    (void)type;
    (void)count;
    (void)sourceType;
    (void)sourceCount;
  }
};

}  // namespace hair

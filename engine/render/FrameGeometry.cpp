#include "engine/render/FrameGeometry.h"

#include <utility>

namespace engine {

FrameTexCoords frameTexCoords(const Rect& rect, bool rotated, float texW, float texH, const Rect& part, bool flipX,
                              bool flipY) {
  // Corners of the part in picture pixels (x right, y down from the top-left corner).
  float left = part.getMinX(), right = part.getMaxX();
  float top = part.getMinY(), bottom = part.getMaxY();
  if (flipX) std::swap(left, right);
  if (flipY) std::swap(top, bottom);
  // A picture point (px, py) on the texture: unrotated (x + px, y + py); turned clockwise, the
  // picture's top-left sits at the stored block's top-right, so (x + h − py, y + px).
  const auto map = [&](float px, float py, float& u, float& v) {
    if (!rotated) {
      u = (rect.origin.x + px) / texW;
      v = (rect.origin.y + py) / texH;
    } else {
      u = (rect.origin.x + rect.size.height - py) / texW;
      v = (rect.origin.y + px) / texH;
    }
  };
  FrameTexCoords c{};
  map(left, bottom, c.blU, c.blV);
  map(right, bottom, c.brU, c.brV);
  map(left, top, c.tlU, c.tlV);
  map(right, top, c.trU, c.trV);
  return c;
}

void applyTexCoords(V2F_C4B_T2F_Quad& q, const FrameTexCoords& c) {
  q.bl.u = c.blU, q.bl.v = c.blV;
  q.br.u = c.brU, q.br.v = c.brV;
  q.tl.u = c.tlU, q.tl.v = c.tlV;
  q.tr.u = c.trU, q.tr.v = c.trV;
}

}  // namespace engine

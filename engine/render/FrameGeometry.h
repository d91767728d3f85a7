// Texture coordinates of a sprite frame, or of a part of it, for the renderer's quads: takes the
// frame's rotation on the texture into account and flips. Pure functions over plain values.
#pragma once

#include "engine/Rect.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class SpriteFrame;

struct FrameTexCoords {
  // u, v of the four corners as the picture is shown (bottom-left, bottom-right, top-left,
  // top-right), v = 0 at the texture's first (top) row.
  float blU, blV, brU, brV, tlU, tlV, trU, trV;
};

// part: a rectangle of the picture in pixels from its top-left corner, unrotated (the whole
// picture is (0, 0, rect width, rect height)). rectInPixels: where the picture sits on the
// texture (size unrotated); rotated: stored turned 90° clockwise.
FrameTexCoords frameTexCoords(const Rect& rectInPixels, bool rotated, float textureWidth, float textureHeight,
                              const Rect& part, bool flipX = false, bool flipY = false);

// Writes the texture coordinates into a quad.
void applyTexCoords(V2F_C4B_T2F_Quad& quad, const FrameTexCoords& coords);

}  // namespace engine

// The plain values the renderer's commands carry: the blend function, the vertex of batched
// drawing (position in world points, colour, texture coordinate) and a quad of four of them.
#pragma once

#include "engine/Color.h"
#include "engine/render/GL.h"

namespace engine {

struct BlendFunc {
  GLenum src = GL_ONE;
  GLenum dst = GL_ONE_MINUS_SRC_ALPHA;
  constexpr bool operator==(const BlendFunc& o) const = default;
};

namespace blend {
inline constexpr BlendFunc kAlphaPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kAlphaNonPremultiplied{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc kAdditive{GL_SRC_ALPHA, GL_ONE};
inline constexpr BlendFunc kDisable{GL_ONE, GL_ZERO};
}  // namespace blend

struct V2F_C4B_T2F {
  float x = 0, y = 0;
  Color4B color;
  float u = 0, v = 0;
};
static_assert(sizeof(V2F_C4B_T2F) == 20);

// Corner order: bottom-left, bottom-right, top-left, top-right (two triangles 0-1-2, 3-2-1).
struct V2F_C4B_T2F_Quad {
  V2F_C4B_T2F bl, br, tl, tr;
};

}  // namespace engine

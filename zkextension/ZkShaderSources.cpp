#include "zkextension/ZkShaderSources.h"

#include "engine/render/BatchedSpriteShader.h"

namespace zkextension::shaders {

// Vertices arrive in world points (as the renderer's batched sprites do): the renderer's own
// vertex program.
const char* const zkPositionTextureColor_noMVP_vert = engine::kBatchedSpriteVertexShader;

// Node-space vertices with the model-view-projection matrix, plus the projective region
// coordinate (u·q, v·q, q) bound at attribute location 9.
const char* const zkInterpolation_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec3 a_regionCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
varying mediump vec3 v_regionCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
varying vec3 v_regionCoord;
#endif
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
  v_regionCoord = a_regionCoord;
}
)";

// The texel's colour with the mask texel's alpha times its own.
const char* const zkMask_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_texture1;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  vec4 m = texture2D(u_texture1, v_texCoord);
  gl_FragColor = v_fragmentColor * vec4(t.rgb, m.a * t.a);
}
)";

// The inverse: opaque where the mask is clear.
const char* const zkInvertMask_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_texture1;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  vec4 m = texture2D(u_texture1, v_texCoord);
  gl_FragColor = v_fragmentColor * vec4(t.rgb, 1.0 - m.a * t.a);
}
)";

// Luma grey.
const char* const zkGreyScale_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  float g = dot(t.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = v_fragmentColor * vec4(g, g, g, t.a);
}
)";

// Blend between grey (rate 0) and the texel (rate 1).
const char* const zkGreyScaleWithRate_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_rate;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  float k = (1.0 - u_rate) * dot(t.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = v_fragmentColor * vec4(vec3(k) + u_rate * t.rgb, t.a);
}
)";

// The shape in one colour; texels at or below the threshold (the faint edge) keep the texture.
const char* const zkFixColor_frag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaThreshold;
uniform vec4 u_fixColor;
void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  vec4 c = t.a <= u_alphaThreshold ? t : u_fixColor;
  gl_FragColor = v_fragmentColor * c;
}
)";

// Projective texturing: the region coordinate divided by its q.
const char* const zkInterpolation_frag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec3 v_regionCoord;
#else
varying vec3 v_regionCoord;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform int u_isInterpolation;
void main() {
  gl_FragColor = texture2D(u_texture, v_regionCoord.xy / v_regionCoord.z);
}
)";

// Two rings around opaque areas: u_borderColor on transparent texels touching an opaque one
// (8-neighbourhood), u_outBorderColor on texels touching such a border texel.
const char* const zkTextureBorder_frag = R"(
#ifdef GL_ES
precision lowp float;
varying mediump vec2 v_texCoord;
uniform mediump vec2 u_pixelSize;
#else
varying vec2 v_texCoord;
uniform vec2 u_pixelSize;
#endif
varying vec4 v_fragmentColor;
uniform sampler2D u_texture;
uniform vec4 u_borderColor;
uniform vec4 u_outBorderColor;

bool opaqueAt(vec2 p) {
  return texture2D(u_texture, p).a == 1.0;
}

bool isBorder(vec2 p) {
  if (texture2D(u_texture, p).a >= 1.0) return false;
  vec2 px = vec2(u_pixelSize.x, 0.0);
  vec2 py = vec2(0.0, u_pixelSize.y);
  return opaqueAt(p - px) || opaqueAt(p + px) || opaqueAt(p - py) || opaqueAt(p + py) ||
         opaqueAt(p - px - py) || opaqueAt(p - px + py) || opaqueAt(p + px - py) || opaqueAt(p + px + py);
}

void main() {
  vec4 t = texture2D(u_texture, v_texCoord);
  vec4 c;
  if (t.a == 1.0) {
    c = t;
  } else if (isBorder(v_texCoord)) {
    c = u_borderColor;
  } else {
    vec2 px = vec2(u_pixelSize.x, 0.0);
    vec2 py = vec2(0.0, u_pixelSize.y);
    // Left, right, down, up, lower-left, upper-left, lower-right, upper-right.
    if (isBorder(v_texCoord - px) || isBorder(v_texCoord + px) || isBorder(v_texCoord - py) ||
        isBorder(v_texCoord + py) || isBorder(v_texCoord - px - py) || isBorder(v_texCoord - px + py) ||
        isBorder(v_texCoord + px - py) || isBorder(v_texCoord + px + py)) {
      c = u_outBorderColor;
    } else {
      c = t;
    }
  }
  gl_FragColor = v_fragmentColor * c;
}
)";

}  // namespace zkextension::shaders

// Remembers the GL state the renderer last set (program in use, texture bound per unit, blend
// factors, enabled vertex attributes) so repeated draws skip redundant GL calls. Free functions
// over one process-wide record; call invalidate() whenever code outside them may have changed the
// state (a new context, a foreign draw). Main thread only; needs a current GL context.
#pragma once

#include "engine/render/GL.h"

#include <cstdint>

namespace engine::glstate {

void useProgram(GLuint program);
void bindTexture2D(int unit, GLuint texture);
void blendFunc(GLenum source, GLenum destination);
// Enables exactly the vertex attributes whose bits are set (bit n = location n), disabling the
// others among the first 16.
void enableVertexAttribs(std::uint32_t mask);
// Forgets a texture that is being deleted, so a new texture with the same name gets bound.
void deleteTexture(GLuint texture);
void deleteProgram(GLuint program);
void invalidate();

}  // namespace engine::glstate

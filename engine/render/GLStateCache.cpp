/*
 * Each setter compares the wanted value with one process-wide record and calls GL only where they
 * differ, updating the record along with it. The record counts only while its valid flag is set:
 * every setter first runs ensureValid, which after an invalidate puts GL and the record into the
 * same known baseline. The delete functions change the record alone and make no GL call.
 */
#include "engine/render/GLStateCache.h"

namespace engine::glstate {

namespace {

constexpr int kUnits = 8;

struct State {
  bool valid = false;
  GLuint program = 0;
  GLuint textures[kUnits] = {};
  int activeUnit = -1;
  GLenum blendSource = GL_ONE;
  GLenum blendDestination = GL_ZERO;
  bool blendEnabled = false;
  std::uint32_t attribs = 0;
};

State& state() {
  static State s;
  return s;
}

void ensureValid() {
  State& s = state();
  if (s.valid) return;
  // Apart from activeUnit, the defaults of State are the values the GL calls below set, so the two
  // must change together.
  s = State();
  s.valid = true;
  // Unknown state: make the cache match GL by setting everything once.
  glUseProgram(0);
  for (int unit = 0; unit < kUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  s.activeUnit = 0;
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
}

}  // namespace

void useProgram(GLuint program) {
  ensureValid();
  State& s = state();
  if (s.program != program) {
    s.program = program;
    glUseProgram(program);
  }
}

void bindTexture2D(int unit, GLuint texture) {
  ensureValid();
  State& s = state();
  if (unit < 0 || unit >= kUnits) return;
  if (s.textures[unit] == texture) return;
  // The active unit moves only when a bind is needed; after an early return above, another unit
  // may still be active.
  if (s.activeUnit != unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    s.activeUnit = unit;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  s.textures[unit] = texture;
}

void blendFunc(GLenum source, GLenum destination) {
  ensureValid();
  State& s = state();
  const bool wantBlend = !(source == GL_ONE && destination == GL_ZERO);
  if (wantBlend != s.blendEnabled) {
    if (wantBlend)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    s.blendEnabled = wantBlend;
  }
  // Factors are left alone while blending is off, so switching to (GL_ONE, GL_ZERO) and back to
  // the previous pair costs one disable and one enable.
  if (wantBlend && (s.blendSource != source || s.blendDestination != destination)) {
    glBlendFunc(source, destination);
    s.blendSource = source;
    s.blendDestination = destination;
  }
}

void enableVertexAttribs(std::uint32_t mask) {
  ensureValid();
  State& s = state();
  for (GLuint i = 0; i < 16; ++i) {
    const std::uint32_t bit = 1u << i;
    if ((mask & bit) == (s.attribs & bit)) continue;
    if (mask & bit)
      glEnableVertexAttribArray(i);
    else
      glDisableVertexAttribArray(i);
  }
  s.attribs = mask;
}

void deleteTexture(GLuint texture) {
  State& s = state();
  for (GLuint& bound : s.textures)
    if (bound == texture) bound = static_cast<GLuint>(-1);  // unknown: rebind next time
}

void deleteProgram(GLuint program) {
  State& s = state();
  // GL may hand out the same name again, so the record must stop matching it or the next
  // useProgram would skip the call.
  if (s.program == program) s.program = static_cast<GLuint>(-1);
}

void invalidate() {
  state().valid = false;
}

}  // namespace engine::glstate

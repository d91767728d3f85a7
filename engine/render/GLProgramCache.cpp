/*
 * Holds the GLSL sources of the built-in programs and hands out programs and shared states by
 * name, making each on first request. A state is built from the program found under the same name,
 * so replacing a program also drops its state. The pointers returned are owned by the maps: a
 * caller that keeps one across addGLProgram() or reset() must retain it.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/render/BatchedSpriteShader.h"
#include "engine/render/Configuration.h"

#include <cstring>

namespace engine {

namespace {

const char* kTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// Multiplies per channel: a vertex channel of 255 arrives as 1.0 and leaves the texel unchanged,
// while 51 arrives as 0.2 and keeps a fifth of it.
const char* kTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* kColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main() {
  gl_Position = u_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

const char* kTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

const char* kColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

}  // namespace

GLProgramCache& GLProgramCache::getInstance() {
  static GLProgramCache instance;
  return instance;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
  // Looked up before the context check, so a program already stored is returned even without a
  // context.
  if (const auto it = programs_.find(name); it != programs_.end()) return it->second.get();
  if (!Configuration::getInstance().hasContext()) return nullptr;
  RefPtr<GLProgram> program;
  if (name == kPositionTextureColorNoMVP)
    program = GLProgram::createWithByteArrays(kBatchedSpriteVertexShader, kTextureColorFrag);
  else if (name == kPositionTextureNoMVP)
    program = GLProgram::createWithByteArrays(kBatchedSpriteVertexShader, kTextureFrag);
  else if (name == kPositionTextureColor)
    program = GLProgram::createWithByteArrays(kTextureColorVert, kTextureColorFrag);
  else if (name == kPositionColor)
    program = GLProgram::createWithByteArrays(kColorVert, kColorFrag);
  // A failure is not stored, so the next request for the name compiles again.
  if (!program) return nullptr;
  programs_[name] = program;
  return program.get();
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
  if (program == nullptr) return;
  programs_[name] = RefPtr<GLProgram>::retain(program);
  // The shared state retains the old program; erasing it makes the next getGLProgramState() build
  // one on the new program.
  states_.erase(name);
  replaced_.insert(name);
}

GLProgramState* GLProgramCache::getGLProgramState(const std::string& name) {
  if (const auto it = states_.find(name); it != states_.end()) return it->second.get();
  GLProgram* program = getGLProgram(name);
  if (program == nullptr) return nullptr;
  RefPtr<GLProgramState> state = GLProgramState::create(program);
  states_[name] = state;
  return state.get();
}

void GLProgramCache::reset() {
  states_.clear();
  programs_.clear();
  // Built-in names count as the engine's own again, as their next request compiles the built-in
  // sources.
  replaced_.clear();
}

}  // namespace engine

/*
 * Caches what the current GL context offers, so later queries need no GL calls.
 * gatherFromCurrentContext() needs a current context and replaces the earlier results. The vertex
 * array functions are held twice: the found pointers keep what was loaded, and setVAOEnabled()
 * copies them to the public ones or nulls those, so toggling needs no new lookup.
 */
#include "engine/render/Configuration.h"

#include <SDL.h>

namespace engine {

Configuration& Configuration::getInstance() {
  static Configuration instance;
  return instance;
}

void Configuration::gatherFromCurrentContext() {
  hasContext_ = true;
  ++generation_;
  const auto* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  // glGetString() returns null on error, and a std::string must not be built from null.
  extensions_ = ext != nullptr ? ext : "";
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  maxTextureSize_ = value;
  glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &value);
  maxVertexAttribs_ = value;
  supportsNPOT_ = checkForGLExtension("GL_OES_texture_npot") || checkForGLExtension("GL_ARB_texture_non_power_of_two");
  supportsBGRA_ = checkForGLExtension("GL_EXT_texture_format_BGRA8888");
  foundGen_ = nullptr;
  foundBind_ = nullptr;
  foundDelete_ = nullptr;
  if (checkForGLExtension("GL_OES_vertex_array_object")) {
    foundGen_ = reinterpret_cast<PFNGLGENVERTEXARRAYSOESPROC>(SDL_GL_GetProcAddress("glGenVertexArraysOES"));
    foundBind_ = reinterpret_cast<PFNGLBINDVERTEXARRAYOESPROC>(SDL_GL_GetProcAddress("glBindVertexArrayOES"));
    foundDelete_ = reinterpret_cast<PFNGLDELETEVERTEXARRAYSOESPROC>(SDL_GL_GetProcAddress("glDeleteVertexArraysOES"));
    // All three or none, so one non-null pointer implies the others.
    if (!foundGen_ || !foundBind_ || !foundDelete_) {
      foundGen_ = nullptr;
      foundBind_ = nullptr;
      foundDelete_ = nullptr;
    }
  }
  setVAOEnabled(true);
}

void Configuration::reset() {
  const unsigned generation = generation_;
  *this = Configuration();
  // The count survives the reset: after 3 gathers it stays 3, and the next gather makes it 4.
  generation_ = generation;
}

bool Configuration::checkForGLExtension(const std::string& name) const {
  // Whole-word match in the space-separated list.
  std::size_t pos = 0;
  while ((pos = extensions_.find(name, pos)) != std::string::npos) {
    // Searching "GL_foo" in "GL_foo_bar GL_foo" hits at 0, fails on the '_' at 6, resumes there
    // and matches at 11.
    const std::size_t end = pos + name.size();
    const bool startOk = pos == 0 || extensions_[pos - 1] == ' ';
    const bool endOk = end == extensions_.size() || extensions_[end] == ' ';
    if (startOk && endOk) return true;
    pos = end;
  }
  return false;
}

void Configuration::setVAOEnabled(bool enabled) {
  genVertexArrays = enabled ? foundGen_ : nullptr;
  bindVertexArray = enabled ? foundBind_ : nullptr;
  deleteVertexArrays = enabled ? foundDelete_ : nullptr;
}

}  // namespace engine

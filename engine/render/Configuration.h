// What the current GL context offers: whether there is one at all (headless runs have none),
// the maximum texture size, non-power-of-two textures, and the vertex-array-object entry points
// of GL_OES_vertex_array_object when the driver has them. Filled by the window when it makes its
// context current and cleared when the context goes. Main thread only.
//
// Code that creates GL objects asks hasContext() first, so textures and nodes can still be made
// (with sizes, without GL names) in headless tests.
#pragma once

#include "engine/render/GL.h"

#include <string>

namespace engine {

class Configuration {
public:
  static Configuration& getInstance();

  // Reads the limits and extensions of the context current on this thread.
  void gatherFromCurrentContext();
  // Forgets the context (the window destroyed it).
  void reset();

  bool hasContext() const { return hasContext_; }
  // Counts the contexts made so far; an object made under one context frees its GL names only
  // while that same context is current.
  unsigned getContextGeneration() const { return generation_; }
  int getMaxTextureSize() const { return maxTextureSize_; }
  int getMaxVertexAttributes() const { return maxVertexAttribs_; }
  bool supportsNPOT() const { return supportsNPOT_; }
  bool supportsBGRA8888() const { return supportsBGRA_; }
  bool supportsShareableVAO() const { return genVertexArrays != nullptr; }
  bool checkForGLExtension(const std::string& name) const;
  // Tests may switch vertex array objects off to exercise the path without them.
  void setVAOEnabled(bool enabled);

  // Extension entry points; null when unsupported (or switched off).
  PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
  PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
  PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;

private:
  Configuration() = default;
  bool hasContext_ = false;
  unsigned generation_ = 0;
  int maxTextureSize_ = 0;
  int maxVertexAttribs_ = 0;
  bool supportsNPOT_ = false;
  bool supportsBGRA_ = false;
  std::string extensions_;
  PFNGLGENVERTEXARRAYSOESPROC foundGen_ = nullptr;
  PFNGLBINDVERTEXARRAYOESPROC foundBind_ = nullptr;
  PFNGLDELETEVERTEXARRAYSOESPROC foundDelete_ = nullptr;
};

}  // namespace engine

// The engine's named shader programs and one shared program state per program (the state that
// nodes without uniforms of their own draw with, so they batch together). The built-in programs
// are compiled on first request; others are added by name. Retains them; reset() forgets all
// when the context goes. Needs a GL context (null results without one). Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class GLProgramCache {
public:
  // Texture × vertex colour; vertices already in world points (projection only). Sprites, labels.
  static constexpr const char* kPositionTextureColorNoMVP = "ShaderPositionTextureColor_noMVP";
  // The texture alone, as kPositionTextureColorNoMVP draws it under white vertices (which leave
  // every texel as it is). The renderer draws runs of white quads with it: a software
  // rasteriser has a much faster path for a fragment that is only a texture lookup.
  static constexpr const char* kPositionTextureNoMVP = "ShaderPositionTexture_noMVP";
  // Texture × vertex colour with the model-view-projection matrix. Custom draws.
  static constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
  // Vertex colour only, with the model-view-projection matrix.
  static constexpr const char* kPositionColor = "ShaderPositionColor";

  static GLProgramCache& getInstance();

  GLProgram* getGLProgram(const std::string& name);
  void addGLProgram(GLProgram* program, const std::string& name);
  // The shared state of a named program, or null.
  GLProgramState* getGLProgramState(const std::string& name);
  // Whether the program under the name is still the engine's own (not replaced by addGLProgram).
  bool isBuiltIn(const std::string& name) const { return replaced_.count(name) == 0; }
  void reset();

private:
  GLProgramCache() = default;
  std::unordered_map<std::string, RefPtr<GLProgram>> programs_;
  std::unordered_map<std::string, RefPtr<GLProgramState>> states_;
  std::unordered_set<std::string> replaced_;
};

}  // namespace engine
